/*
 * Handles the game's files with stdio under two roots. The working directory, which
 * enter_player_directory makes the player's directory, takes every write; a read-only data
 * directory found by find_read_only_path is searched when a name is not found in the working
 * directory. A FileHandle keeps its own position and last operation, so a switch between reading
 * and writing seeks first. A file created for writing goes to a uniquely named temporary, which
 * replaces the target only when every write and the close succeeded. Whole-file helpers load and
 * save in one call, and reads run in chunks with a hook called between them.
 */
#include "library/os/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "library/debug/fatal.h"
#include "library/debug/notice.h"
#include "library/graphics/mouse.h"
#include "library/os/path.h"
#include "library/system/exit.h"
#include "library/system/memory.h"
#include "platform/os/lock_file.h"

namespace vyr {

namespace fs = std::filesystem;

struct FileHandle {
    std::string name;  // as given, or the full name when found in the read-only data directory
    // FILE_ACCESS_READ or FILE_ACCESS_WRITE; the read and write functions refuse the other kind as
    // fatal.
    int access;
    int last_operation;  // 0 none or positioning, 1 read, 2 write
    std::FILE* stream;
    // Kept here rather than asked of the stream; each read or write adds the count that was asked
    // for.
    long position;
    // FILE_STRICT makes short reads, short writes and failed closes fatal.
    int flags;
    const char* opened_from;  // the caller of `open_file`, for the messages of a failed close
    int opened_line;
    fs::path temporary;  // a file being written anew: it replaces `target` at close
    fs::path target;
    // Set by any write that put fewer bytes than asked; at close it stops a created file's
    // temporary from replacing the target.
    bool short_write;
};

// One name in a singly linked list from list_files; the caller frees the list with free_file_list.
struct FileListEntry {
    std::string name;
    FileListEntry* next;
};

namespace {

constexpr const char* SOURCE = "library/os/file";
constexpr int OPERATION_READ = 1;
constexpr int OPERATION_WRITE = 2;

fs::path read_only_path;  // empty: none
std::string data_sentinel;  // the file that marks a data directory, as the last search named it
fs::path player_directory;  // empty: none usable
// Set when the player's directory could not be used: writes are not tried, as that was said once.
bool player_directory_refused = false;

// The default replace_file; it uses the error-code overload so that a failure returns false
// instead of throwing.
bool rename_file(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    fs::rename(temporary, target, error);
    return !error;
}

// An empty path, a directory or an error while checking all count as not a file.
bool is_file(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::exists(path, error) && !fs::is_directory(path, error);
}

struct FoundFile {
    std::FILE* stream;
    // The last path tried, and null stream when neither directory had the file.
    fs::path path;
    bool read_only;  // found in the read-only data directory
};

// `name` under `base` (the working directory when empty) as a message names it: full, with `/`,
// as much of it as exists as found.
std::string message_name(const fs::path& base, const char* name) {
    // When place_path gives nothing, the raw name is used with backslashes turned into slashes.
    fs::path placed = place_path(base, name ? name : "");
    if (placed.empty()) {
        std::string slashed = name ? name : "";
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        placed = (base.empty() ? fs::path(".") : base) / slashed;
    }
    std::error_code error;
    return fs::absolute(placed, error).lexically_normal().string();
}

// $VYR_HOME (a relative one from the directory the program started in), else $XDG_DATA_HOME/vyr,
// else ~/.local/share/vyr.
fs::path player_directory_path() {
    // A relative VYR_HOME is made absolute now, so a later change of working directory does not
    // move it; if that fails, it is used as given.
    if (const char* named = std::getenv("VYR_HOME"); named && *named) {
        std::error_code error;
        fs::path home = fs::absolute(named, error);
        return error ? fs::path(named) : home;
    }
    // An XDG_DATA_HOME that is not absolute is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "vyr";
    const char* user = std::getenv("HOME");
    return fs::path(user && *user ? user : "/") / ".local/share/vyr";
}

// A data set in the player's directory (installed there by an older `make install`) is read
// before the data directory's, file by file: said once a run, with the way out.
void say_old_data_set(const fs::path& home) {
    static bool said = false;
    // exchange returns the old value, so only the first call goes on to the notice.
    if (std::exchange(said, true)) return;
    show_notice("The player's directory %s holds an old data set (%s): its files are read in place of the game's "
                "data. Keep prefs.cfg, log/, shot*.raw and missdata/*.dta there and remove the rest.",
                home.c_str(), data_sentinel.c_str());
}

// `name` opened for binary reading in the working directory, else in the read-only data directory.
FoundFile open_for_reading(const char* name) {
    fs::path path = find_path({}, name);
    // A file in the working directory that cannot be opened falls through to the data directory.
    if (is_file(path))
        if (std::FILE* stream = std::fopen(path.c_str(), "rb")) return {stream, path, false};
    if (read_only_path.empty()) return {};
    path = find_path(read_only_path, name);
    std::FILE* stream = is_file(path) ? std::fopen(path.c_str(), "rb") : nullptr;
    // read_only is true even when that open failed and stream is null.
    return {stream, path, true};
}

// A new hidden file beside `target`, named so that neither another instance of the program
// writing the same file nor a temporary left behind by a crash can collide with it.
std::FILE* create_temporary(const fs::path& target, fs::path& temporary) {
    // A per-process random start, incremented for each name, with the "x" mode making fopen fail
    // on an existing name; up to 100 names are tried. For example, target prefs.cfg with tag
    // 0x0000002a becomes .prefs.cfg.0000002a.tmp.
    static uint32_t next_tag = std::random_device{}();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tag[16];
        std::snprintf(tag, sizeof tag, ".%08x.tmp", unsigned(next_tag++));
        temporary = target.parent_path() / ("." + target.filename().string() + tag);
        if (std::FILE* stream = std::fopen(temporary.c_str(), "wb+x")) return stream;
    }
    return nullptr;
}

// Closes a written stream; true when `complete` and everything buffered reached the file too.
bool close_written(std::FILE* stream, bool complete) {
    // fflush before fclose lets a buffered write error show up, and fclose runs even when the
    // write was incomplete.
    bool written = complete && std::fflush(stream) == 0 && !std::ferror(stream);
    return std::fclose(stream) == 0 && written;
}

// Closes a temporary; when all of it was written, renames it over `target`, else removes it.
bool finish_temporary(std::FILE* stream, bool complete, const fs::path& temporary,
                      const fs::path& target) {
    // The rename is tried only after a good close; any failure removes the temporary and leaves
    // the target as it was.
    if (close_written(stream, complete) && replace_file(temporary, target)) return true;
    std::error_code error;
    fs::remove(temporary, error);
    return false;
}

// A size of 0 writes an empty file without calling fwrite; a refused player's directory or an
// empty target writes nothing.
bool write_whole_file(const fs::path& target, const void* buffer, size_t size) {
    if (target.empty() || player_directory_refused) return false;
    fs::path temporary;
    std::FILE* stream = create_temporary(target, temporary);
    if (!stream) return false;
    bool complete = size == 0 || std::fwrite(buffer, 1, size, stream) == size;
    return finish_temporary(stream, complete, temporary, target);
}

// Reads in chunks so that the pointer keeps following the mouse during long loads.
size_t read_chunks(std::FILE* stream, void* buffer, size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        size_t wanted = std::min(FILE_CHUNK_SIZE, count - done);
        // A short read ends the loop, so the count returned shows end of file or an error; the
        // refresh runs only after full chunks.
        size_t got = std::fread(bytes + done, 1, wanted, stream);
        done += got;
        if (got < wanted) break;
        refresh_between_chunks();
    }
    return done;
}

