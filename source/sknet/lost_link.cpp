#include "source/sknet/lost_link.h"

#include <cstdio>
#include <string>

#include "source/sknet/modem_link.h"
#include "source/sknet/two_player.h"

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

void show_lost_link(const char* reason) {
    add_modem_message(reason);
    add_modem_message(LINK_LOST_LINE);
    report_lost_link({reason, LINK_LOST_LINE});
    reset_link();
}

}  // namespace vyr
