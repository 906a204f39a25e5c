#include "vyr_pair.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/window/script.h"
#include "run_vyr.h"
#include "tests/support/paths.h"
#include "tests/support/quit_signals.h"

extern char** environ;

namespace vyr::e2e {

namespace {

// The environment a run starts with: the test's own, then the pair's, then the run's.
std::vector<std::string> run_environment(const std::filesystem::path& home, const std::filesystem::path& data,
                                         const PairedRun& run) {
    std::vector<std::string> words;
    for (char** variable = environ; *variable; ++variable) words.emplace_back(*variable);
    words.insert(words.end(), {"VYR_VIDEO=headless", "VYR_AUDIO=off", "VYR_CLOCK=virtual", "VYR_DATA=" + data.string(),
                               "VYR_HOME=" + home.string(), "VYR_SCRIPT=" + (home / "script.txt").string()});
    words.insert(words.end(), run.environment.begin(), run.environment.end());
    // The last word for a name wins, as the shell's env does.
    std::vector<std::string> unique;
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        const std::string name = word->substr(0, word->find('='));
        if (std::none_of(unique.begin(), unique.end(), [&](const std::string& u) { return u.substr(0, u.find('=')) == name; }))
            unique.push_back(*word);
    }
    return unique;
}

pid_t start(const std::filesystem::path& home, const std::vector<std::string>& environment) {
    const std::string program = std::string(VYR_BUILD_DIR) + "/vyr";
    const std::string output = (home / "output.txt").string();
    std::vector<char*> envp;
    for (const std::string& word : environment) envp.push_back(const_cast<char*>(word.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const pid_t parent = getpid();
    const pid_t id = fork();
    if (id != 0) {
        if (id > 0) setpgid(id, id);  // as the child does, whichever runs first
        return id;
    }
    // The child: only async-signal-safe calls until exec.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // the test process dying takes the run with it
    default_quit_signals();
    // A crash leaves a core in the run's directory, which a failed test keeps.
    const rlimit core{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_CORE, &core);
    if (getppid() != parent) _exit(127);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(home.c_str()) != 0) _exit(127);
    dup2(out, 1);
    dup2(out, 2);
    execve(argv[0], argv, envp.data());
    _exit(127);
}

// Where a run that never ended stood, by the files its script's lines leave: its last capture, the
// last mark it wrote, and the first mark it waits for that never came (where it may be held).
std::string where_it_stood(const std::string& script, const std::filesystem::path& home) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    if (!platform::parse_script(script, events, error)) return "its script unread: " + error;
    std::string capture = "none", written = "none", missing;
    for (const platform::ScriptEvent& event : events) {
        std::error_code ignored;
        const bool there = std::filesystem::exists(home / event.path, ignored);
        if ((event.kind == platform::ScriptEvent::CAPTURE || event.kind == platform::ScriptEvent::RECORD) && there)
            capture = event.path;
        else if (event.kind == platform::ScriptEvent::TOUCH && there)
            written = event.path;
        else if (event.kind == platform::ScriptEvent::WAIT && !there && missing.empty())
            missing = event.path;
    }
    return "last capture " + capture + ", last mark written " + written + ", " +
           (missing.empty() ? "every mark it waits for came" : "never came: the mark " + missing);
}

// How a run ended, when not by exiting: a line for its output, which every failed check prints.
std::string how_it_ended(const PairedResult& result, int status, const std::filesystem::path& home,
                         const std::string& stood) {
    if (result.ended_at_limit) return "[still running at the limit: ended; " + stood + "]\n";
    if (!WIFSIGNALED(status)) return "";
    std::string line = "[ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WCOREDUMP(status)) line += "; its core is in " + home.string();
    return line + "]\n";
}

// A line the program writes on stderr when a link is given up after a real-time time-out (or its
// carrier goes), or a silent player is dropped.
bool tells_lost_link(const std::string& line) {
    return line.starts_with("vyr: ") && (line.find("Data link lost") != std::string::npos || line.ends_with(" LEFT"));
}

// Pairs alive whose watcher ended their runs on a link lost unasked.
std::atomic<int> pairs_ended_on_lost_link{0};

// Polls the condition until it holds or its limit has passed.
bool holds_within(const StartCondition& condition) {
    const auto limit = std::chrono::steady_clock::now() + condition.limit;
    while (!condition.holds()) {
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The runs' directories: `directory`/`name`/a, b, c ...
template <size_t N>
std::array<std::filesystem::path, N> run_homes(const ScratchDirectory& directory, const std::string& name) {
    std::array<std::filesystem::path, N> homes;
    for (size_t i = 0; i < N; ++i) homes[i] = directory / name / std::string(1, char('a' + i));
    return homes;
}

}  // namespace

bool process_group_alive(pid_t group) { return kill(-group, 0) == 0 || errno == EPERM; }

bool runs_ended_on_lost_link() { return pairs_ended_on_lost_link > 0; }

// Only end_all reaps, so that the watcher's ids stay its runs' while it may end them.
bool run_has_ended(pid_t id) {
    siginfo_t info = {};
    return waitid(P_PID, id_t(id), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == id;
}

template <size_t N>
VyrRuns<N>::VyrRuns(const ScratchDirectory& directory, const std::string& name, const std::array<PairedRun, N>& runs)
    : homes_(run_homes<N>(directory, name)), quit_boxes_(std::vector<std::filesystem::path>(homes_.begin(), homes_.end())) {
    ids_.fill(-1);
    statuses_.fill(-1);
    const std::filesystem::path data = data_without_movies(directory);
    for (size_t i = 0; i < N; ++i) {
        std::filesystem::create_directories(homes_[i]);
        scripts_[i] = runs[i].script;
        expects_lost_link_[i] = runs[i].expects_lost_link;
        write_bytes(homes_[i] / "script.txt", runs[i].script);
        for (const auto& [file, bytes] : runs[i].files) write_bytes(homes_[i] / file, bytes);
    }
    for (size_t i = 0; i < N; ++i) {
        const StartCondition& condition = runs[i].start_when;
        if (condition.holds && !holds_within(condition)) {
            // Starting it anyway would turn the missed condition into another fault further on.
            not_started_ = condition.name;
            ADD_FAILURE() << "run " << homes_[i].filename().string() << " not started: \"" << condition.name
                          << "\" did not hold within " << condition.limit.count() << " s";
            end_all();
            return;
        }
        ids_[i] = start(homes_[i], run_environment(homes_[i], data, runs[i]));
    }
    watcher_ = std::thread([this] { watch_for_lost_links(); });
}

template <size_t N>
VyrRuns<N>::~VyrRuns() {
    if (!lost_links_told_) finish_watching();
    end_all();
    if (ended_on_lost_link_) --pairs_ended_on_lost_link;
}

// A link lost unasked while its partner runs on is a run too slow to answer in time (a starved
// machine) or a fault in the game: the runs will never make the marks the test and the other runs
// wait for, and the check that would fail is some later one. Every run is ended the moment one
// tells of it, every wait learns of it at once, and the failure says why.
template <size_t N>
void VyrRuns<N>::watch_for_lost_links() {
    while (!stop_watching_) {
        if (read_lost_links()) {
            // Only end_all reaps, once this thread is done, so each id is still its run's.
            for (pid_t id : ids_)
                if (id > 0) kill(-id, SIGKILL);
            ended_on_lost_link_ = true;
            ++pairs_ended_on_lost_link;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Reads the runs' new whole lines; true once one told of a link lost unasked (kept in
// lost_unasked_). A loss told once another run has ended is that run's leaving. A partner's leaving
// (its Ctrl+Q, its hang-up) can reach this run while its own process is still on its way out, so a
// loss told while every other run runs on is judged a few seconds later, or when the watching ends.
template <size_t N>
bool VyrRuns<N>::read_lost_links() {
    constexpr auto LEAVING = std::chrono::seconds(5);
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < N; ++i) {
        if (ids_[i] <= 0 || expects_lost_link_[i]) continue;
        for (const std::string& line : lines_of(new_whole_lines(homes_[i] / "output.txt", read_[i])))
            if (tells_lost_link(line) && !losing_links_) told_.push_back({i, line, now});
    }
    std::erase_if(told_, [&](const Told& told) {
        bool partner_left = false;
        for (size_t j = 0; j < N; ++j) partner_left = partner_left || (j != told.run && ids_[j] > 0 && run_has_ended(ids_[j]));
        if (partner_left) return true;
        if (now - told.at < LEAVING && !stop_watching_) return false;
        lost_unasked_ += "run " + homes_[told.run].filename().string() + ": " + told.line + "\n";
        return true;
    });
    return !lost_unasked_.empty();
}

template <size_t N>
void VyrRuns<N>::stop_watching() {
    stop_watching_ = true;
    if (watcher_.joinable()) watcher_.join();
}

// The watcher stopped, its last lines read, before any run is reaped; fails the test naming what
// told of a link lost unasked.
template <size_t N>
void VyrRuns<N>::finish_watching() {
    stop_watching();
    lost_links_told_ = true;
    if (!read_lost_links()) return;
    ADD_FAILURE() << "a link was lost that the test did not lose: the machine too busy for a run to answer in "
                     "time, or a fault in the game"
                  << (ended_on_lost_link_ ? "; every run was ended as soon as it told" : "") << ":\n"
                  << lost_unasked_;
}

template <size_t N>
void VyrRuns<N>::end_all() {
    for (size_t i = 0; i < N; ++i) {
        if (ids_[i] <= 0) continue;
        kill(-ids_[i], SIGKILL);
        if (statuses_[i] == -1) waitpid(ids_[i], &statuses_[i], 0);
    }
}

template <size_t N>
std::array<PairedResult, N> VyrRuns<N>::wait(std::chrono::seconds limit) {
    limit = stretched_for_build(limit);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::array<bool, N> done;
    for (size_t i = 0; i < N; ++i) done[i] = ids_[i] <= 0 || statuses_[i] != -1;
    const auto all_done = [&] { return std::all_of(done.begin(), done.end(), [](bool d) { return d; }); };
    while (!all_done() && std::chrono::steady_clock::now() < deadline) {
        for (size_t i = 0; i < N; ++i)
            if (!done[i]) done[i] = run_has_ended(ids_[i]);
        if (!all_done()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::array<PairedResult, N> results;
    for (size_t i = 0; i < N; ++i) results[i].ended_at_limit = !done[i];
    finish_watching();
    end_all();
    quit_boxes_.finish();
    for (size_t i = 0; i < N; ++i) {
        PairedResult& result = results[i];
        const int status = statuses_[i];
        if (ids_[i] <= 0) {
            result.output = "[not started: \"" + not_started_ + "\" never held]\n";
            continue;
        }
        result.exit_code = !result.ended_at_limit && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const std::string stood = result.ended_at_limit ? where_it_stood(scripts_[i], homes_[i]) : "";
        if (result.ended_at_limit)
            ADD_FAILURE() << "run " << homes_[i].filename().string() << " did not end within " << limit.count()
                          << " s: " << stood;
        result.output = read_bytes(homes_[i] / "output.txt") + how_it_ended(result, status, homes_[i], stood);
        result.digest_lines = lines_of(read_bytes(homes_[i] / DIGEST_FILE));
        for (const auto& entry : std::filesystem::directory_iterator(homes_[i]))
            if (entry.path().extension() == ".ppm") result.captures.push_back(entry.path().filename());
        std::sort(result.captures.begin(), result.captures.end());
    }
    return results;
}

template class VyrRuns<2>;
template class VyrRuns<3>;
template class VyrRuns<4>;

std::string new_whole_lines(const std::filesystem::path& file, std::streamoff& offset) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(offset);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(text.rfind('\n') + 1);  // npos + 1 is 0: no whole line yet
    offset += std::streamoff(text.size());
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace vyr::e2e
