// The first capture of a series that shows a screen is never a black one: a change of screens passes
// through black, which shows no screen yet passes for one that differs from another, and lasting
// two captures on a loaded machine passes for settled.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/capture_series.h"
#include "tests/support/scratch.h"

namespace vyr::e2e {
namespace {

// A series whose captures are each of one grey: 0 the black between screens.
void write_grey_series(const std::filesystem::path& home, const std::string& stem, const std::vector<int>& greys) {
    for (size_t i = 0; i < greys.size(); ++i)
        write_bytes(home / series_capture_name(stem, int(i)),
                    "P6\n4 4\n255\n" + std::string(4 * 4 * 3, char(uint8_t(greys[i]))));
}

TEST(CaptureSeries, TheFirstShowingIsNeverABlackCapture) {
    // Any screen but the white one the series leaves, as the checks after a press ask.
    const Shows not_white = [](const Capture& c) { return c.at(0, 0) != WHITE; };
    const Rectangle whole = {0, 0, 4, 4};
    const struct {
        const char* what;
        std::vector<int> greys;
        std::optional<int> first, settled;  // the grey of each capture found, none for none
    } cases[] = {
        {"black first", {0, 200, 200}, 200, 200},
        {"black settled, then fading in", {0, 0, 100, 200, 200}, 100, 200},
        {"all black", {0, 0, 0}, std::nullopt, std::nullopt},
    };
    ScratchDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stem = "series" + std::to_string(&c - cases);
        write_grey_series(dir.path(), stem, c.greys);
        const auto grey = [](const std::optional<Capture>& found) {
            return found ? std::optional<int>(found->at(0, 0)[0]) : std::nullopt;
        };
        EXPECT_EQ(grey(first_showing(dir.path(), stem, not_white)), c.first);
        EXPECT_EQ(grey(first_showing(dir.path(), stem, not_white, whole)), c.settled);
    }
}

}  // namespace
}  // namespace vyr::e2e
