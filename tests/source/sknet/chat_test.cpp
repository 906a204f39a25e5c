/*
 * Tests the chat line: keys typed into the input buffer and drawn under the message lines, the
 * timed scrolling and wiping of shown lines, the outline copies under the text, and, with a hub
 * peer, sending an entered line and showing a received one. Before each test the Chat fixture
 * resets the shared chat globals and fills every line slot with an empty string. Its helpers post
 * key events first and then call read_chat_keys once, which consumes them. NetworkChat adds a peer
 * on the hub, announces ALPHA and has the peer broadcast a node count, then asserts that this
 * machine is player 0.
 */
#include "source/sknet/chat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/graphics/font.h"
#include "library/system/event.h"
#include "library/system/key.h"
#include "source/base/frame_clock.h"
#include "source/base/net_game.h"
#include "source/sknet/net_decoder.h"
#include "source/sknet/net_lobby.h"
#include "tests/source/sknet/hub_peer.h"
#include "tests/support/recording_plot.h"

namespace vyr {
namespace {

// The blank input line as read back through chat_input; expected lines are the typed text followed
// by the rest of these blanks.
const std::string BLANKS(78, ' ');

class Chat : public testing::Test {
protected:
    void SetUp() override {
        flush_events();
        game_clock = 0;
        // Five shown lines, and with these defaults a scroll step every 5 s, as the timer test
        // relies on.
        chat_lines = chat_scroll_delay = 5;
        chat_blank_time = 30;
        chat_text_colour = chat_outline_style = 1;
        chat_pending = chat_line_open = 0;
        reset_net_game();
        // Every slot starts as an empty string, so shown_lines begins as all "" and earlier tests
        // leave nothing behind.
        for (int i = 0; i < CHAT_MAX_LINES; ++i) add_chat_line("");
    }
    void TearDown() override {
        flush_events();
        chat_line_open = 0;
        reset_net_game();
    }
    // All codes are queued before a single read, so the chat handles them as one batch in order.
    static void press(std::initializer_list<int> codes) {
        for (int code : codes) post_event({EV_KEY, code, 0, 0, 0});
        read_chat_keys();
    }
    // Lower-case letters and blanks.
    static void type(const std::string& text) {
        // A letter's code is SCAN_Q plus its index in this string; for example, 'a' sits at index
        // 14, so it becomes SCAN_Q + 14.
        static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
        for (char c : text) {
            const int code = c == ' ' ? SCAN_SPACE : SCAN_Q + int(static_cast<const char*>(std::memchr(rows, c, sizeof rows)) - rows);
            post_event({EV_KEY, code, 0, 0, 0});
        }
        read_chat_keys();
    }
    // The shown message lines, oldest first.
    static std::vector<std::string> shown_lines() {
        std::vector<std::string> lines;
        // The shown lines are the last chat_lines slots of the CHAT_MAX_LINES kept.
        for (int i = CHAT_MAX_LINES - chat_lines; i < CHAT_MAX_LINES; ++i) lines.push_back(get_chat_line(i));
        return lines;
    }
    // The text before the cursor, which is measured to place the cursor.
    static std::string typed_part(int length) { return std::string(chat_input, size_t(length)); }
};

TEST_F(Chat, KeysTypeEditAndRecallTheLine) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string input;  // the buffer as a string, blanks and all
        int cursor;
    };
    // Eighty-one presses, to show that the line stops at 80 characters.
    const std::vector<int> eighty_one(81, SCAN_A);
    const Case cases[] = {
        {"the 81st character is ignored", eighty_one, std::string(80, 'a'), 80},
        {"backspace at the start does nothing", {SCAN_BACKSPACE, SCAN_DELETE}, BLANKS, 0},
        {"backspace and delete blank the last character", {SCAN_A, SCAN_S, SCAN_D, SCAN_BACKSPACE, SCAN_DELETE, SCAN_F},
         "af" + BLANKS.substr(2), 2},
        {"shift types capitals; releases and other events type nothing",
         {KEY_SHIFT | SCAN_A, SCAN_A | KEY_RELEASE, KEY_ALT | SCAN_S, SCAN_F1}, "A" + BLANKS.substr(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_chat_line(KEY_SHIFT | SCAN_M);
        // A mouse click sits in the queue among the keys and must type nothing.
        post_event({EV_MOUSE_CLICK, 1, 5, 5, 0});
        for (int key : c.keys) post_event({EV_KEY, key, 0, 0, 0});
        read_chat_keys();
        EXPECT_EQ(std::string(chat_input), c.input);
        RecordingPlot plot;
        draw_chat_area();
        const RecordingPlot::Text* cursor = plot.find_text("_");
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->colour, 1);
        select_font(&font_large);
        // The cursor's x is 20 plus the large-font width of the text before it; with the cursor at
        // 0 it is 20.
        EXPECT_EQ(cursor->pixel_x, 20 + get_text_width(typed_part(c.cursor).c_str()));
        EXPECT_EQ(cursor->pixel_y, 58);
        // Index 8 is the line itself, drawn after its eight outline copies.
        ASSERT_EQ(plot.texts.size(), 11u) << "the line in eight outline copies and its own, two cursors";
        const RecordingPlot::Text& line = plot.texts[8];
        EXPECT_EQ(line.string, ":- " + c.input);
        EXPECT_EQ(line.colour, 1);
        EXPECT_EQ(line.pixel_x, 1);
        EXPECT_EQ(line.pixel_y, 55) << "under the five message lines";
        // Escape closes the line, so the next case opens it afresh.
        press({SCAN_ESCAPE});
    }
}

TEST_F(Chat, EnterClosesTheLineAndUpBringsItBackWithTheCursorAfterIt) {
    open_chat_line(KEY_SHIFT | SCAN_M);
    type("hi");
    post_event({EV_KEY, SCAN_ENTER, 0, 0, 0});
    // A key queued after Enter must stay in the queue for others to read.
    post_event({EV_KEY, SCAN_Z, 0, 0, 0});
    read_chat_keys();
    EXPECT_EQ(chat_line_open, 0);
    EXPECT_EQ(std::string(chat_input), "hi" + BLANKS.substr(2)) << "a key after Enter is not typed into the line";
    Event left;
    ASSERT_EQ(get_event(left), 1) << "it waits for the hot keys";
    EXPECT_EQ(left.value, SCAN_Z);

    open_chat_line(KEY_SHIFT | SCAN_M);
    EXPECT_EQ(std::string(chat_input), BLANKS);
    // Up recalls the last entered line and puts the cursor after it, so the typed 'o' is appended.
    press({SCAN_UP});
    type("o");
    EXPECT_EQ(std::string(chat_input), "hio" + BLANKS.substr(3));
    press({SCAN_ESCAPE});
    EXPECT_EQ(chat_line_open, 0);
    open_chat_line(KEY_SHIFT | SCAN_M);
    press({SCAN_UP});
    EXPECT_EQ(std::string(chat_input), "hi" + BLANKS.substr(2)) << "Escape keeps the line entered before";
    press({SCAN_ESCAPE});
}

TEST_F(Chat, AnEightyCharacterLineLeavesNothingBehindForTheNext) {
    open_chat_line(KEY_SHIFT | SCAN_M);
    for (int i = 0; i < 80; ++i) post_event({EV_KEY, SCAN_A, 0, 0, 0});
    post_event({EV_KEY, SCAN_ENTER, 0, 0, 0});
    read_chat_keys();
    open_chat_line(KEY_SHIFT | SCAN_M);
    EXPECT_EQ(std::string(chat_input), BLANKS);
    press({SCAN_ESCAPE});
}

// With the defaults a scroll step every 5 s, and 30 s after the last new line only the newest is
// kept, and nothing is drawn.
TEST_F(Chat, LinesScrollOnTheirTimerAndAreWipedAfterSilence) {
    add_chat_line("one");
    add_chat_line("two");
    struct Step {
        int32_t clock;
        std::vector<std::string> shown;
        bool drawn;
    };
    // A draw takes at most one scroll step, once more than 1000 ticks have passed: 1000 does not
    // scroll, 1001 does, and 2002 to 6000 is a single step. At 6001, more than 6000 ticks after
    // the lines came, everything but the newest is wiped.
    const Step steps[] = {
        {1000, {"", "", "", "one", "two"}, true},
        {1001, {"", "", "one", "two", "> "}, true},
        {2001, {"", "", "one", "two", "> "}, true},
        {2002, {"", "one", "two", "> ", "> "}, true},
        {6000, {"one", "two", "> ", "> ", "> "}, true},
        {6001, {"", "", "", "", "> "}, false},
        {9000, {"", "", "", "", "> "}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.clock);
        game_clock = step.clock;
        RecordingPlot plot;
        draw_chat_area();
        EXPECT_EQ(shown_lines(), step.shown);
        EXPECT_EQ(!plot.texts.empty(), step.drawn);
    }
    // A new line after the wipe is shown again with the scrolled-in "> " above it.
    add_chat_line("three");
    RecordingPlot plot;
    draw_chat_area();
    EXPECT_EQ(shown_lines(), (std::vector<std::string>{"", "", "", "> ", "three"}));
}

TEST_F(Chat, ANewFlightsClockRestartsTheTimers) {
    // A line stamped at 50000 in an earlier flight; without the restart, timers measured from it
    // would never run out at a clock of 1001.
    game_clock = 50'000;
    add_chat_line("last flight");
    game_clock = 0;
    request_chat_redraw();
    game_clock = 1001;
    draw_chat_area();
    EXPECT_EQ(shown_lines().back(), "> ") << "the lines scroll in the new flight";
    game_clock = 6001;
    draw_chat_area();
    EXPECT_EQ(shown_lines()[3], "") << "and are wiped";
}

TEST_F(Chat, OutlineStylesDrawTheirCopiesInColourZeroUnderTheText) {
    chat_text_colour = 35;
    add_chat_line("hi");
    struct Copy {
        int x, y, colour;
    };
    const struct {
        int32_t style;
        std::vector<Copy> copies;
    } cases[] = {
        {0, {{2, 41, 0}, {1, 40, 35}}},
        {8,
         {{2, 40, 0}, {0, 40, 0}, {1, 39, 0}, {1, 41, 0}, {0, 41, 0}, {2, 39, 0}, {0, 39, 0}, {2, 41, 0}, {2, 41, 0},
          {1, 40, 35}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        chat_outline_style = c.style;
        RecordingPlot plot;
        draw_chat_area();
        ASSERT_EQ(plot.texts.size(), c.copies.size());
        for (size_t i = 0; i < c.copies.size(); ++i) {
            EXPECT_EQ(plot.texts[i].string, "hi");
            EXPECT_EQ(plot.texts[i].pixel_x, c.copies[i].x) << i;
            EXPECT_EQ(plot.texts[i].pixel_y, c.copies[i].y) << i;
            EXPECT_EQ(plot.texts[i].colour, c.copies[i].colour) << i;
        }
    }
}

class NetworkChat : public Chat, protected HubPeer {
protected:
    void SetUp() override {
        Chat::SetUp();
        std::strcpy(net_game().own_network_name, "ALPHA");
        net_game().network_active = 1;
        send_announce();
        NetMessage count = {};
        count.code = NET_MSG_NODE_COUNT;
        count.sender = -1;
        uint8_t block[NET_MESSAGE_SIZE];
        // The node count from the peer is what gives this machine its player number, checked
        // below.
        peer->broadcast(block, size_t(encode_net_message(count, block)));
        settle();
        // Drops whatever the peer has heard so far, so each test counts only its own sends.
        peer_heard();
        ASSERT_EQ(net_game().own_player_number, 0);
    }
    void TearDown() override {
        // Resetting the player number before the base TearDown keeps player 0 from carrying into
        // the next test.
        net_game().own_player_number = -1;
        Chat::TearDown();
    }
    void enter_line(const std::string& text) {
        open_chat_line(KEY_SHIFT | SCAN_M);
        type(text);
        press({SCAN_ENTER});
    }
};

TEST_F(NetworkChat, AnEnteredLineGoesAtOnceInANetworkGameAndWaitsForTheFrameOverACable) {
    const std::string line = "hi there" + BLANKS.substr(8);
    struct Case {
        int32_t mode, connection, network;
        bool sent, pending;
    };
    // Network games send at once; a cable or modem combat or two-player mission only marks the
    // line as pending for the frame; pilot-gunner and single play do neither.
    const Case cases[] = {
        {GAME_MULTI_PLAYER, CONNECTION_NETWORK, 1, true, false},
        {GAME_COMBAT, CONNECTION_NETWORK, 1, true, false},
        {GAME_COMBAT, CONNECTION_DIRECT, 0, false, true},
        {GAME_TWO_PLAYER_MISSION, CONNECTION_MODEM, 0, false, true},
        {GAME_PILOT_GUNNER, CONNECTION_DIRECT, 0, false, false},
        {GAME_SINGLE, CONNECTION_NONE, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " connection " << c.connection);
        net_game().game_mode = c.mode;
        net_game().connection_mode = c.connection;
        net_game().network_active = c.network;
        // Cleared for each case, so a pending flag from the case before cannot pass.
        chat_pending = 0;
        // A marker line: if nothing was sent, it must still be the newest shown line.
        add_chat_line("before");
        enter_line("hi there");
        const std::vector<NetMessage> heard = peer_heard();
        ASSERT_EQ(heard.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(chat_pending, c.pending ? 1 : 0);
        EXPECT_EQ(std::string(chat_input), line) << "the frame record takes the line from the input";
        if (!c.sent) {
            EXPECT_EQ(shown_lines().back(), "before");
            continue;
        }
        EXPECT_EQ(heard[0].code, NET_MSG_CHAT);
        EXPECT_STREQ(heard[0].name, "ALPHA");
        EXPECT_EQ(heard[0].sender, 0);
        EXPECT_EQ(std::string(heard[0].text), line);
        // A sent line is also shown here under the own name.
        EXPECT_EQ(shown_lines().back(), "> ALPHA: " + line);
    }
}

TEST_F(NetworkChat, ALineFromAnotherIsShownWithItsNameAndAtMostEightyCharacters) {
    net_game().network_active = 1;
    const struct {
        std::string text, shown;
    } cases[] = {
        {"hello", "> BRAVO : hello"},
        {std::string(80, 'x') + "tail", "> BRAVO : " + std::string(80, 'x')},
    };
    for (const auto& c : cases) {
        uint8_t block[NET_MESSAGE_SIZE] = {};
        NetMessage message = {};
        message.code = NET_MSG_CHAT;
        std::strcpy(message.name, "BRAVO");
        message.sender = 1;
        encode_net_message(message, block);
        // The text is copied raw after encoding, so the 84-character case reaches the decoder
        // without being cut short, and only 80 characters are shown.
        std::memcpy(block + NET_OFFSET_CHAT_TEXT, c.text.data(), c.text.size());
        peer->broadcast(block, sizeof block);
        settle();
        EXPECT_EQ(shown_lines().back(), c.shown);
    }
}

}  // namespace
}  // namespace vyr
