/*
 * Builds a mission's file name from the war zone's code, a letter for the flow and a number, and
 * puts the language folder in front of it. Each function returns a new heap text made by
 * copy_mission_text, and the caller frees it with free_memory. language_folder builds the bare
 * name first, joins it to the folder, and frees the bare name.
 */
#include "source/mission/mission_names.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "library/debug/fatal.h"
#include "library/system/memory.h"
#include "source/base/language.h"
#include "source/base/net_game.h"
#include "source/gameplay/game_flow.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "source/mission/mission_names";

const char* const ZONE_CODES[] = {"ISRAL", "KOREA", "CYPUS", "AFGHN", "USA"};
const char* const LANGUAGE_FOLDERS[] = {"usa\\", "french\\", "german\\", "spanish\\", "italian\\"};

}  // namespace

char* make_mission_name(int zone, int flow, int number) {
    // The zone is 1-based, so 1..5 index the five codes. If the fatal report returns, the first
    // zone's code is used.
    if (zone < 1 || zone > int(std::size(ZONE_CODES))) {
        report_fatal_error("warzone %d does not exist", SOURCE, __LINE__, zone);
        zone = 1;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%s", ZONE_CODES[zone - 1]);
    if (flow == FLOW_TRAINING) {
        // Training keeps only the code's first three letters and adds T, so "ISRAL" gives "ISRT"
        // and "USA" gives "USAT".
        name[3] = 'T';
        name[4] = '\0';
    } else if (std::strlen(name) == 5) {
        // A three-letter code loses the letter: it would stand after the code's end.
        static const char* const LETTERS[] = {"", "Q", "T", "S", "C", "M", "MC", "L", "V"};
        // The flow indexes LETTERS directly, so KOREA with the flow at index 6 becomes "KOREAMC".
        if (flow >= FLOW_QUICK_START && flow <= FLOW_ALTERNATE) std::strcat(name, LETTERS[flow]);
    }
    char number_part[16];
    if (flow == FLOW_DEATHMATCH) std::snprintf(number_part, sizeof number_part, "01");
    else if (flow == FLOW_CAPTURE_FLAG)  // 1 or 2 names a team's file, any other number this machine's
        std::snprintf(number_part, sizeof number_part, "%d", number == 1 || number == 2 ? number : own_team_bit() ? 1 : 2);
    else std::snprintf(number_part, sizeof number_part, "%02d", number);
    // The cut at 9 characters caps the name: "KOREAMC" with number 12 gives "KOREAMC12", exactly
    // nine, and any longer number is cut off.
    std::strncat(name, number_part, sizeof name - std::strlen(name) - 1);
    name[9] = '\0';
    return copy_mission_text(name);
}

char* language_folder(int zone, int flow, int number) {
    char* name = make_mission_name(zone, flow, number);
    // Only product_language 2..6 has a folder, in the order of LANGUAGE_FOLDERS. Any other value
    // leaves the bare name.
    const char* folder = product_language >= 2 && product_language <= 6 ? LANGUAGE_FOLDERS[product_language - 2] : "";
    char path[32];
    std::snprintf(path, sizeof path, "%s%s", folder, name);
    free_memory(name, SOURCE, __LINE__);
    return copy_mission_text(path);
}

char* copy_mission_text(const char* text) {
    // The size counts the terminator, so the copy is a complete C string.
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocate_memory(size, SOURCE, __LINE__));
    std::memcpy(copy, text, size);
    return copy;
}

}  // namespace vyr
