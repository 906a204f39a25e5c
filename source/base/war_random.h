// The war model's own generator, drawn alike on linked machines: the war model and the drones draw
// from it, the link carries its seed and the state digest reads it.
#pragma once

#include <cstdint>

namespace vyr {

// 0 to 0x7fffffff; callers take a signed remainder. Linked machines exchange the seed so that
// their battles draw alike; a seed taken keeps its low 31 bits, the first draw answering it.
int war_random();
int32_t get_war_seed();
void set_war_seed(int32_t seed);
// Mission set-up: linked machines all start from 1, drawing alike until player 0's seed arrives;
// alone, the seed comes from the shared generator, which keeps the second of its two steps.
void seed_war_random(bool linked);

}  // namespace vyr
