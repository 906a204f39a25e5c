#include "run_vyr.h"
#include "tests/support/paths.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "quit_box_watcher.h"
#include "tests/support/quit_signals.h"

namespace vyr::e2e {

RunResult run_shell(const ScratchDirectory& directory, const std::string& command) {
    std::filesystem::path output = directory.path() / "output.txt";
    std::string line = "cd '" + directory.path().string() + "' && " + command + " >'" + output.string() + "' 2>&1";
    // As std::system runs it, but the shell starts with the quit signals at their default: a shell
    // that is not interactive cannot take back one it was started with ignored.
    const pid_t shell = fork();
    if (shell == 0) {
        default_quit_signals();
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    pid_t waited = -1;
    while (shell > 0 && (waited = waitpid(shell, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != shell) return {-1, read_bytes(output)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(output)};
}

std::filesystem::path data_without_movies(const ScratchDirectory& directory) {
    std::filesystem::path data = directory / "data-without-movies";
    if (std::filesystem::exists(data)) return data;
    std::filesystem::create_directories(data);
    for (const auto& entry : std::filesystem::directory_iterator(GENERATED_DATA))
        if (entry.path().filename() != "anims") std::filesystem::create_symlink(entry.path(), data / entry.path().filename());
    return data;
}

std::chrono::seconds stretched_for_build(std::chrono::seconds limit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return limit * 3;
#else
    return limit;
#endif
}

std::string under_time_limit(std::chrono::seconds limit) {
    return "timeout -k 30 " + std::to_string(limit.count()) + " ";
}

RunResult run_vyr(const ScratchDirectory& directory, const std::string& environment, const std::string& start,
                  std::chrono::seconds limit) {
    std::string data = "VYR_DATA='" + data_without_movies(directory).string() + "' ";
    // A run that hangs must fail the test, not the whole suite.
    limit = stretched_for_build(limit);
    QuitBoxWatcher quit_boxes({directory / start});
    RunResult result = run_shell(directory, "cd '" + start + "' && env VYR_VIDEO=headless VYR_AUDIO=off " + data +
                                                "VYR_HOME='" + directory.path().string() + "' " + environment +
                                                " " + under_time_limit(limit) + "'" + std::string(VYR_BUILD_DIR) +
                                                "/vyr'");
    // timeout's statuses for a command it asked to end, and for one it had to kill
    if (result.exit_code == 124 || result.exit_code == 128 + SIGKILL)
        result.output += "[still running at the limit of " + std::to_string(limit.count()) + " s: ended]\n";
    return result;
}

}  // namespace vyr::e2e