// Opens the stream of a new handle; false when it cannot be opened.
bool open_stream(FileHandle& handle, const char* name, int mode) {
    if (handle.access == FILE_ACCESS_WRITE && player_directory_refused) return false;
    // CREATE for writing opens only a fresh temporary. CREATE for reading first writes an empty
    // target and then goes on to the read path. A write without CREATE needs the file to exist
    // already, opened in place with rb+.
    if (mode == FILE_MODE_CREATE) {
        handle.target = place_path({}, name);
        if (handle.target.empty()) return false;
        if (handle.access == FILE_ACCESS_WRITE) {
            handle.stream = create_temporary(handle.target, handle.temporary);
            return handle.stream != nullptr;
        }
        if (!write_whole_file(handle.target, nullptr, 0)) return false;
    }
    if (handle.access == FILE_ACCESS_WRITE) {
        fs::path found = find_path({}, name);
        handle.stream = is_file(found) ? std::fopen(found.c_str(), "rb+") : nullptr;
        return handle.stream != nullptr;
    }
    FoundFile found = open_for_reading(name);
    // A file from the data directory keeps its full path as the handle's name, for messages.
    if (found.read_only) handle.name = found.path.string();
    handle.stream = found.stream;
    return handle.stream != nullptr;
}

// Sets the stream to the kept position before a read follows a write or a seek, and so on.
void prepare(FileHandle& handle, int operation) {
    // Standard C requires a positioning call between output and input on an update stream; seeking
    // only when the operation changes meets that at the cost of at most one seek per switch.
    if (handle.last_operation == operation) return;
    std::fseek(handle.stream, handle.position, SEEK_SET);
    handle.last_operation = operation;
}

}  // namespace

