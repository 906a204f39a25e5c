// The layers of the tree, checked on every include by the file it reaches, in quotes or angle
// brackets, through ".." or not: platform/ knows nothing of the program above it, library/
// nothing of the game, and SDL and POSIX stay behind the platform stand-ins. Inside the library
// and the game every folder stands on a floor, in an order within it; what reaches a higher
// floor or a later folder of its own today is listed in back_edges.txt, a list that may only
// shrink.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/paths.h"

namespace vyr {
namespace {

namespace fs = std::filesystem;

// The folders a folder of the program may include from.
const std::map<std::string, std::set<std::string>> PROGRAM_LAYERS = {
    {"platform", {"platform"}},
    {"library", {"platform", "library"}},
    {"source", {"platform", "library", "source"}},
    {"tools", {"platform", "library", "tools"}},  // the data writer shares the library's tables
    {"bench", {"platform", "library", "source", "tests/support"}},  // the tests' paths and worlds
};

// The first folder of a path, or of tests/ the first two ("tests/library").
std::string layer_of(const std::string& path) {
    size_t slash = path.find('/');
    if (slash == std::string::npos) return "";
    std::string top = path.substr(0, slash);
    if (top != "tests") return top;
    size_t next = path.find('/', slash + 1);
    return next == std::string::npos ? "" : path.substr(0, next);
}

bool may_include(const std::string& layer, const std::string& target) {
    if (target.empty()) return true;  // beside the including file
    if (layer == target) return true;
    if (layer.rfind("tests/", 0) == 0) {
        std::string tested = layer.substr(6);
        auto program = PROGRAM_LAYERS.find(tested);
        if (program == PROGRAM_LAYERS.end()) return true;  // e2e, support and this check see everything
        // Tests use the data writer's headers to know what the sample data hold.
        if (target == "tools" || target == "tests/support") return true;
        std::string below = target.rfind("tests/", 0) == 0 ? target.substr(6) : target;
        return program->second.count(below) != 0;
    }
    auto program = PROGRAM_LAYERS.find(layer);
    return program == PROGRAM_LAYERS.end() || program->second.count(target) != 0;
}

// The folders at the top of the tree; an include naming one of them is the tree's, in quotes or
// in angle brackets.
const std::set<std::string> TREE_TOPS = {"platform", "library", "source", "tools", "bench", "fuzz", "tests"};

// The file an include names, as a path from the top of the tree with every "." and ".." resolved:
// a name without a folder, or one starting "./" or "../", is taken from the including file's
// folder, any other from the top. Empty for a system header; starting ".." for a path that leaves
// the tree.
std::string included_path(const std::string& file, const std::string& name, bool system) {
    if (system && !TREE_TOPS.count(name.substr(0, name.find('/')))) return "";
    fs::path path(name);
    bool beside = name.find('/') == std::string::npos || name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0;
    if (beside) path = fs::path(file).parent_path() / path;
    return path.lexically_normal().generic_string();
}

bool is_sdl_header(const std::string& name) { return name.rfind("SDL", 0) == 0; }

bool is_posix_header(const std::string& name) {
    static const std::set<std::string> headers = {
        "unistd.h", "pthread.h", "fcntl.h", "dirent.h", "termios.h", "poll.h",   "semaphore.h",
        "dlfcn.h",  "spawn.h",   "sched.h", "pwd.h",    "grp.h",     "glob.h",   "netdb.h",
        "ifaddrs.h", "syslog.h", "strings.h", "libgen.h"};
    for (const char* folder : {"sys/", "netinet/", "arpa/", "net/"})
        if (name.rfind(folder, 0) == 0) return true;
    return headers.count(name) != 0;
}

// Why `file` (a path from the top of the tree) may not include `name`; empty when it may.
// `system` is an include in angle brackets.
std::string include_fault(const std::string& file, const std::string& name, bool system) {
    std::string layer = layer_of(file);
    std::string path = included_path(file, name, system);
    if (path.empty()) {
        bool platform_side = layer == "platform" || layer == "tests/platform";
        if (is_sdl_header(name) && !platform_side) return "SDL outside platform/";
        // Tests may drive processes and resource limits themselves, and the benchmarks load the
        // outside renderer they measure the accelerator against.
        bool beside_program = layer.rfind("tests/", 0) == 0 || layer == "bench";
        if (is_posix_header(name) && layer != "platform" && !beside_program)
            return "POSIX outside platform/";
        return "";
    }
    if (path.rfind("..", 0) == 0) return "leaves the tree";
    std::string target = layer_of(path);
    return may_include(layer, target) ? "" : "reaches " + target + "/ from " + layer + "/";
}

// The name an `#include` line names and whether it is in angle brackets; false for other lines.
bool parse_include(const std::string& line, std::string& name, bool& system) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return false;
    char close = line[i] == '<' ? '>' : '"';
    size_t end = line.find(close, i + 1);
    if (end == std::string::npos) return false;
    name = line.substr(i + 1, end - i - 1);
    system = close == '>';
    return true;
}

// Called with each include: the including file (a path from the top of the tree), its line
// number, the line, the name and whether it is in angle brackets.
using IncludeVisitor = std::function<void(const std::string&, int, const std::string&, const std::string&, bool)>;

// Calls `visit` with each include of `file`, whose text is `text`.
void for_each_include_in(const std::string& file, std::istream& text, const IncludeVisitor& visit) {
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::string name;
        bool system = false;
        if (parse_include(line, name, system)) visit(file, number, line, name, system);
    }
}

