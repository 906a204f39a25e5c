// The game mode and flight rules of every flight (their state is in net_game.h), the comms phrases
// two players send each other, and the keys a pilot-and-gunner machine replays on the other one.
#pragma once

#include <cstdint>

namespace vyr {

struct WeaponRound;

// To the other machines: the player crashed into something; the player captured the flag; the
// landing grade for the gunner of a two-player game.
void send_crashed();
void send_flag_captured();
void queue_two_player_event(int event);
// To the other machines: a round the player launched; a flare or chaff bundle released.
void send_weapon_fire(WeaponRound* round);
void send_flare_launch();
void send_chaff_launch();

// Ticks since midnight of the two start times a two-player combat offers, and of a network game.
constexpr int32_t COMBAT_DAY_START = 8'640'000;     // 12:00
constexpr int32_t COMBAT_NIGHT_START = 14'760'000;  // 20:30

// Derives the game mode, control mode, player position, connection and flight rules (time of day,
// fuel, weapons, crashing, enemy skill, weather, wind) from the front end's choices, and empties
// the remote key queue.
void set_game_rules();
// The two players of a two-player game: slots 0 and 1 named "Player 1" and "Player 2", the own
// number by position, the link's pending events and outcome cleared; the scores cleared only the
// first time in a run, so they total a whole run's wins. A peer-to-peer network flight numbers the
// players by the node table and marks only the own slot, under the own name, holding no aircraft
// yet: the partner's is filled by its start, wherever it sorts.
void set_two_player_names();

// Comms phrases: three sets of ten, each a setting "<set name> <slot>"; phrase k (1..10) is slot
// k - 1. The set shown here is chosen by the rules; COMMS_NO_SET turns the keys off.
constexpr int COMMS_PHRASE_SETS = 3;
constexpr int COMMS_PHRASES = 10;
constexpr int COMMS_PHRASE_SIZE = 18;  // 17 characters and a terminator
constexpr int COMMS_FIRST_SAMPLE = 184;  // phrase k plays sample 184 + k
// Reads every phrase from the settings, storing the default of each that is absent.
void load_comms_phrases();
// Phrase 1..10 of set 0..2; empty outside them.
const char* comms_phrase(int set, int number);
// Ctrl+F1..Ctrl+F10 choose phrases 1..10.
void register_comms_phrase_keys();
int choose_comms_phrase(int key_code);

// The keys a pilot-and-gunner machine sends for replay on the other one, each once a frame.
void clear_remote_keys();
// In a pilot-and-gunner game queues the key; 1 when already queued or full, so the key's own
// action is skipped. 0 and nothing queued in every other game.
int queue_remote_key(int key_code);
// A code that some handler of the flight queues, so the other machine may replay it.
bool is_remote_key(int key_code);

}  // namespace vyr