// Replaceable hooks: the refresh between read chunks and the step that puts a finished temporary
// in place.
void (*refresh_between_chunks)() = update_pointer;
bool (*replace_file)(const fs::path&, const fs::path&) = rename_file;

// A null sentinel keeps the previous result. A set VYR_DATA is the only place tried, and if it
// lacks the sentinel that is fatal. Otherwise the candidates are tried in order; the first one
// holding the sentinel wins, except the player's own directory.
void find_read_only_path(const char* sentinel) {
    if (!sentinel) return;
    read_only_path.clear();
    data_sentinel = sentinel;
    std::error_code error;
    // The player's own choice is never passed over for a fall-back.
    if (const char* data = std::getenv("VYR_DATA"); data && *data) {
        if (is_file(find_path(data, sentinel))) {
            read_only_path = fs::absolute(data, error);
            return;
        }
        report_fatal_error("VYR_DATA names %s, which has no %s", SOURCE, __LINE__, data, sentinel);
        return;
    }
    // share/games/vyr before share/vyr, so that an install of today wins over an older one.
    std::vector<fs::path> tried;
    // When the program's own path cannot be read, only the two fixed system directories are tried.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        tried.push_back(program.parent_path() / "data");
        tried.push_back((program.parent_path() / "../share/games/vyr").lexically_normal());
        tried.push_back((program.parent_path() / "../share/vyr").lexically_normal());
    }
    tried.emplace_back("/usr/share/games/vyr");
    tried.emplace_back("/usr/share/vyr");
    const fs::path home = player_directory_path();
    std::string list;
    for (const fs::path& directory : tried) {
        if (is_file(find_path(directory, sentinel))) {
            // An older install put the data set where the player's files are: never the data directory.
            if (fs::equivalent(directory, home, error)) {
                say_old_data_set(home);
                continue;
            }
            read_only_path = fs::absolute(directory, error);
            return;
        }
        // Directories that lack the sentinel are collected for the fatal message.
        list += (list.empty() ? "" : ", ") + directory.string();
    }
    report_fatal_error("Cannot find the data directory: no %s in %s. Set VYR_DATA to it", SOURCE,
                       __LINE__, sentinel, list.c_str());
}

const fs::path& get_read_only_path() { return read_only_path; }

// Any failure to create the player's directory, enter it or write the probe is announced once.
// After that, player_directory_refused turns every write away quietly instead of failing each
// save.
void enter_player_directory() {
    const fs::path home = player_directory_path();
    std::error_code error;
    fs::create_directories(home, error);
    if (!error) fs::current_path(home, error);
    if (!error) {
        // Write access is tried, not read from the permissions, which say nothing under root or ACLs.
        fs::path probe = home / ".vyr-write-test";
        std::FILE* file = std::fopen(probe.c_str(), "wb");
        if (!file) error = std::error_code(errno, std::generic_category());
        else if (std::fclose(file) != 0) error = std::make_error_code(std::errc::io_error);
        std::error_code ignored;  // a read-only directory has no probe to remove
        fs::remove(probe, ignored);
    }
    if (error)
        show_notice("Cannot use the player's directory %s (%s). Settings, pilot logs and missions are not saved; the "
                    "game goes on.",
                    home.c_str(), error.message().c_str());
    player_directory = error ? fs::path() : home;
    player_directory_refused = bool(error);
    std::error_code other;
    // The old data set warning is given here too, when the player's directory holds the sentinel
    // but is not the chosen data directory.
    if (!error && !data_sentinel.empty() && is_file(find_path(home, data_sentinel)) &&
        !fs::equivalent(home, read_only_path, other))
        say_old_data_set(home);
}

