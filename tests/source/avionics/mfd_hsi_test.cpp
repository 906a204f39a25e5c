/*
 * Tests the HSI and frag plan pages by drawing them into a recording plot and checking the
 * recorded lines, texts, colours and plot rotations. NavigationPages builds on RadarWorld. It sets
 * the HSI scale to 1 << 24, shows players on the map and puts the left display on the HSI.
 * TearDown resets the network game, the user drone, airfield 0, the current airfield and the frag
 * plan timer, so that no test leaks state into the next. player() fills one network slot with an
 * enemy fighter, a name, a pose and a score. draw_hsi() clears both recordings before each draw,
 * so every count and index covers a single frame.
 */
#include "source/avionics/mfd_hsi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "library/graphics/plot.h"
#include "source/avionics/landing_aid.h"
#include "source/avionics/night_vision.h"
#include "source/base/net_game.h"
#include "tests/source/radar/radar_world.h"
#include "tests/support/recording_plot.h"

namespace vyr {
namespace {

// Keeps the plot's rotation with each line, to see which way a symbol is turned.
class TurningPlot : public RecordingPlot {
public:
    // Reads the angle before forwarding the line, so angles[i] is the rotation in force when
    // lines[i] was drawn. This pairing holds only while both vectors are cleared together, as
    // draw_hsi does.
    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour, bool dashed) override {
        angles.push_back(uint32_t(current_plot.angle));
        RecordingPlot::line(x0, y0, x1, y1, colour, dashed);
    }
    std::vector<uint32_t> angles;
};

class NavigationPages : public RadarWorld {
protected:
    void SetUp() override {
        RadarWorld::SetUp();
        hsi_scale = 1 << 24;
        net_game().show_players_on_map = 1;
        net_game().own_player_number = 0;
        net_game().own_node_number = 0;
        // -1 means no current airfield, which is why the first cone check finds no dashed lines.
        current_airfield = -1;
        left_mfd_page = MFD_HSI;
        right_mfd_page = MFD_STORES;
    }
    void TearDown() override {
        reset_net_game();
        user_drone = nullptr;
        // The cone test writes airfield 0, so it is put back to a default Airfield here.
        airfield_table[0] = Airfield{};
        current_airfield = -1;
        frag_plan_timer = 0.0f;
        RadarWorld::TearDown();
    }
    // A network player in a slot, with a drone of its own.
    Drone* player(int slot, const char* name, int32_t kills, const Vector3& p = ahead(NAUTICAL_MILE)) {
        // Heading 0x40000000 is why the symbol check later expects the plot angle
        // uint32_t(-0x40000000).
        Drone* d = fighter(ENEMY, p, 0x40000000);
        NetPlayer& n = net_game().players[slot];
        n.drone = d;
        n.slot_state = uint8_t(slot);
        // Copies at most sizeof name - 1 bytes, so the last byte of name is never written here and
        // longer names are cut.
        std::strncpy(n.name, name, sizeof n.name - 1);
        n.pose = d->pose;
        // The score set here is what the frag plan ranks by.
        net_game().player_scores[slot] = kills;
        return d;
    }
    // Symbol kinds are told apart by colour, so counting one colour counts one kind of symbol.
    size_t lines_in(int colour) const {
        return size_t(std::count_if(plot.lines.begin(), plot.lines.end(),
                                    [&](const RecordingPlot::Line& l) { return l.colour == colour; }));
    }
    void draw_hsi() {
        plot.clear();
        plot.angles.clear();
        draw_mfd_hsi_page(LEFT_MFD_RECT, MFD_HSI);
    }