// Calls `visit` with each include of the tree's code.
void for_each_include(const fs::path& root, const IncludeVisitor& visit) {
    for (const char* top : {"platform", "library", "source", "tools", "bench", "tests"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp" && extension != ".inc") continue;
            std::ifstream in(entry.path());
            for_each_include_in(fs::relative(entry.path(), root).generic_string(), in, visit);
        }
    }
}

// Adds each include that breaks its layer to `faults`, as "file:line: include (why)".
IncludeVisitor collect_layering_faults(std::vector<std::string>& faults) {
    return [&faults](const std::string& file, int number, const std::string& line, const std::string& name, bool system) {
        std::string why = include_fault(file, name, system);
        if (!why.empty()) faults.push_back(file + ":" + std::to_string(number) + ": " + line + " (" + why + ")");
    };
}

// The floors inside the library and the game, lowest first, and the folders of each floor in the
// same order: a folder includes from the floors below its own and from the folders before it on
// its floor. "source" is the files of source/ itself.
const std::vector<std::vector<std::string>> FLOORS[] = {
    {
        {"library/debug", "library/system", "library/os", "library/maths"},
        {"library/config", "library/gfxinit", "library/graphics", "library/sound", "library/network"},
        {"library/ui", "library/3dvisual", "library/animplay"},
    },
    {
        {"source/base", "source/gameplay", "source/models", "source/sound"},
        {"source/weapons", "source/drone", "source/radar", "source/warmodel"},
        {"source/mission"},  // the mission model reads drones, tasks, waypoints and stores
        {"source/avionics"},
        {"source"},  // the flight thread, the frame loop, start-up and controls
        {"source/menus", "source/sknet"},
    },
};

// Each folder's place among all folders of its layer, lowest first.
const std::map<std::string, int>& ranks() {
    static const std::map<std::string, int> all = [] {
        std::map<std::string, int> map;
        for (const auto& layer : FLOORS) {
            int rank = 0;
            for (const auto& floor : layer)
                for (const std::string& folder : floor) map[folder] = rank++;
        }
        return map;
    }();
    return all;
}

// The network game's headers the flight sends and receives through, and the trace of its drops
// that the digests write, open to every floor.
const std::set<std::string> OPEN_FROM_BELOW = {
    "source/sknet/kill_reports.h",   "source/sknet/link.h",           "source/sknet/net_players.h",
    "source/sknet/game_rules.h",     "source/sknet/drop_trace.h",
    "source/sknet/frame_exchange.h", "source/sknet/client_server.h",  "source/sknet/setup_exchange.h",
    "source/sknet/net_flight.h",
};

// The folders of the flight, which never read the menus, even as a listed back-edge.
const std::set<std::string> FLIGHT_FOLDERS = {"source/models", "source/gameplay", "source/drone",
                                              "source/warmodel", "source/weapons", "source/radar",
                                              "source/avionics", "source/sound"};

