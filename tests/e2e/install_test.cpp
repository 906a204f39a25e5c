// The game as `cmake --install` lays it out under a prefix, as a desktop reads it and as `make
// uninstall` takes it away again; and `make install` as root in a player's own build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "readme.h"
#include "run_vyr.h"
#include "script_lines.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

// Every file and directory below `root` by its path from there: a file's bytes, "/" for a directory.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        found[entry.path().lexically_relative(root).string()] = entry.is_directory() ? "/" : read_bytes(entry.path());
    return found;
}

constexpr const char* OLD_DATA_SET = "holds an old data set (vyr.rop)";

// cmake and ninja stood in for in `dir`/bin, for any user to run: each writes down what it was asked
// in the file $CALLS, `cmake --install` writes its manifest into the build as the real one does, and
// ninja then runs `ninja_rest`.
void stand_in_build_tools(const ScratchDirectory& dir, const std::string& ninja_rest = "") {
    const std::string log = "echo \"$(basename \"$0\") $*\" >>\"$CALLS\"\n";
    write_bytes(dir / "bin/ninja", "#!/bin/sh\n" + log + ninja_rest);
    write_bytes(dir / "bin/cmake",
                "#!/bin/sh\n" + log + "if [ \"$1\" = --install ]; then : >\"$2/install_manifest.txt\"; fi\n");
    for (const char* tool : {"ninja", "cmake"})
        fs::permissions(dir / "bin" / tool, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                                fs::perms::group_read | fs::perms::others_read);
}

