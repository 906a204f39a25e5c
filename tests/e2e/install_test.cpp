// The game as `cmake --install` lays it out under a prefix, and as a desktop reads it.
#include <gtest/gtest.h>

#include <filesystem>

#include "capture.h"
#include "run_vyr.h"
#include "script_lines.h"
#include "tests/support/paths.h"

namespace vyr::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Install, PutsTheGameItsDataAndItsDesktopFilesUnderThePrefixAndTheInstalledGamePlays) {
    if (!fs::exists(fs::path(VYR_BUILD_DIR) / "packaging" / "vyr.png"))
        GTEST_SKIP() << "a build that reads another's data set installs nothing";
    ScratchDirectory dir;
    const fs::path root = dir.path() / "root";
    RunResult install = run_shell(dir, "DESTDIR='" + root.string() + "' cmake --install '" + VYR_BUILD_DIR +
                                           "' --prefix /usr --component game");
    ASSERT_EQ(install.exit_code, 0) << install.output;

    const fs::path usr = root / "usr";
    const fs::path desktop = usr / "share/applications/vyr.desktop";
    const fs::path metainfo = usr / "share/metainfo/vyr.metainfo.xml";
    const fs::path manual = usr / "share/man/man6/vyr.6";
    for (const fs::path& file : {usr / "bin/vyr", usr / "share/icons/hicolor/128x128/apps/vyr.png", desktop, metainfo, manual})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_NE(fs::status(usr / "bin/vyr").permissions() & fs::perms::others_exec, fs::perms::none);
    int data_files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(GENERATED_DATA)) {
        if (!entry.is_regular_file()) continue;
        const fs::path installed = usr / "share/vyr" / fs::relative(entry.path(), GENERATED_DATA);
        ++data_files;
        EXPECT_TRUE(fs::is_regular_file(installed) && fs::file_size(installed) == entry.file_size()) << installed;
    }
    EXPECT_GT(data_files, 100);

    const std::string checks[] = {
        {"desktop-file-validate '" + desktop.string() + "'"},
        // The id is the program's name: there is no domain of the project's to write it in reverse.
        {"appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info '" + metainfo.string() + "'"},
        {"MANWIDTH=80 man --warnings -l '" + manual.string() + "' 2>&1 >/dev/null | (! grep .)"},
    };
    for (const std::string& check : checks) {
        RunResult run = run_shell(dir, check);
        EXPECT_EQ(run.exit_code, 0) << check << "\n" << run.output;
    }
    RunResult page = run_shell(dir, "MANWIDTH=80 man -l '" + manual.string() + "'");
    for (const char* heading : {"OPTIONS", "ENVIRONMENT", "FILES", "KEYS", "EXIT STATUS"})
        EXPECT_NE(page.output.find(heading), std::string::npos) << heading << "\n" << page.output;

    // Started with its player's directory and a script alone, the installed game finds its data
    // from where it is, plays its intro and reaches the Main Screen.
    write_bytes(dir / "home" / RETURNING_PLAYER.first, RETURNING_PLAYER.second);
    auto script = write_bytes(dir / "run.txt", "2400 capture main.ppm\n" + quit_at(2500));
    RunResult run = run_shell(dir, "env -i VYR_VIDEO=headless VYR_CLOCK=virtual VYR_AUDIO=off VYR_NET=off VYR_HOME='" +
                                       (dir.path() / "home").string() + "' VYR_SCRIPT='" + script.string() +
                                       "' timeout 300 '" + (usr / "bin/vyr").string() + "'");
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
    EXPECT_EQ(first_screen(read_capture(dir.path() / "main.ppm")), Shown::MAIN_SCREEN);
}

}  // namespace
}  // namespace vyr::e2e
