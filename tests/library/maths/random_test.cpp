#include "library/maths/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

namespace vyr {
namespace {

// Every run starts the general generator from 0, so what its first draws decide (a decoy's
// 1-in-10 roll, a new campaign's seed) must not come out the same way from there.
TEST(GeneralDraws, TheFirstDrawsFromASeedAreSpreadAndSeldomTheSame) {
    for (int32_t seed : {0, 1, 7, 12345, -1, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(seed);
        rand_state = seed;
        std::array<int, 10> tenths{};
        int previous = -1, repeats = 0;
        for (int i = 0; i < 200; ++i) {
            const int draw = draw_rand();
            ASSERT_GE(draw, 0);
            ASSERT_LE(draw, 32767);
            ++tenths[size_t(draw % 10)];
            repeats += draw == previous;
            previous = draw;
        }
        for (int count : tenths) EXPECT_GT(count, 5);
        EXPECT_EQ(repeats, 0);
    }
    rand_state = 0;
    EXPECT_NE(draw_rand() % 50 / 5, 0) << "a 1-in-10 roll taken on the first draw of every run";
    // Over many starting states the first draw takes a 1-in-10 roll about one time in ten.
    int taken = 0;
    for (int32_t seed = 0; seed < 10000; ++seed) {
        rand_state = seed;
        taken += draw_rand() % 50 / 5 == 0;
    }
    EXPECT_NEAR(taken / 10000.0, 0.1, 0.02);
}

}  // namespace
}  // namespace vyr