bool player_directory_usable() { return !player_directory_refused; }

void make_player_folder(const char* name) {
    // Nothing is made when writes are refused or when the name already resolves; the name is taken
    // relative to the working directory.
    if (player_directory_refused || !find_path({}, name).empty()) return;
    std::error_code error;  // a folder that cannot be made fails the save that needs it
    fs::create_directories(name, error);
}

// Needs a usable player's directory. A lock held by another copy ends this process with status 1;
// when locking is not possible at all, the game goes on after a line on stderr.
void lock_player_directory() {
    if (player_directory.empty()) return;
    std::string error;
    switch (platform::lock_file(player_directory / "vyr.lock", error)) {
    case platform::LockResult::LOCKED: return;
    case platform::LockResult::IN_USE:
        show_notice("The player's directory %s is in use by another copy of the game. To run two at once, give "
                    "each its own directory with VYR_HOME.",
                    player_directory.c_str());
        end_process(1);
    case platform::LockResult::UNAVAILABLE:
        std::fprintf(stderr, "vyr: cannot lock the player's directory %s (%s)\n", player_directory.c_str(),
                     error.c_str());
        return;
    }
}

// Failure is fatal and names where the file would be: the player's directory for writing, the data
// lookup for reading. APPEND starts at the end; otherwise the position is the stream's starting
// offset.
FileHandle* open_file(const char* name, int access, int mode, const char* source_path, int line) {
    auto* handle = new FileHandle{name, access, 0, nullptr, 0, 0, source_path, line, {}, {}, false};
    if (!open_stream(*handle, name, mode)) {
        delete handle;
        const std::string path = access == FILE_ACCESS_WRITE ? player_file_path(name) : data_file_path(name);
        report_fatal_error("Cannot Open file %s (%s:%d)", SOURCE, __LINE__, path.c_str(), source_path, line);
        return nullptr;
    }
    if (mode == FILE_MODE_APPEND) std::fseek(handle->stream, 0, SEEK_END);
    handle->position = std::ftell(handle->stream);
    return handle;
}

int close_file(FileHandle* handle) {
    if (!handle) return 0;
    bool done;
    // A read handle just closes; a write handle opened in place flushes and closes; a created one
    // finishes its temporary. A failure is fatal only on a strict handle, and the handle is
    // deleted either way.
    if (handle->access != FILE_ACCESS_WRITE)
        done = std::fclose(handle->stream) == 0;
    else if (handle->temporary.empty())
        done = close_written(handle->stream, !handle->short_write);
    else
        done = finish_temporary(handle->stream, !handle->short_write, handle->temporary,
                                handle->target);
    if (!done && (handle->flags & FILE_STRICT))
        report_fatal_error("Write failed on file %s (%s:%d)", SOURCE, __LINE__,
                           player_file_path(handle->name.c_str()).c_str(), handle->opened_from, handle->opened_line);
    delete handle;
    return done;
}

size_t read_file(FileHandle* handle, void* buffer, size_t count, const char* source_path,
                 int line) {
    if (!handle) return 0;
    if (handle->access != FILE_ACCESS_READ) {
        report_fatal_error("Read file on Write Only file %s (%s:%d)", SOURCE, __LINE__,
                           handle->name.c_str(), source_path, line);
        return 0;
    }
    prepare(*handle, OPERATION_READ);
    size_t got = read_chunks(handle->stream, buffer, count);
    // A short read is fatal only on a strict handle; otherwise the caller sees it in the returned
    // count.
    if (got < count && (handle->flags & FILE_STRICT))
        report_fatal_error("Read failed on file %s (%s:%d)", SOURCE, __LINE__,
                           data_file_path(handle->name.c_str()).c_str(), source_path, line);
    handle->position += long(count);
    return got;
}

