// The README's examples as a reader copies them, for the tests that run them, so that they stay true.
#pragma once

#include <fstream>
#include <string>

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

}  // namespace vyr::e2e
