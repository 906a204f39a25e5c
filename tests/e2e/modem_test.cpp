// Two machines call each other over modems: each run's COM2 is a modem stand-in on 127.0.0.1,
// and the telephone line between them is a relay in the test. BRAVO answers automatically as
// player 2; ALPHA keeps BRAVO's number in its phone book, picks it and dials; the connection
// starts a combat flight on both, which BRAVO ends, or the relay by dropping the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "library/graphics/font.h"
#include "library/graphics/screen.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/capture_series.h"
#include "tests/e2e/phone_relay.h"
#include "tests/e2e/run_vyr.h"
#include "tests/e2e/script_lines.h"
#include "tests/e2e/vyr_pair.h"
#include "tests/support/loopback_port.h"

namespace vyr::e2e {
namespace {

// Where the two-player screen's message lines lie, and how many it shows.
constexpr int MESSAGE_X0 = 12, MESSAGE_X1 = 303, MESSAGE_Y0 = 203, MESSAGE_STEP = 11, MESSAGE_LINES = 12;

using Ink = std::vector<std::vector<bool>>;

// The lit pixels of an ink picture, cut to the box around them.
Ink trimmed(const Ink& ink) {
    size_t top = ink.size(), bottom = 0, left = SIZE_MAX, right = 0;
    for (size_t y = 0; y < ink.size(); ++y)
        for (size_t x = 0; x < ink[y].size(); ++x)
            if (ink[y][x]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    Ink box;
    for (size_t y = top; y <= bottom && y < ink.size(); ++y)
        box.emplace_back(ink[y].begin() + long(left), ink[y].begin() + long(right) + 1);
    return box;
}

// `text` as the program's message font draws it.
Ink drawn(const std::string& text) {
    constexpr int WIDTH = MESSAGE_X1 - MESSAGE_X0 + 1, HEIGHT = MESSAGE_STEP;
    std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT);
    Screen* screen = wrap_screen(WIDTH, HEIGHT, 0, pixels.data());
    select_screen(screen);
    select_font(&font_large);
    text_x = text_y = 0;
    text_colour = 15;
    draw_text(text.c_str());
    destroy_screen(screen);
    Ink ink(HEIGHT, std::vector<bool>(WIDTH));
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) ink[size_t(y)][size_t(x)] = pixels[size_t(y) * WIDTH + x] != 0;
    return trimmed(ink);
}

Ink message_ink(const Capture& c, int line) {
    Ink ink(MESSAGE_STEP, std::vector<bool>(MESSAGE_X1 - MESSAGE_X0 + 1));
    for (int y = 0; y < MESSAGE_STEP; ++y)
        for (int x = MESSAGE_X0; x <= MESSAGE_X1; ++x) {
            const auto pixel = c.at(x, MESSAGE_Y0 + MESSAGE_STEP * line + y);
            ink[size_t(y)][size_t(x - MESSAGE_X0)] = pixel[0] + pixel[1] + pixel[2] > 300;
        }
    return trimmed(ink);
}

// The message lines that read `texts`, one after another from some line on.
testing::AssertionResult shows_messages(const Capture& c, const std::vector<std::string>& texts) {
    for (int first = 0; first + int(texts.size()) <= MESSAGE_LINES; ++first) {
        size_t matched = 0;
        while (matched < texts.size() && message_ink(c, first + int(matched)) == drawn(texts[matched])) ++matched;
        if (matched == texts.size()) return testing::AssertionSuccess();
    }
    std::ostringstream shown;
    for (const std::string& text : texts) shown << " \"" << text << "\"";
    return testing::AssertionFailure() << "does not show" << shown.str();
}

// Each key pressed and released, 10 periods apart, from `t` on.
std::string typed(int t, const std::vector<int>& codes) {
    std::string lines;
    for (int code : codes) {
        char line[64];
        std::snprintf(line, sizeof line, "%d key 0x%02x down\n%d key 0x%02x up\n", t, code, t + 2, code);
        lines += line;
        t += 10;
    }
    return lines;
}

constexpr int ENTER = 0x1c, BACKSPACE = 0x0e;
const std::vector<int> NUMBER_KEYS = {0x06, 0x06, 0x06, 0x0c, 0x0b, 0x02, 0x03, 0x04};  // 555-0123
const std::vector<int> NAME_KEYS = {0x30, 0x13, 0x1e, 0x2f, 0x18};                      // bravo

// Combat, Two Player, then Modem; what the modem says as it initialises, in a series ready-N.ppm
// that ends before `after_ready(lines)` go on.
std::string onto_modem(const std::string& on_two_player_screen = "") {
    return "60 click 500 215\n200 click 500 360\n" + on_two_player_screen + "300 click 160 108\n" + capture_series(310, "ready");
}
std::string after_ready(const std::string& lines) { return later(lines, SERIES_TICKS); }

// The first capture of the series ready-N.ppm in `home` that shows the modem initialised.
std::optional<Capture> modem_ready(const std::filesystem::path& home) {
    return first_showing(home, "ready", [](const Capture& c) {
        return bool(shows_messages(c, {"Initialise Modem", "AT&FE0&C1%C0", "OK", "ATS0=0", "OK"}));
    });
}

// The phone book's number field, and its end, clear of the number, where the pressed bar would show.
constexpr int NUMBER_X0 = 425, NUMBER_Y0 = 236, NUMBER_X1 = 570, NUMBER_Y1 = 248, FIELD_END_X0 = 540;

// How the call's flight ends.
enum class Ending { LINE_DROPPED, BRAVO_QUITS };

// Once ALPHA dialled and both fly: a frame of the flight, on both before either goes on. The line
// dropped, or BRAVO quit the flight (Alt+X), which ALPHA waits for: the two-player screen after
// within a series of captures, and once both captured it, Ctrl+Q (a quit before the other's capture would show there as a dropped
// line).
std::string fly_and_quit(bool bravo, Ending ending, const std::filesystem::path& dialled,
                         const std::filesystem::path& dropped) {
    const std::string script = "2000 wait " + dialled.string() + "\n" + wait_for_both(2900, FLIGHT_FILE) +
                               capture_on_both(3000, "flying");
    std::string ending_lines;
    if (ending == Ending::LINE_DROPPED)
        ending_lines = "3100 wait " + dropped.string() + "\n";
    else
        ending_lines = bravo ? alt_x(3100) + "3170 touch quit\n" : "3170 wait ../b/quit\n";
    return script + later(ending_lines + capture_series(3200, "after") + std::to_string(3210 + SERIES_TICKS) + " touch after\n" +
                              wait_for_both(3220 + SERIES_TICKS, "after") + quit_at(3300 + SERIES_TICKS),
                          SERIES_TICKS);
}

// ALPHA types BRAVO's number and Enter (a series number-N.ppm after), stores it as the phone
// book's first entry named "bravo", rubs the number out, picks the entry and, once BRAVO answers
// calls, dials.
std::string alpha_script(Ending ending, const std::filesystem::path& answering, const std::filesystem::path& dialled,
                         const std::filesystem::path& dropped) {
    std::vector<int> rub_out(NUMBER_KEYS.size(), BACKSPACE), number = NUMBER_KEYS, name = NAME_KEYS;
    for (auto* keys : {&rub_out, &number, &name}) keys->push_back(ENTER);
    return onto_modem() +
           after_ready("1100 click 500 241\n" + typed(1120, number) + capture_series(1210, "number") +
                       later("1300 click 375 410\n1350 click 90 383\n" + typed(1400, name) +  // SET, the first entry
                                 "1550 click 500 241\n" + typed(1570, rub_out) + "1750 click 90 383\n" + "1800 wait " +
                                 answering.string() + "\n1900 click 470 343\n1900 touch " + dialled.string() + "\n" +
                                 fly_and_quit(false, ending, dialled, dropped),
                             SERIES_TICKS));
}

// BRAVO takes "Player 2" and, its modem ready, chooses "Auto Answer".
std::string bravo_script(Ending ending, const std::filesystem::path& answering, const std::filesystem::path& dialled,
                         const std::filesystem::path& dropped) {
    return onto_modem("260 click 590 107\n") +
           after_ready("1100 click 615 310\n1150 touch " + answering.string() + "\n" + fly_and_quit(true, ending, dialled, dropped));
}

std::string setting(const std::filesystem::path& prefs, const std::string& name) {
    std::ifstream in(prefs);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    }
    return "";
}