TEST(Install, PutsTheGameItsDataAndItsDesktopFilesUnderThePrefixAndUninstallLeavesThePlayersFiles) {
    if (!fs::exists(fs::path(VYR_BUILD_DIR) / "packaging" / "vyr.png"))
        GTEST_SKIP() << "a build that reads another's data set installs nothing";
    ScratchDirectory dir;
    // `make install PREFIX=~/.local` of a player whose directory is ~/.local/share/vyr, where an
    // older install put a data set (its sentinel stands for it); beside it a shared directory with
    // another program's manual page and an empty one the install writes into. Staged under
    // DESTDIR, so that the manual page names a short prefix.
    const fs::path root = dir.path() / "root", prefix = root / "opt/vyr", player = prefix / "share/vyr";
    const std::string destdir = "DESTDIR='" + root.string() + "' ";
    write_bytes(player / RETURNING_PLAYER.first, RETURNING_PLAYER.second);
    write_bytes(player / "log/pilot1.log", std::string("MAVERICK\0\x03\x01", 11));
    write_bytes(player / "missdata/mine.mis", "a saved mission\r\n");
    write_bytes(player / "shot0000.raw", std::string(300, '\x7f'));
    write_bytes(player / "vyr.rop", "");
    write_bytes(prefix / "share/man/man6/other.6", ".TH OTHER 6\n");
    fs::create_directories(prefix / "share/applications");
    const auto before = tree(prefix);

    // Twice: the second install finds the directories the first made, and still lists them as its
    // own. Its manifest goes where `make uninstall` reads it.
    for (int time = 0; time < 2; ++time) {
        RunResult install = run_shell(dir, destdir + "cmake --install '" + std::string(VYR_BUILD_DIR) +
                                               "' --prefix /opt/vyr --component game --strip");
        ASSERT_EQ(install.exit_code, 0) << install.output;
    }
    const fs::path build = dir.path() / "build";
    fs::create_directories(build);
    fs::copy_file(fs::path(VYR_BUILD_DIR) / "install_manifest_game.txt", build / "install_manifest.txt");

    const auto installed = tree(prefix);
    for (const auto& [path, bytes] : before)
        EXPECT_TRUE(installed.count(path) && installed.at(path) == bytes) << path << " changed by the install";

    const fs::path desktop = prefix / "share/applications/vyr.desktop";
    const fs::path metainfo = prefix / "share/metainfo/vyr.metainfo.xml";
    const fs::path manual = prefix / "share/man/man6/vyr.6";
    for (const fs::path& file :
         {prefix / "bin/vyr", prefix / "share/icons/hicolor/128x128/apps/vyr.png", desktop, metainfo, manual})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_NE(fs::status(prefix / "bin/vyr").permissions() & fs::perms::others_exec, fs::perms::none);
    int data_files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(GENERATED_DATA)) {
        if (!entry.is_regular_file()) continue;
        const fs::path copy = prefix / "share/games/vyr" / fs::relative(entry.path(), GENERATED_DATA);
        ++data_files;
        EXPECT_TRUE(fs::is_regular_file(copy) && fs::file_size(copy) == entry.file_size()) << copy;
    }
    EXPECT_GT(data_files, 100);

    const std::string checks[] = {
        {"desktop-file-validate '" + desktop.string() + "'"},
        // The id is the program's name: there is no domain of the project's to write it in reverse.
        {"appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info '" + metainfo.string() + "'"},
        {"MANWIDTH=80 man --warnings -l '" + manual.string() + "' 2>&1 >/dev/null | (! grep .)"},
        // Installed without its debugging information, which the build keeps.
        {"readelf -S '" + std::string(VYR_BUILD_DIR) + "/vyr' | grep -q debug_info"},
        {"! readelf -S '" + (prefix / "bin/vyr").string() + "' | grep -q debug_info"},
    };
    for (const std::string& check : checks) {
        RunResult run = run_shell(dir, check);
        EXPECT_EQ(run.exit_code, 0) << check << "\n" << run.output;
    }
    RunResult page = run_shell(dir, "MANWIDTH=200 man -l '" + manual.string() + "'");
    for (const char* heading : {"OPTIONS", "ENVIRONMENT", "FILES", "KEYS", "EXIT STATUS"})
        EXPECT_NE(page.output.find(heading), std::string::npos) << heading << "\n" << page.output;
    EXPECT_NE(page.output.find("/opt/vyr/share/games/vyr"), std::string::npos)
        << "the page names the data directory of its prefix\n" << page.output;
    for (const char* elsewhere : {"README", "docs/"})
        EXPECT_EQ(page.output.find(elsewhere), std::string::npos) << "no install puts " << elsewhere << "\n" << page.output;

    // Started with a script alone, the installed game finds its data from where it is, not in the
    // player's directory, says once that the old data set there is read first, plays its intro
    // and reaches the Main Screen.
    auto script = write_bytes(dir / "run.txt", "2400 capture main.ppm\n" + quit_at(2500));
    const std::string play = "env -i VYR_VIDEO=headless VYR_CLOCK=virtual VYR_AUDIO=off VYR_NET=off HOME='" +
                             dir.path().string() + "' XDG_DATA_HOME='" + (prefix / "share").string() +
                             "' VYR_SCRIPT='" + script.string() + "' " + under_time_limit(std::chrono::seconds(300)) + "'" +
                             (prefix / "bin/vyr").string() + "'";
    RunResult run = run_shell(dir, play);
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
    EXPECT_EQ(first_screen(read_capture(dir.path() / "main.ppm")), Shown::MAIN_SCREEN);
    EXPECT_EQ(count_of(run.output, OLD_DATA_SET), 1u) << run.output;

    // The uninstall takes away what the install made, files and directories, and nothing else: the
    // prefix is as it was, with the player's directory as the game left it.
    const auto played = tree(player);
    RunResult uninstall = run_shell(dir, destdir + "make -s -C '" + std::string(VYR_SOURCE_DIR) + "' uninstall BUILD='" +
                                             build.string() + "'");
    ASSERT_EQ(uninstall.exit_code, 0) << uninstall.output;
    auto expected = before;
    std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("share/vyr/"); });
    for (const auto& [path, bytes] : played) expected["share/vyr/" + path] = bytes;
    EXPECT_EQ(tree(prefix), expected);

    // With the data gone, a game in bin/ (a link: the program finds its data from the name it was
    // started by) passes over the player's directory as a data directory, said once.
    fs::create_directories(prefix / "bin");
    fs::create_hard_link(fs::path(VYR_BUILD_DIR) / "vyr", prefix / "bin/vyr");
    run = run_shell(dir, play);
    EXPECT_NE(run.exit_code, CTRL_Q_STATUS) << run.output;
    EXPECT_EQ(count_of(run.output, OLD_DATA_SET), 1u) << run.output;
    if (!fs::exists("/usr/share/games/vyr/vyr.rop") && !fs::exists("/usr/share/vyr/vyr.rop")) {
        EXPECT_NE(run.output.find("Cannot find the data directory"), std::string::npos) << run.output;
    }
}