    TurningPlot plot;
};

TEST_F(NavigationPages, TheScaleLabelsReadHalfTheWindowInMiles) {
    // Each case pairs a scale with the label the page should write for it.
    const std::pair<int32_t, const char*> cases[] = {{1 << 24, "10"}, {1 << 23, "5"},  {1 << 22, "2.5"},
                                                     {1 << 21, "1.3"}, {1 << 20, "0.7"}, {1 << 19, "0.3"}};
    for (const auto& [scale, label] : cases) {
        hsi_scale = scale;
        draw_hsi();
        const RecordingPlot::Text* text = plot.find_text(label);
        ASSERT_NE(text, nullptr) << label;
        // The label's position does not depend on the scale: it sits at -0.9 and -0.8 of 0x100000,
        // truncated.
        EXPECT_EQ(text->world_x, -943718);
        EXPECT_EQ(text->world_y, -838860);
        EXPECT_EQ(text->colour, 224);
    }
    night_vision_on = 1;
    draw_hsi();
    // Night vision changes the label colour from 224 to 207.
    EXPECT_EQ(plot.find_text("0.3")->colour, 207);
    night_vision_on = 0;
}

TEST_F(NavigationPages, OtherPlayersShowOnlyInTheCombatAndNetworkGames) {
    // Slot 0 is own_player_number, so only RED and BLUE can add lines.
    player(0, "ME", 0, START);  // the own slot is never drawn
    player(2, "RED", 0);
    net_game().players[2].status_bits = 0;
    player(5, "BLUE", 0);
    // status_bits picks the team. Only in capture the flag does the team change the colour: there
    // RED and BLUE get 13 lines each, while combat and multi-player draw both symbols in 204 (26
    // lines). The single game and a cleared show flag draw none.
    net_game().players[5].status_bits = NET_STATUS_BLUE_TEAM;
    struct Case {
        int32_t mode;
        int32_t shown;
        size_t red, blue;  // lines in 204 and 205
    } const cases[] = {
        {GAME_SINGLE, 1, 0, 0},      {GAME_COMBAT, 1, 26, 0}, {GAME_MULTI_PLAYER, 1, 26, 0},
        {GAME_CAPTURE_FLAG, 1, 13, 13}, {GAME_CAPTURE_FLAG, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", shown " << c.shown);
        net_game().game_mode = c.mode;
        net_game().show_players_on_map = c.shown;
        draw_hsi();
        EXPECT_EQ(lines_in(204), c.red);
        EXPECT_EQ(lines_in(205), c.blue);
    }
    // The other players' symbol is half the window's side across, turned to their heading.
    net_game().game_mode = GAME_COMBAT;
    draw_hsi();
    const auto first = std::find_if(plot.lines.begin(), plot.lines.end(), [](const auto& l) { return l.colour == 204; });
    // With hsi_scale at 1 << 24, the first line starts at 0.15 * 8388608. That is the symbol's
    // size, derived from half the window.
    EXPECT_EQ(first->y0, int32_t(0.15 * (hsi_scale / 2)));
    // A heading of 0x40000000 gives a plot angle of -0x40000000, so the plot turns against the
    // heading.
    EXPECT_EQ(plot.angles[size_t(first - plot.lines.begin())], uint32_t(-0x40000000));
}

TEST_F(NavigationPages, TheRouteIsDrawnWithItsLettersAndTheOwnSymbolTurnsWithTheHeading) {
    Drone& d = drones.emplace_back();
    // Three waypoints a mile apart due north of START give two legs.
    for (int i = 0; i < 3; ++i) set_waypoint_position(append_waypoint(&d), START.x, START.y + (i + 1) * NAUTICAL_MILE, ALTITUDE);
    char letter = 'A';
    // Letters run A, B, C along the list, so B is the second waypoint.
    for (Waypoint* w = d.first_waypoint; w; w = w->next) set_waypoint_letter(w, letter++);
    user_drone = &d;
    flight_data.heading = 0x20000000;
    draw_hsi();
    EXPECT_EQ(lines_in(217), 2u) << "one line a leg";
    const RecordingPlot::Text* b = plot.find_text("B");
    ASSERT_NE(b, nullptr);
    // The letter is placed at its waypoint's world position, two miles north.
    EXPECT_EQ(b->world_y, START.y + 2 * NAUTICAL_MILE);
    EXPECT_EQ(b->colour, 222);
    EXPECT_EQ(lines_in(224), 13u) << "the own symbol";
    const size_t own = size_t(std::find_if(plot.lines.begin(), plot.lines.end(), [](const auto& l) {
                                  return l.colour == 224;
                              }) - plot.lines.begin());
    // The own symbol turns like the others: heading 0x20000000 gives angle -0x20000000.
    EXPECT_EQ(plot.angles[own], uint32_t(-0x20000000));
    // Unlike the other players' symbol, the own symbol is sized from 0x100000 and not from
    // hsi_scale.
    EXPECT_EQ(plot.lines[own].y0, int32_t(0.15 * 0x100000));
    EXPECT_NE(plot.find_text("CUR"), nullptr) << "MFD 1 has the focus";
    // Moving the focus to MFD 2 removes the CUR mark from the left page.
    active_mfd = 2;
    draw_hsi();
    EXPECT_EQ(plot.find_text("CUR"), nullptr);
}

TEST_F(NavigationPages, TheApproachConeOpensFromTheBeaconAgainstTheRunwayHeading) {
    draw_hsi();
    EXPECT_TRUE(std::none_of(plot.lines.begin(), plot.lines.end(), [](const auto& l) { return l.dashed; }))
        << "no beacon, no cone";
    Airfield& a = airfield_table[0];
    a.x = START.x;
    a.y = START.y + 5 * NAUTICAL_MILE;
    a.in_use = OBJ_ILS_BEACON;
    // The beacon sits on the airfield, 5 miles north of START.
    a.beacons[0] = {a.x, a.y, 0, 0, 0, 0, 0x40000000, 9, OBJ_ILS_BEACON};  // landing east
    current_airfield = 0;
    fly(START, 0x40000000);
    draw_hsi();
    std::vector<RecordingPlot::Line> cone;
    for (const auto& l : plot.lines)
        if (l.dashed) cone.push_back(l);
    // Four of the dashed lines start at the beacon. The fifth closes the cone's far end.
    ASSERT_EQ(cone.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cone[size_t(i)].x0, a.x);
        EXPECT_EQ(cone[size_t(i)].colour, 207);
        // All four reach 18665472 west of the beacon. The tolerance of 2 allows for trigonometric
        // rounding.
        EXPECT_NEAR(cone[size_t(i)].x1, a.x - 18665472, 2) << "12 nm to the west, where the approach comes from";
    }
    // The ratio 6781788 / 18665472 ≈ 0.364, which is tan 20°, so these lines end 12 nm out, 20
    // degrees off the approach axis.
    EXPECT_NEAR(cone[2].y1, a.y - 6781788, 2) << "the outer lines 20 degrees either side";
    EXPECT_NEAR(cone[3].y1, a.y + 6781788, 2);
    // The closing line runs from the end of one outer line to the end of the other.
    EXPECT_EQ(cone[4].x0, cone[2].x1);
    EXPECT_EQ(cone[4].y1, cone[3].y1);
}

