// The flight's quit box as the scripts answer it: quit_flight's lines record what the run shows
// from its Alt+X on and hold the script until a mark; the watcher its runner owns reads each such
// recording as it grows and makes the mark once a frame shows the box. A Y typed before the box is
// up, as a fixed tick lets it be when a frame runs long, is dropped by the box's flush and leaves
// the box waiting for good.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/capture.h"

namespace vyr::e2e {

// Whether a frame shows the flight's quit box: its light rim, the mid-grey band inside it and its
// dark face, each one grey all round and each darker than the one outside it, however dim the
// time of day makes them.
bool quit_box_shown(const Capture& c);

// The mark a script's `n`th quit waits for; what it records until then is the mark's name and
// ".ppm", in the run's directory.
std::string quit_box_mark(int n);

// Watches run directories for the quit recordings and makes each one's mark beside it once a
// frame of it shows the box. The recordings it read go when it is done.
class QuitBoxWatcher {
public:
    explicit QuitBoxWatcher(std::vector<std::filesystem::path> directories);
    ~QuitBoxWatcher();
    QuitBoxWatcher(const QuitBoxWatcher&) = delete;
    QuitBoxWatcher& operator=(const QuitBoxWatcher&) = delete;

    // Stops watching and removes the recordings whose box showed: once the runs have ended, before
    // anyone lists what they left.
    void finish();

private:
    void watch();
    void look_into(const std::filesystem::path& directory);

    std::vector<std::filesystem::path> directories_;
    std::map<std::filesystem::path, Frames> reading_;  // no box in them yet
    std::set<std::filesystem::path> marked_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace vyr::e2e