// The floor's folder of a path from the top of the tree: "source/menus" for
// source/menus/missions/catalogue.h, "source" for a file in source/ itself; empty for none.
std::string floor_folder(const std::string& path) {
    size_t slash = path.find('/');
    if (slash == std::string::npos) return "";
    size_t next = path.find('/', slash + 1);
    std::string top = path.substr(0, slash);
    std::string folder = next == std::string::npos ? top : path.substr(0, next);
    return ranks().count(folder) ? folder : "";
}

enum class Reach { FLOOR, BACK_EDGE, NEVER };

// Whether `file` including `path` (both from the top of the tree) keeps to the floors, is a
// back-edge, or may never be.
Reach floor_reach(const std::string& file, const std::string& path) {
    std::string from = floor_folder(file), to = floor_folder(path);
    if (from.empty() || to.empty() || OPEN_FROM_BELOW.count(path)) return Reach::FLOOR;
    if (from.substr(0, from.find('/')) != to.substr(0, to.find('/'))) return Reach::FLOOR;  // the layers judge
    if (FLIGHT_FOLDERS.count(from) && to == "source/menus") return Reach::NEVER;
    return ranks().at(to) > ranks().at(from) ? Reach::BACK_EDGE : Reach::FLOOR;
}

TEST(Layering, EachIncludeIsJudgedByTheLayerOfItsFile) {
    const struct {
        const char* file;
        const char* name;
        bool system;
        bool allowed;
    } cases[] = {
        {"platform/window/sdl.cpp", "platform/window/window.h", false, true},
        {"platform/window/sdl.cpp", "SDL.h", true, true},
        {"platform/window/window.cpp", "library/system/key.h", false, false},
        {"platform/accel/spans.cpp", "source/frame_loop.h", false, false},
        {"platform/audio/mixer.cpp", "tools/vyrgen/iff.h", false, false},
        {"platform/serial/termios.cpp", "termios.h", true, true},
        {"library/system/key.cpp", "platform/timer/timer.h", false, true},
        {"library/3dvisual/world.h", "source/drone/drone.h", false, false},
        {"library/sound/samples.cpp", "tools/vyrgen/sounds.h", false, false},
        {"library/system/thread.cpp", "pthread.h", true, false},
        {"library/system/thread.cpp", "semaphore", true, true},
        {"source/hotkeys.cpp", "SDL.h", true, false},
        {"source/hotkeys.cpp", "sys/time.h", true, false},
        {"source/hotkeys.cpp", "library/system/key.h", false, true},
        {"source/hotkeys.cpp", "tools/vyrgen/iff.h", false, false},
        {"tools/vyrgen/sounds.cpp", "library/sound/samples.h", false, true},
        {"tools/vyrgen/sounds.cpp", "source/startup.h", false, false},
        {"platform/accel/spans.cpp", "span_kernel.inc", false, true},
        {"tests/platform/accel/draw_test.cpp", "library/graphics/poly.h", false, false},
        {"tests/platform/window/sdl_keys_test.cpp", "SDL.h", true, true},
        {"tests/library/system/winmain_test.cpp", "tests/platform/window/stub_window.h", false, true},
        {"tests/library/ui/screens_test.cpp", "source/startup.h", false, false},
        {"tests/library/ui/screens_test.cpp", "tests/source/fixture.h", false, false},
        {"tests/library/ui/screens_test.cpp", "tools/vyrgen/test_screen.h", false, true},
        {"tests/library/ui/screens_test.cpp", "unistd.h", true, true},
        {"tests/library/ui/screens_test.cpp", "SDL.h", true, false},
        {"tests/source/hotkeys_test.cpp", "tests/support/world.h", false, true},
        {"tests/e2e/run_vyr.cpp", "source/startup.h", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(include_fault(c.file, c.name, c.system).empty(), c.allowed) << c.file << " includes " << c.name;
}

// An include is judged by the file it reaches, however it is spelled: in angle brackets, through
// "..", or beside the including file.
TEST(Layering, AnIncludeIsJudgedByTheFileItReachesHoweverItIsSpelled) {
    const struct {
        const char* file;
        const char* text;
        bool allowed;
    } cases[] = {
        {"library/3dvisual/world.h", "#include <source/drone/drone.h>", false},
        {"platform/window/window.cpp", "#include <library/system/key.h>", false},
        {"library/3dvisual/world.h", "#include \"library/3dvisual/../../source/drone/drone.h\"", false},
        {"library/3dvisual/world.h", "#include \"../../source/drone/drone.h\"", false},
        {"platform/window/window.cpp", "#include \"./../../library/system/key.h\"", false},
        {"source/hotkeys.cpp", "#include \"../../usr/include/stdio.h\"", false},
        {"library/3dvisual/world.h", "#include <library/maths/units.h>", true},
        {"library/3dvisual/world.h", "#include \"../maths/units.h\"", true},
        {"library/3dvisual/world.h", "#include \"view.h\"", true},
        {"library/3dvisual/world.h", "#include <vector>", true},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        std::vector<std::string> faults;
        for_each_include_in(c.file, text, collect_layering_faults(faults));
        EXPECT_EQ(faults.empty(), c.allowed) << c.file << ": " << c.text;
    }
}

TEST(Layering, TheTreeKeepsItsLayers) {
    std::vector<std::string> faults;
    for_each_include(VYR_SOURCE_DIR, collect_layering_faults(faults));
    std::string list;
    for (const std::string& fault : faults) list += fault + "\n";
    EXPECT_TRUE(faults.empty()) << list;
}

TEST(Floors, EachIncludeIsJudgedByTheFloorsOfBothFolders) {
    const struct {
        const char* file;
        const char* name;
        Reach reach;
    } cases[] = {
        {"source/mission/mission_data.cpp", "source/drone/task.h", Reach::FLOOR},
        {"source/drone/soldier_body.cpp", "source/mission/goals.h", Reach::BACK_EDGE},
        {"source/drone/drone.cpp", "source/weapons/stores.h", Reach::FLOOR},  // one floor, the heavier way
        {"source/weapons/stores.cpp", "source/drone/drone.h", Reach::BACK_EDGE},
        {"source/drone/drone.cpp", "source/avionics/views.h", Reach::BACK_EDGE},
        {"source/menus/missions/catalogue.cpp", "source/mission/mission.h", Reach::FLOOR},
        {"source/flight.cpp", "source/menus/front_end.h", Reach::BACK_EDGE},
        {"source/weapons/damage.cpp", "source/menus/top_ten.h", Reach::NEVER},
        {"source/sound/triggers.cpp", "source/menus/logs/pilot_log.h", Reach::NEVER},
        {"source/avionics/mfd.cpp", "source/sknet/kill_reports.h", Reach::FLOOR},
        {"source/avionics/mfd.cpp", "source/sknet/network_screen.h", Reach::BACK_EDGE},
        {"source/sknet/modem.cpp", "source/menus/screens.h", Reach::FLOOR},
        {"source/menus/front_end.cpp", "source/sknet/network_screen.h", Reach::BACK_EDGE},
        {"source/base/skill.cpp", "source/frame_loop.h", Reach::BACK_EDGE},
        {"library/graphics/spans.cpp", "library/3dvisual/view.h", Reach::BACK_EDGE},
        {"library/3dvisual/sky.cpp", "library/graphics/poly.h", Reach::FLOOR},
        {"library/ui/object.cpp", "library/3dvisual/view.h", Reach::BACK_EDGE},
        {"library/3dvisual/view.cpp", "library/ui/object.h", Reach::FLOOR},
        {"library/system/thread.cpp", "library/graphics/plot.h", Reach::BACK_EDGE},
        {"library/maths/trig.cpp", "library/os/file.h", Reach::FLOOR},
        {"library/debug/fatal.cpp", "library/system/timer.h", Reach::BACK_EDGE},
        {"library/system/timer.cpp", "library/debug/fatal.h", Reach::FLOOR},
        {"source/hotkeys.cpp", "library/3dvisual/view.h", Reach::FLOOR},
        {"tests/source/drone/drone_test.cpp", "source/menus/front_end.h", Reach::FLOOR},
    };
    for (const auto& c : cases) EXPECT_EQ(floor_reach(c.file, c.name), c.reach) << c.file << " includes " << c.name;
}

// Flight code reading the menus, and the back-edges: each edge as back_edges.txt lists it ("file
// path", the path resolved) with where it is ("file:line name").
struct FloorBreaks {
    std::string never;
    std::map<std::string, std::string> back_edges;
};

IncludeVisitor collect_floor_breaks(FloorBreaks& breaks) {
    return [&breaks](const std::string& file, int number, const std::string&, const std::string& name, bool system) {
        std::string path = included_path(file, name, system);
        if (path.empty()) return;
        Reach reach = floor_reach(file, path);
        std::string at = file + ":" + std::to_string(number) + " " + name + "\n";
        if (reach == Reach::NEVER) breaks.never += at;
        if (reach == Reach::BACK_EDGE) breaks.back_edges.emplace(file + " " + path, at);
    };
}

// The floors judge the folder an include reaches, however it is spelled, and a back-edge is
// known by its resolved path, as the list names it.
TEST(Floors, AnIncludeIsJudgedByTheFolderItReachesHoweverItIsSpelled) {
    const struct {
        const char* file;
        const char* text;
        Reach reach;
    } cases[] = {
        {"source/weapons/damage.cpp", "#include \"../menus/top_ten.h\"", Reach::NEVER},
        {"source/weapons/damage.cpp", "#include \"source/weapons/../menus/top_ten.h\"", Reach::NEVER},
        {"source/weapons/damage.cpp", "#include <source/menus/top_ten.h>", Reach::NEVER},
        {"source/drone/drone.cpp", "#include \"source/drone/../avionics/views.h\"", Reach::BACK_EDGE},
        {"source/drone/drone.cpp", "#include <source/avionics/views.h>", Reach::BACK_EDGE},
        {"library/system/thread.cpp", "#include \"../graphics/plot.h\"", Reach::BACK_EDGE},
        {"source/avionics/mfd.cpp", "#include \"../sknet/kill_reports.h\"", Reach::FLOOR},
        {"source/drone/drone.cpp", "#include \"../weapons/stores.h\"", Reach::FLOOR},
        {"source/drone/drone.cpp", "#include \"drone_types.h\"", Reach::FLOOR},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        FloorBreaks breaks;
        for_each_include_in(c.file, text, collect_floor_breaks(breaks));
        const Reach reach = !breaks.never.empty() ? Reach::NEVER : !breaks.back_edges.empty() ? Reach::BACK_EDGE : Reach::FLOOR;
        EXPECT_EQ(reach, c.reach) << c.file << ": " << c.text;
        for (const auto& [edge, at] : breaks.back_edges)
            EXPECT_EQ(edge.find(".."), std::string::npos) << edge;
    }
}

TEST(Floors, EveryFolderOfTheLibraryAndTheGameStandsOnAFloor) {
    const fs::path root = VYR_SOURCE_DIR;
    std::string homeless;
    for (const char* layer : {"library", "source"})
        for (const auto& entry : fs::directory_iterator(root / layer))
            if (entry.is_directory() && !ranks().count(std::string(layer) + "/" + entry.path().filename().string()))
                homeless += entry.path().filename().string() + " ";
    EXPECT_TRUE(homeless.empty()) << "folders on no floor: " << homeless;
}

// "file include" lines; blank lines and lines starting with '#' say nothing.
std::set<std::string> read_back_edge_list(const fs::path& path) {
    std::set<std::string> edges;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') edges.insert(line);
    return edges;
}

TEST(Floors, EveryBackEdgeIsListedAndEveryListedOneStillExists) {
    const fs::path root = VYR_SOURCE_DIR;
    const std::set<std::string> listed = read_back_edge_list(root / "tests/layout/back_edges.txt");
    ASSERT_FALSE(listed.empty()) << "tests/layout/back_edges.txt is missing";
    FloorBreaks found;
    for_each_include(root, collect_floor_breaks(found));
    std::string unlisted, stale;
    for (const auto& [edge, at] : found.back_edges)
        if (!listed.count(edge)) unlisted += at;
    for (const std::string& edge : listed)
        if (!found.back_edges.count(edge)) stale += edge + "\n";
    EXPECT_TRUE(found.never.empty()) << "flight code reads the menus:\n" << found.never;
    EXPECT_TRUE(unlisted.empty()) << "new back-edges (include from a lower floor instead):\n" << unlisted;
    EXPECT_TRUE(stale.empty()) << "listed back-edges that are gone (delete their lines):\n" << stale;
}

}  // namespace
}  // namespace vyr