size_t write_file(FileHandle* handle, const void* buffer, size_t count, const char* source_path,
                  int line) {
    if (!handle) return 0;
    if (handle->access != FILE_ACCESS_WRITE) {
        report_fatal_error("Write file on Read Only File %s (%s:%d)", SOURCE, __LINE__,
                           handle->name.c_str(), source_path, line);
        return 0;
    }
    prepare(*handle, OPERATION_WRITE);
    // fwrite is skipped for 0 bytes.
    size_t put = count ? std::fwrite(buffer, 1, count, handle->stream) : 0;
    if (put < count) {
        handle->short_write = true;
        if (handle->flags & FILE_STRICT)
            report_fatal_error("Write failed on file %s (%s:%d)", SOURCE, __LINE__,
                               player_file_path(handle->name.c_str()).c_str(), source_path, line);
    }
    handle->position += long(count);
    return put;
}

size_t write_file_text(FileHandle* handle, const char* text, const char* source_path, int line) {
    return write_file(handle, text, std::char_traits<char>::length(text), source_path, line);
}

long get_file_size(FileHandle* handle) {
    // Seeks to the end and then back to the kept position; last_operation is left unchanged.
    std::fseek(handle->stream, 0, SEEK_END);
    long size = std::ftell(handle->stream);
    std::fseek(handle->stream, handle->position, SEEK_SET);
    return size;
}

long get_file_position(FileHandle* handle) { return handle->position; }

void seek_file(FileHandle* handle, long offset) {
    std::fseek(handle->stream, offset, SEEK_SET);
    handle->position = offset;
    // Clearing last_operation makes the next read or write seek to this offset again.
    handle->last_operation = 0;
}

void skip_file(FileHandle* handle, long delta) { seek_file(handle, handle->position + delta); }

void set_file_strict(FileHandle* handle) { handle->flags |= FILE_STRICT; }

// Returns 0 for a missing file as well as an empty one; the size is that of the copy reading would
// open.
long get_file_size_by_name(const char* name) {
    FoundFile found = open_for_reading(name);
    if (!found.stream) return 0;
    std::fclose(found.stream);
    std::error_code error;
    auto size = fs::file_size(found.path, error);
    return error ? 0 : long(size);
}

int check_file_exists(const char* name) {
    std::FILE* stream = open_for_reading(name).stream;
    if (stream) std::fclose(stream);
    return stream != nullptr;
}

void delete_file(const char* name) {
    // Only a copy in the working directory is removed; the data directory is never touched.
    fs::path found = find_path({}, name);
    std::error_code error;
    if (is_file(found)) fs::remove(found, error);
}

int is_player_file(const char* name) { return is_file(find_path({}, name)); }

// Renames the player's copy to name.damaged, then .damaged2 and so on up to .damaged99, taking the
// first free name. Returns the new name in the form it was given, or empty when there is no file,
// all 99 names are taken or the rename fails. A suffix whose existence check errs is skipped.
std::string set_file_aside(const char* name) {
    const fs::path found = find_path({}, name);
    if (!is_file(found)) return {};
    constexpr int MOST_SET_ASIDE = 99;
    for (int n = 1; n <= MOST_SET_ASIDE; ++n) {
        const std::string suffix = ".damaged" + (n == 1 ? std::string() : std::to_string(n));
        fs::path aside = found;
        aside += suffix;
        std::error_code error;
        if (fs::exists(aside, error) || error) continue;
        fs::rename(found, aside, error);
        return error ? std::string() : name + suffix;
    }
    return {};
}

// Returns 1 when size bytes were read, so a file longer than size also gives 1; a shorter one
// gives 0.
int load_file(const char* name, void* buffer, size_t size, const char* source_path, int line) {
    std::FILE* stream = open_for_reading(name).stream;
    if (!stream) {
        report_fatal_error("Cannot open : Load File %s", source_path, line, data_file_path(name).c_str());
        return 0;
    }
    size_t got = read_chunks(stream, buffer, size);
    std::fclose(stream);
    return got == size;
}