// BRAVO, the player who answered, ends the flight: both go back to the two-player screen with the
// combat's scores, the call still up. Or the line drops under the flight: both say so.
TEST(ModemCall, OneDialsTheOtherAnswersTheyFlyAndEitherPlayerOrTheLineEndsBothFlights) {
    for (const Ending ending : {Ending::BRAVO_QUITS, Ending::LINE_DROPPED}) {
        const bool dropping = ending == Ending::LINE_DROPPED;
        SCOPED_TRACE(dropping ? "line dropped" : "BRAVO quits");
        // ALPHA's modem, BRAVO's and the relay's, held until the loop's turn is over.
        const LoopbackPort held[3];
        const int alpha_port = held[0].number(), bravo_port = held[1].number(), relay_port = held[2].number();
        PhoneRelay relay(relay_port, bravo_port);
        ASSERT_TRUE(relay.open());
        ScratchDirectory dir;
        const auto modem = [](int port) { return "VYR_COM2=modem:127.0.0.1:" + std::to_string(port); };
        const auto answering = dir / "answering", dialled = dir / "dialled", dropped = dir / "dropped";
        std::array<PairedRun, 2> runs = {
            PairedRun{alpha_script(ending, answering, dialled, dropped),
                      {modem(alpha_port), "VYR_MODEM_NUMBERS=555-0123=127.0.0.1:" + std::to_string(relay_port), FRAME_TRACE},
                      {RETURNING_PLAYER}},
            PairedRun{bravo_script(ending, answering, dialled, dropped), {modem(bravo_port), FRAME_TRACE}, {RETURNING_PLAYER}}};
        VyrPair pair(dir, dropping ? "dropped" : "quits", runs);
        // Once both fly, the line drops, and then both scripts go on.
        std::atomic<bool> done{false};
        std::thread dropper([&] {
            bool both_fly = false;
            while (dropping && !done) {
                if (!both_fly && std::filesystem::exists(pair.home(0) / done_mark("flying")) &&
                    std::filesystem::exists(pair.home(1) / done_mark("flying"))) {
                    both_fly = true;
                    pair.expect_lost_links();
                    relay.drop();
                }
                if (relay.calls_ended() > 0) return make_mark(dropped);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const auto results = pair.wait();
        done = true;
        dropper.join();

        EXPECT_EQ(relay.calls_put_through(), 1);
        EXPECT_EQ(setting(pair.home(0) / "prefs.cfg", "PHONE_BOOK_NUMBER0"), "555-0123");
        EXPECT_EQ(setting(pair.home(0) / "prefs.cfg", "PHONE_BOOK_NAME0"), "bravo");
        // Enter closed the number's field and let its button up: the number shown with no pressed
        // bar behind it.
        const auto alpha_ready = modem_ready(pair.home(0));
        ASSERT_TRUE(alpha_ready) << "ALPHA's modem initialised";
        EXPECT_TRUE(first_showing(pair.home(0), "number", [&](const Capture& c) {
            return !same_pixels(*alpha_ready, c, NUMBER_X0, NUMBER_Y0, NUMBER_X1, NUMBER_Y1) &&
                   same_pixels(*alpha_ready, c, FIELD_END_X0, NUMBER_Y0, NUMBER_X1, NUMBER_Y1);
        })) << "the number's field never closed: amber at its end";
        const std::vector<std::string> connected[2] = {
            {"Dialing phone number", "CONNECT 28800", "Testing Link", "Machines Linked"},
            {"RING", "CONNECT 28800", "Testing Link", "Machines Linked"}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "ALPHA" : "BRAVO");
            const std::filesystem::path home = pair.home(i);
            EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << results[size_t(i)].output;
            EXPECT_TRUE(modem_ready(home)) << "the modem initialised";
            EXPECT_TRUE(first_showing(home, "flying", shows_flight)) << home;
            const std::vector<std::string> lost = {"NO CARRIER", "Data link lost - Resetting modem"},
                                           scores = {"Your score = 0", "Their score = 0"};
            const auto after = first_showing(home, "after", [&](const Capture& c) {
                return !shows_flight(c) && shows_messages(c, connected[i]) && shows_messages(c, dropping ? lost : scores);
            });
            ASSERT_TRUE(after) << home << ": the two-player screen with the call's and the flight's end";
            const Capture last = read_series(home, "after").back();
            EXPECT_EQ(bool(shows_messages(last, lost)), dropping);
            if (!dropping) {
                EXPECT_FALSE(shows_messages(last, {"No response - Timed out"}));
            }
        }
    }
}

// The answer row's text on the two-player screen.
constexpr int ANSWER_X0 = 453, ANSWER_Y0 = 302, ANSWER_X1 = 602, ANSWER_Y1 = 317;

// A call and a flight, which BRAVO ends; ALPHA hangs up, and BRAVO's modem, reset, no longer
// answers calls: its answer row goes blank. One press arms it again ("Auto Answer"), and ALPHA's
// second call is answered: both fly again. Ctrl+Q ends a two-player flight, a second the program.
TEST(ModemCall, AfterAHangUpTheAnswerRowIsBlankAndOnePressAnswersTheNextCall) {
    const LoopbackPort held[3];
    const int alpha_port = held[0].number(), bravo_port = held[1].number(), relay_port = held[2].number();
    PhoneRelay relay(relay_port, bravo_port);
    ASSERT_TRUE(relay.open());
    ScratchDirectory dir;
    auto sync = [&](int at, const char* verb, const char* name) {
        return std::to_string(at) + " " + verb + " " + (dir / name).string() + "\n";
    };
    std::vector<int> number = NUMBER_KEYS;
    number.push_back(ENTER);
    // BRAVO looks at its answer row in a series from the line's drop on; the second flight in a
    // series on each once both fly again, and neither ends it before both series ended.
    constexpr int S = SERIES_TICKS;
    const std::string alpha =
        onto_modem() +
        after_ready("1100 click 500 241\n" + typed(1120, number) + sync(1800, "wait", "answering") + "1900 click 470 343\n" +
                    sync(1900, "touch", "dialled") + wait_for_both(2900, FLIGHT_FILE) + capture_on_both(3000, "flying") +
                    later(sync(3010, "wait", "bravo-landed") + "3500 click 565 343\n" + sync(3510, "wait", "answering-again") +
                              "3600 click 470 343\n" + sync(3600, "touch", "dialled-again") + sync(4600, "wait", "both-fly-again") +
                              capture_series(4610, "flying-again") + sync(4620 + S, "touch", "alpha-flies-again") +
                              sync(4630 + S, "wait", "bravo-flies-again") + quit_at(4700 + S) + quit_at(5200 + S),
                          S));
    const std::string bravo =
        onto_modem("260 click 590 107\n") +
        after_ready("1100 click 615 310\n" + sync(1150, "touch", "answering") + sync(2000, "wait", "dialled") +
                    wait_for_both(2900, FLIGHT_FILE) + capture_on_both(3000, "flying") +
                    later(alt_x(3100) + sync(3200, "touch", "bravo-landed") + sync(3210, "wait", "line-down") +
                              capture_series(3220, "hung-up") +
                              later("4510 click 615 310\n" + capture_series(4520, "armed") +
                                        later(sync(4600, "touch", "answering-again") + sync(4610, "wait", "dialled-again") +
                                                  sync(5600, "wait", "both-fly-again") + capture_series(5610, "flying-again") +
                                                  sync(5620 + S, "touch", "bravo-flies-again") +
                                                  sync(5630 + S, "wait", "alpha-flies-again") + quit_at(5700 + S) + quit_at(6200 + S),
                                              S),
                                    S - 1200),
                          S));
    const auto modem = [](int port) { return "VYR_COM2=modem:127.0.0.1:" + std::to_string(port); };
    std::array<PairedRun, 2> runs = {
        PairedRun{alpha, {modem(alpha_port), "VYR_MODEM_NUMBERS=555-0123=127.0.0.1:" + std::to_string(relay_port), FRAME_TRACE},
                  {RETURNING_PLAYER}},
        PairedRun{bravo, {modem(bravo_port), FRAME_TRACE}, {RETURNING_PLAYER}}};
    // BRAVO ends the flight and ALPHA hangs up: on a busy machine either may hear the line go first.
    VyrPair pair(dir, "again", expecting_lost_links(runs));
    // BRAVO's hang-up runs once the line is down; the second flight's captures once both fly again.
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done && relay.calls_ended() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (relay.calls_ended() > 0) make_mark(dir / "line-down");
        const auto flying_again = [&](int run) { return flights_begun(pair.home(run) / FLIGHT_FILE) >= 2; };
        while (!done && !(flying_again(0) && flying_again(1))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) make_mark(dir / "both-fly-again");
    });
    const auto results = pair.wait();
    done = true;
    watcher.join();

    EXPECT_EQ(relay.calls_put_through(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "ALPHA" : "BRAVO");
        EXPECT_EQ(results[size_t(i)].exit_code, CTRL_Q_STATUS) << results[size_t(i)].output;
        EXPECT_TRUE(first_showing(pair.home(i), "flying", shows_flight));
        EXPECT_TRUE(first_showing(pair.home(i), "flying-again", shows_flight));
    }
    const auto ready = modem_ready(pair.home(1));  // the row blank, nothing chosen yet
    ASSERT_TRUE(ready) << "BRAVO's modem initialised";
    auto row_as_ready = [&](const Capture& c) { return same_pixels(*ready, c, ANSWER_X0, ANSWER_Y0, ANSWER_X1, ANSWER_Y1); };
    EXPECT_TRUE(first_showing(pair.home(1), "hung-up", [&](const Capture& c) {
        return shows_messages(c, {"Data link lost - Resetting modem"}) && row_as_ready(c);
    })) << "the modem reset, its answer row blank";
    EXPECT_TRUE(first_showing(pair.home(1), "armed", [&](const Capture& c) { return !row_as_ready(c); })) << "the answer row armed";
}

