// Runs the real program, headless, in a scratch working directory of its own.
#pragma once

#include <chrono>
#include <string>

#include "tests/support/scratch.h"

namespace vyr::e2e {

struct RunResult {
    int exit_code;       // -1 when the program did not exit by itself
    std::string output;  // standard output and standard error together
};

// The generated data set without its movies, as links in `directory`: the intro skips the movies
// it does not find and goes straight on, so runs that are not about the movies keep their timing.
std::filesystem::path data_without_movies(const ScratchDirectory& directory);

// A limit a test names for what its runs need on busy cores in the plain build, stretched by the
// sanitized builds' slowness.
std::chrono::seconds stretched_for_build(std::chrono::seconds limit);

// Runs `environment` (VAR=value words) and build/vyr through the shell, started in `start` (relative
// to `directory`), where the quit boxes its script waits for are watched (QuitBoxWatcher);
// `directory` is also its player's directory unless the environment names another.
// It reads `data_without_movies` unless the environment names a VYR_DATA. A run still going at
// `limit` (stretched_for_build) is ended, and its output's last line says so.
RunResult run_vyr(const ScratchDirectory& directory, const std::string& environment, const std::string& start = ".",
                  std::chrono::seconds limit = std::chrono::seconds(150));

// The words that start a shell command under a time limit: at `limit` the command is asked to end
// (SIGTERM, which a game takes through its exit path) and, a while later, ended for good (SIGKILL:
// a game whose quit nothing can take, its scheduler locked, ends all the same).
std::string under_time_limit(std::chrono::seconds limit);

// Runs a shell command in `directory`.
RunResult run_shell(const ScratchDirectory& directory, const std::string& command);

// How many times `text` holds `part`: a line said once is said once.
inline size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace vyr::e2e
