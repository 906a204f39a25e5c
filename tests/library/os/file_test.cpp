/*
 * Tests the file layer over a scratch pair of directories: a working directory that takes every
 * write and a data directory that reads fall back to. Each test writes files straight to disk
 * through the fixture, then checks what the layer reads, writes, lists or names in its messages.
 * The fixture counts calls of the chunk refresh hook so long reads can be checked chunk by chunk.
 * Failures that end the program are checked with death tests, which match the message as a regular
 * expression, so literal parentheses are escaped.
 */
#include "library/os/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/system/memory.h"
#include "tests/support/scratch.h"

namespace vyr {
namespace {

namespace fs = std::filesystem;

// The base fixture provides the work, data and root paths and the write_bytes, read_bytes and
// entries helpers used below.
class FileLayer : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        refreshes = 0;
        // Swaps the refresh hook for a counter; the static counter is reset here and before each
        // case that counts.
        refresh_between_chunks = [] { ++refreshes; };
    }
    void TearDown() override {
        // saved_refresh was set by its member initializer when the fixture was built, before SetUp
        // swapped the hook, so this puts back the hook that was there before the test.
        refresh_between_chunks = saved_refresh;
        ScratchDirectories::TearDown();
    }

    static std::string pattern_bytes(size_t size) {
        std::string bytes(size, '\0');
        // The i / 251 term breaks the period-256 repeat of i * 7, so a chunk read from the wrong
        // offset shows: byte 0 is 0, while byte 256 is (1792 + 1) mod 256 = 1.
        for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 + i / 251);
        return bytes;
    }

    std::string load(const char* name, size_t size, int* result = nullptr) {
        // The buffer starts zeroed and is returned whatever load_file gave, so a failed or short
        // load still yields a full-size string.
        std::string buffer(size, '\0');
        int loaded = load_file(name, buffer.data(), size, "test", __LINE__);
        if (result) *result = loaded;
        return buffer;
    }

    static inline int refreshes = 0;
    void (*saved_refresh)() = refresh_between_chunks;
};

TEST_F(FileLayer, ReadsFallBackFromTheWorkingToTheDataDirectory) {
    write_bytes(work / "both.dat", "work");
    write_bytes(data / "both.dat", "data");
    write_bytes(data / "3ddata" / "3dobjs.bin", "objs");
    // The working copy wins; names are matched without regard to case, and backslashes work as
    // separators.
    EXPECT_EQ(load("BOTH.DAT", 4), "work");
    EXPECT_EQ(load("3DDATA\\3DOBJS.BIN", 4), "objs");
    EXPECT_EQ(check_file_exists("3DDATA\\3DOBJS.BIN"), 1);
    EXPECT_EQ(get_file_size_by_name("3ddata/3DOBJS.bin"), 4);
    EXPECT_EQ(check_file_exists("NOWHERE.DAT"), 0);
    EXPECT_EQ(get_file_size_by_name("NOWHERE.DAT"), 0);
    // A directory of the name is no file.
    fs::create_directories(work / "3ddata" / "3dobjs.bin");
    // With a directory of that name now in the working directory, the read still falls back to the
    // data copy.
    EXPECT_EQ(load("3DDATA\\3DOBJS.BIN", 4), "objs");

    FileHandle* file = open_file("3DDATA\\3DOBJS.BIN", FILE_ACCESS_READ, FILE_MODE_EXISTING, "test", 1);
    char bytes[4];
    EXPECT_EQ(read_file(file, bytes, 4, "test", 2), 4u);
    EXPECT_EQ(std::string(bytes, 4), "objs");
    close_file(file);
}

TEST_F(FileLayer, WritesAndDeletionsNeverTouchTheDataDirectory) {
    write_bytes(data / "shared.dat", "data");
    EXPECT_EQ(save_file("SHARED.DAT", "mine", 4), 1);
    EXPECT_EQ(read_bytes(work / "SHARED.DAT"), "mine");
    // Deleting removes only the working copy; the second delete finds nothing there and leaves the
    // data copy, which loads again afterwards.
    delete_file("shared.dat");
    EXPECT_FALSE(fs::exists(work / "SHARED.DAT"));
    delete_file("shared.dat");
    EXPECT_EQ(read_bytes(data / "shared.dat"), "data");
    EXPECT_EQ(load("SHARED.DAT", 4), "data");
}

