#include "source/menus/logs/pilot_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "library/debug/fatal.h"
#include "library/debug/notice.h"
#include "library/os/file.h"
#include "library/os/path.h"
#include "library/system/exit.h"
#include "library/system/memory.h"
#include "source/base/radio_call_sign.h"

namespace vyr {

// Set through set_debug_level when a log becomes current.
int32_t debug_mode = 0;
int32_t debug_flag = 0;
PilotLog* pilot_logs = nullptr;
PilotLog* current_pilot_log = nullptr;
int32_t current_user = 0;
// The name of each user slot, read from its user file after the first space.
char user_names[LOG_USERS][LOG_USER_NAME_SIZE] = {};

namespace {

constexpr const char* SOURCE = "source/menus/logs/pilot_log";
constexpr const char* CURRENT_USER_FILE = "log\\current.log";
constexpr const char* DEFAULT_CALL_SIGN = "de Fault";
constexpr int DEFAULT_RANK = 6;
constexpr int DEFAULT_CAMPAIGN_LEVEL = 3;
constexpr int WON_CAMPAIGN_LEVEL = 11;
constexpr int CAMPAIGN_LIVES = 3;  // a new campaign's, and the most it has
constexpr int TRAINING_ZONE = 5;
// Ends each list in the file format: the mission list, each campaign's missions, and the won
// zones.
constexpr int32_t END_OF_LIST = -1;

// Indexed by rank and by status; rank_index and status_index send out-of-range values to entry 0.
const char* const RANK_NAMES[LOG_RANKS] = {"Unknown", "Civilian", "2nd Lieutenant", "1st Lieutenant",
                                           "Captain", "Major",    "Lt Colonel",     "Colonel"};
const char* const RANK_SHORT[LOG_RANKS] = {"Unknown", "Civil", "2nd Lt", "1st Lt", "Cptn", "Major", "Lt Col", "Col"};
const char* const STATUS_NAMES[LOG_STATUSES] = {
    "Unknown",         "Immortal", "Active",           "Retired",            "Inactive",  "Missing In Action",
    "Prisoner Of War", "Injured",  "Killed In Action", "Killed In Training", "Dismissed", "Dead"};
const char* const STATUS_SHORT[LOG_STATUSES] = {"Unknown", "Imm", "Act", "Ret", "InA", "MIA",
                                                "POW",     "Inj", "KIA", "KIT", "Dis", "RIP"};

// Hours after which a pilot with the status reports for duty again; 0: never.
constexpr int RETURN_HOURS[LOG_STATUSES] = {0, 0, 0, 0, 24, 48, 96, 24, 0, 0, 0, 0};

int rank_index(const PilotLog* log) { return log->rank >= 0 && log->rank < LOG_RANKS ? log->rank : 0; }
int status_index(const PilotLog* log) { return log->status >= 0 && log->status < LOG_STATUSES ? log->status : 0; }

struct SpecialCallSign {
    const char* call_sign;
    int level;
};
// A log whose name matches one of these exactly sets that debug level when it becomes current; any
// other name sets 0.
const SpecialCallSign SPECIAL_CALL_SIGNS[] = {
    {"Brannok", 3}, {"Quelvine", 5}, {"W", 8},         {"JorvS", 3},     {"Ms Quibbler", 8},
    {"Vex", 3},     {"Tall Socks", 3}, {"Brown Elk", 2}, {"Marmalade", 3}, {"Flapjacks", 3},
    {"Scones", 0},  {"UVK", 0},      {"Ned Fox", 3}};

// Promotion steps: the score that earns each rank, checked in this order.
struct Promotion {
    int score;
    int rank;
};
constexpr Promotion PROMOTIONS[] = {{5, 3}, {15, 4}, {30, 5}, {40, 6}, {50, 7}};

// Keeps init_pilot_logs from registering the exit handler twice.
bool exit_handler_added = false;
// Saving waits for a complete load: a log that failed to load must not be written over.
bool logs_loaded = false;
// Set after the first failed write, so one load shows at most one write notice; load_user_logs
// clears it.
bool save_failure_told = false;

// Example: user 0 and number 3 give log\log0.3.
std::string log_file_name(int user, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "log\\log%d.%d", user, number);
    return name;
}

std::string user_file_name(int user) {
    char name[32];
    std::snprintf(name, sizeof name, "log\\user.%d", user);
    return name;
}

// A fresh player's directory has no "log" folder; without it every log would be lost unseen.
// A career that is not kept is said on screen, once for the logs loaded (a refused directory was
// said at start).
void save_log_file(const std::string& name, const void* bytes, size_t size) {
    make_player_folder("log");
    // The notice is skipped when the write worked, when player_directory_usable is false, or when
    // it has already been shown.
    if (save_file(name.c_str(), bytes, size) || !player_directory_usable() || save_failure_told) return;
    save_failure_told = true;
    show_notice("Write failed on file %s. The pilot logs are not saved; the game goes on.",
                player_file_path(name.c_str()).c_str());
}

// The text of a small file (a user or current-user file), "" when there is none.
std::string read_text_file(const std::string& name) {
    if (!check_file_exists(name.c_str())) return {};
    size_t size = 0;
    char* bytes = static_cast<char*>(load_file_alloc(name.c_str(), &size, SOURCE, __LINE__));
    // strnlen stops at the first NUL or at the end of the file, so a file without a NUL still
    // yields all its bytes.
    std::string text(bytes ? bytes : "", bytes ? strnlen(bytes, size) : 0);
    free_memory(bytes, SOURCE, __LINE__);
    return text;
}

int leading_number(const std::string& text) {
    // Reads the digits at the start, so "3 name" gives 3. Text with no number gives 0, and so does
    // a value outside the 32-bit range.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value < INT32_MIN || value > INT32_MAX ? 0 : int(value);
}

void free_entries(LogMissionEntry** entries, int count) {
    for (int i = 0; i < count; ++i) {
        delete entries[i];
        entries[i] = nullptr;
    }
}

// Block 0 is reset too, because current_block falls back to it for a log with no valid campaign.
void init_campaign_blocks(PilotLog* log) {
    for (LogCampaignBlock& block : log->campaigns) {
        block.level = DEFAULT_CAMPAIGN_LEVEL;
        block.lives = block.seed = 0;
        free_entries(block.missions, LOG_CAMPAIGN_MISSIONS);
    }
}

// Callers unlink the log first; this frees its entries, its name and the record itself.
void free_pilot_log(PilotLog* log) {
    free_entries(log->missions, LOG_MISSIONS);
    for (LogCampaignBlock& block : log->campaigns) free_entries(block.missions, LOG_CAMPAIGN_MISSIONS);
    delete[] log->name;
    delete log;
}

// Removing the head moves pilot_logs on to the next log; the removed log's own links are cleared.
void unlink_log(PilotLog* log) {
    if (log->prev) log->prev->next = log->next;
    else pilot_logs = log->next;
    if (log->next) log->next->prev = log->prev;
    log->next = log->prev = nullptr;
}

// current_pilot_log is cleared because it pointed into the freed list.
void free_all_logs() {
    while (pilot_logs) {
        PilotLog* log = pilot_logs;
        unlink_log(log);
        free_pilot_log(log);
    }
    current_pilot_log = nullptr;
}

// A linear search in which all three keys must match, so the same mission in another zone, or
// outside a campaign, is a different entry.
LogMissionEntry* find_entry(PilotLog* log, int war_zone, int campaign, int mission) {
    for (LogMissionEntry* entry : log->missions)
        if (entry && entry->mission == mission && entry->war_zone == war_zone && entry->campaign == campaign)
            return entry;
    return nullptr;
}

// Campaign blocks are indexed by zone; zones outside 1 to LOG_CAMPAIGN_ZONES use block 0.
LogCampaignBlock& current_block(PilotLog* log) {
    const int zone = log->current_campaign;
    return log->campaigns[zone >= 1 && zone <= LOG_CAMPAIGN_ZONES ? zone : 0];
}

LogMissionEntry* find_campaign_entry(PilotLog* log, int mission) {
    for (LogMissionEntry* entry : current_block(log).missions)
        if (entry && entry->mission == mission) return entry;
    return nullptr;
}

// The entry found or added; null when the list is full.
LogMissionEntry* add_entry(LogMissionEntry** entries, int count, int mission, int war_zone, int campaign) {
    // Takes the first empty slot, so slots freed earlier are reused; new entries start as
    // LOG_NOT_FLOWN.
    for (int i = 0; i < count; ++i)
        if (!entries[i]) return entries[i] = new LogMissionEntry{mission, war_zone, campaign, LOG_NOT_FLOWN};
    return nullptr;
}

bool add_general_entry(PilotLog* log, int mission, int war_zone, int campaign) {
    // An entry already present counts as success, so logging a mission twice adds no copy.
    return find_entry(log, war_zone, campaign, mission) ||
           add_entry(log->missions, LOG_MISSIONS, mission, war_zone, campaign);
}

bool add_campaign_entry(PilotLog* log, int mission) {
    // A campaign mission is stored twice: in the general list with campaign 1, and in the current
    // block. The result is false when either list is full.
    if (!add_general_entry(log, mission, log->current_campaign, 1)) return false;
    return find_campaign_entry(log, mission) ||
           add_entry(current_block(log).missions, LOG_CAMPAIGN_MISSIONS, mission, log->current_campaign, 1);
}

// Carries what is wrong with a log file out to read_pilot_log.
struct LogCorrupt {
    const char* fault;
};

// A log file read field by field; anything that is not a whole, sound log is LogCorrupt.
class LogReader {
public:
    LogReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    [[noreturn]] void corrupt(const char* fault) const { throw LogCorrupt{fault}; }
    // Bytes are little-endian, so 01 02 00 00 reads as 513. Fewer than four bytes left throws with
    // the given text.
    int32_t word(const char* what) {
        if (size_ - at_ < 4) corrupt(what);
        const uint8_t* p = bytes_ + at_;
        at_ += 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    int32_t ranged(const char* what, int32_t low, int32_t high) {
        int32_t value = word(what);
        if (value < low || value > high) corrupt(what);
        return value;
    }
    const char* text(const char* what) {
        // The returned pointer points into the file buffer and is valid only until that buffer is
        // freed; read_log_fields copies it at once through set_log_name. A string with no
        // terminating zero throws.
        if (at_ == size_) corrupt(what);
        const void* end = std::memchr(bytes_ + at_, 0, size_ - at_);
        if (!end) corrupt(what);
        const char* start = reinterpret_cast<const char*>(bytes_ + at_);
        at_ = size_t(static_cast<const uint8_t*>(end) - bytes_) + 1;
        return start;
    }
    // read_log_fields uses this to reject trailing bytes.
    bool at_end() const { return at_ == size_; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

void return_to_duty(PilotLog* log) {
    // The hours since the status was set, widened to 64 bits before the subtraction. Example:
    // status 5 set at hour 1000 returns to active from hour 1048 on; set_log_status does nothing
    // for a default log.
    const int hours = RETURN_HOURS[status_index(log)];
    if (hours && int64_t(current_hour()) - log->status_hour >= hours) set_log_status(log, LOG_STATUS_ACTIVE);
}

void put_word(std::vector<uint8_t>& bytes, int32_t value) {
    // Low byte first, matching LogReader::word.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
}

// Counts only general entries outside the training zone; campaign entries are excluded, so
// campaign missions are not counted twice.
int count_results(PilotLog* log, int result) {
    int count = 0;
    for (LogMissionEntry* entry : log->missions)
        if (entry && entry->war_zone != TRAINING_ZONE && !entry->campaign && entry->result == result) ++count;
    return count;
}

// A medal is given only once; each award also sets its bit in award_bits, which is
// LOG_AWARD_MEDAL_1 shifted by the medal index.
void award_medal(PilotLog* log, int medal, bool earned) {
    if (!earned || log->medals[medal]) return;
    log->medals[medal] = 1;
    log->award_bits |= LOG_AWARD_MEDAL_1 << medal;
}

// The exit handler; save_pilot_logs does nothing before the logs are loaded.
void save_at_exit() { save_pilot_logs(); }

// The source for the radio call sign; it gives 0 when there is no current log.
int current_radio_call_sign() { return current_pilot_log ? current_pilot_log->radio_call_sign : 0; }

// Reads the fields in the order write_pilot_log writes them, so any change must be made in both.
void read_log_fields(PilotLog* log, LogReader& in) {
    set_log_name(log, in.text("the call sign has no end"));
    const int32_t radio = in.word("a short header");
    // An out-of-range radio call sign is replaced by the default instead of failing the load.
    log->radio_call_sign = radio >= 1 && radio <= 20 ? radio : LOG_DEFAULT_RADIO_CALL_SIGN;
    log->rank = in.ranged("the rank is out of range", 0, LOG_RANKS - 1);
    log->status = in.ranged("the status is out of range", 0, LOG_STATUSES - 1);
    log->air_kills = in.word("a short header");
    log->ground_kills = in.word("a short header");
    log->friendly_kills = in.word("a short header");
    log->aircraft_lost = in.word("a short header");
    log->total_time = in.word("a short header");
    log->combat_time = in.word("a short header");
    log->status_hour = in.word("a short header");
    log->default_flag = in.word("a short header");
    for (int32_t& medal : log->medals) medal = in.word("a short header");

    for (;;) {
        const int32_t zone = in.word("the mission list has no end");
        if (zone == END_OF_LIST) break;
        const int32_t mission = in.word("a short mission entry");
        const int32_t result = in.word("a short mission entry");
        const int32_t campaign = in.word("a short mission entry");
        // Campaign entries in the general list are skipped here and added again from each block by
        // add_campaign_entry.
        if (campaign) continue;  // rebuilt from the campaign blocks
        if (!add_general_entry(log, mission, zone, 0)) in.corrupt("more than 500 missions");
        set_log_mission_result(log, zone, mission, 0, result);
    }
    // current_campaign is set to each zone in turn because add_campaign_entry and current_block
    // use it; the value read here is restored after the blocks.
    const int32_t current = in.ranged("the current campaign is out of range", 0, LOG_CAMPAIGN_ZONES);
    for (int zone = 1; zone <= LOG_CAMPAIGN_ZONES; ++zone) {
        log->current_campaign = zone;
        LogCampaignBlock& block = log->campaigns[zone];
        block.level = in.ranged("a campaign level is out of range", 0, WON_CAMPAIGN_LEVEL);
        block.lives = in.ranged("a campaign's lives are out of range", 0, CAMPAIGN_LIVES);
        block.seed = in.word("a short campaign block");
        for (;;) {
            const int32_t mission = in.word("a campaign list has no end");
            if (mission == END_OF_LIST) break;
            const int32_t result = in.word("a short campaign entry");
            if (!add_campaign_entry(log, mission)) in.corrupt("more than 64 campaign missions or 500 missions");
            set_campaign_mission_result(log, mission, result);
        }
    }
    log->current_campaign = current;
    for (;;) {
        const int32_t zone = in.word("the won list has no end");
        if (zone == END_OF_LIST) break;
        set_campaign_won(log, zone);
    }
    // Bytes after the won list mark the file as corrupt.
    if (!in.at_end()) in.corrupt("has bytes after its end");
}

// A log that could not be read leaves the list; its file stays where it is.
void discard_log(PilotLog* log) {
    // current_pilot_log is cleared first, so it never points at the freed log.
    if (log == current_pilot_log) current_pilot_log = nullptr;
    unlink_log(log);
    free_pilot_log(log);
}

}  // namespace

// Whole hours since the std::time epoch.
int32_t current_hour() { return int32_t(std::time(nullptr) / 3600); }

void init_pilot_logs() {
    // A missing or unreadable current-user file gives 0, and so does a number outside the user
    // range.
    const int user = leading_number(read_text_file(CURRENT_USER_FILE));
    current_user = user >= 0 && user < LOG_USERS ? user : 0;
    for (int u = 0; u < LOG_USERS; ++u) {
        const std::string text = read_text_file(user_file_name(u));
        const size_t blank = text.find(' ');
        // A user file reads as the log number, a space, then the name. The name is cut to fit
        // user_names, and it is empty when there is no space.
        const std::string name = blank == std::string::npos ? "" : text.substr(blank + 1, LOG_USER_NAME_SIZE - 1);
        std::snprintf(user_names[u], LOG_USER_NAME_SIZE, "%s", name.c_str());
    }
    load_user_logs();
    set_radio_call_sign_source(current_radio_call_sign);
    // Registered only once, however many times init runs.
    if (!exit_handler_added) add_exit_handler(save_at_exit);
    exit_handler_added = true;
}

void load_user_logs() {
    // Saving is off during the load, so a half-loaded list is never written.
    logs_loaded = false;
    save_failure_told = false;
    const int current_number = leading_number(read_text_file(user_file_name(current_user)));
    PilotLog* default_log = nullptr;
    // File numbers with no file are skipped; each existing file gets a log appended in number
    // order.
    for (int n = 1; n <= LOG_FILES_PER_USER; ++n) {
        if (!check_file_exists(log_file_name(current_user, n).c_str())) continue;
        PilotLog* log = create_pilot_log();
        log->file_number = n;
        // The log is made current before reading, so discard_log can clear current_pilot_log if
        // the read fails. After a good read it is made current again, so that its name can set the
        // debug level.
        if (n == current_number) make_log_current(log);
        if (!read_pilot_log(log, n)) {
            discard_log(log);
            continue;
        }
        if (n == current_number) make_log_current(log);
        if (!log->default_flag) continue;
        // Only one default log is kept; a later one is deleted together with its file.
        if (default_log) delete_pilot_log(log);
        else default_log = log;
    }
    // When there is no default log, one is made, written and made current.
    if (!default_log) {
        default_log = create_pilot_log();
        make_default_log(default_log);
        write_pilot_log(default_log);
        make_log_current(default_log);
    }
    // If the user file named no readable log, the first log in the list becomes current.
    if (!current_pilot_log) make_log_current(pilot_logs);
    logs_loaded = true;
}

void save_pilot_logs() {
    // Nothing is written until load_user_logs finishes.
    if (!logs_loaded) return;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", current_user);
    // The number is written with its terminating zero.
    save_log_file(CURRENT_USER_FILE, text, size_t(length) + 1);
    for (PilotLog* log = pilot_logs; log; log = log->next) {
        write_pilot_log(log);
        // The loop ends once the current log has been written and the user file records its file
        // number, a space and the user's name.
        if (log != current_pilot_log) continue;
        const std::string user = std::to_string(log->file_number) + " " + user_names[current_user];
        save_log_file(user_file_name(current_user), user.c_str(), user.size() + 1);
        break;
    }
}

void switch_pilot_user(int user) {
    // The same user or an out-of-range one is ignored. Otherwise the old user's logs are saved and
    // freed before the new user's logs load.
    if (user == current_user || user < 0 || user >= LOG_USERS) return;
    save_pilot_logs();
    free_all_logs();
    current_user = user;
    load_user_logs();
}

PilotLog* create_pilot_log() {
    // Value-initialised, so default_flag and file_number start at 0; the log is appended at the
    // tail.
    PilotLog* log = new PilotLog{};
    init_campaign_blocks(log);
    if (!pilot_logs) {
        pilot_logs = log;
        return log;
    }
    PilotLog* last = pilot_logs;
    while (last->next) last = last->next;
    last->next = log;
    log->prev = last;
    return log;
}

void delete_pilot_log(PilotLog* log) {
    if (log == current_pilot_log) {
        current_pilot_log = nullptr;
        // Current moves to the next log, or to the previous one when this log was last; with
        // neither it stays null.
        if (PilotLog* other = log->next ? log->next : log->prev) make_log_current(other);
    }
    unlink_log(log);
    // A log that was never written has file number 0 and no file to delete.
    if (log->file_number) delete_file(log_file_name(current_user, log->file_number).c_str());
    free_pilot_log(log);
}

int read_pilot_log(PilotLog* log, int file_number) {
    const std::string name = log_file_name(current_user, file_number);
    size_t size = 0;
    uint8_t* bytes = static_cast<uint8_t*>(load_file_alloc(name.c_str(), &size, SOURCE, __LINE__));
    // A failed load gives no bytes, so the first read throws and the log counts as corrupt.
    LogReader in(bytes, bytes ? size : 0);
    const char* fault = nullptr;
    try {
        read_log_fields(log, in);
    } catch (const LogCorrupt& corrupt) {
        fault = corrupt.fault;
    }
    free_memory(bytes, SOURCE, __LINE__);
    // A good read brings the status and the totals up to date before the caller sees the log.
    if (!fault) {
        return_to_duty(log);
        update_log_totals(log);
        return 1;
    }
    // The player's own record: kept whole beside itself, never written over, and no lock-out.
    const std::string aside = set_file_aside(name.c_str());
    // set_file_aside returns an empty name when it could not move the file, and the notice says
    // which case happened.
    if (aside.empty())
        show_notice("Log Corrupt: %s %s. It could not be set aside; the game starts without it.", name.c_str(),
                    fault);
    else
        show_notice("Log Corrupt: %s %s. It is kept as %s; the game starts without it.", name.c_str(), fault,
                    aside.c_str());
    return 0;
}


void write_pilot_log(PilotLog* log) {
    // A log without a number takes the lowest number that has no file; going past
    // LOG_FILES_PER_USER is fatal.
    if (!log->file_number) {
        int n = 1;
        while (n <= LOG_FILES_PER_USER && check_file_exists(log_file_name(current_user, n).c_str())) ++n;
        if (n > LOG_FILES_PER_USER) report_fatal_error("Too Many Logs", SOURCE, __LINE__);
        log->file_number = n;
    }
    std::vector<uint8_t> bytes;
    const char* name = get_log_name(log);
    // The name goes first, with its terminating zero, followed by fourteen header words.
    bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
    for (int32_t value : {log->radio_call_sign, log->rank, log->status, log->air_kills, log->ground_kills,
                          log->friendly_kills, log->aircraft_lost, log->total_time, log->combat_time,
                          log->status_hour, log->default_flag, log->medals[0], log->medals[1], log->medals[2]})
        put_word(bytes, value);
    // General entries are written as zone, mission, result and campaign; empty slots are skipped.
    for (const LogMissionEntry* entry : log->missions) {
        if (!entry) continue;
        for (int32_t value : {entry->war_zone, entry->mission, entry->result, entry->campaign}) put_word(bytes, value);
    }
    put_word(bytes, END_OF_LIST);
    put_word(bytes, log->current_campaign);
    // Each campaign block is written as level, lives and seed, then mission-result pairs, ended by
    // END_OF_LIST.
    for (int zone = 1; zone <= LOG_CAMPAIGN_ZONES; ++zone) {
        const LogCampaignBlock& block = log->campaigns[zone];
        for (int32_t value : {block.level, block.lives, block.seed}) put_word(bytes, value);
        for (const LogMissionEntry* entry : block.missions) {
            if (!entry) continue;
            put_word(bytes, entry->mission);
            put_word(bytes, entry->result);
        }
        put_word(bytes, END_OF_LIST);
    }
    // Won zones by number, then the end marker.
    for (int zone = 1; zone <= LOG_CAMPAIGN_ZONES; ++zone)
        if (log->won[zone - 1]) put_word(bytes, zone);
    put_word(bytes, END_OF_LIST);
    save_log_file(log_file_name(current_user, log->file_number), bytes.data(), bytes.size());
}

void make_log_current(PilotLog* log) {
    current_pilot_log = log;
    // A null or unnamed log leaves the debug level as it was.
    if (!log || !log->name) return;
    int level = 0;
    // There is no break, so the last matching row wins.
    for (const SpecialCallSign& row : SPECIAL_CALL_SIGNS)
        if (std::strcmp(row.call_sign, log->name) == 0) level = row.level;
    set_debug_level(level);
}

void make_default_log(PilotLog* log) {
    set_log_name(log, DEFAULT_CALL_SIGN);
    // The rank is set only when the log is not yet default, and an active status keeps its hour.
    if (!log->default_flag) log->rank = DEFAULT_RANK;
    if (log->status != LOG_STATUS_ACTIVE) {
        log->status = LOG_STATUS_ACTIVE;
        log->status_hour = current_hour();
    }
    log->radio_call_sign = LOG_DEFAULT_RADIO_CALL_SIGN;
    log->default_flag = 1;
}

void set_debug_level(int level) {
    debug_mode = level;
    // Levels 1, 4 and 5 set debug_flag, levels 2 and 3 leave it as it was, and any other level
    // clears it.
    if (level == 1 || level == 4 || level == 5) debug_flag = 1;
    else if (level != 2 && level != 3) debug_flag = 0;
}

const char* get_log_name(PilotLog* log) { return log && log->name ? log->name : ""; }

void set_log_name(PilotLog* log, const char* name) {
    delete[] log->name;
    // Names are cut at LOG_NAME_LENGTH characters, and null becomes an empty name. The old name is
    // freed first, so the new name must not point at it.
    const size_t length = name ? strnlen(name, LOG_NAME_LENGTH) : 0;
    log->name = new char[length + 1];
    std::memcpy(log->name, name ? name : "", length);
    log->name[length] = '\0';
}

int get_log_rank(PilotLog* log) { return log->rank; }
void set_log_rank(PilotLog* log, int rank) {
    // Default logs keep their rank.
    if (!log->default_flag) log->rank = rank;
}
int get_log_status(PilotLog* log) { return log ? log->status : 0; }
void set_log_status(PilotLog* log, int status) {
    // Default logs keep their status. A real change stamps status_hour, which return_to_duty
    // counts from.
    if (log->default_flag || status == log->status) return;
    log->status = status;
    log->status_hour = current_hour();
}
// A rank or status set out of range reads as "Unknown".
const char* get_log_status_name(PilotLog* log) { return STATUS_NAMES[status_index(log)]; }
const char* get_log_status_short(PilotLog* log) { return STATUS_SHORT[status_index(log)]; }
const char* get_log_rank_name(PilotLog* log) { return RANK_NAMES[rank_index(log)]; }
const char* get_log_rank_short(PilotLog* log) { return RANK_SHORT[rank_index(log)]; }

const char* format_rank_and_name(PilotLog* log) {
    // A static buffer, so each call overwrites the last result. Example: rank Captain with the
    // name Viper gives "Captain Viper"; an empty name gives just "Captain".
    static char text[LOG_NAME_LENGTH + 32];
    const char* name = get_log_name(log);
    std::snprintf(text, sizeof text, *name ? "%s %s" : "%s", get_log_rank_name(log), name);
    return text;
}

int get_log_medal(PilotLog* log, int medal) { return log->medals[medal]; }
void set_log_medal(PilotLog* log, int medal, int value) { log->medals[medal] = value; }
int get_log_awards(PilotLog* log) { return log->award_bits; }
int is_default_log(PilotLog* log) { return log->default_flag; }
int32_t get_log_status_hour(PilotLog* log) { return log->status_hour; }
void set_log_status_hour(PilotLog* log, int32_t hour) { log->status_hour = hour; }
int get_log_radio_call_sign(PilotLog* log) { return log->radio_call_sign; }
void set_log_radio_call_sign(PilotLog* log, int call_sign) { log->radio_call_sign = call_sign; }
int32_t get_log_total_time(PilotLog* log) { return log->total_time; }
int32_t get_log_combat_time(PilotLog* log) { return log->combat_time; }
int get_log_missions_flown(PilotLog* log) { return log->missions_flown; }
int get_log_successful_missions(PilotLog* log) { return log->successful_missions; }
int get_log_failed_missions(PilotLog* log) { return log->failed_missions; }
int get_log_outstanding_missions(PilotLog* log) { return log->outstanding_missions; }
int get_log_air_kills(PilotLog* log) { return log->air_kills; }
int get_log_ground_kills(PilotLog* log) { return log->ground_kills; }
int get_log_friendly_kills(PilotLog* log) { return log->friendly_kills; }
int get_log_aircraft_lost(PilotLog* log) { return log->aircraft_lost; }
void add_log_total_time(PilotLog* log, int32_t ticks) { log->total_time += ticks; }
void add_log_combat_time(PilotLog* log, int32_t ticks) { log->combat_time += ticks; }
void add_log_missions_flown(PilotLog* log, int count) { log->missions_flown += count; }
void add_log_successful_missions(PilotLog* log, int count) { log->successful_missions += count; }
void add_log_failed_missions(PilotLog* log, int count) { log->failed_missions += count; }
void add_log_outstanding_missions(PilotLog* log, int count) { log->outstanding_missions += count; }
void add_log_air_kills(PilotLog* log, int count) { log->air_kills += count; }
void add_log_ground_kills(PilotLog* log, int count) { log->ground_kills += count; }
void add_log_friendly_kills(PilotLog* log, int count) { log->friendly_kills += count; }
void add_log_aircraft_lost(PilotLog* log, int count) { log->aircraft_lost += count; }

PilotLog* first_pilot_log() { return pilot_logs; }
PilotLog* next_pilot_log(PilotLog* log) { return log ? log->next : nullptr; }

PilotLog* get_pilot_log(int index) {
    // Steps index times from the head; an index past the end gives null. Example: with three logs,
    // index 2 is the last log and index 3 is null.
    PilotLog* log = pilot_logs;
    while (log && index-- > 0) log = log->next;
    return index < 0 || !log ? log : nullptr;
}

void swap_with_next_log(PilotLog* log) {
    PilotLog* next = log ? log->next : nullptr;
    if (!next) return;
    // next is unlinked, then put back just before log; it takes log's place as head when log was
    // first.
    unlink_log(next);
    next->prev = log->prev;
    next->next = log;
    if (log->prev) log->prev->next = next;
    else pilot_logs = next;
    log->prev = next;
}

void log_mission_result(PilotLog* log, int mission, int war_zone, int campaign) {
    // A null log is ignored; a full list is fatal.
    if (log && !add_general_entry(log, mission, war_zone, campaign))
        report_fatal_error("Too many missions to log", SOURCE, __LINE__);
}

void set_log_mission_result(PilotLog* log, int war_zone, int mission, int campaign, int result) {
    // Missions not yet logged are left alone.
    if (LogMissionEntry* entry = find_entry(log, war_zone, campaign, mission)) entry->result = result;
}

int find_log_mission_result(PilotLog* log, int war_zone, int campaign, int mission) {
    const LogMissionEntry* entry = find_entry(log, war_zone, campaign, mission);
    return entry ? entry->result : 0;
}

void set_log_current_campaign(PilotLog* log, int war_zone) { log->current_campaign = war_zone; }
int get_log_current_campaign(PilotLog* log) { return log->current_campaign; }
int get_campaign_level(PilotLog* log) { return current_block(log).level; }
void set_campaign_level(PilotLog* log, int level) { current_block(log).level = level; }
int get_campaign_lives(PilotLog* log) { return current_block(log).lives; }
void set_campaign_lives(PilotLog* log, int lives) { current_block(log).lives = lives; }
int32_t get_campaign_seed(PilotLog* log) { return current_block(log).seed; }
void set_campaign_seed(PilotLog* log, int32_t seed) { current_block(log).seed = seed; }

// Going down stops at 0 and going up has no limit here; update_log_totals treats level 11 as won.
void step_campaign_level(PilotLog* log, int up) {
    int32_t& level = current_block(log).level;
    if (up) ++level;
    else if (level > 0) --level;
}

void lose_campaign_life(PilotLog* log) {
    int32_t& lives = current_block(log).lives;
    if (lives > 0) --lives;
}

void log_campaign_mission(PilotLog* log, int mission) {
    if (!log) return;
    if (!add_general_entry(log, mission, log->current_campaign, 1))
        report_fatal_error("Too many missions to log", SOURCE, __LINE__);
    // add_campaign_entry also adds the general entry, which the call above has already made.
    if (!add_campaign_entry(log, mission))
        report_fatal_error("Too many current campaign missions to log", SOURCE, __LINE__);
}

// Both copies of the result are set: the general entry with campaign 1 and the current block's
// entry.
void set_campaign_mission_result(PilotLog* log, int mission, int result) {
    set_log_mission_result(log, log->current_campaign, mission, 1, result);
    if (LogMissionEntry* entry = find_campaign_entry(log, mission)) entry->result = result;
}

int find_campaign_mission_result(PilotLog* log, int mission) {
    const LogMissionEntry* entry = find_campaign_entry(log, mission);
    return entry ? entry->result : 0;
}

void set_campaign_won(PilotLog* log, int war_zone) {
    if (war_zone >= 1 && war_zone <= LOG_CAMPAIGN_ZONES) log->won[war_zone - 1] = 1;
}

int is_campaign_won(PilotLog* log, int war_zone) {
    return war_zone >= 1 && war_zone <= LOG_CAMPAIGN_ZONES ? log->won[war_zone - 1] : 0;
}

// Clears the current block's missions and settings and leaves the log with no campaign; the won
// flags stay.
void end_campaign(PilotLog* log) {
    LogCampaignBlock& block = current_block(log);
    block.level = DEFAULT_CAMPAIGN_LEVEL;
    block.lives = block.seed = 0;
    free_entries(block.missions, LOG_CAMPAIGN_MISSIONS);
    log->current_campaign = 0;
}

void update_log_totals(PilotLog* log) {
    // Everything here is recounted from the entries, so calling it again gives the same figures;
    // award_bits reports only what this call gave.
    log->award_bits = 0;
    log->successful_missions = count_results(log, LOG_SUCCESSFUL);
    log->failed_missions = count_results(log, LOG_FAILED);
    log->outstanding_missions = count_results(log, LOG_OUTSTANDING);
    log->missions_flown = 0;
    for (LogMissionEntry* entry : log->missions)
        if (entry && entry->war_zone != TRAINING_ZONE && !entry->campaign) ++log->missions_flown;

    // Reaching level 11 in the current campaign marks that campaign won.
    if (log->current_campaign >= 1 && log->current_campaign <= LOG_CAMPAIGN_ZONES &&
        current_block(log).level == WON_CAMPAIGN_LEVEL)
        log->won[log->current_campaign - 1] = 1;
    log->campaigns_won = 0;
    for (int32_t won : log->won) log->campaigns_won += won != 0;

    const int merit = log->successful_missions + log->outstanding_missions;
    const int score = merit + 8 * log->campaigns_won;
    // The steps run in order and at most one applies per call, so the rank rises one step at a
    // time. Example: score 32 with rank 2 gives rank 3 on this call and rank 4 on the next.
    for (const Promotion& step : PROMOTIONS) {
        if (score < step.score || log->rank >= step.rank) continue;
        set_log_rank(log, step.rank);
        log->award_bits |= LOG_AWARD_PROMOTION;
        break;
    }
    const int won = log->campaigns_won;
    // Example: one campaign won with 6 successful and 4 outstanding missions gives merit 10 and
    // score 18, which is enough for medal 0 but not for medal 1.
    award_medal(log, 0, won >= 2 || (won == 1 && merit >= 10));
    award_medal(log, 1, won >= 3 || (won == 2 && merit >= 20));
    award_medal(log, 2, won >= 4 || (won == 3 && merit >= 30));
}

}  // namespace vyr
