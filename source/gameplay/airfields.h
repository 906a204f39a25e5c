// The theatre's airfields and their landing beacons: the airfield file read when the theatre
// loads, and each beacon ground object joined to the airfield it stands by.
#pragma once

#include <cstdint>

namespace vyr {

constexpr int32_t OBJ_ILS_BEACON = 1100;
constexpr int MAX_AIRFIELDS = 512;
constexpr int AIRFIELD_BEACONS = 4;

struct IlsBeacon {
    int32_t x, y;                    // world units
    int32_t tile_origin_x, tile_origin_y;
    int32_t tile_x, tile_y;
    uint32_t runway_heading;  // binary angle
    int32_t runway_number;    // 1..36
    int32_t type;             // 1100; 0 while the entry is empty
};

struct Airfield {
    int32_t x, y;
    IlsBeacon beacons[AIRFIELD_BEACONS];
    int32_t in_use;  // 1100 when the slot holds an airfield
    char name[17];
    char code[7];
};

extern Airfield airfield_table[MAX_AIRFIELDS];

// On theatre load: the theatre's AIRFIELD.BIN and the type-1100 ground objects near each airfield.
void build_ils_beacon_lists();
void clear_airfields();
// A missing file leaves the table empty; a bad one is fatal, naming the file.
void read_airfield_file(const char* theatre_directory);
int get_airfield_count();
// The runway number 1..36 of a runway heading.
int32_t runway_number(uint32_t heading);
// The exact horizontal distance in world units, as the reaches round airfields are measured.
int64_t airfield_distance(int32_t ax, int32_t ay, int32_t bx, int32_t by);

}  // namespace vyr