// A game alone, DIRECT on its modem's port: "Start Game" tests the link against the modem in
// command mode, which echoes, so the game links with itself and its idle exchange loops on the
// echo. The port holds the virtual clock to real time, and the loop catches it up at each receive:
// the script runs on all the same, to its capture and its quit.
TEST(ModemAlone, ALinkThatLoopsOnTheModemsEchoLetsTheScriptRunOn) {
    const LoopbackPort held;  // the modem's, for calls that never come
    ScratchDirectory dir;
    write_bytes(dir / RETURNING_PLAYER.first, RETURNING_PLAYER.second);
    const auto script = write_bytes(dir / "run.txt", "60 click 500 215\n200 click 500 360\n300 click 160 76\n"
                                                     "350 click 580 410\n1000 capture looping.ppm\n" + quit_at(1100));
    const RunResult run = run_vyr(dir, "VYR_CLOCK=virtual VYR_SCRIPT=" + script.string() +
                                           " VYR_COM2=modem:127.0.0.1:" + held.text(), ".", std::chrono::seconds(60));
    ASSERT_EQ(run.exit_code, CTRL_Q_STATUS) << run.output;
    EXPECT_TRUE(shows_messages(read_capture(dir.path() / "looping.ppm"),
                               {"Testing Link", "Machines Linked", "Menu data sent", "Received other machine's menu data",
                                "Error, both players set to Red Leader!"}));
}

}  // namespace
}  // namespace vyr::e2e
