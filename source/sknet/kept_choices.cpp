#include "source/sknet/kept_choices.h"

#include <cstring>

#include "library/network/transport.h"
#include "library/system/timer.h"
#include "source/menus/front_end.h"
#include "source/sknet/link.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/remote_choices.h"
#include "source/sknet/setup_exchange.h"

namespace vyr {

namespace {

// The leader's steps in the order it takes them; a step kept replaces itself and those after it.
enum Step { ZONE, LINE, LOAD, TAKE_OFF, STEPS };

struct Kept {
    bool held = false;
    int item = 0;
    Event event = {};
    int32_t clock = 0;  // when it came
};

uint8_t leader_address[NET_ADDRESS_SIZE] = {};
bool keeping = false;
Kept kept[STEPS] = {};
// A kept choice is being pressed: one heard meanwhile waits behind it, as the screen it belongs to
// may still be coming.
bool replaying = false;

bool is_leader(const uint8_t* address) { return keeping && std::memcmp(address, leader_address, NET_ADDRESS_SIZE) == 0; }

int step_of(int item) {
    if (is_war_zone(item)) return ZONE;
    switch (item) {
    case MENU_MISSION_LINE: return LINE;
    case MENU_MISSION_NEXT: return LOAD;
    case MENU_TAKE_OFF: return TAKE_OFF;
    default: return STEPS;
    }
}

bool any_kept() {
    for (const Kept& k : kept)
        if (k.held) return true;
    return false;
}

void clear_from(int step) {
    for (int s = step; s < STEPS; ++s) kept[s] = {};
}

// The leader's wait for this machine's start position is over: pressed now, this machine would wait
// as long alone.
bool expired(const Kept& k) { return k.item == MENU_TAKE_OFF && read_clock() - k.clock >= TAKE_OFF_WAIT_TICKS; }

}  // namespace

void keep_choices_of(int node) {
    forget_kept_choices();
    std::memcpy(leader_address, get_node_address(node), NET_ADDRESS_SIZE);
    keeping = true;
}

const uint8_t* choices_kept_from() { return keeping ? leader_address : nullptr; }

void forget_kept_choices() {
    keeping = false;
    clear_from(ZONE);
}

bool forget_choices_of(int node) {
    if (!is_leader(get_node_address(node))) return false;
    forget_kept_choices();
    return true;
}

void pair_kept_choices(const uint8_t* partner_address) {
    if (keeping && !is_leader(partner_address)) forget_kept_choices();
}

bool keep_leaders_choice(const NetMessage& message) {
    const int step = step_of(message.item);
    if (step == STEPS || !is_leader(get_node_address(message.node))) return false;
    if (following_other_machine() && !any_kept() && !replaying) return false;
    clear_from(step);
    kept[step] = {true, message.item, message.event, read_clock()};
    return true;
}

bool replay_kept_choices() {
    if (replaying || !keeping || !following_other_machine()) return false;
    replaying = true;
    bool took_off = false;
    for (int step = 0; step < STEPS && !took_off; ++step) {
        if (!kept[step].held) continue;
        const Kept k = kept[step];
        if (!expired(k) && !belongs_here(k.item)) break;
        // Taken out before it is pressed: the press yields, and a choice heard then may replace it.
        kept[step] = {};
        if (expired(k) || !replay_menu_item(k.item, k.event)) {
            ++net_drop_counts[NET_DROP_NOT_HERE];
            continue;
        }
        took_off = k.item == MENU_TAKE_OFF;
    }
    replaying = false;
    return took_off;
}

}  // namespace vyr