// A file the install listed but someone changed since (a player's settings, where an older
// install put the data set in the player's directory) outlives the uninstall.
TEST(Install, UninstallKeepsAListedFileChangedSinceTheInstall) {
    ScratchDirectory dir;
    const fs::path home = dir.path() / "share/vyr", build = dir.path() / "build";
    write_bytes(home / "prefs.cfg", "Quick Start Game Runs=4\r\n");
    write_bytes(home / "vyr.rop", "");
    // As cmake writes it, with no line end after the last name.
    const fs::path manifest =
        write_bytes(build / "install_manifest.txt", (home / "prefs.cfg").string() + "\n" + (home / "vyr.rop").string());
    fs::last_write_time(manifest, fs::last_write_time(home / "prefs.cfg") - std::chrono::hours(1));
    fs::last_write_time(home / "vyr.rop", fs::last_write_time(manifest) - std::chrono::hours(1));

    RunResult uninstall =
        run_shell(dir, "make -s -C '" + std::string(VYR_SOURCE_DIR) + "' uninstall BUILD='" + build.string() + "'");
    ASSERT_EQ(uninstall.exit_code, 0) << uninstall.output;
    EXPECT_EQ(read_bytes(home / "prefs.cfg"), "Quick Start Game Runs=4\r\n");
    EXPECT_FALSE(fs::exists(home / "vyr.rop"));
    EXPECT_NE(uninstall.output.find("kept " + (home / "prefs.cfg").string() + ", changed since the install"),
              std::string::npos)
        << uninstall.output;
    EXPECT_FALSE(fs::exists(manifest));
}

// `sudo make install` in the player's build, with cmake and ninja stood in for on PATH: they
// write down what they were asked, and `cmake --install` writes its manifest into the build as the
// real one does. The build belongs to another user, whom SUDO_UID names.
TEST(Install, AsRootOnlyCopiesWhatThePlayerBuiltAndGivesTheBuildBack) {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives a build to another user";
    ScratchDirectory dir;
    constexpr uid_t PLAYER = 65534;
    stand_in_build_tools(dir, "case \" $* \" in *\" -n \"*) ;; *) exit 0 ;; esac\n"
                              "if [ -n \"$STALE\" ]; then echo '[0/1] Re-running CMake...'; "
                              "else echo 'ninja: no work to do.'; fi\n");
    const fs::path build = dir.path() / "build", prefix = dir.path() / "prefix";
    write_bytes(build / "build.ninja", "");
    for (const fs::path& path : {build, build / "build.ninja"}) ASSERT_EQ(::chown(path.c_str(), PLAYER, PLAYER), 0);

    const std::string built = "ninja -C " + build.string() + " -f " + build.string() + "/build.ninja -n game\n";
    const struct {
        const char* what;
        fs::path build;
        const char* stale;
        bool installs;
        std::string calls;
    } cases[] = {
        {"up to date", build, "", true,
         built + "cmake --install " + build.string() + " --prefix " + prefix.string() + " --strip\n"},
        {"older than its sources", build, "1", false, built},
        {"never built", dir.path() / "none", "", false, ""},
    };
    for (const auto& c : cases) {
        const fs::path calls = dir.path() / "calls.txt";
        fs::remove(calls);
        RunResult run = run_shell(dir, "env PATH='" + (dir.path() / "bin").string() + ":/usr/bin:/bin' CALLS='" +
                                           calls.string() + "' STALE=" + c.stale + " SUDO_UID=" +
                                           std::to_string(PLAYER) + " SUDO_GID=" + std::to_string(PLAYER) +
                                           " make -s -C '" + VYR_SOURCE_DIR + "' install BUILD='" +
                                           c.build.string() + "' PREFIX='" + prefix.string() + "'");
        EXPECT_EQ(run.exit_code == 0, c.installs) << c.what << "\n" << run.output;
        EXPECT_EQ(fs::exists(calls) ? read_bytes(calls) : "", c.calls) << c.what;
        if (!c.installs) {
            // The install that works again is the one asked for: by sudo, to its prefix.
            EXPECT_NE(run.output.find("run make game first (as yourself, not as root), then sudo make install PREFIX=" +
                                      prefix.string() + " again"),
                      std::string::npos)
                << c.what << "\n" << run.output;
        }
        EXPECT_EQ(fs::exists(c.build), c.build == build) << c.what;
        for (const auto& entry : fs::recursive_directory_iterator(build)) {
            struct stat status {};
            ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, PLAYER) << c.what << ": " << entry.path();
        }
    }
    EXPECT_TRUE(fs::exists(build / "install_manifest.txt"));
}

