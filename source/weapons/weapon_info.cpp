/*
 * Builds the weapon, pylon and sensor records the program reads, and guards the by-id lookups into
 * the constant tables. init_weapon_info copies the constant weapon_table into the mutable
 * weapon_info and then applies the object-type table. init_pylon_types and init_sensor_types fill
 * their arrays from lists held here, one row per type id. copy_weapon_info later overwrites one
 * mutable record from another.
 */
#include "source/weapons/weapon_info.h"

#include <algorithm>
#include <iterator>

#include "source/weapons/object_types.h"

namespace vyr {

WeaponInfo weapon_info[WEAPON_COUNT];
PylonType pylon_types[PYLON_TYPES];
SensorTypeInfo sensor_types[SENSOR_TYPES];

namespace {

// The three flags the drones' firing checks read; copy_weapon_info takes only these from the
// source.
constexpr uint8_t DRONE_FLAGS = WEAPON_FLAG_BURST | WEAPON_FLAG_SALVO | WEAPON_FLAG_SEEKER;

}  // namespace

// Weapon 108 (the jettisoned CBU-15) never had a name; every lookup goes through here.
const char* get_weapon_name(int weapon_id) {
    if (weapon_id < 0 || weapon_id >= WEAPON_NAME_COUNT) return "!!Erf!!";
    return weapon_names[weapon_id];
}

WeaponClass get_weapon_class(int weapon_id) {
    // Out-of-range ids fall back to these values rather than index past the table.
    return weapon_id >= 0 && weapon_id < WEAPON_COUNT ? weapon_table[weapon_id].weapon_class : WEAPON_CLASS_OTHER;
}

LaunchSound get_launch_sound(int weapon_id) {
    return weapon_id >= 0 && weapon_id < WEAPON_COUNT ? weapon_table[weapon_id].launch_sound : LAUNCH_SOUND_NONE;
}

void copy_weapon_info(int source_id, int destination_id) {
    const WeaponInfo& source = weapon_info[source_id];
    WeaponInfo& destination = weapon_info[destination_id];
    // Builds on a copy so the destination's kept fields are read before anything is overwritten.
    // Copying a record onto itself leaves it unchanged.
    WeaponInfo copy = source;
    // Example: destination flags 0x11 and source flags 0x06 give (0x11 & ~7) | (0x06 & 7) = 0x16,
    // the drone bits from the source and the rest kept.
    copy.weapon_flags = uint8_t((destination.weapon_flags & ~DRONE_FLAGS) | (source.weapon_flags & DRONE_FLAGS));
    copy.round_weight = destination.round_weight;
    copy.mount_weight = destination.mount_weight;
    copy.store_part_object = destination.store_part_object;
    copy.closing_time_factor = destination.closing_time_factor;
    destination = copy;
}

void init_weapon_info() {
    // Every record is overwritten from the constant table, so a second call also undoes values
    // changed in flight, such as the CBU-15's motor acceleration.
    std::copy(std::begin(weapon_table), std::end(weapon_table), weapon_info);
    apply_object_type_table();
}

void init_pylon_types() {
    // The row index is the pylon type id, row 0 being PYLON_NONE.
    static constexpr PylonType TYPES[PYLON_TYPES] = {{0, 1},    {639, 1},  {1073, 1}, {1082, 1},
                                                     {1107, 1}, {1108, 3}, {1109, 6}, {1114, 3}};
    std::copy(std::begin(TYPES), std::end(TYPES), pylon_types);
}

void init_sensor_types() {
    // Rows follow the SENSOR_TYPE_ ids, row 0 being SENSOR_TYPE_NONE.
    static constexpr SensorTypeInfo TYPES[SENSOR_TYPES] = {{0, 0},      {1173, 573},  {0, 430},
                                                           {1181, 880}, {1083, 2104}, {1179, 2590}};
    std::copy(std::begin(TYPES), std::end(TYPES), sensor_types);
}

int get_weapon_rounds_per_station(int weapon_id) { return weapon_table[weapon_id].rounds_per_station; }

}  // namespace vyr
