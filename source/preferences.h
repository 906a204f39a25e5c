// The stored preferences copied into the game's settings once at start-up, and the visual detail
// levels the Visual Preferences Screen sets too.
#pragma once

#include <cstdint>

namespace vyr {

constexpr int MAX_VISUAL_RANGE = 7;

// "Animations": the intro and finale play movies instead of the title pictures.
extern int32_t animations_on;
// "Mission Planner": the map screen shows its tools while it is set.
extern int32_t mission_planner;

// Level 0 to 9 into the view and smoke settings; any other level changes nothing.
void set_visual_detail(int level);

// After the options, so that a stored value replaces what an option gave.
void apply_preferences();

}  // namespace vyr
