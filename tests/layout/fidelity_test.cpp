// docs/fidelity.md names the test that holds each kept quirk and each mended fault: a renamed or
// removed test must not leave a line that nothing holds any more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/paths.h"

namespace vyr {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// "Suite.Name" of every test the sources under `root` define, however the macro's words are spaced.
std::set<std::string> defined_tests(const fs::path& root) {
    static const std::regex definition(R"(\bTEST(?:_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string text = read_text(entry.path());
        for (std::sregex_iterator match(text.begin(), text.end(), definition), end; match != end; ++match)
            names.insert((*match)[1].str() + "." + (*match)[2].str());
    }
    return names;
}

// Every `Suite.Name` the page quotes, in the order it names them.
std::vector<std::string> named_tests(const std::string& page) {
    static const std::regex quoted(R"(`([A-Z]\w*\.[A-Z]\w*)`)");
    std::vector<std::string> names;
    for (std::sregex_iterator match(page.begin(), page.end(), quoted), end; match != end; ++match)
        names.push_back((*match)[1].str());
    return names;
}

TEST(FidelityRecord, EveryTestThePageNamesExists) {
    const fs::path root = VYR_SOURCE_DIR;
    const std::set<std::string> defined = defined_tests(root / "tests");
    const std::vector<std::string> named = named_tests(read_text(root / "docs/fidelity.md"));
    ASSERT_GT(named.size(), 50u) << "the page's test names are no longer read";
    for (const std::string& name : named) EXPECT_TRUE(defined.count(name)) << name << " is named but not defined";
}

}  // namespace
}  // namespace vyr
