#include "source/sknet/lost_link.h"

#include <cstdio>
#include <string>

namespace vyr {

void report_lost_link(std::initializer_list<const char*> lines) {
    std::string text = "vyr:";
    const char* separator = " ";
    for (const char* line : lines) {
        if (std::string(line).find_first_not_of(' ') == std::string::npos) continue;
        text += separator;
        text += line;
        separator = " - ";
    }
    // One write, so that no other line of the program's lands inside it.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace vyr
