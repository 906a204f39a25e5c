/*
 * Builds the theatre's airfield table. It reads packed airfield records from the theatre's
 * AIRFIELD.BIN, then walks every ground-object tile for landing beacons and files each one under
 * an airfield within reach. build_ils_beacon_lists runs clear, read and scan in that order, so a
 * theatre change leaves no airfield or beacon from the last one. Each airfield takes its beacons
 * into four fixed slots.
 */
#include "source/gameplay/airfields.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/world.h"
#include "library/debug/fatal.h"
#include "library/os/file.h"
#include "library/system/memory.h"

namespace vyr {

Airfield airfield_table[MAX_AIRFIELDS] = {};

namespace {

constexpr const char* SOURCE = "source/gameplay/airfields";
constexpr int64_t AIRFIELD_REACH = 3584001;  // 14,000 ft: a beacon nearer belongs to the airfield
constexpr int MAX_BEACONS = 512;
// Records follow a 4-byte count. Each holds 17 bytes of name at offset 0, 7 bytes of code at 17,
// then x at 24 and y at 28, with every integer little-endian.
constexpr int RECORD_SIZE = 32;

int airfield_count = 0;

int32_t read_int32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

// Files the beacon in the first empty slot of the first airfield, in table order, that lies within
// AIRFIELD_REACH. A beacon near no airfield is dropped, and a full airfield in reach is fatal
// rather than passing the beacon on. World x is tile << 22 plus the in-tile offset times 256: tile
// 3 with offset 100 gives 12,582,912 + 25,600 = 12,608,512.
void attach_beacon(const ground_object& object, int tile_x, int tile_y) {
    IlsBeacon beacon = {};
    beacon.tile_origin_x = tile_x << 22;
    beacon.tile_origin_y = tile_y << 22;
    beacon.x = beacon.tile_origin_x + object.x * 256;
    beacon.y = beacon.tile_origin_y + object.y * 256;
    beacon.tile_x = tile_x;
    beacon.tile_y = tile_y;
    beacon.runway_heading = uint32_t(object.heading) << 16;
    beacon.runway_number = runway_number(beacon.runway_heading);
    beacon.type = OBJ_ILS_BEACON;
    for (int i = 0; i < airfield_count; ++i) {
        Airfield& a = airfield_table[i];
        if (airfield_distance(a.x, a.y, beacon.x, beacon.y) >= AIRFIELD_REACH) continue;
        for (IlsBeacon& slot : a.beacons) {
            if (slot.type) continue;
            slot = beacon;
            return;
        }
        report_fatal_error("Run out of room in ILS beacon list for this group!", SOURCE, __LINE__);
    }
}

void scan_beacons() {
    int found = 0;
    for (int tile_x = 0; tile_x < 64; ++tile_x)
        for (int tile_y = 0; tile_y < 64; ++tile_y) {
            int16_t* list = ground_object_tiles[tile_x * 64 + tile_y];
            const int count = ground_object_count(list);
            const ground_object* records = ground_object_records(list);
            // The cap counts beacons found, not beacons filed, and it stops only the record loop,
            // so every tile is still walked.
            for (int i = 0; i < count && found < MAX_BEACONS; ++i) {
                if (records[i].type != OBJ_ILS_BEACON) continue;
                ++found;
                attach_beacon(records[i], tile_x, tile_y);
            }
        }
}

void copy_text(char* to, const uint8_t* from, size_t size) {
    std::memcpy(to, from, size);
    to[size - 1] = 0;
}

}  // namespace

// Rounds the heading's share of a turn times 36, reading the heading as signed. 0x40000000 gives
// (18·2^30 + 2^30) >> 31 = 9. 0xC0000000 gives -9, which is raised to 27. 0 gives 0, which is
// returned as 36.
int32_t runway_number(uint32_t heading) {
    int32_t n = int32_t((int64_t(int32_t(heading)) * 18 + (int64_t(1) << 30)) >> 31);
    if (n < 0) n += 36;
    return n == 0 ? 36 : n;
}

int64_t airfield_distance(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    // Doubles keep the squares of differences up to the full int32 range from overflowing.
    const double dx = double(bx) - ax, dy = double(by) - ay;
    return int64_t(std::sqrt(dx * dx + dy * dy));
}

void clear_airfields() {
    std::memset(airfield_table, 0, sizeof airfield_table);
    airfield_count = 0;
}

void read_airfield_file(const char* theatre_directory) {
    char name[160];
    std::snprintf(name, sizeof name, "%sAIRFIELD.BIN", theatre_directory);
    if (!check_file_exists(name)) return;
    size_t size = 0;
    auto* data = static_cast<uint8_t*>(load_file_alloc(name, &size, SOURCE, __LINE__));
    if (!data || size < 4) report_fatal_error("%s: shorter than its record count", SOURCE, __LINE__, name);
    const int32_t count = read_int32(data);
    if (count < 0) report_fatal_error("%s: negative record count %d", SOURCE, __LINE__, name, count);
    const int64_t needed = 4 + int64_t(count) * RECORD_SIZE;
    if (int64_t(size) < needed)
        report_fatal_error("%s: %d records need %lld bytes, the file has %zu", SOURCE, __LINE__, name, count,
                           static_cast<long long>(needed), size);
    // Records past 512 are ignored without error; the size check above still covered all of them.
    airfield_count = count < MAX_AIRFIELDS ? count : MAX_AIRFIELDS;
    for (int i = 0; i < airfield_count; ++i) {
        const uint8_t* record = data + 4 + i * RECORD_SIZE;
        Airfield& a = airfield_table[i];
        copy_text(a.name, record, sizeof a.name);
        copy_text(a.code, record + 17, sizeof a.code);
        a.x = read_int32(record + 24);
        a.y = read_int32(record + 28);
        a.in_use = OBJ_ILS_BEACON;
    }
    free_memory(data, SOURCE, __LINE__);
}

void build_ils_beacon_lists() {
    clear_airfields();
    read_airfield_file(world_settings.war_zone_directory);
    scan_beacons();
}

int get_airfield_count() { return airfield_count; }

}  // namespace vyr
