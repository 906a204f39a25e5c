// The names of a mission's files: the war zone's code, a letter for the flow and the number, and
// the language's folder its texts live in.
#pragma once

namespace vyr {

// A new heap name of at most 9 characters, as ISRALQ01, USAT07 or KOREAMC1 (capture the flag's
// number 0 names this machine's team's file); a war zone outside 1..5 is fatal.
char* make_mission_name(int zone, int flow, int number);
// The language's folder and the mission's name, as "french\CYPUSS04"; a new heap text.
char* language_folder(int zone, int flow, int number);
// A copy of a text in a block of its own, for the mission's names and texts; freed with free_memory.
char* copy_mission_text(const char* text);

}  // namespace vyr
