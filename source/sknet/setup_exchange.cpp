#include "source/sknet/setup_exchange.h"

#include <cstdio>

#include "library/debug/fatal.h"
#include "library/network/secure.h"
#include "library/network/serial_port.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/lost_link.h"
#include "source/sknet/modem_link.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_screen.h"

namespace vyr {

int32_t exchange_state = EXCHANGE_IDLE;

namespace {

constexpr const char* SOURCE_PATH = "sknet/setup_exchange.cpp";
constexpr uint8_t ACKNOWLEDGE = 1;
constexpr uint8_t MENU_DATA_MARK = 3;

ExchangePresses presses = {};
int32_t pending_choice = MENU_NOTHING;

template <typename Press, typename... Arguments>
void press(Press control, Arguments... arguments) {
    if (control) control(arguments...);
}

void send_byte(uint8_t byte) { tx_secure(&byte, 1); }

// One byte from the other machine; false when the link failed (already reported and reset).
bool receive_byte(uint8_t& byte) { return report_link_failure(rx_secure(&byte, 1, true)) == 0; }

// The link reset, this machine's screens left as they are.
void drop_link() {
    add_modem_message(LINK_LOST_LINE);
    reset_link();
}

// The link goes before the screens close: a press waiting on the exchange is let go (and refused)
// at once, and the closing waits on no thread that waits on the link.
void give_up_link(const char* reason) {
    add_modem_message(reason);
    drop_link();
    press(presses.close_screens);
}

// The other machine did not answer in time, or the carrier went: told on stderr too, and the
// screens closed after the reset, as for any link given up.
void give_up_lost_link(const char* reason) {
    show_lost_link(reason);
    press(presses.close_screens);
}

// A byte this step cannot take would index the front end's tables or press nothing sensible:
// the link is given up as after a failed receive, and the program runs on.
void reject(const char* format, int value) {
    char text[MODEM_MESSAGE_SIZE];
    std::snprintf(text, sizeof text, format, value);
    give_up_link(text);
}

void show_formatted(const char* format, const char* value) {
    char text[MODEM_MESSAGE_SIZE];
    std::snprintf(text, sizeof text, format, value);
    add_modem_message(text);
}

bool menu_data_in_range(const uint8_t data[MENU_DATA_SIZE]) {
    return data[0] == MENU_DATA_MARK && (data[1] == 1 || data[1] == 2) && data[2] <= 1 && data[3] <= 3 &&
           data[4] <= 1 && data[5] <= 1;
}

// Both machines on the two-player screen: single bytes go both ways until a "Start Game" press
// from either restarts the link test.
void wait_for_start_game() {
    exchange_state = EXCHANGE_IDLE;
    show_start_game_button();
}

// Player 1 went back from the Game Screen: this machine follows it to the two-player screen.
void follow_back() {
    press(presses.close_screens);
    wait_for_start_game();
}

// Player 2, states 3..5: the choice byte, acknowledged before it is acted on; false when there is
// none to act on here (the link failed, nothing was chosen, or player 1 went back, followed).
bool receive_choice(uint8_t& byte) {
    if (!receive_byte(byte)) return false;
    send_byte(ACKNOWLEDGE);
    if (byte == MENU_LEAVE_SET_UP) follow_back();
    return byte != MENU_NOTHING && byte != MENU_LEAVE_SET_UP;
}

void follow_war_zone() {
    uint8_t byte = 0;
    if (!receive_choice(byte)) return;
    if (!is_war_zone(byte)) return reject("Incorrect map selection received = %d", byte);
    press(presses.war_zone, byte - MENU_WAR_ZONE_1 + 1);
    exchange_state = EXCHANGE_MISSION;
}

// Player 1 on its mission list: another zone (after a Back from the list) or a line; false for
// any other byte, which presses nothing.
bool follow_list_choice(uint8_t byte) {
    if (is_war_zone(byte))
        press(presses.war_zone, byte - MENU_WAR_ZONE_1 + 1);
    else if (byte >= MENU_FIRST_MISSION && byte < MENU_FIRST_MISSION + MENU_MISSION_LINES)
        press(presses.mission_line, byte - MENU_FIRST_MISSION);
    else if (byte == MENU_NO_MISSION)
        press(presses.mission_line, -1);
    else
        return false;
    return true;
}

void follow_mission() {
    uint8_t byte = 0;
    if (!receive_choice(byte)) return;
    if (byte == MENU_MISSION_NEXT) {
        press(presses.mission_next);
        exchange_state = EXCHANGE_TAKE_OFF;
    } else if (!follow_list_choice(byte)) {
        reject("Incorrect mission selection received = %d", byte);
    }
}

// Player 1 may leave its briefing map by its Exit and choose again from its list: this machine
// follows it back to the mission choice.
void follow_take_off() {
    uint8_t byte = 0;
    if (!receive_choice(byte)) return;
    if (follow_list_choice(byte)) {
        exchange_state = EXCHANGE_MISSION;
        return;
    }
    if (byte != MENU_TAKE_OFF) return reject("Incorrect takeoff selection received = %d", byte);
    press(presses.take_off);
    modem_state = MODEM_IDLE;
    exchange_state = EXCHANGE_LINK_TEST;
}

int take_pending_choice() {
    int choice = pending_choice;
    pending_choice = MENU_NOTHING;
    return choice;
}

// The link test on a link already carrying frames: the frames sent stay kept, since the other
// machine may yet ask again for the last of them (the press it has not read whole).
void restart_link_test() {
    add_modem_message("Testing Link");
    exchange_state = EXCHANGE_LINK_TEST;
    pending_choice = MENU_NOTHING;  // a press waiting here is answered by this restart
    set_normal_secure_timeout();
}

// After the step in which a "Start Game" press crossed, both machines start again at the link
// test, in step, whichever of them pressed.
void exchange_idle_bytes() {
    const int sent = take_pending_choice();
    send_byte(static_cast<uint8_t>(sent));
    uint8_t byte = 0;
    if (!receive_byte(byte)) return;
    if (byte == MENU_START_GAME)
        press(presses.start_game);
    else if (byte == MENU_MAP_EXIT)
        press(presses.map_exit);
    else if (byte != MENU_NOTHING)
        return reject("invalid byte received = %d", byte);
    if (sent == MENU_START_GAME || byte == MENU_START_GAME) restart_link_test();
}

void exchange_menu_record() {
    // A follower that could not fly the mission withholds its record: the other machine's wait for
    // it times out as over a pulled cable, before either has gone on to the mission choice.
    if (presses.cannot_follow && presses.cannot_follow()) return drop_link();
    uint8_t own[MENU_DATA_SIZE];
    make_menu_data(own);
    tx_secure(own, MENU_DATA_SIZE);
    add_modem_message("Menu data sent");
    uint8_t other[MENU_DATA_SIZE];
    if (report_link_failure(rx_secure(other, MENU_DATA_SIZE, true))) return;
    add_modem_message("Received other machine's menu data");
    if (!menu_data_in_range(other)) return reject("Incorrect menu data received = %d", other[0]);
    if (!check_menu_data(other)) return wait_for_start_game();
    set_long_secure_timeout();
    if (two_player_game_type == 1) {
        TwoPlayerChoices& own_choices = two_player_choices;
        if (other[3] > own_choices.weather) own_choices.weather = other[3];
        if (other[4]) own_choices.start_time = other[4];
        if (other[5]) own_choices.difficulty = other[5];
        show_two_player_choices();
    }
    exchange_state = EXCHANGE_BRANCH;
}

void branch_by_game() {
    if (two_player_game_type == 1) {
        modem_state = MODEM_IDLE;
        exchange_state = EXCHANGE_LINK_TEST;
    } else if (two_player_game_type == 2 || two_player_game_type == 3) {
        exchange_state = two_player_position == 1 ? EXCHANGE_SEND : EXCHANGE_WAR_ZONE;
    } else {
        report_fatal_error("unknown game mode = %d", SOURCE_PATH, __LINE__, two_player_game_type);
    }
    press(presses.agreed);
}

}  // namespace

void set_exchange_presses(const ExchangePresses& installed) { presses = installed; }
void close_exchange_screens() { press(presses.close_screens); }
void set_pending_menu_choice(int choice) { pending_choice = choice; }
int pending_menu_choice() { return pending_choice; }
bool exchange_at_link_test() { return exchange_state == EXCHANGE_LINK_TEST; }
bool exchange_is_idle() { return modem_state == MODEM_EXCHANGE && exchange_state == EXCHANGE_IDLE; }

bool exchange_acknowledging_back() {
    return modem_state == MODEM_EXCHANGE && (exchange_state == EXCHANGE_BACK_ACK || pending_choice == MENU_LEAVE_SET_UP);
}

bool exchange_idle_after_back() {
    while (exchange_acknowledging_back()) yield_on_link();
    return exchange_is_idle();
}

void end_serial_link() {
    if (linked_game) reset_link();
}

void leave_serial_set_up() {
    const bool leading = exchange_state == EXCHANGE_SEND || exchange_state == EXCHANGE_ACK;
    if (modem_state != MODEM_EXCHANGE || !leading) return;
    pending_choice = MENU_LEAVE_SET_UP;
    // The two-player screen came back before the Back was queued, and hid "Start Game" from the
    // leading exchange: a press now waits for the idle exchange the Back ends in.
    show_start_game_button();
}

void make_menu_data(uint8_t data[MENU_DATA_SIZE]) {
    data[0] = MENU_DATA_MARK;
    data[1] = static_cast<uint8_t>(two_player_game_type);
    data[2] = static_cast<uint8_t>(two_player_choices.position);
    data[3] = static_cast<uint8_t>(two_player_choices.weather);
    data[4] = static_cast<uint8_t>(two_player_choices.start_time);
    data[5] = static_cast<uint8_t>(two_player_choices.difficulty);
    data[6] = 0;
}

// The other's record is in range; this machine's own type and position need not be (a lobby's
// type kept over, a settings block), and read no name past their tables.
int check_menu_data(const uint8_t other[MENU_DATA_SIZE]) {
    const int game = two_player_game_type, position = two_player_choices.position ? 1 : 0;
    if (other[1] != game) {
        show_formatted("Error, both players must pick %s or ", game_type_name(other[1]));
        show_formatted("%s!", game_type_name(game));
        return 0;
    }
    if (other[2] == position) {
        show_formatted("Error, both players set to %s!", position_names[game - 1][position]);
        return 0;
    }
    return 1;
}

void start_link_test() {
    if (two_player_connect_type == CONNECT_DIRECT) {
        close_serial_port();
        open_serial_port(two_player_choices.com_port, two_player_choices.baud_rate, SERIAL_DIRECT,
                         two_player_choices.irq);
        clear_modem_messages();
    } else if (two_player_connect_type != CONNECT_MODEM) {
        report_fatal_error("Connection type not allowed - %d", SOURCE_PATH, __LINE__, two_player_connect_type);
    }
    modem_state = MODEM_EXCHANGE;
    reset_secure();
    restart_link_test();
}

int report_link_failure(int result) {
    // The player ended the link here while the byte was awaited: what came is no one's, and the
    // screens are no longer the link's to close.
    if (modem_state != MODEM_EXCHANGE) return 1;
    if (result == SECURE_OK) return 0;
    if (result == SECURE_TOO_MANY_ERRORS)
        give_up_lost_link("No response - Timed out");
    else if (result == SECURE_NO_CARRIER)
        give_up_lost_link("NO CARRIER");
    else
        report_fatal_error("rx_secure returned an unknown value!", SOURCE_PATH, __LINE__);
    return 1;
}

void exchange_menu_data() {
    switch (exchange_state) {
    case EXCHANGE_LINK_TEST: {
        send_byte(ACKNOWLEDGE);
        uint8_t byte = 0;
        if (!receive_byte(byte)) return;
        add_modem_message("Machines Linked");
        exchange_state = EXCHANGE_MENU_DATA;
        break;
    }
    case EXCHANGE_MENU_DATA: exchange_menu_record(); break;
    case EXCHANGE_BRANCH: branch_by_game(); break;
    case EXCHANGE_WAR_ZONE: follow_war_zone(); break;
    case EXCHANGE_MISSION: follow_mission(); break;
    case EXCHANGE_TAKE_OFF: follow_take_off(); break;
    case EXCHANGE_SEND: {
        const int choice = take_pending_choice();
        send_byte(static_cast<uint8_t>(choice));
        exchange_state = choice == MENU_TAKE_OFF      ? EXCHANGE_LAST_ACK
                         : choice == MENU_LEAVE_SET_UP ? EXCHANGE_BACK_ACK
                                                       : EXCHANGE_ACK;
        break;
    }
    case EXCHANGE_ACK: {
        uint8_t byte = 0;
        if (receive_byte(byte)) exchange_state = EXCHANGE_SEND;
        break;
    }
    case EXCHANGE_LAST_ACK: {
        uint8_t byte = 0;
        if (!receive_byte(byte)) return;
        modem_state = MODEM_IDLE;
        exchange_state = EXCHANGE_LINK_TEST;
        break;
    }
    case EXCHANGE_IDLE: exchange_idle_bytes(); break;
    case EXCHANGE_BACK_ACK: {
        uint8_t byte = 0;
        if (receive_byte(byte)) wait_for_start_game();
        break;
    }
    default: report_fatal_error("Data sequencer not recognised", SOURCE_PATH, __LINE__);
    }
}

void set_normal_secure_timeout() { secure_link.set_timeout(SECURE_TIMEOUT_NORMAL); }
void set_long_secure_timeout() { secure_link.set_timeout(SECURE_TIMEOUT_LONG); }

void reset_modem_link_states() {
    // A two-player flight over the network has no cable to go on exchanging bytes over, and a link
    // the flight lost is reported and reset on the two-player screen instead.
    if (!linked_game || link_end_reason) return;
    modem_state = MODEM_EXCHANGE;
    exchange_state = EXCHANGE_IDLE;
}

}  // namespace vyr
