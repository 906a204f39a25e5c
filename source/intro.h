// The intro shown at start-up and the closing sequence shown when the player quits.
#pragma once

#include <cstdint>

namespace vyr {

// 0 none, 1 to 3 the picture of the closing sequence.
extern int32_t goodbye_picture;

// Movies when "Animations" is on, else the title pictures, which a Space or a click skips.
void play_intro();
void play_finale();

// Takes events until the queue is empty (0) or a release of Space or a button press arrives (1,
// and the rest of the queue is dropped).
int intro_skip_requested();

}  // namespace vyr
