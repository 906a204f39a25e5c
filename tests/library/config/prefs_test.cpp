/*
 * Tests the preferences store: load_prefs reads a file of name=value lines, the get, set, find and
 * remove calls work on the entries in memory, and save_prefs writes them back to the working
 * directory through the replace_file hook. Names match without regard to case, a later line of a
 * name already held changes that entry where it stands, and a save writes the entries newest
 * first, keeping every line, malformed ones too. The fixture keeps the replace_file in place when
 * it is built and puts it back in TearDown, since two tests swap it.
 */
#include "library/config/prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "library/maths/random.h"
#include "library/maths/trig.h"
#include "library/system/exit.h"
#include "library/system/winmain.h"
#include "library/ui/library.h"
#include "tests/support/headless_world.h"

namespace vyr {
namespace {

namespace fs = std::filesystem;

class Prefs : public ScratchDirectories {
protected:
    void TearDown() override {
        replace_file = saved_replace;
        ScratchDirectories::TearDown();
    }

    // Loads `text` as prefs.cfg in the working directory.
    void load(std::string_view text) {
        write_bytes(work / "prefs.cfg", text);
        load_prefs("prefs.cfg");
    }

    static int read_int(const char* name) {
        // A value no setting here holds, so a read that leaves it untouched stands out.
        int value = INT_MIN + 1;
        EXPECT_EQ(get_pref_int(name, &value), 1) << name;
        return value;
    }

    std::string saved() const { return read_bytes(work / "prefs.cfg"); }

