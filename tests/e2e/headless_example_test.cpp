// The README's example of a headless script, copied as a reader would copy it, runs as it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "capture.h"
#include "run_vyr.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

// The indented block under the README's "Headless runs" heading, its indent taken off.
std::string readme_headless_example() {
    std::ifstream readme(std::string(VYR_SOURCE_DIR) + "/README.md");
    std::string line, example;
    while (std::getline(readme, line) && line != "### Headless runs") {
    }
    while (std::getline(readme, line) && !line.starts_with("    ")) {
    }
    for (; readme && line.starts_with("    "); std::getline(readme, line)) example += line.substr(4) + "\n";
    return example;
}

TEST(HeadlessExample, TheReadmesScriptRunsAsShown) {
    ScratchDirectory dir;
    const std::string example = readme_headless_example();
    ASSERT_NE(example.find(" quit"), std::string::npos) << "no example found:\n" << example;
    write_bytes(dir / "other-ready", "");  // the other program the example waits for is here already
    RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + write_bytes(dir / "example.txt", example).string());
    ASSERT_EQ(run.exit_code, 0) << run.output << "\n" << example;
    EXPECT_EQ(read_capture(dir.path() / "menu.ppm").width, 640);
    EXPECT_FALSE(read_recording(dir.path() / "f.ppm").empty());
    EXPECT_EQ(read_bytes(dir.path() / "run.txt").rfind("clock ", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ready"));
}

}  // namespace
}  // namespace vyr::e2e
