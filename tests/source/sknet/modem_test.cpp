// The modem dialogue against the in-memory modem stand-in: this machine's COM2 is one modem, the
// test holds the other on the same exchange; time is the virtual clock, which the modems share.
#include "source/sknet/modem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/config/prefs.h"
#include "library/network/secure.h"
#include "library/network/serial_port.h"
#include "library/system/event.h"
#include "library/system/timer.h"
#include "library/ui/object.h"
#include "library/ui/setattr.h"
#include "library/ui/uoaccess.h"
#include "platform/serial/modem.h"
#include "platform/timer/timer.h"
#include "source/sknet/frame_exchange.h"
#include "source/sknet/modem_link.h"
#include "source/sknet/setup_exchange.h"
#include "source/sknet/two_player.h"
#include "source/sknet/two_player_screen.h"
#include "tests/library/system/system_scenario.h"

namespace vyr {
namespace {

// Gathers the shown message lines in order and leaves out blank ones, so tests compare only what
// was written.
std::vector<std::string> messages() {
    std::vector<std::string> lines;
    for (int i = 0; i < MODEM_MESSAGE_LINES; ++i)
        if (*modem_message_line(i)) lines.push_back(modem_message_line(i));
    return lines;
}

// An exact match on a whole line, not a substring.
bool shown(const std::string& text) {
    for (const std::string& line : messages())
        if (line == text) return true;
    return false;
}

// Depth first: each child is tested before its own children, so the first match in that order
// wins; nullptr when no object has the name.
UiObject* find(UiObject* from, const char* name) {
    for (UiObject* child = from->first_child; child; child = child->next_sibling) {
        if (std::strcmp(child->name, name) == 0) return child;
        if (UiObject* found = find(child, name)) return found;
    }
    return nullptr;
}

// The modem area's controls in a tree of their own; its root.
UiObject* build_modem_controls() {
    // A root the size of a 640 by 480 screen, with the modem area box on its right, from x 320 and
    // y 227 to 639 and 391, where the controls are created.
    UiObject* root = create_ui_object(UI_BOX, nullptr, "Root Object", ATTR_RECT, 0, 0, 639, 479);
    create_modem_controls(root, create_ui_object(UI_BOX, root, "Modem area", ATTR_RECT, 320, 227, 639, 391));
    return root;
}

TEST(ModemProfiles, StoredSlotsDefaultsAndThePhoneBook) {
    load_prefs(nullptr);
    set_pref_string("MODEM1", "US-Robotics|ATZ|");
    set_pref_string("MODEM_CONNECTION1", "COM2");
    set_pref_string("MODEM7", "Own modem|AT&F|ATS0=0|");
    set_pref_string("MODEM8", "no bar");
    set_pref_int("MODEM_TYPE", 7);
    set_pref_string("PHONE_BOOK_NUMBER0", "555-0100");
    set_pref_string("PHONE_BOOK_NAME0", "Bravo");
    set_pref_string("PHONE_BOOK_NAME1", "No number");
    load_modem_profiles(1);
    // Slot 1 does not keep its stored text: the profile is the slot's default, and the stored
    // setting is rewritten with it, as read back below.
    EXPECT_STREQ(modem_profile(1), "AT&F1E0&C1&K0|ATS0=0|");
    char stored[MODEM_PROFILE_SIZE] = {};
    get_pref_string("MODEM1", stored, sizeof stored);
    EXPECT_STREQ(stored, "US Robotics|AT&F1E0&C1&K0|ATS0=0|");
    get_pref_string("MODEM_CONNECTION1", stored, sizeof stored);
    // The connection stored for slot 1 is cleared.
    EXPECT_STREQ(stored, "");
    get_pref_string("MODEM2", stored, sizeof stored);  // absent: the default, stored
    EXPECT_STREQ(stored, "Practical Peripherals|AT&F1E0&C1&K3S46=0|ATS0=0|AT%LCD=\"Vyr\"|");
    EXPECT_STREQ(modem_profile(7), "AT&F|ATS0=0|");
    // A slot whose text has no bar yields an empty profile.
    EXPECT_STREQ(modem_profile(8), "");
    EXPECT_EQ(modem_type, 0);  // no choice reaches slot 7
    // Slot 3's default holds three commands, and each comes back with a carriage return appended.
    const ModemCommands commands = split_modem_profile(3);
    ASSERT_EQ(commands.count, 3);
    EXPECT_STREQ(commands.lines[1], "AT-SSE=1#VLS=5\r");
    load_phone_book();
    EXPECT_STREQ(phone_book_name(0), "Bravo");
    EXPECT_STREQ(phone_book_number(0), "555-0100");
    // A name stored without a number reads as a dash.
    EXPECT_STREQ(phone_book_name(1), "-");
    EXPECT_STREQ(phone_book_name(5), "-");
    close_prefs();
}

// The phone book on the modem area's controls, over prefs.cfg of the scratch directory.
class PhoneBook : public testing::Test {
protected:
    void SetUp() override {
        // Deleting the file first means each test starts from an empty settings file.
        std::remove("prefs.cfg");
        load_prefs("prefs.cfg");
        load_phone_book();  // empties what an earlier test left
        set_button_ = find(build_modem_controls(), "Phone book set button");
        set_two_player_phone_number("");
    }
    void TearDown() override {
        destroy_ui_tree();
        close_prefs();
        // The phone number is a global, so it is cleared again here for the next test.
        set_two_player_phone_number("");
    }
    void press_set_button() {
        // The button's state is toggled before the handler runs, as a click would; the handler may
        // put it back, as it does when there is no number to store.
        set_ui_state(set_button_, !set_button_->state);
        Event press = {EV_SELECT, 0, 0, 0, 0};
        phone_book_set_button(set_button_, press);
    }
    static void pick(int entry) {
        // The entry index travels in the event's second field.
        Event press = {EV_SELECT, entry, 0, 0, 0};
        choose_phone_book_entry(nullptr, press);
    }
    static void type(const std::string& keys) {
        for (char c : keys) {
            // Each character goes in the event's third field; a backspace removes the last one and
            // a newline ends the naming.
            Event key = {EV_KEY, 0, c, 0, 0};
            type_phone_book_name(nullptr, key);
        }
    }
    UiObject* set_button_ = nullptr;
};

TEST_F(PhoneBook, AStoredNumberIsPickedAndOutlivesTheSettingsFile) {
    // A fresh file leaves every entry reading as a dash.
    for (int i = 0; i < PHONE_BOOK_ENTRIES; ++i) EXPECT_STREQ(phone_book_name(i), "-") << i;
    press_set_button();  // with no number typed there is nothing to store
    EXPECT_EQ(set_button_->state, 0);

    set_two_player_phone_number("555-0100");
    press_set_button();
    ASSERT_EQ(set_button_->state, 1);
    pick(4);
    // "Bravx", a backspace taking the x, then "o" give "Bravo"; the newline stores it and lifts
    // the button.
    type("Bravx\bo\n");
    EXPECT_EQ(set_button_->state, 0);
    EXPECT_STREQ(phone_book_name(4), "Bravo");
    EXPECT_STREQ(phone_book_number(4), "555-0100");

    set_two_player_phone_number("");
    pick(1);  // an empty entry leaves the number alone
    EXPECT_STREQ(two_player_phone_number(), "");
    pick(4);
    EXPECT_STREQ(two_player_phone_number(), "555-0100");

    // Reopening the same file shows that the entry was written to it, not just kept in memory.
    close_prefs();
    load_prefs("prefs.cfg");
    load_phone_book();
    EXPECT_STREQ(phone_book_name(4), "Bravo");
    EXPECT_STREQ(phone_book_number(4), "555-0100");
    EXPECT_STREQ(phone_book_name(3), "-");
}

TEST_F(PhoneBook, NamingAnEntryWithNothingTypedLeavesItShownAsADash) {
    set_two_player_phone_number("2000");
    press_set_button();
    pick(0);
    type("\n");
    // An empty name is shown as a dash, but the number is stored and picking the entry still sets
    // it.
    EXPECT_STREQ(phone_book_name(0), "-");
    EXPECT_STREQ(phone_book_number(0), "2000");
    set_two_player_phone_number("");
    pick(0);
    EXPECT_STREQ(two_player_phone_number(), "2000");
}

// A click on a field's text opens it: the pointer finds the button beneath, not the text.
TEST_F(PhoneBook, ClicksOnTheFieldsReachTheirButtons) {
    UiObject* root = set_button_->parent->parent;
    show_modem_controls(1);
    for (const char* name : {"Modem command", "Phone book name"}) {
        const UiObject* text = find(root, name);
        ASSERT_NE(text, nullptr) << name;
        // The middle of the text's rectangle, where a click on the text would land.
        const UiObject* found = find_ui_object_at((text->x0 + text->x1) / 2, (text->y0 + text->y1) / 2);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_NE(found->type, UI_TEXT) << name << " took the click as " << found->name;
    }
}

TEST_F(PhoneBook, AnEntryStoredAmissIsShownAsADashAndDialsNothingElse) {
    // 49 digits is the longest number accepted; with one more, the entry is refused.
    const std::string longest(49, '7'), too_long = longest + "7";
    struct Case {
        const char* number;  // null: not stored
        const char* name;
        const char* shown;
        std::string picked;  // the phone number after picking the entry
    };
    // A number with no name still dials; a name with no number, a number too long, or one holding
    // a semicolon dials nothing and shows a dash.
    const Case cases[] = {
        {nullptr, "No number", "-", ""},
        {"555-0101", nullptr, "-", "555-0101"},
        {"555-0102", "-", "-", "555-0102"},
        {longest.c_str(), "Longest", "Longest", longest},
        {too_long.c_str(), "Too long", "-", ""},
        {"555;ATZ", "Commands", "-", ""},
    };
    std::string file;
    for (int i = 0; i < PHONE_BOOK_ENTRIES; ++i) {
        // A null field is left out of the file entirely rather than written empty; case i becomes
        // entry i.
        if (cases[i].number) file += "PHONE_BOOK_NUMBER" + std::to_string(i) + "=" + cases[i].number + "\n";
        if (cases[i].name) file += "PHONE_BOOK_NAME" + std::to_string(i) + "=" + cases[i].name + "\n";
    }
    // The file is written by hand, without set_pref_string, so the phone book loads the raw values
    // exactly as listed.
    close_prefs();
    FILE* out = std::fopen("prefs.cfg", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs(file.c_str(), out);
    std::fclose(out);
    load_prefs("prefs.cfg");
    load_phone_book();
    for (int i = 0; i < PHONE_BOOK_ENTRIES; ++i) {
        // Clearing the number first means the result reflects only this entry's pick.
        set_two_player_phone_number("");
        pick(i);
        EXPECT_STREQ(phone_book_name(i), cases[i].shown) << i;
        EXPECT_EQ(two_player_phone_number(), cases[i].picked) << i;
    }
}

TEST(ModemReplies, ReadAsTheModemMeantThem) {
    const std::string long_command = "AT" + std::string(188, 'S') + "\r";
    struct Case {
        const char* name;
        std::string command;
        std::string bytes;
        std::vector<int> codes;  // each code other than "none yet", in order
        std::string line;        // the last reply's line
    };
    // Numeric codes and text replies are both read, and the echo of the expected command is
    // skipped even when long. An unrecognised line, or a long run with no line end, counts once as
    // unexpected. The line holds the last text reply and is empty after a numeric one.
    const Case cases[] = {
        {"numeric RING", "ATS0=1\r", "2\r", {REPLY_RING}, ""},
        {"numeric OK after text", "ATV0\r", "\r\nOK\r\n0\r", {REPLY_OK, REPLY_OK}, ""},
        {"CONNECT with a speed", "ATDT 5\r", "\r\nCONNECT 28800\r\n", {REPLY_CONNECT}, "CONNECT 28800"},
        {"echo skipped", "ATE0\r", "ATE0\r\r\nOK\r\n", {REPLY_OK}, "OK"},
        {"long echo skipped", long_command, long_command + "\r\nERROR\r\n", {REPLY_ERROR}, "ERROR"},
        {"decimal, past the modem's codes", "AT\r", "10\r12\r8\r", {REPLY_UNEXPECTED, REPLY_UNEXPECTED, REPLY_NO_ANSWER}, ""},
        {"an unanswered dial, spoken", "ATDT 5\r", "\r\nNO ANSWER\r\n", {REPLY_NO_ANSWER}, "NO ANSWER"},
        {"no text matches", "AT\r", "\r\nHELLO\r\n", {REPLY_UNEXPECTED}, "HELLO"},
        {"no line end", "AT\r", std::string(300, 'x'), {REPLY_UNEXPECTED}, ""},
        {"no line end, then a reply", "AT\r", std::string(257, 'x') + "\r\nBUSY\r\n", {REPLY_UNEXPECTED, REPLY_BUSY}, "BUSY"},
    };
    for (const Case& c : cases) {
        // A fresh reader for each case, so no partial line carries over.
        ModemReplyReader reader;
        reader.expect(c.command.c_str());
        std::vector<int> codes;
        for (char byte : c.bytes) {
            const int code = reader.take(static_cast<uint8_t>(byte));
            // Bytes are fed one at a time; REPLY_NONE_YET marks a byte that completed no reply and
            // is left out.
            if (code != REPLY_NONE_YET) codes.push_back(code);
        }
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(reader.line(), c.line) << c.name;
    }
}

TEST(ModemReplies, ShownAsReceivedOrByTheirText) {
    struct Case {
        int code;
        const char* line;
        bool checking;
        std::vector<std::string> shown;
    };
    // A connect shows its line as received. While checking, a RING adds a checksum error line
    // where OK does not. A timeout and an unknown code get fixed texts, and REPLY_NONE_YET shows
    // nothing.
    const Case cases[] = {
        {REPLY_CONNECT, "CONNECT 28800", false, {"CONNECT 28800"}},
        {REPLY_RING, "", true, {"RING", "Checksum Error!"}},
        {REPLY_OK, "OK", true, {"OK"}},
        {REPLY_TIMED_OUT, "", false, {"Unknown error!"}},
        {25, "", false, {"Transmission error!"}},
        {REPLY_NONE_YET, "", true, {}},
    };
    for (const Case& c : cases) {
        // Messages are cleared for each case, so each compares only its own lines.
        clear_modem_messages();
        show_modem_reply(c.code, c.line, c.checking);
        EXPECT_EQ(messages(), c.shown) << c.code;
    }
}

// The modems' time is the virtual clock's reading multiplied by five.
uint64_t modem_clock() { return static_cast<uint64_t>(read_clock()) * 5; }

// This machine's modem, with what the program wrote to it.
class RecordingModem : public platform::SerialLine {
public:
    explicit RecordingModem(platform::ModemLine* modem) : modem_(modem) {}
    void write_byte(uint8_t byte) override {
        // Each byte is recorded together with the tick it was written at, at the same index in
        // written_at, before it goes on to the modem.
        written += static_cast<char>(byte);
        written_at.push_back(read_clock());
        modem_->write_byte(byte);
    }
    int read_byte() override { return modem_->read_byte(); }
    bool data_set_ready() override { return modem_->data_set_ready(); }
    bool reaches_another_process() const override { return false; }
    std::string written;
    std::vector<int> written_at;

private:
    platform::ModemLine* modem_;
};

constexpr int OWN_PORT = 1, OTHER_PORT = 3;
// Lines waiting to be opened, indexed by port number; open_waiting moves one out, so a second open
// of the same port gets an empty pointer, and its second argument is ignored.
std::unique_ptr<platform::SerialLine> waiting_lines[4];
std::unique_ptr<platform::SerialLine> open_waiting(int port, int) { return std::move(waiting_lines[port]); }

// The other machine's frame layer over its own modem, on the virtual clock.
class OtherLink : public SecureLink {
public:
    using SecureLink::SecureLink;

protected:
    // Frame timing comes from the same virtual clock as the dialogue.
    int now() override { return read_clock(); }
    // Waiting for a byte moves the clock one tick, so the other side's reads let time pass instead
    // of standing still.
    void wait_for_byte(bool) override { platform::advance_virtual_clock(1); }
};

class ModemDialogue : public testing::Test {
protected:
    void SetUp() override {
        // All timing in these tests, the modems' included, runs on the virtual clock.
        platform::set_clock_mode(platform::ClockMode::VIRTUAL);
        ASSERT_TRUE(start_timer());
        load_prefs(nullptr);
        // This machine's modem answers to 1000 and the other's to 2000, both on the same in-memory
        // exchange.
        auto own = std::make_unique<platform::ModemLine>(platform::add_memory_phone_line(network_, "1000"), &modem_clock);
        own_modem_ = own.get();
        auto recording = std::make_unique<RecordingModem>(own_modem_);
        own_ = recording.get();
        // own_keeper_ keeps the ModemLine alive while the RecordingModem, handed over through the
        // waiting lines, points at it.
        own_keeper_ = std::move(own);
        waiting_lines[OWN_PORT] = std::move(recording);
        auto other = std::make_unique<platform::ModemLine>(platform::add_memory_phone_line(network_, "2000"), &modem_clock);
        other_ = other.get();
        waiting_lines[OTHER_PORT] = std::move(other);
        // The previous opener is kept so that TearDown can restore it.
        previous_ = platform::set_serial_opener(&open_waiting);
        // The test's side opens OTHER_PORT, taking the other modem from the waiting lines.
        other_port_.open(OTHER_PORT, 5, SERIAL_MODEM, IRQ_DEFAULT);
        // The two-player globals outlive each test, so here they are set to a modem game at a
        // known position, and TearDown puts them back.
        two_player_choices = TwoPlayerChoices{};
        two_player_connect_type = CONNECT_MODEM;
        two_player_game_type = 1;
        two_player_position = 1;
        set_two_player_phone_number("");
        clear_modem_messages();
        load_modem_profiles(1);
        answer_row_ = find(build_modem_controls(), "Modem answer");
        // Starts the dialogue; the tests then drive it with run_until.
        initialise_modem();
    }
    void TearDown() override {
        destroy_ui_tree();
        // The port is closed before own_keeper_ is reset, since the RecordingModem it was given
        // forwards to that ModemLine.
        close_serial_port();
        own_keeper_.reset();
        other_port_.close();
        platform::set_serial_opener(previous_);
        close_prefs();
        stop_timer();
        flush_events();
        modem_state = MODEM_IDLE;
        answer_mode = ANSWER_NONE;
        linked_game = 0;
        two_player_connect_type = CONNECT_DIRECT;
    }
    // Runs the dialogue a poll at a time, a period apart, until `done` or the limit in ticks.
    template <typename Done>
    bool run_until(Done done, int limit = 80000) {
        // Each pass makes one dialogue step, polls the other modem and moves the clock one tick;
        // the final done() tells whether the condition or the limit ended the loop.
        const int start = read_clock();
        while (!done() && read_clock() - start < limit) {
            step_modem_dialogue();
            other_->data_set_ready();  // the other modem rings and answers as time passes
            platform::advance_virtual_clock(1);
        }
        return done();
    }
    bool idle() { return run_until([] { return modem_state == MODEM_IDLE; }); }
    // What the other modem said, as text.
    std::string other_says() {
        // Drains every byte the other modem has passed on to its side.
        std::string said;
        for (int byte; (byte = other_->read_byte()) >= 0;) said += static_cast<char>(byte);
        return said;
    }
    void other_types(const std::string& text) {
        // Bytes written here reach the other modem as commands, as if typed at it.
        for (char c : text) other_->write_byte(static_cast<uint8_t>(c));
    }

    // What the answer row reads.
    std::string answer_shown() const { return get_ui_text(answer_row_); }

    UiObject* answer_row_ = nullptr;
    std::shared_ptr<platform::MemoryPhoneNetwork> network_ = platform::make_memory_phone_network();
    std::unique_ptr<platform::ModemLine> own_keeper_;
    platform::ModemLine* own_modem_ = nullptr;
    RecordingModem* own_ = nullptr;
    platform::ModemLine* other_ = nullptr;
    SerialPort other_port_;
    OtherLink other_link_{other_port_};
    platform::SerialOpener previous_ = nullptr;
};

TEST_F(ModemDialogue, InitialisingHangsUpThenSendsTheProfile) {
    ASSERT_TRUE(idle());
    // The hang-up comes first, then the slot's profile commands, each ended by a carriage return.
    EXPECT_EQ(own_->written, "+++ATH0\rAT&FE0&C1%C0\rATS0=0\r");
    // Each command is shown before its OK.
    EXPECT_EQ(messages(), std::vector<std::string>({"Initialise Modem", "AT&FE0&C1%C0", "OK", "ATS0=0", "OK"}));
}

TEST_F(ModemDialogue, AModemDeafToHangingUpIsTriedThreeTimes) {
    own_modem_->set_fault(platform::ModemFault::DEAF_HANG_UP, true);
    ASSERT_TRUE(idle());
    // Three hang-ups of eight bytes each and no profile, because no OK ever came.
    EXPECT_EQ(own_->written, "+++ATH0\r+++ATH0\r+++ATH0\r");
    for (size_t plus = 0; plus < own_->written.size(); plus += 8)
        EXPECT_GT(own_->written_at[plus + 3] - own_->written_at[plus], HANG_UP_GUARD) << plus;
    EXPECT_EQ(messages(), std::vector<std::string>({"Initialise Modem", "Timeout error!, reset modem and retry"}));
}

TEST_F(ModemDialogue, AModemAnsweringNoiseIsGivenUpToo) {
    own_modem_->set_fault(platform::ModemFault::GARBAGE, true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(own_->written, "+++ATH0\r+++ATH0\r+++ATH0\r");
    EXPECT_TRUE(shown("Timeout error!, reset modem and retry"));
}

TEST_F(ModemDialogue, ASilentModemTimesOutEachCommand) {
    ASSERT_TRUE(idle());
    own_modem_->set_fault(platform::ModemFault::SILENT, true);
    clear_modem_messages();
    send_modem_command("ATI3");
    ASSERT_TRUE(idle());
    // A timed-out command is reported as an unknown error.
    EXPECT_EQ(messages(), std::vector<std::string>({"ATI3", "Unknown error!"}));
}

TEST_F(ModemDialogue, DiallingAndAutoAnswerReachTheLinkTest) {
    // The second pass starts from a fresh fixture, so nothing of the first call remains.
    for (bool dialling : {true, false}) {
        if (!dialling) {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(idle());
        Event press = {EV_SELECT, 0, 0, 0, 0};
        if (dialling) {
            // The other modem is told to stop echoing and to answer on the first ring.
            other_types("ATE0S0=1\r");
            // Written with a dash, the number still reaches the other modem at 2000.
            set_two_player_phone_number("200-0");
            dial_button(nullptr, press);
            EXPECT_EQ(answer_mode, ANSWER_DIALLING);
        } else {
            modem_answer_button(nullptr, press);
            EXPECT_EQ(answer_mode, ANSWER_AUTO);
            // The call comes once the modem said OK to "ATS0=1".
            ASSERT_TRUE(run_until(
                [this] { return own_->written.find("ATS0=1") != std::string::npos && messages().back() == "OK"; }));
            // The other modem dials this machine's number, 1000, with echo off.
            other_types("ATE0DT1000\r");
        }
        ASSERT_TRUE(run_until([] { return modem_state == MODEM_EXCHANGE; })) << dialling;
        EXPECT_TRUE(shown("CONNECT 28800")) << dialling;
        EXPECT_FALSE(shown("Checksum Error!")) << dialling << ": only the initialisation's replies are checked";
        EXPECT_EQ(linked_game, 1);
        EXPECT_TRUE(is_link_up());
        EXPECT_NE(other_says().find("CONNECT 28800"), std::string::npos);
        // The other side's frame layer starts fresh and sends one byte; after one run of the
        // set-up exchange, as the link thread would make, the other side reads back a 1.
        other_link_.reset();
        const uint8_t one = 1;
        other_link_.tx(&one, 1);
        exchange_menu_data();
        uint8_t got = 0;
        EXPECT_EQ(other_link_.rx(&got, 1, false), SECURE_OK);
        EXPECT_EQ(got, 1);
        EXPECT_TRUE(shown("Machines Linked")) << dialling;
        EXPECT_EQ(exchange_state, EXCHANGE_MENU_DATA);
    }
}

TEST_F(ModemDialogue, NoCallInTheWholeWaitIsReportedOnceAndTheModemReset) {
    ASSERT_TRUE(idle());
    Event press = {EV_SELECT, 0, 0, 0, 0};
    modem_answer_button(nullptr, press);
    // Only what is written after the press is checked.
    own_->written.clear();
    ASSERT_TRUE(run_until([] { return answer_mode == ANSWER_NONE && modem_state == MODEM_IDLE; },
                          AWAIT_CALL_TIMEOUT + 5000));
    const std::vector<std::string> lines = messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unknown error!"), 1);
    // Auto answer is switched on, then off again when the wait ends.
    EXPECT_EQ(own_->written, "ATS0=1\rATS0=0\r");
    EXPECT_EQ(answer_shown(), " ");
    // A further 1000 ticks show that the failure is not reported again.
    run_until([] { return false; }, 1000);
    EXPECT_EQ(messages(), lines);  // and nothing more
}

// The row reads what the modem was last told: a second press hangs the auto answer up before
// answering by hand, and the row still says so after it; a dial leaves it blank.
TEST_F(ModemDialogue, TheAnswerRowReadsWhatTheModemDoes) {
    ASSERT_TRUE(idle());
    EXPECT_EQ(answer_shown(), " ");
    Event press = {EV_SELECT, 0, 0, 0, 0};
    modem_answer_button(nullptr, press);
    EXPECT_EQ(answer_shown(), "Auto Answer");
    // Waits until the modem has acknowledged ATS0=1.
    ASSERT_TRUE(run_until([this] { return own_->written.find("ATS0=1") != std::string::npos && messages().back() == "OK"; }));
    modem_answer_button(nullptr, press);
    EXPECT_EQ(answer_shown(), "Manual Answer");
    EXPECT_EQ(answer_mode, ANSWER_MANUAL);
    hang_up_button(nullptr, press);
    EXPECT_EQ(answer_shown(), " ");
    ASSERT_TRUE(idle());
    EXPECT_EQ(answer_shown(), " ");

    // A dial from the auto answer answers no call while it dials.
    modem_answer_button(nullptr, press);
    ASSERT_TRUE(run_until([this] { return messages().back() == "OK"; }));
    ASSERT_EQ(answer_shown(), "Auto Answer");
    set_two_player_phone_number("2000");
    dial_button(nullptr, press);
    EXPECT_EQ(answer_mode, ANSWER_DIALLING);
    EXPECT_EQ(answer_shown(), " ");
}

// A call dropped in the link test resets the link, and the modem with it: hung up, and no longer
// answering calls by itself when it had answered this one.
TEST_F(ModemDialogue, ACallDroppedInTheLinkTestResetsTheLinkAndTheModem) {
    // The call is dialled first, then answered on a fresh fixture.
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered" : "dialled");
        if (answered) {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(idle());
        Event press = {EV_SELECT, 0, 0, 0, 0};
        if (answered) {
            modem_answer_button(nullptr, press);
            ASSERT_TRUE(run_until(
                [this] { return own_->written.find("ATS0=1") != std::string::npos && messages().back() == "OK"; }));
            other_types("ATE0DT1000\r");
        } else {
            other_types("ATE0S0=1\r");
            set_two_player_phone_number("2000");
            dial_button(nullptr, press);
        }
        ASSERT_TRUE(run_until([] { return modem_state == MODEM_EXCHANGE; }));
        EXPECT_EQ(answer_shown(), answered ? "Auto Answer" : " ");
        // The other modem drops the line in the middle of the link test.
        other_->drop_call();
        // The loss is also written to standard error, which is captured to check its text.
        testing::internal::CaptureStderr();
        exchange_menu_data();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: NO CARRIER - Data link lost - Resetting modem\n");
        own_->written.clear();  // the link test's frame, sent before the loss was seen
        const std::vector<std::string> lines = messages();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "NO CARRIER");
        EXPECT_EQ(lines.back(), "Data link lost - Resetting modem");
        EXPECT_EQ(linked_game, 0);
        ASSERT_TRUE(idle());
        // Both cases hang up; only the answering one also turns auto answer off.
        EXPECT_EQ(own_->written, answered ? "+++ATH0\rATS0=0\r" : "+++ATH0\r");
        EXPECT_EQ(messages(), lines) << "the reset says no more";
        EXPECT_EQ(answer_mode, ANSWER_NONE);
        EXPECT_EQ(answer_shown(), " ") << "the modem answers no call";
        // One press arms it again.
        own_->written.clear();
        // After the reset, a single press sends ATS0=1 again.
        modem_answer_button(nullptr, press);
        EXPECT_EQ(answer_shown(), "Auto Answer");
        ASSERT_TRUE(run_until([this] { return messages().back() == "OK"; }));
        EXPECT_EQ(own_->written, "ATS0=1\r");
    }
}

// Idle in modem mode, the dialogue's thread still lets the virtual clock move, which the rest of
// the program (scripted input included) runs on.
class ModemThread : public SystemScenarios {};

TEST_F(ModemThread, IdleInModemModeLetsTheVirtualClockMove) {
    const std::string output = run_as_system([] {
        two_player_connect_type = CONNECT_MODEM;
        modem_state = MODEM_IDLE;
        start_modem_thread();
        const int start = read_clock();
        // With the dialogue thread started idle in modem mode, yielding for up to 100000 turns
        // must see the clock advance 100 ticks.
        for (int turns = 0; turns < 100000 && read_clock() - start < 100; ++turns) yield_thread();
        return std::string(read_clock() - start >= 100 ? "moved" : "stood still");
    });
    EXPECT_EQ(output, "moved");
}

}  // namespace
}  // namespace vyr