// The messages name the file as a user finds it: full, with `/`, where it was looked for last.
TEST_F(FileLayer, AFileFoundNowhereIsFatalAndNamedInFull) {
    // Exit code 10 marks a fatal file error; a read names the data path because that is where it
    // looked last, while the write below names the working path.
    EXPECT_EXIT(load("MISSING.BIN", 4), testing::ExitedWithCode(10),
                "Cannot open : Load File " + (data / "MISSING.BIN").string() + " \\(test:");
    EXPECT_EXIT(load_file_alloc("MISSDATA\\M1.DTA", nullptr, "test", 9), testing::ExitedWithCode(10),
                "Cannot open : Load Variable Length File " + (data / "MISSDATA/M1.DTA").string() + " \\(test:9\\)");
    EXPECT_EXIT(open_file("MISSING.BIN", FILE_ACCESS_READ, FILE_MODE_EXISTING, "caller", 77),
                testing::ExitedWithCode(10),
                "Cannot Open file " + (data / "MISSING.BIN").string() + " \\(caller:77\\) \\(library/os/file:[0-9]+\\)");
    EXPECT_EXIT(open_file("NODIR\\NEW.DAT", FILE_ACCESS_WRITE, FILE_MODE_CREATE, "caller", 78),
                testing::ExitedWithCode(10), "Cannot Open file " + (work / "NODIR/NEW.DAT").string() + " \\(caller:78\\)");
}

