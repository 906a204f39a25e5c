// The README's examples as a reader copies them, for the tests that run them, so that they stay true.
#pragma once

#include <chrono>
#include <fstream>
#include <string>

#include "run_vyr.h"
#include "tests/support/paths.h"

namespace vyr::e2e {

// The indented block `skip` blocks after the first line of README.md that holds `after` (the next
// one when `skip` is 0), its indent taken off; empty when there is none.
inline std::string readme_block(const std::string& after, int skip = 0) {
    std::ifstream readme(std::string(VYR_SOURCE_DIR) + "/README.md");
    std::string line, block;
    while (std::getline(readme, line) && line.find(after) == std::string::npos) {
    }
    for (int seen = 0; seen <= skip; ++seen) {
        block.clear();
        while (std::getline(readme, line) && !line.starts_with("    ")) {
        }
        for (; readme && line.starts_with("    "); std::getline(readme, line)) block += line.substr(4) + "\n";
    }
    return block;
}

// Runs the file `commands` of `directory` as a reader types them into one bash at a terminal, with
// `environment` (words for `env`) and a limit of `seconds`. It fails, with status 3 and the lines
// that differ, when they leave that shell other than they found it: its exported variables or its
// directory, which a command typed after them starts with.
inline RunResult run_as_typed(const ScratchDirectory& directory, const std::string& commands,
                              const std::string& environment, int seconds) {
    write_bytes(directory / "typed.sh",
                "shell() { export -p | grep -v '^declare -x _='; pwd; }\n"
                "shell >shell-before\n"
                ". ./" + commands + "\n"
                "status=$?\n"
                "shell >shell-after\n"
                "diff shell-before shell-after >&2 || { echo 'the commands left the shell changed' >&2; exit 3; }\n"
                "exit $status\n");
    return run_shell(directory, "env " + environment + " " + under_time_limit(std::chrono::seconds(seconds)) + "bash typed.sh");
}

}  // namespace vyr::e2e
