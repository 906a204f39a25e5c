// The cockpit's own copy of the aircraft's flight data, taken once a tick (avionics/flight_data.h)
// so that every instrument, and every system beside them, reads one consistent set.
#pragma once

#include <cstdint>

namespace vyr {

struct FlightDataSnapshot {
    uint32_t heading, pitch, roll;  // binary angles
    int32_t altitude;               // world units
    int32_t height_above_ground;    // 0 when the ground is not below
    int32_t vertical_speed;         // 1/256 ft per minute, up
    int32_t angle_of_attack;        // binary angle
    int32_t airspeed;               // knots
    int32_t airspeed_copy;
    int32_t true_airspeed;
    int32_t indicated_airspeed;
    double mach;
    double g_load;
    int32_t further_angles[2];  // degrees, the flight model's own
    int32_t spare;
    int32_t gear_lamps[3];  // 1 with the gear down
    int32_t internal_fuel, external_fuel, total_fuel;  // pounds
    int32_t fuel_flow;                                 // pounds per hour
    int32_t fuel_tenths;
    int32_t glide_slope_needle, localiser_needle, localiser_side;  // the landing aid's
    int32_t beacon_time;      // ticks, -1 without a beacon
    int32_t beacon_distance;  // world units
    int32_t steerpoint_distance;   // world units, horizontal
    uint32_t steerpoint_bearing;   // binary angle, 0 north
    int32_t ftit;                  // 0..1100
    int32_t throttle;              // percent
    int32_t engine_rpm;            // percent
    int32_t afterburner_percent;
};

extern FlightDataSnapshot flight_data;

}  // namespace vyr
