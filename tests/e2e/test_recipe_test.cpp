// `make test`'s recipe, its lines as the Makefile holds them, on a project of two tests: at a
// terminal and elsewhere, all passed or one failed, the verdict is the last line shown, and the log
// holds it without colours.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "run_vyr.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

// The recipe as make hands it to the shell, for the build `build`.
std::string test_recipe(const std::string& build) {
    std::ifstream makefile(std::string(VYR_SOURCE_DIR) + "/Makefile");
    std::string line, recipe;
    while (std::getline(makefile, line) && !line.starts_with("test:")) {
    }
    while (std::getline(makefile, line) && line.starts_with("\t")) recipe += line.substr(1) + "\n";
    if (recipe.starts_with("@")) recipe.erase(0, 1);
    recipe = std::regex_replace(recipe, std::regex("\\$\\(BUILD\\)"), build);
    recipe = std::regex_replace(recipe, std::regex("\\$\\(JOBS\\)"), "2");
    return std::regex_replace(recipe, std::regex("\\$\\$"), "$$");
}

// The last line a terminal shows of `output`: its colours and line returns taken off.
std::string last_line_shown(const std::string& output) {
    std::string plain = std::regex_replace(output, std::regex("\x1b\\[[0-9;]*[A-Za-z]|\r"), "");
    while (plain.ends_with("\n")) plain.pop_back();
    return plain.substr(plain.rfind('\n') + 1);
}

TEST(TestRecipe, EndsWithTheVerdictAtATerminalAndElsewhere) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1) here";
    ScratchDirectory dir;
    const std::string build = (dir.path() / "build").string();
    RunResult configure = run_shell(dir, "cmake -S '" + std::string(VYR_FIXTURES_DIR) + "/two_tests' -B '" + build + "'");
    ASSERT_EQ(configure.exit_code, 0) << configure.output;
    const std::string recipe = test_recipe(build);
    ASSERT_NE(recipe.find("ctest "), std::string::npos) << recipe;
    write_bytes(dir / "recipe.sh", recipe);
    const struct {
        bool terminal;
        bool failing;
        const char* verdict;
    } cases[] = {
        {true, false, "100% tests passed, 0 tests failed out of 2"},
        {true, true, "50% tests passed, 1 tests failed out of 2"},
        {false, false, "100% tests passed, 0 tests failed out of 2"},
        {false, true, "50% tests passed, 1 tests failed out of 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.terminal ? "at a terminal" : "elsewhere") + (c.failing ? ", one failing" : ""));
        // script(1) runs the recipe on a pseudo-terminal of its own, as a terminal window would.
        const std::string run = c.terminal ? "script -qec 'sh recipe.sh' /dev/null" : "sh recipe.sh";
        RunResult shown = run_shell(dir, std::string("env FAIL_SECOND=") + (c.failing ? "1 " : " ") + run + " </dev/null");
        EXPECT_EQ(shown.exit_code != 0, c.failing) << shown.output;
        EXPECT_EQ(last_line_shown(shown.output), c.verdict) << shown.output;
        EXPECT_EQ(shown.output.find("\x1b[") != std::string::npos, c.terminal) << "coloured at a terminal only";
        const std::string log = read_bytes(build + "/Testing/ctest.log");
        EXPECT_NE(log.find(c.verdict), std::string::npos) << log;
        EXPECT_EQ(log.find('\x1b'), std::string::npos) << "the log kept plain\n" << log;
    }
}

}  // namespace
}  // namespace vyr::e2e