TEST_F(NavigationPages, TheFragPlanRanksPlayersByKillsRedrawnOnceASecond) {
    net_game().game_mode = GAME_MULTI_PLAYER;
    net_game().own_player_number = 3;
    player(1, "ONE", 2);
    // Own player 3 ties on 5 kills with slot 4. This exercises the ordering and the own-row
    // colour.
    player(3, "THREE", 5);
    player(4, "FOUR", 5);
    player(6, "SIX", 7);
    // Ten frames of 0.4 s at normal speed add up to 4 s of timer.
    frame_seconds = 0.4;
    time_acceleration_request = 1;
    frag_plan_timer = 0.0f;
    int drawn = 0;
    for (int frame = 0; frame < 10; ++frame) {
        plot.clear();
        draw_mfd_frag_plan_page(RIGHT_MFD_RECT, MFD_FRAG_PLAN);
        // The plot is cleared every frame, so texts appear only in frames where the page redrew.
        if (!plot.texts.empty()) ++drawn;
    }
    EXPECT_EQ(drawn, 3) << "after 1.2 s, then every 1.2 s of 0.4 s frames";
    // With the timer already past the 1.2 s mark, the next call draws.
    frag_plan_timer = 1.5f;
    plot.clear();
    draw_mfd_frag_plan_page(RIGHT_MFD_RECT, MFD_FRAG_PLAN);
    // Scores are sorted high to low, and the tie keeps slot order (3 before 4). all_text joins
    // texts with '|'.
    EXPECT_EQ(plot.all_text(), "FRAG PLAN|SIX|7|THREE|5|FOUR|5|ONE|2") << "a tie in slot order";
    const RecordingPlot::Text* three = plot.find_text("THREE");
    // Row colours: the own row is 1, the leader (SIX) 222 and other rows such as FOUR 217.
    EXPECT_EQ(three->colour, 1) << "the own row";
    EXPECT_EQ(three->world_y, 121);
    EXPECT_EQ(plot.find_text("SIX")->colour, 222);
    EXPECT_EQ(plot.find_text("FOUR")->colour, 217);
    EXPECT_EQ(plot.find_text("7")->world_x, 125);

    // With own_node_number at MAX_NET_PLAYERS, only the title is drawn.
    net_game().own_node_number = MAX_NET_PLAYERS;  // not in a network game
    frag_plan_timer = 1.5f;
    plot.clear();
    draw_mfd_frag_plan_page(RIGHT_MFD_RECT, MFD_FRAG_PLAN);
    EXPECT_EQ(plot.all_text(), "FRAG PLAN");
}

}  // namespace
}  // namespace vyr
