// tools/install-deps as a user meets it: the packages already there, root, sudo that asks or not,
// a terminal or none. sudo, apt-get, dpkg-query and id are stand-ins on PATH that write down
// what they were asked to do.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/paths.h"
#include "tests/support/scratch.h"

namespace vyr {
namespace {

namespace fs = std::filesystem;

// Each stand-in appends its command line to calls.txt, apt-get with the DEBIAN_FRONTEND it was
// given. dpkg-query knows the packages named in $INSTALLED; id says $USER_ID; sudo -n fails while
// $SUDO_ASKS is set, as one that wants a password; sudo runs its command in a reset environment.
void write_stand_ins(const fs::path& bin) {
    const std::string log = "echo \"$(basename \"$0\") $*\" >>\"$CALLS\"\n";
    const std::pair<const char*, std::string> scripts[] = {
        {"apt-get", "echo \"apt-get $* [$DEBIAN_FRONTEND]\" >>\"$CALLS\"\n"},
        {"id", "echo \"$USER_ID\"\n"},
        {"dpkg-query", "for p in $INSTALLED; do [ \"$p\" = \"$3\" ] && { printf 'install ok installed'; exit 0; }; done\n"
                       "exit 1\n"},
        {"sudo", log + "if [ \"$1\" = -n ]; then [ -n \"$SUDO_ASKS\" ] && exit 1; shift; fi\n"
                       "exec env -i PATH=\"$PATH\" CALLS=\"$CALLS\" \"$@\"\n"},
    };
    for (const auto& [name, body] : scripts) {
        write_bytes(bin / name, "#!/bin/sh\n" + body);
        fs::permissions(bin / name, fs::perms::owner_all);
    }
}

struct DepsRun {
    int status;
    std::string output;  // stdout and stderr together
    std::string calls;   // what the stand-ins were asked
};

// Runs install-deps `target` with the stand-ins first on PATH, the packages `installed` there and
// `environment` set; on a terminal of its own when `terminal`.
DepsRun install_deps(const ScratchDirectory& dir, const std::string& target, const std::string& installed,
                 const std::string& environment, bool terminal) {
    write_stand_ins(dir / "bin");
    const fs::path output = dir / "output.txt", calls = dir / "calls.txt";
    fs::remove(calls);
    std::string command = "env PATH='" + (dir / "bin").string() + ":/usr/bin:/bin' CALLS='" + calls.string() +
                          "' INSTALLED='" + installed + "' " + environment + " '" + VYR_SOURCE_DIR +
                          "/tools/install-deps' " + target;
    // script(1) gives the command a terminal of its own; else stdin is not one.
    std::string line = terminal ? "script -qec \"" + command + "\" /dev/null </dev/null >'" + output.string() + "' 2>&1"
                                : command + " </dev/null >'" + output.string() + "' 2>&1";
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(output),
            fs::exists(calls) ? read_bytes(calls) : ""};
}

TEST(InstallDeps, InstallsWhatIsMissingThroughTheWayTheUserHas) {
    // apt-get asks nothing, under sudo too.
    const std::string apt =
        "apt-get update -qq [noninteractive]\napt-get install -y -q g++ libsdl2-dev [noninteractive]\n";
    const std::string sudo_apt = "sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq\n"
                                 "apt-get update -qq [noninteractive]\n"
                                 "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q g++ libsdl2-dev\n"
                                 "apt-get install -y -q g++ libsdl2-dev [noninteractive]\n";
    const std::string some = "cmake ninja-build ccache lld";  // g++ and SDL missing
    const struct {
        const char* what;
        std::string installed, environment;
        bool terminal;
        int status;
        std::string calls;
        std::string said;  // a line of the output
    } cases[] = {
        {"nothing missing", some + " g++ libsdl2-dev", "USER_ID=1000", false, 0, "", ""},
        {"root", some, "USER_ID=0", false, 0, apt, "install-deps: installing g++ libsdl2-dev"},
        {"sudo without a password", some, "USER_ID=1000", false, 0, "sudo -n true\n" + sudo_apt,
         "install-deps: installing g++ libsdl2-dev (through sudo, which may ask for your password)"},
        {"sudo asks, at a terminal", some, "USER_ID=1000 SUDO_ASKS=1", true, 0, "sudo -n true\n" + sudo_apt,
         "install-deps: installing g++ libsdl2-dev (through sudo, which may ask for your password)"},
        {"sudo asks, no terminal", some, "USER_ID=1000 SUDO_ASKS=1", false, 1, "sudo -n true\n",
         "    sudo apt-get install g++ libsdl2-dev"},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir;
        DepsRun run = install_deps(dir, "run", c.installed, c.environment, c.terminal);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.output;
        EXPECT_EQ(run.calls, c.calls) << c.what;
        if (c.said.empty())
            EXPECT_EQ(run.output, "") << c.what;
        else
            EXPECT_NE(run.output.find(c.said + (c.terminal ? "\r\n" : "\n")), std::string::npos) << c.what << "\n" << run.output;
    }
}

TEST(InstallDeps, EachTargetAsksForItsOwnTools) {
    ScratchDirectory dir;
    const struct {
        const char* target;
        std::vector<std::string> has, lacks;
        int status;
    } cases[] = {
        // The build's compiler launcher and linker come with the game: the test tools change no command.
        {"run", {"libsdl2-dev", "ccache", "lld"}, {"libgtest-dev", "clang"}, 0},
        {"test", {"libgtest-dev", "libgmock-dev", "desktop-file-utils", "appstream", "man-db"}, {"clang"}, 0},
        {"fuzz", {"clang", "libclang-rt-dev"}, {"libgtest-dev"}, 0},
        {"bench", {"libbenchmark-dev", "libgl1-mesa-dri"}, {"clang"}, 0},
        {"play", {}, {"apt-get"}, 2},
    };
    for (const auto& c : cases) {
        // Nothing installed at all: root installs every package of the target.
        DepsRun run = install_deps(dir, c.target, "", "USER_ID=0", false);
        EXPECT_EQ(run.status, c.status) << c.target << "\n" << run.output;
        std::string words = " " + run.calls.substr(run.calls.rfind("install -y -q") + 1);
        std::replace(words.begin(), words.end(), '\n', ' ');
        for (const std::string& p : c.has) EXPECT_NE(words.find(" " + p + " "), std::string::npos) << c.target << ": " << p;
        for (const std::string& p : c.lacks) EXPECT_EQ(words.find(" " + p + " "), std::string::npos) << c.target << ": " << p;
    }
}

}  // namespace
}  // namespace vyr