// The stale build's message gives the install to run again as it was asked for: by sudo when sudo
// ran it, to the prefix and the staging directory named.
TEST(Install, AStaleBuildIsToldToRunTheInstallAgainAsItWasAsked) {
    ScratchDirectory dir;
    const struct {
        const char* asked;
        const char* again;
    } cases[] = {
        {"env -u SUDO_UID make", "make install again"},
        {"env SUDO_UID=65534 make", "sudo make install again"},
        {"env SUDO_UID=65534 make PREFIX=/opt/games", "sudo make install PREFIX=/opt/games again"},
        {"env SUDO_UID=65534 make DESTDIR=/stage PREFIX=/usr", "sudo make install PREFIX=/usr DESTDIR=/stage again"},
        {"env -u SUDO_UID PREFIX=/home/p/.local make", "make install PREFIX=/home/p/.local again"},
    };
    for (const auto& c : cases) {
        RunResult run = run_shell(dir, std::string(c.asked) + " -s --no-print-directory -C '" + VYR_SOURCE_DIR +
                                           "' built BUILD='" + (dir.path() / "none").string() + "'");
        EXPECT_NE(run.exit_code, 0) << c.asked;
        EXPECT_NE(run.output.find("(as yourself, not as root), then " + std::string(c.again) + "\n"), std::string::npos)
            << c.asked << "\n" << run.output;
    }
}

