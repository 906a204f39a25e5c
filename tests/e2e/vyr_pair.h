// Two to four headless runs of the real program side by side, as linked machines will be: each
// with its own script, player's directory and environment, on the virtual clock and the generated
// data, the quit boxes its script waits for watched (QuitBoxWatcher). Whatever happens (success, a
// failed assertion, a run that never ends, one that never starts) every process, and anything they
// started, is ended and reaped before the runs are gone.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ios>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/quit_box_watcher.h"
#include "tests/support/scratch.h"

namespace vyr::e2e {

// The file in each run's directory that its script's digest lines name ("100 digest digest.txt").
inline constexpr const char* DIGEST_FILE = "digest.txt";

// The lines of a text, without their line feeds.
std::vector<std::string> lines_of(const std::string& text);
// What a file that a run appends to holds past `offset`, up to its last whole line; `offset` moves
// past it.
std::string new_whole_lines(const std::filesystem::path& file, std::streamoff& offset);

// A pair's limit when its test names none: twice what the longest of those tests takes on a quiet
// machine, so that a busy one slows a test without failing it.
inline constexpr std::chrono::seconds PAIR_LIMIT{450};

// What a run waits for before it starts, named for the failure that says it never held.
struct StartCondition {
    std::string name;
    std::function<bool()> holds = {};
    std::chrono::seconds limit = std::chrono::minutes(1);
};

struct PairedRun {
    std::string script;                    // the script's text
    std::vector<std::string> environment = {};  // VAR=value, over the pair's own
    std::vector<std::pair<std::string, std::string>> files = {};  // name and bytes, in its directory before it starts
    // When set, the run starts only once this holds (the runs before it started); when it has not
    // held within its limit, the test fails naming it, and this run and those after never start.
    StartCondition start_when = {};
    // The run's link is lost on purpose from the start (a cable cut before the link, a partner whose
    // script leaves the link first): its stderr may tell of the loss. Left unset (and until the
    // pair's expect_lost_links), a lost link told there while every other run runs on ends the
    // pair's runs at once and fails the test with the lines; once another has ended, it is that
    // run's leaving.
    bool expects_lost_link = false;
};

struct PairedResult {
    int exit_code = -1;           // -1 when it did not exit by itself
    bool ended_at_limit = false;  // still running when the limit came, so ended
    // Standard output and standard error together, and a last line saying how the run ended
    // when it did not exit by itself (a signal, or the limit); only that line when it never started.
    std::string output;
    std::vector<std::filesystem::path> captures;  // the PPM files it wrote, by name
    std::vector<std::string> digest_lines;
};

template <size_t N>
class VyrRuns {
public:
    // Starts them in order, in `directory`/`name`/a, b, c ...
    VyrRuns(const ScratchDirectory& directory, const std::string& name, const std::array<PairedRun, N>& runs);
    // Ends them; when wait() did not, fails the test naming each run whose output told of a link
    // lost unasked.
    ~VyrRuns();
    VyrRuns(const VyrRuns&) = delete;
    VyrRuns& operator=(const VyrRuns&) = delete;

    // Waits until all have ended or the limit has passed, ends any still running, and reads what
    // each left. The test names a limit of at least twice what its runs take on a quiet machine in
    // the plain build, which a sanitized build stretches (stretched_for_build); it only ends a pair
    // that hangs, and fails the test naming each run still going, with its last capture and the
    // marks it stood between. A run that tells of a link lost unasked (see PairedRun) while every
    // other runs on has had every run ended the moment it told, and fails the test with its lines.
    std::array<PairedResult, N> wait(std::chrono::seconds limit = PAIR_LIMIT);

    // From now on the test loses the runs' links on purpose: it cuts the cable, drops the call, kills
    // or holds up a run. A link lost before is still unasked.
    void expect_lost_links() { losing_links_ = true; }

    // The process ids, which are also the ids of their process groups; -1 for a run not started.
    std::array<pid_t, N> ids() const { return ids_; }
    const std::filesystem::path& home(int run) const { return homes_[run]; }

private:
    void end_all();
    void watch_for_lost_links();
    bool read_lost_links();
    void stop_watching();
    void finish_watching();

    std::array<pid_t, N> ids_;
    std::array<int, N> statuses_;
    std::array<std::filesystem::path, N> homes_;
    QuitBoxWatcher quit_boxes_;
    std::array<std::string, N> scripts_;
    std::array<bool, N> expects_lost_link_;
    std::string not_started_;  // the condition that never held, when one did not
    bool lost_links_told_ = false;
    std::atomic<bool> losing_links_{false};
    // The watcher's: how far it read each run's output, and the lines that told of a link lost
    // unasked; read by others only once it stopped.
    std::array<std::streamoff, N> read_{};
    struct Told {
        size_t run;
        std::string line;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Told> told_;  // lost links told while every other run ran on, not yet judged
    std::string lost_unasked_;
    // Set by the watcher once it ended the runs on a link lost unasked; it never reaps them.
    std::atomic<bool> ended_on_lost_link_{false};
    std::atomic<bool> stop_watching_{false};
    std::thread watcher_;
};

using VyrPair = VyrRuns<2>;
using VyrTrio = VyrRuns<3>;

// The runs, each told that the test loses its link on purpose.
template <size_t N>
std::array<PairedRun, N> expecting_lost_links(std::array<PairedRun, N> runs) {
    for (PairedRun& run : runs) run.expects_lost_link = true;
    return runs;
}

// True while any process of the group still exists (zombies included).
bool process_group_alive(pid_t group);

// Whether a run's process has ended, left for its pair to reap.
bool run_has_ended(pid_t id);

// True while a pair of this process has ended its runs on a link lost unasked: no mark of theirs is
// still to come, and a wait for one (await_mark) is over.
bool runs_ended_on_lost_link();

}  // namespace vyr::e2e
