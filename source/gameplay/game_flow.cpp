/*
 * Holds the current game flow and war zone, and switches theatres. set_war_zone points the world
 * at the zone's directory and reloads the world data and terrain textures. It then rebuilds the
 * airfield beacons and the terrain's maximum height.
 */
#include "source/gameplay/game_flow.h"

#include <cstdio>
#include <iterator>

#include "library/3dvisual/map_terrain.h"
#include "library/3dvisual/plan_map.h"
#include "library/3dvisual/terrain.h"
#include "library/3dvisual/world.h"
#include "library/config/prefs.h"
#include "library/graphics/mouse.h"
#include "library/graphics/palette.h"
#include "source/gameplay/airfields.h"

namespace vyr {

namespace {

// Zone n loads entry n - 1, and the number of entries sets the top of set_war_zone's valid range.
const char* const THEATRE_DIRECTORIES[] = {"israel.wz", "korea.wz", "cyprus.wz", "afghan.wz", "nevada.wz"};
constexpr int FALLBACK_WAR_ZONE = WAR_ZONE_CYPRUS;
constexpr int MAP_MENU_BACKGROUND = 99;

int32_t game_flow = FLOW_NONE;
int32_t war_zone = 0;

}  // namespace

int get_game_flow() { return game_flow; }
void set_game_flow(int flow) { game_flow = flow; }

int get_war_zone() { return war_zone; }

void set_war_zone(int zone) {
    if (zone < 1 || zone > int(std::size(THEATRE_DIRECTORIES))) zone = FALLBACK_WAR_ZONE;
    if (zone == war_zone) return;
    war_zone = zone;
    // Korea turns zone_override_active on; switching to any other zone turns it off.
    zone_override_active = zone == WAR_ZONE_KOREA;
    map_background_colour = MAP_MENU_BACKGROUND;
    std::snprintf(world_settings.data_directory, sizeof world_settings.data_directory, "3ddata\\");
    std::snprintf(world_settings.war_zone_directory, sizeof world_settings.war_zone_directory, "%s\\",
                  THEATRE_DIRECTORIES[zone - 1]);
    set_pref_int("Set Map", zone);
    set_pointer_shape(pointer_wait);
    // The load flag is raised for this init_world call alone.
    world_settings.flags = WORLD_LOAD_DATA;
    init_world(&world_settings);
    world_settings.flags &= ~WORLD_LOAD_DATA;
    reload_terrain_textures(&world_settings);
    build_ils_beacon_lists();
    compute_terrain_max_height();
}

}  // namespace vyr