// `make install` by a user who cannot write the prefix stops before anything is built, with one
// line naming the two ways; one who can goes on to build and install. cmake and ninja are stood in
// for on PATH and write down what they were asked. Root is no such user: as root the test is
// another, with nobody's ids.
TEST(Install, AUserWhoCannotWriteThePrefixIsToldTheTwoWaysBeforeAnythingIsBuilt) {
    if (std::system("command -v setpriv >/dev/null") != 0 && geteuid() == 0) GTEST_SKIP() << "no setpriv here";
    ScratchDirectory dir;
    constexpr uid_t NOBODY = 65534;
    const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // The other user reaches this test's directory, and may write where the cases say.
    for (fs::path at = dir.path(); at != scratch_root().parent_path(); at = at.parent_path())
        fs::permissions(at, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    stand_in_build_tools(dir);
    const struct {
        const char* what;
        fs::perms prefix;
        bool stops;
    } cases[] = {{"a prefix not the user's to write", fs::perms(0555), true},
                 {"a prefix the user may write", fs::perms(0777), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path owned = dir.path() / "owned", build = owned / "build", prefix = dir.path() / "prefix";
        fs::remove_all(owned);
        fs::remove_all(prefix);
        // The prefix's nearest existing directory is the one whose permission counts.
        fs::create_directories(prefix);
        fs::permissions(prefix, c.prefix);
        fs::create_directories(build);
        fs::permissions(owned, fs::perms::all);
        if (geteuid() == 0) {
            ASSERT_EQ(::chown(build.c_str(), NOBODY, NOBODY), 0);
        }
        const fs::path calls = owned / "calls.txt";
        RunResult run = run_shell(dir, "env PATH='" + (dir.path() / "bin").string() + ":/usr/bin:/bin' CALLS='" +
                                           calls.string() + "' " + as_user + "make -s --no-print-directory -C '" + VYR_SOURCE_DIR +
                                           "' install BUILD='" + build.string() + "' PREFIX='" +
                                           (prefix / "games").string() + "' </dev/null");
        const std::string called = fs::exists(calls) ? read_bytes(calls) : "";
        if (c.stops) {
            EXPECT_NE(run.exit_code, 0) << run.output;
            // One line of its own, then make's note of the failed step.
            const std::string first = run.output.substr(0, run.output.find('\n'));
            EXPECT_EQ(count_of(run.output, "\n") - count_of(run.output, "] Error "), 1u) << run.output;
            for (const char* way : {"sudo make install", "PREFIX=~/.local"})
                EXPECT_NE(first.find(way), std::string::npos) << way << "\n" << run.output;
            EXPECT_EQ(called, "") << "nothing configured, built or installed";
        } else {
            EXPECT_EQ(run.exit_code, 0) << run.output;
            EXPECT_NE(called.find("cmake --install " + build.string()), std::string::npos) << called << run.output;
        }
    }
}

// The names of the files in one tree and not the other, or in both with other contents: a tree
// holds the whole data set, too much for a diff of its contents.
std::vector<std::string> files_that_differ(const std::map<std::string, std::string>& a,
                                           const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a)
        if (auto other = b.find(name); other == b.end() || other->second != bytes) names.push_back(name);
    for (const auto& entry : b)
        if (!a.count(entry.first)) names.push_back(entry.first);
    return names;
}

// A player's directory where an older install put the whole data set (its files as links here),
// among the player's own files; and one whose old set had no missdata/. The README's clearing,
// typed into the shell of the source directory, keeps those files and the missions' .dta files and
// takes the rest, language folders and all; it leaves the shell there, so that the install typed
// next ("and install again") installs. cmake and ninja are stood in for. The game runs meanwhile
// (its box invites the clearing), its lock held here: the lock file stays, so a second copy started
// on the directory is still refused.
TEST(Install, TheReadmesClearingKeepsThePlayersFilesAndLeavesTheShellWhereTheInstallRunsAgain) {
    const std::string clearing = readme_block("holds an old data set");
    ASSERT_NE(clearing.find("rm -r"), std::string::npos) << "no clearing found:\n" << clearing;
    std::istringstream installs(readme_block("## Install and uninstall"));
    std::string again;
    while (std::getline(installs, again) && !again.starts_with("make install PREFIX=~/.local")) {
    }
    ASSERT_TRUE(installs) << "no install for the player alone found";
    const size_t stock = entries(GENERATED_DATA / "missdata").size();

    for (const bool old_missions : {true, false}) {
        SCOPED_TRACE(old_missions ? "with the old set's missdata/" : "without missdata/");
        ScratchDirectory dir;
        const fs::path player = dir.path() / ".local/share/vyr";
        for (const auto& entry : fs::recursive_directory_iterator(GENERATED_DATA)) {
            const fs::path copy = player / fs::relative(entry.path(), GENERATED_DATA);
            entry.is_directory() ? void(fs::create_directories(copy)) : fs::create_symlink(entry.path(), copy);
        }
        const std::map<std::string, std::string> own = {{"prefs.cfg", "Quick Start Game Runs=3\r\n"},
                                                        {"log/pilot1.log", std::string("MAVERICK\0\x03\x01", 11)},
                                                        {"shot0000.raw", std::string(300, '\x7f')},
                                                        {"missdata/isralc01.dta", "a mission saved on the map\r\n"},
                                                        {"vyr.lock", ""}};
        for (const auto& [name, bytes] : own) {
            fs::remove(player / name);  // a link into the generated data, which must not be written through
            write_bytes(player / name, bytes);
        }
        if (!old_missions) fs::remove_all(player / "missdata");
        std::map<std::string, std::string> kept = tree(player);
        std::erase_if(kept, [&](const auto& entry) {
            const fs::path path = entry.first;
            return !own.count(path.string()) && path != "log" && path != "missdata" &&
                   !(path.parent_path() == "missdata" && path.extension() == ".dta");
        });
        ASSERT_GT(tree(player).size(), kept.size() + 70) << "an old data set to take";
        const int running_game = open((player / "vyr.lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(flock(running_game, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);

        // The source directory, as far as `make install` reads it.
        for (const char* part : {"Makefile", "tools"}) fs::create_symlink(fs::path(VYR_SOURCE_DIR) / part, dir / part);
        fs::create_directories(dir / "build");
        stand_in_build_tools(dir);
        // The clearing's own status is noted between the two, as a player at the terminal sees it.
        write_bytes(dir / "commands.sh", clearing + "echo $? >cleared\n" + again + "\n");
        RunResult run = run_as_typed(dir, "commands.sh",
                                     "-u SUDO_UID -u BUILD -u DESTDIR HOME='" + dir.path().string() + "' PATH='" +
                                         (dir / "bin").string() + ":/usr/bin:/bin' CALLS='" +
                                         (dir / "calls.txt").string() + "'",
                                     300);
        EXPECT_EQ(run.exit_code, 0) << run.output << "\n" << clearing << again;
        EXPECT_EQ(read_bytes(dir / "cleared"), "0\n") << run.output;
        EXPECT_EQ(files_that_differ(tree(player), kept), std::vector<std::string>{}) << clearing;
        const int second_copy = open((player / "vyr.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_NE(flock(second_copy, LOCK_EX | LOCK_NB), 0) << "a second copy would take the directory";
        close(second_copy);
        close(running_game);
        EXPECT_NE(read_bytes(dir / "calls.txt").find("cmake --install build --prefix " + (dir / ".local").string()),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(entries(GENERATED_DATA / "missdata").size(), stock) << "the links were taken, not what they name";
    }
}

}  // namespace
}  // namespace vyr::e2e