TEST_F(FileLayer, NamesInMessagesAreTheFilesAUserFinds) {
    write_bytes(work / "log" / "LOG0.1", "");
    write_bytes(data / "fonts" / "11x15.lbm", "");
    const struct {
        std::string got, expected;
    } cases[] = {
        {player_file_path("log\\log0.1"), (work / "log" / "LOG0.1").string()},  // found in any case
        {player_file_path("log\\new.2"), (work / "log" / "new.2").string()},
        {player_file_path("/dev/full"), "/dev/full"},
        {data_file_path("FONTS\\11X15.LBM"), (data / "fonts" / "11x15.lbm").string()},
        {data_file_path("menuscrn\\main_off.lbm"), (data / "menuscrn" / "main_off.lbm").string()},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(FileLayer, LongReadsRefreshThePointerAfterEachChunk) {
    const std::string bytes = pattern_bytes(20000);
    write_bytes(data / "big.bin", bytes);
    const struct {
        size_t asked;
        int result;
        int refreshes;
    } cases[] = {
        {20000, 1, 3},  // after 8192, 16384 and 20000 bytes
        {30000, 0, 2},  // the third chunk comes up short
        {8192, 1, 1},
        {100, 1, 1},
        {0, 1, 0},
    };
    for (const auto& c : cases) {
        refreshes = 0;
        int result = -1;
        std::string got = load("BIG.BIN", c.asked, &result);
        EXPECT_EQ(result, c.result) << c.asked;
        EXPECT_EQ(refreshes, c.refreshes) << c.asked;
        size_t read = std::min(c.asked, bytes.size());
        EXPECT_EQ(got.substr(0, read), bytes.substr(0, read)) << c.asked;
    }

    refreshes = 0;
    // The initial 1 does not limit the load: on return, size holds the file's 20000 bytes.
    size_t size = 1;
    void* block = load_file_alloc("big.bin", &size, "test", 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 20000u);
    EXPECT_EQ(std::memcmp(block, bytes.data(), size), 0);
    EXPECT_EQ(refreshes, 3);
    free_memory(block, "test", 2);
}

TEST_F(FileLayer, AnEmptyFileLoadsAsAnEmptyBlock) {
    write_bytes(work / "empty.dat", "");
    // Starts at 99 so the test shows the size is overwritten with 0, and an empty file still gives
    // a block to free.
    size_t size = 99;
    void* block = load_file_alloc("EMPTY.DAT", &size, "test", 1);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(size, 0u);
    free_memory(block, "test", 2);
}

TEST_F(FileLayer, ShortReadsReturnLessUnlessTheHandleIsStrict) {
    write_bytes(data / "short.dat", "0123456789");
    FileHandle* file = open_file("SHORT.DAT", FILE_ACCESS_READ, FILE_MODE_EXISTING, "test", 1);
    char buffer[16] = {};
    EXPECT_EQ(read_file(file, buffer, 4, "test", 2), 4u);
    // Asking the size does not move the position, as the next read returning "4567" shows.
    EXPECT_EQ(get_file_size(file), 10);  // and the position is kept
    EXPECT_EQ(read_file(file, buffer, 4, "test", 3), 4u);
    EXPECT_EQ(std::string(buffer, 4), "4567");
    EXPECT_EQ(read_file(file, buffer, 8, "test", 4), 2u);
    // A short read moves the position by the full count asked, 8 + 8 = 16, not by the two bytes
    // delivered.
    EXPECT_EQ(get_file_position(file), 16);  // advanced by the count asked for
    seek_file(file, 1);
    // Seek to 1 and skip 2 leave the position at 3, so the next two bytes are "34".
    skip_file(file, 2);
    EXPECT_EQ(read_file(file, buffer, 2, "test", 5), 2u);
    EXPECT_EQ(std::string(buffer, 2), "34");

    set_file_strict(file);
    seek_file(file, 8);
    // The handle found in the data directory names it in full.
    std::string message = "Read failed on file " + (data / "short.dat").string() + " \\(reader:7\\)";
    // Strict makes a short read fatal; the death test runs in a child, so here the position is
    // still 8 and an exact two-byte read succeeds.
    EXPECT_EXIT(read_file(file, buffer, 3, "reader", 7), testing::ExitedWithCode(10), message);
    EXPECT_EQ(read_file(file, buffer, 2, "test", 8), 2u);
    close_file(file);
}

TEST_F(FileLayer, HandlesRefuseTheOtherDirection) {
    write_bytes(work / "a.dat", "abc");
    FileHandle* reader = open_file("A.DAT", FILE_ACCESS_READ, FILE_MODE_EXISTING, "test", 1);
    FileHandle* writer = open_file("A.DAT", FILE_ACCESS_WRITE, FILE_MODE_EXISTING, "test", 2);
    char byte;
    // Unlike open failures, these messages name the file as it was passed, not in full.
    EXPECT_EXIT(write_file(reader, "x", 1, "w", 3), testing::ExitedWithCode(10),
                "Write file on Read Only File A.DAT \\(w:3\\)");
    EXPECT_EXIT(read_file(writer, &byte, 1, "r", 4), testing::ExitedWithCode(10),
                "Read file on Write Only file A.DAT \\(r:4\\)");
    close_file(reader);
    close_file(writer);
}

TEST_F(FileLayer, ModesCreateAppendAndUpdateInPlace) {
    write_bytes(work / "f.dat", "old contents");
    // Create empties the existing file; close returns 1 once everything written reached it.
    FileHandle* file = open_file("F.DAT", FILE_ACCESS_WRITE, FILE_MODE_CREATE, "test", 1);
    EXPECT_EQ(get_file_size(file), 0);
    EXPECT_EQ(write_file_text(file, "new", "test", 2), 3u);
    EXPECT_EQ(close_file(file), 1);
    EXPECT_EQ(read_bytes(work / "f.dat"), "new");

    file = open_file("f.dat", FILE_ACCESS_WRITE, FILE_MODE_APPEND, "test", 3);
    EXPECT_EQ(get_file_position(file), 3);
    write_file_text(file, "er", "test", 4);
    EXPECT_EQ(close_file(file), 1);
    EXPECT_EQ(read_bytes(work / "f.dat"), "newer");

    // Existing opens at 0 without truncating, so seek then write overwrites in place: "newer"
    // becomes "nEwer", and a skip of one past the new E gives "nEwEr".
    file = open_file("f.dat", FILE_ACCESS_WRITE, FILE_MODE_EXISTING, "test", 5);
    EXPECT_EQ(get_file_position(file), 0);
    seek_file(file, 1);
    write_file_text(file, "E", "test", 6);
    skip_file(file, 1);
    write_file_text(file, "E", "test", 7);
    EXPECT_EQ(get_file_size(file), 5);
    close_file(file);
    EXPECT_EQ(read_bytes(work / "f.dat"), "nEwEr");

    // Create truncates even a handle opened only for reading.
    file = open_file("F.DAT", FILE_ACCESS_READ, FILE_MODE_CREATE, "test", 8);
    char byte;
    EXPECT_EQ(read_file(file, &byte, 1, "test", 9), 0u);
    close_file(file);
    EXPECT_EQ(read_bytes(work / "f.dat"), "");
    // One entry in the original case: opening as F.DAT reached f.dat and left no second file.
    EXPECT_EQ(entries(work), std::vector<std::string>{"f.dat"});
}

TEST_F(FileLayer, AFileIsReplacedOnlyWhenWrittenWhole) {
    write_bytes(work / "keep.dat", "old");
    EXPECT_EQ(save_file("KEEP.DAT", "newer", 5), 1);
    EXPECT_EQ(read_bytes(work / "keep.dat"), "newer");
    EXPECT_EQ(save_file("made.dat", "", 0), 1);
    EXPECT_EQ(read_bytes(work / "made.dat"), "");

    // A name held by a directory cannot be replaced: the save fails and leaves no trace.
    write_bytes(work / "busy" / "inside.dat", "inside");
    // Saving over a directory fails with 0; a plain handle loses the write and reports it as 0 at
    // close, and a strict one makes the close fatal.
    EXPECT_EQ(save_file("BUSY", "x", 1), 0);
    FileHandle* file = open_file("busy", FILE_ACCESS_WRITE, FILE_MODE_CREATE, "test", 1);
    write_file_text(file, "x", "test", 2);
    EXPECT_EQ(close_file(file), 0);
    EXPECT_EXIT(
        {
            file = open_file("busy", FILE_ACCESS_WRITE, FILE_MODE_CREATE, "opener", 3);
            set_file_strict(file);
            close_file(file);
        },
        testing::ExitedWithCode(10), "Write failed on file " + (work / "busy").string() + " \\(opener:3\\)");
    EXPECT_EQ(read_bytes(work / "busy" / "inside.dat"), "inside");
    EXPECT_EQ(save_file("NODIR\\X.DAT", "x", 1), 0);
    // Failed saves leave no other files behind: only the directory and the two saved files remain.
    EXPECT_EQ(entries(work), (std::vector<std::string>{"busy/", "keep.dat", "made.dat"}));
}

TEST_F(FileLayer, AnInPlaceWriteThatCameUpShortFailsAtClose) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Longer than the stream's buffer, so the loss shows at the write and not at the close.
    const std::string bytes = pattern_bytes(100000);
    for (int mode : {FILE_MODE_APPEND, FILE_MODE_EXISTING}) {
        SCOPED_TRACE(mode);
        FileHandle* file = open_file("/dev/full", FILE_ACCESS_WRITE, mode, "test", 1);
        ASSERT_NE(file, nullptr);
        EXPECT_LT(write_file(file, bytes.data(), bytes.size(), "test", 2), bytes.size());
        EXPECT_EQ(close_file(file), 0);
    }
}

TEST_F(FileLayer, ListingsMergeBothDirectoriesWithoutDuplicates) {
    write_bytes(work / "log" / "PILOT1.LOG", "");
    write_bytes(work / "log" / "b.log", "");
    write_bytes(work / "log" / ".hidden.log", "");
    write_bytes(work / "log" / "notes.txt", "");
    fs::create_directories(work / "log" / "dir.log");
    write_bytes(data / "LOG" / "pilot1.log", "");
    write_bytes(data / "LOG" / "C.LOG", "");
    write_bytes(data / "LOG" / "A.LOG", "");
    write_bytes(data / "missdata" / "m1.mis", "");

    auto names = [](const char* directory, const char* pattern) {
        std::vector<std::string> found;
        FileListEntry* list = list_files(directory, pattern);
        for (FileListEntry* entry = list; entry; entry = get_next_file_entry(entry))
            found.push_back(get_file_entry_name(entry));
        free_file_list(list);
        return found;
    };
    // Working-directory names come first, then data-directory names not already seen in any case:
    // PILOT1.LOG hides pilot1.log. Within each, names run in byte order, so uppercase sorts before
    // lowercase. Hidden files and directories are never listed.
    EXPECT_EQ(names("LOG", "*.LOG"), (std::vector<std::string>{"PILOT1.LOG", "b.log", "A.LOG", "C.LOG"}));
    EXPECT_EQ(names("log\\", "*.*"),
              (std::vector<std::string>{"PILOT1.LOG", "b.log", "notes.txt", "A.LOG", "C.LOG"}));
    EXPECT_EQ(names("MISSDATA", "*.MIS"), std::vector<std::string>{"m1.mis"});
    EXPECT_TRUE(names("NOWHERE", "*.*").empty());
    // A missing or null directory gives an empty list rather than failing.
    EXPECT_TRUE(names(nullptr, "*.*").empty());
}

TEST_F(FileLayer, JoinPathTakesNamesOfAnyLength) {
    // 300 characters, so a join that cut long names to a fixed length would fail.
    std::string directory(300, 'd');
    EXPECT_EQ(join_path(directory + "\\", "PILOT1.LOG"), directory + "\\PILOT1.LOG");
}

// A relative VYR_HOME is taken from the directory the program started in, as VYR_DATA is: once
// entered, the player's files are written there.
TEST_F(FileLayer, ARelativePlayersDirectoryIsTakenFromTheStartDirectory) {
    setenv("VYR_HOME", "rel/home", 1);
    enter_player_directory();
    // Changing VYR_HOME after entering does not move the player's directory: the relative value
    // was resolved from the start directory, work, when it was entered.
    setenv("VYR_HOME", work.c_str(), 1);
    ASSERT_TRUE(player_directory_usable());
    EXPECT_EQ(fs::current_path(), work / "rel/home");
    EXPECT_EQ(save_file("KEPT.DAT", "kept", 4), 1);
    EXPECT_EQ(read_bytes(work / "rel/home/KEPT.DAT"), "kept");
}

TEST_F(FileLayer, TheDataDirectoryIsTheFirstThatHoldsTheSentinel) {
    write_bytes(root / "other" / "VYR.ROP", "");
    write_bytes(root / "other" / "only.dat", "other");
    setenv("VYR_DATA", (root / "other").c_str(), 1);
    // The sentinel is matched without regard to case: VYR.ROP on disk answers vyr.rop.
    find_read_only_path("vyr.rop");
    EXPECT_EQ(load("ONLY.DAT", 5), "other");

    fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    // share/games/vyr first at each level: an install of today wins over an older one.
    const fs::path candidates[] = {program / "data", (program / "../share/games/vyr").lexically_normal(),
                                   (program / "../share/vyr").lexically_normal(), "/usr/share/games/vyr",
                                   "/usr/share/vyr"};
    for (const fs::path& candidate : candidates)
        if (fs::exists(candidate / "vyr.rop")) GTEST_SKIP() << candidate << " holds vyr.rop";
    // The player's own choice is never passed over for a fall-back.
    setenv("VYR_DATA", (root / "empty").c_str(), 1);
    // A VYR_DATA without the sentinel is fatal, even when a fall-back candidate might hold one.
    EXPECT_EXIT(find_read_only_path("vyr.rop"), testing::ExitedWithCode(10),
                "VYR_DATA names " + (root / "empty").string() + ", which has no vyr.rop");
    unsetenv("VYR_DATA");
    std::string tried;
    for (const fs::path& candidate : candidates) tried += (tried.empty() ? "" : ", ") + candidate.string();
    // With VYR_DATA unset, the message lists every candidate tried, in order, joined by ", ".
    EXPECT_EXIT(find_read_only_path("vyr.rop"), testing::ExitedWithCode(10),
                "Cannot find the data directory: no vyr.rop in " + tried);
}

}  // namespace
}  // namespace vyr