    // Taken when the fixture is built, before any test swaps the hook.
    bool (*saved_replace)(const fs::path&, const fs::path&) = replace_file;
};

TEST_F(Prefs, OneSettingRoundTripsByteExact) {
    load_prefs("prefs.cfg");
    set_pref_int("Visual Range", 12);
    save_prefs();
    // A store made from nothing saves one CRLF-ended line with the name as it was first set;
    // reading it back with the name in upper case finds it.
    EXPECT_EQ(saved(), "Visual Range=12\r\n");
    load_prefs("prefs.cfg");
    EXPECT_EQ(read_int("VISUAL RANGE"), 12);
    save_prefs();
    EXPECT_EQ(saved(), "Visual Range=12\r\n");
}

TEST_F(Prefs, TheLastLineOfANameWinsAndStaysTheWinner) {
    // A is made by the first line and B after it, and the third line changes A in place, so the
    // newest-first save writes B, then A.
    load("A=1\r\nB=2\r\nA=3\r\n");
    EXPECT_EQ(read_int("a"), 3);
    EXPECT_EQ(read_int("B"), 2);
    save_prefs();
    EXPECT_EQ(saved(), "B=2\r\nA=3\r\n");
    // Each reload of the saved file turns the order round again, but the values stay.
    for (int round = 0; round < 2; ++round) {
        load_prefs("prefs.cfg");
        save_prefs();
        EXPECT_EQ(read_int("A"), 3);
        EXPECT_EQ(read_int("B"), 2);
    }
}

TEST_F(Prefs, MalformedLinesAreSkippedOnTheirOwnAndKeptOnSave) {
    // Lines end at CRLF, a lone LF or a lone CR, and empty lines go; a line with no '=', an empty
    // name or an empty value is kept for the save but is no setting. The name is everything before
    // the first '=', spaces included, so "Range " holds " a=b".
    load("NOEQUALS\r\nSet Map=2\n\n=5\rEmpty=\r\n\r\nRange = a=b\r\nLast=9");
    EXPECT_EQ(read_int("Set Map"), 2);
    EXPECT_EQ(find_pref("NOEQUALSSet Map"), nullptr);
    EXPECT_EQ(find_pref("Empty"), nullptr);
    EXPECT_EQ(find_pref(""), nullptr);
    ASSERT_NE(find_pref("range "), nullptr);
    EXPECT_EQ(find_pref("RANGE ")->value, " a=b");
    EXPECT_EQ(read_int("Last"), 9);
    save_prefs();
    EXPECT_EQ(saved(), "Last=9\r\nRange = a=b\r\nEmpty=\r\n=5\r\nSet Map=2\r\nNOEQUALS\r\n");
}

TEST_F(Prefs, EveryLineSurvivesASaveWhateverBytesItHolds) {
    // The given lengths count the NUL bytes, at which a plain literal would end.
    const std::string text = std::string("A=1\r\nB=x\0y\r\n\0\r\nC=\x01\xff\r\n", 21) + "D=4\r\n";
    load(text);
    EXPECT_EQ(read_int("D"), 4);
    EXPECT_EQ(find_pref("B")->value, std::string("x\0y", 3));
    save_prefs();
    EXPECT_EQ(saved(), "D=4\r\n" + std::string("C=\x01\xff\r\n\0\r\nB=x\0y\r\n", 16) + "A=1\r\n");
}

TEST_F(Prefs, UnknownSettingsSurviveASave) {
    // The unknown name stays, a set of an existing name changes it in place, and the new name goes
    // first.
    load("Mystery Key=42\r\nSound Master Volume=100\r\n");
    set_pref_int("Sound Master Volume", 80);
    set_pref_string("COM_PORT", "2");
    save_prefs();
    EXPECT_EQ(saved(), "COM_PORT=2\r\nSound Master Volume=80\r\nMystery Key=42\r\n");
}

TEST_F(Prefs, ValuesReadAsTheirCallersExpect) {
    // Integers skip leading spaces, stop at the first non-digit, saturate at INT_MAX and INT_MIN,
    // and read as 0 with no digits while still returning 1.
    load("Number=  -12abc\r\nWord=abcdefg\r\nHuge=99999999999\r\nTiny=-99999999999\r\nNone=x\r\n");
    const struct {
        const char* name;
        int value;
    } numbers[] = {{"Number", -12}, {"Huge", INT_MAX}, {"Tiny", INT_MIN}, {"None", 0}, {"Word", 0}};
    for (const auto& n : numbers) EXPECT_EQ(read_int(n.name), n.value) << n.name;
    int untouched = 77;
    EXPECT_EQ(get_pref_int("Missing", &untouched), 0);
    EXPECT_EQ(untouched, 77);

    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // A size of 4 copies three characters and a terminator.
    EXPECT_EQ(get_pref_string("word", buffer, 4), 1);
    EXPECT_STREQ(buffer, "abc");
    std::memset(buffer, '#', sizeof buffer);
    // Sizes of 0 and below still report the name as found.
    EXPECT_EQ(get_pref_string("Word", buffer, 0), 1);
    EXPECT_EQ(get_pref_string("Word", buffer, -3), 1);
    EXPECT_EQ(get_pref_string("Missing", buffer, 8), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(get_pref_string("Word", buffer, 8), 1);
    EXPECT_STREQ(buffer, "abcdefg");

    // A null value stores an empty string.
    set_pref_string("Word", nullptr);
    EXPECT_EQ(find_pref("Word")->value, "");
}

TEST_F(Prefs, SavingLeavesOutOneNameOrDeletesAnEmptyStore) {
    load("A=1\r\nB=2\r\n");
    // save_prefs_except leaves the named entry out of the file only; it can still be read.
    save_prefs_except("b");
    EXPECT_EQ(saved(), "A=1\r\n");
    EXPECT_EQ(read_int("B"), 2);

    // other.cfg has no file, so its store is empty and saving creates nothing, leaving prefs.cfg
    // alone; an empty store of prefs.cfg deletes that file.
    load_prefs("other.cfg");
    save_prefs();
    EXPECT_FALSE(fs::exists(work / "other.cfg"));
    EXPECT_TRUE(fs::exists(work / "prefs.cfg"));
    load("");
    save_prefs();
    EXPECT_FALSE(fs::exists(work / "prefs.cfg"));
}

// A malformed line that reads like the name stays: it is no setting.
TEST_F(Prefs, ADroppedSettingIsGoneFromMemoryAndTheFileAndCanComeBack) {
    load("A=1\r\nb\r\nB=2\r\nC=3\r\n");
    // remove_pref("b") takes the setting B, not the malformed line b, and returns 1 only when a
    // setting went.
    EXPECT_EQ(remove_pref("b"), 1);
    EXPECT_EQ(remove_pref("B"), 0) << "already gone";
    EXPECT_EQ(remove_pref(nullptr), 0);
    EXPECT_EQ(find_pref("B"), nullptr);
    save_prefs();
    EXPECT_EQ(saved(), "C=3\r\nb\r\nA=1\r\n");
    // The setting made again is the newest, so it is saved first.
    set_pref_int("B", 4);
    EXPECT_EQ(read_int("b"), 4);
    save_prefs();
    EXPECT_EQ(saved(), "B=4\r\nC=3\r\nb\r\nA=1\r\n");
}

TEST_F(Prefs, ReadFromTheDataDirectoryButWrittenToTheWorkingOne) {
    // The copy in the data directory is found under an upper-case name and is not changed by the
    // save.
    write_bytes(data / "PREFS.CFG", "Set Map=3\r\n");
    load_prefs("prefs.cfg");
    EXPECT_EQ(read_int("Set Map"), 3);
    set_pref_int("Set Map", 4);
    save_prefs();
    EXPECT_EQ(saved(), "Set Map=4\r\n");
    EXPECT_EQ(read_bytes(data / "PREFS.CFG"), "Set Map=3\r\n");
}

TEST_F(Prefs, AKillDuringASaveLeavesTheOldFile) {
    load("Visual Range=12\r\n");
    set_pref_int("Visual Range", 5);
    // The hook ends the process in the middle of the save; the file left must be the old one.
    replace_file = [](const fs::path&, const fs::path&) -> bool { std::_Exit(3); };
    EXPECT_EXIT(save_prefs(), testing::ExitedWithCode(3), "");
    EXPECT_EQ(saved(), "Visual Range=12\r\n");
    load_prefs("prefs.cfg");
    EXPECT_EQ(read_int("Visual Range"), 12);
}

// No flight is lost for a setting: a save that fails keeps the old file, is said once, and the
// game goes on; the settings stay in memory for the next save.
TEST_F(Prefs, AFailedSaveIsSaidOnceAndLeavesTheOldFile) {
    load("Visual Range=12\r\n");
    set_pref_int("Visual Range", 5);
    // With a hook that fails, both saves keep the old file, the message comes once for the two,
    // and no other file is left in the working directory.
    replace_file = [](const fs::path&, const fs::path&) { return false; };
    testing::internal::CaptureStderr();
    save_prefs();
    save_prefs();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vyr: Write failed on file " + (fs::current_path() / "prefs.cfg").string() +
                  ". The settings are kept as they were; the game goes on.\n");
    EXPECT_EQ(saved(), "Visual Range=12\r\n");
    EXPECT_EQ(entries(work), std::vector<std::string>{"prefs.cfg"});
    replace_file = saved_replace;
    save_prefs();
    EXPECT_EQ(saved(), "Visual Range=5\r\n");
}

TEST_F(Prefs, TheExitWritesTheStoreOnceEvenWhenLoadedTwice) {
    // Loading twice and then calling end_process must still leave the one line written.
    EXPECT_EXIT(
        {
            load_prefs("prefs.cfg");
            load_prefs("prefs.cfg");
            set_pref_int("Visual Range", 12);
            end_process(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(saved(), "Visual Range=12\r\n");
}

// The start-up also starts the threads and the pointer, which ask a window thread for work.
using LibraryStartUp = HeadlessWorld;

TEST_F(LibraryStartUp, FindsTheDataThenReadsSettingsAndTables) {
    write_bytes(data / "prefs.cfg", "Visual Range=7\r\n");
    // A seed the start-up is expected to set back to 0.
    random_seed = 99;
    init_library("vyr.rop");
    int value = 0;
    EXPECT_EQ(get_pref_int("Visual Range", &value), 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(sin_table[2048], 2147483647);
    EXPECT_EQ(random_seed, 0);
    // The trig tables are written to the working directory.
    for (const char* table : {"SINCOS.TBL", "ARCSIN.TBL", "ARCCOS.TBL", "ARCTAN.TBL"})
        EXPECT_TRUE(fs::exists(work / table)) << table;
}

}  // namespace
}  // namespace vyr
