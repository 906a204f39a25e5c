// The two-player link's per-frame records over a cable or modems: each machine sends its own
// aircraft and events, its kill lists and a chat line, then takes the other machine's and applies
// them; the end of either machine's flight ends or changes the other's.
#pragma once

#include <cstdint>

namespace vyr {

// Combat and missions: the sender's aircraft, its launch, target, end and events.
constexpr int COMBAT_FRAME_SIZE = 96;
// Pilot and gunner: the pilot's flight state or the gunner's target, and keys to replay.
constexpr int TWO_PLAYER_STATE_SIZE = 104;
constexpr int LINK_CHAT_SIZE = 90;
// Kill-list frames stay within a serial frame's 255 bytes.
constexpr int KILLS_PER_LINK_FRAME = 63;
constexpr int GROUND_KILLS_PER_LINK_FRAME = 21;

enum LinkFlag : uint8_t {
    LINK_FLAG_ENDING = 0x02,
    LINK_FLAG_LAUNCH = 0x04,  // the combat record's; the state record's is LINK_FLAG_LANDED
    LINK_FLAG_LANDED = 0x04,
    LINK_FLAG_ENDED = 0x08,
    LINK_FLAG_YOU_DESTROYED = 0x10,
    LINK_FLAG_CHAFF = 0x20,
    LINK_FLAG_FLARE = 0x40,
};

enum LinkOutcome : int32_t { OUTCOME_LOST = -1, OUTCOME_UNDECIDED = 0, OUTCOME_WON = 1 };

// 1 for player 1, who leads the set-up and paces a two-player game; 2 for player 2.
extern int32_t two_player_position;
// The frame time the pacing machine sent, taken by the other one.
extern int32_t received_frame_ticks;
// After two-player combat: 1 this player won, -1 the other did, 0 neither.
extern int32_t combat_outcome;

void start_two_player_game();
// Per frame.
void send_two_player_frame();
void receive_two_player_frame();
// A pilot-and-gunner game over the network: the shared aircraft's state to the other machine.
void send_two_player_state();

// The two-player link's events of the frame: the round the player launched (copied, flag set),
// and a flare or chaff released.
struct WeaponRound;
void queue_link_weapon_fire(WeaponRound* round);
extern int32_t link_fire_pending;
extern int32_t link_flare_flag, link_chaff_flag;

void add_player_kill(int player);
int get_player_kills(int player);

// The records as they travel, zero-filled first; the kill counts are stored by the senders.
void pack_combat_frame(uint8_t record[COMBAT_FRAME_SIZE]);
void apply_combat_frame(const uint8_t record[COMBAT_FRAME_SIZE]);
void pack_two_player_state(uint8_t record[TWO_PLAYER_STATE_SIZE]);
void apply_two_player_state(const uint8_t record[TWO_PLAYER_STATE_SIZE]);

// Pilot and gunner over the network: the other machine's state (sent by send_two_player_state),
// applied once a frame while this flight runs.
struct NetMessage;
void receive_two_player_state(const NetMessage& message);

// The other machine's end reason: ends, wins or loses this flight by the game mode.
void end_two_player_flight(int reason);
// The own end reason decides a combat not yet decided.
void record_link_outcome();
// The other player's aircraft is shot down here, unless it is already.
void destroy_other_player();

// "PLAYER n - DEAD" was shown in this flight.
extern int32_t other_player_dead_shown;

}  // namespace vyr