void load_file_exact(const char* name, void* buffer, size_t size, const char* source_path, int line) {
    std::FILE* stream = open_for_reading(name).stream;
    if (!stream) {
        report_fatal_error("Cannot open : Load File %s", source_path, line, data_file_path(name).c_str());
        return;
    }
    std::fseek(stream, 0, SEEK_END);
    const long actual = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    // The file must be exactly size bytes; any other length is fatal and reports both sizes.
    const bool whole = actual == long(size) && read_chunks(stream, buffer, size) == size;
    std::fclose(stream);
    if (!whole)
        report_fatal_error("%s is %ld bytes, expected %zu", source_path, line, data_file_path(name).c_str(), actual,
                           size);
}

void* load_file_alloc(const char* name, size_t* size_out, const char* source_path, int line) {
    if (size_out) *size_out = 0;
    std::FILE* stream = open_for_reading(name).stream;
    if (!stream) {
        report_fatal_error("Cannot open : Load Variable Length File %s", source_path, line,
                           data_file_path(name).c_str());
        return nullptr;
    }
    std::fseek(stream, 0, SEEK_END);
    long end = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    // An empty file or a failed ftell gives a zero-size allocation. A short read frees the block
    // and returns null, with *size_out left at 0.
    size_t size = end > 0 ? size_t(end) : 0;
    void* block = allocate_memory(size, SOURCE, __LINE__);
    size_t got = read_chunks(stream, block, size);
    std::fclose(stream);
    if (got != size) {
        free_memory(block, SOURCE, __LINE__);
        return nullptr;
    }
    if (size_out) *size_out = size;
    return block;
}

int save_file(const char* name, const void* buffer, size_t size) {
    // Always a whole-file replacement through a temporary; returns 0 when writes are refused.
    return write_whole_file(place_path({}, name), buffer, size);
}

FileListEntry* list_files(const char* directory, const char* pattern) {
    if (!directory || !pattern) return nullptr;
    std::vector<std::string> names;
    // Names differing only in case are one file to the game.
    auto listed = [&](const std::string& name) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& other) { return equal_ignoring_case(other, name); });
    };
    auto add_from = [&](const fs::path& folder) {
        std::error_code error;
        if (folder.empty() || !fs::is_directory(folder, error)) return;
        std::vector<std::string> found;
        // Iteration stops at the first error and keeps what was found so far. Dot files and
        // anything that is not a regular file are left out, and each directory's names are sorted
        // on their own.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            std::string name = it->path().filename().string();
            std::error_code kind;
            if (name.front() != '.' && it->is_regular_file(kind) &&
                match_file_pattern(name, pattern) && !listed(name))
                found.push_back(name);
        }
        std::sort(found.begin(), found.end());
        names.insert(names.end(), found.begin(), found.end());
    };
    add_from(find_path({}, directory));
    if (!read_only_path.empty()) add_from(find_path(read_only_path, directory));
    FileListEntry* list = nullptr;
    // Built from the back, so the list reads in the collected order: working directory first, then
    // data directory.
    for (auto it = names.rbegin(); it != names.rend(); ++it) list = new FileListEntry{*it, list};
    return list;
}

FileListEntry* get_next_file_entry(FileListEntry* entry) { return entry->next; }

const char* get_file_entry_name(FileListEntry* entry) { return entry->name.c_str(); }

void free_file_list(FileListEntry* list) {
    while (list) delete std::exchange(list, list->next);
}

std::string player_file_path(const char* name) { return message_name({}, name); }

// The path of the copy reading would open; otherwise the name under the data directory, or under
// the working directory when there is no data directory.
std::string data_file_path(const char* name) {
    const FoundFile found = open_for_reading(name ? name : "");
    if (!found.stream) return message_name(read_only_path, name);
    std::fclose(found.stream);
    return message_name({}, found.path.c_str());
}

// Plain concatenation with no separator added; callers supply the slash.
std::string join_path(std::string_view first, std::string_view second) {
    return std::string(first).append(second);
}

}  // namespace vyr
