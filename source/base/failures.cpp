/*
 * Holds the failure block and the threat lamps, and resets or tests them. Some failure bits and
 * the high byte of the caution word survive a reset.
 */
#include "source/base/failures.h"

namespace vyr {

SystemFailures system_failures = {};
uint8_t threat_lamp_bits = 0;

namespace {

// Bits that outlive a reset and that the failure test skips.
constexpr uint8_t KEPT_BYTE_2 = 0x10;
constexpr uint8_t KEPT_BYTE_4 = 0x40 | 0x80;
// The whole low byte of lamp_word plus the BRK, DISC and keys-held lamps. lamp_word's other bits
// outlive a reset.
constexpr uint32_t RESET_LAMPS = 0xff | LAMP_WHEEL_BRAKES | LAMP_AIR_BRAKE | LAMP_KEYS_HELD;

void reset_lamp_word() { system_failures.lamp_word &= ~RESET_LAMPS; }

}  // namespace

void reset_system_failures() {
    uint8_t* bytes = system_failures.bytes;
    bytes[0] = bytes[1] = bytes[3] = 0;
    bytes[2] &= KEPT_BYTE_2;
    bytes[4] &= KEPT_BYTE_4;
    // word has no bits that are kept.
    system_failures.word = 0;
    reset_lamp_word();
}

void reset_caution_lamps() { system_failures.caution_word &= 0xff000000u; }

int check_any_failure() {
    const uint8_t* bytes = system_failures.bytes;
    // A kept bit alone, such as byte 2 being exactly 0x10, does not count as a failure.
    const bool failed = bytes[0] || bytes[1] || bytes[3] || (bytes[2] & ~KEPT_BYTE_2) || (bytes[4] & ~KEPT_BYTE_4) ||
                        (system_failures.lamp_word & (LAMP_GROUND_COLLISION | LAMP_LOW_ALTITUDE));
    return failed ? 1 : 0;
}

}  // namespace vyr
