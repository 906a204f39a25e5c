// Korea's theatre of the build tree's generated data set, loaded once as a flight loads it, for
// the benchmarks that draw or read it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/3dvisual/world.h"
#include "library/debug/fatal.h"
#include "library/maths/trig.h"
#include "library/os/file.h"
#include "tests/support/paths.h"

namespace vyr::bench {

// True the first time, when the caller goes on to set up what it draws with.
inline bool load_korea() {
    static bool loaded = false;
    if (loaded) return false;
    loaded = true;
    setenv("VYR_DATA", (std::string(VYR_BUILD_DIR) + "/data").c_str(), 0);
    init_debug_text();
    find_read_only_path("vyr.rop");
    init_trig_tables();
    std::snprintf(world_settings.data_directory, WORLD_DIRECTORY_SIZE, "3ddata\\");
    std::snprintf(world_settings.war_zone_directory, WORLD_DIRECTORY_SIZE, "korea.wz\\");
    world_settings.flags = WORLD_LOAD_DATA;
    init_world(&world_settings);
    return true;
}

}  // namespace vyr::bench
