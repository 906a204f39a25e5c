/*
 * Holds one 31-bit seed: war_random hands out the seed and then steps it with two_step_random, and
 * the other three functions read, set or reseed it.
 */
#include "source/base/war_random.h"

#include "library/maths/random.h"

namespace vyr {

namespace {

int32_t war_seed = 1;

}  // namespace

int war_random() {
    const int32_t result = war_seed;
    war_seed = two_step_random(war_seed);
    return result;
}

int32_t get_war_seed() { return war_seed; }

void set_war_seed(int32_t seed) { war_seed = seed & 0x7fffffff; }

void seed_war_random(bool linked) { war_seed = linked ? 1 : two_step_random(random_seed); }

}  // namespace vyr
