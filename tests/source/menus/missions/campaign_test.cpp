/*
 * Tests how choose_campaign_mission picks the next mission of the pilot's current campaign, and
 * how start_campaign_mission loads it. CampaignChoice builds a small catalogue of mission records
 * and a pilot log. It then varies the log's flown results, seed, level, lives and campaign, and
 * checks the mission number or result code returned. Its helper choose also checks that a chosen
 * mission is written back and made current. CampaignStart uses the generated catalogue to load the
 * chosen mission and read what that sets for debriefing and speech.
 */
#include "source/menus/missions/campaign.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include <string>

#include "source/gameplay/game_flow.h"
#include "source/menus/debrief/debrief.h"
#include "source/menus/logs/pilot_log.h"
#include "source/menus/missions/catalogue.h"
#include "source/menus/speech.h"
#include "source/mission/mission_data.h"
#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

namespace vyr {
namespace {

constexpr int KOREA = 2;

// A catalogue of Korea's level-3 campaign missions 11, 12 and 13 in that order, beside missions
// no Korean campaign at level 3 may take; and a pilot in the Korean campaign at level 3.
class CampaignChoice : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        // Missions 99, 98 and 97 each miss one of level, zone or flow, so none of them may be
        // chosen.
        add(99, KOREA, FLOW_CAMPAIGN, 4);
        add(98, 1, FLOW_CAMPAIGN, 3);
        add(97, KOREA, FLOW_SINGLE_MISSION, 3);
        // Each record goes to the head of the catalogue, so adding 13, 12, 11 leaves 11 first.
        for (int number : {13, 12, 11}) add(number, KOREA, FLOW_CAMPAIGN, 3);
        log = create_pilot_log();
        current_pilot_log = log;
        set_log_current_campaign(log, KOREA);
        set_campaign_level(log, 3);
        set_campaign_lives(log, 3);
        set_campaign_seed(log, 0);
    }
    void TearDown() override {
        current_pilot_log = nullptr;
        delete_pilot_log(log);
        current_mission = nullptr;
        free_mission_catalogue();
        clear_mission_filter();
        set_mission_filter_level(0);
        ScratchDirectories::TearDown();
    }

    static void add(int number, int zone, int flow, int level) {
        Mission* mission = create_mission_record();
        mission->number = number;
        set_mission_zone(mission, zone);
        set_mission_flow(mission, flow);
        set_mission_level(mission, level);
    }
    void flown(int mission, int result) {
        // The mission is logged first, then its result is set.
        log_campaign_mission(log, mission);
        set_campaign_mission_result(log, mission, result);
    }
    static int choose() {
        // The pointer starts as a non-null dummy, so a call that leaves it unchanged cannot pass
        // as having cleared it. A number above 0 must come with its mission, and any code of 0 or
        // below with null.
        Mission* mission = reinterpret_cast<Mission*>(1);
        const int number = choose_campaign_mission(&mission);
        EXPECT_EQ(mission ? mission->number : 0, number > 0 ? number : 0);
        if (mission) {
            EXPECT_EQ(current_mission, mission);
        }
        return number;
    }

    PilotLog* log = nullptr;
};

// Results 1 and 2 fail, 3 and 4 are done; with seed 0 the draw takes the pool's first, with seed
// 1 its third of three (16,838 % 3).
TEST_F(CampaignChoice, UntriedMissionsComeBeforeFailedOnesAndFailedBeforeDone) {
    const struct {
        std::vector<std::pair<int, int>> results;
        int32_t seed;
        int chosen;
    } cases[] = {
        {{}, 0, 11},
        {{}, 1, 13},
        {{{11, 3}, {12, 2}}, 0, 13},
        {{{11, 3}, {12, 1}, {13, 4}}, 1, 12},
        {{{11, 2}, {12, 3}, {13, 1}}, 1, 11},  // 16,838 % 2
        {{{11, 3}, {12, 4}, {13, 3}}, 0, 11},
        {{{11, 3}, {12, 4}, {13, 3}}, 1, 13},
    };
    for (const auto& c : cases) {
        // Ending the campaign and setting it up again clears the missions flown in earlier cases
        // before this case's results are logged.
        end_campaign(log);
        set_log_current_campaign(log, KOREA);
        set_campaign_level(log, 3);
        set_campaign_lives(log, 3);
        set_campaign_seed(log, c.seed);
        for (const auto& [mission, result] : c.results) flown(mission, result);
        // Take 11 done and 12 failed: only 13 is untried, so it comes whatever the seed. With 11
        // and 13 failed and 12 done, the failed pool is 11, 13, and seed 1 takes index 16,838 % 2
        // = 0, which is 11.
        EXPECT_EQ(choose(), c.chosen) << "seed " << c.seed << ", " << c.results.size() << " flown";
    }
}

TEST_F(CampaignChoice, TheSameMissionComesAgainUntilTheSeedSteps) {
    std::set<int> chosen;
    for (int32_t seed = 0; seed < 40; ++seed) {
        set_campaign_seed(log, seed);
        const int first = choose();
        // Choosing does not move the seed: a second call with the same seed gives the same
        // mission, and over 40 seeds each of the three comes at least once.
        EXPECT_EQ(choose(), first) << seed;
        chosen.insert(first);
    }
    EXPECT_EQ(chosen, (std::set<int>{11, 12, 13}));
}

// The catalogue is newest first at start-up and sorted once a screen lists missions: the same log
// must choose alike in any order, and only the eight lowest numbers of a level ever come.
TEST_F(CampaignChoice, TheLevelsEightLowestNumbersAreTheCandidatesWhateverTheCatalogueOrder) {
    const std::vector<int> orders[] = {
        {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {9, 2, 10, 5, 1, 8, 4, 7, 3, 6},
    };
    std::vector<int> first_choices;
    for (const std::vector<int>& order : orders) {
        // The SetUp missions are dropped. Numbers are added in reverse because each record goes to
        // the head, so the catalogue then reads in the listed order.
        free_mission_catalogue();
        for (auto number = order.rbegin(); number != order.rend(); ++number) add(*number, KOREA, FLOW_CAMPAIGN, 3);
        std::vector<int> choices;
        for (int32_t seed = 0; seed < 40; ++seed) {
            set_campaign_seed(log, seed);
            choices.push_back(choose());
            // Ten missions share level 3, yet 9 and 10 must never come.
            EXPECT_LE(choices.back(), 8) << seed;
        }
        // Sorting must not change any choice, and all three orders must give the same 40 choices.
        sort_mission_catalogue();
        for (int32_t seed = 0; seed < 40; ++seed) {
            set_campaign_seed(log, seed);
            EXPECT_EQ(choose(), choices[size_t(seed)]) << "seed " << seed << " after sorting";
        }
        if (first_choices.empty()) first_choices = choices;
        EXPECT_EQ(choices, first_choices) << "catalogue order " << order[0] << ", " << order[1] << ", ...";
    }
}

TEST_F(CampaignChoice, ACampaignNotBegunLostWonOrWithoutMissionsChoosesNone) {
    const struct {
        int campaign, level, lives, result;
    } cases[] = {
        {0, 3, 3, CAMPAIGN_NOT_BEGUN},
        {KOREA, 0, 3, CAMPAIGN_LOST},
        {KOREA, 5, 0, CAMPAIGN_LOST},  // no lives left above level 0
        {KOREA, 11, 0, CAMPAIGN_WON},
        {KOREA, 5, 3, CAMPAIGN_EMPTY_LEVEL},
        {4, 3, 3, CAMPAIGN_EMPTY_LEVEL},
    };
    for (const auto& c : cases) {
        set_log_current_campaign(log, c.campaign);
        if (c.campaign) {
            set_campaign_level(log, c.level);
            set_campaign_lives(log, c.lives);
        }
        // Level 11 with no lives still counts as won. A level or zone with no matching mission
        // gives CAMPAIGN_EMPTY_LEVEL even with lives left. For campaign 0, level and lives stay as
        // the previous case set them.
        EXPECT_EQ(choose(), c.result) << c.campaign << " " << c.level << " " << c.lives;
    }
    // Without a pilot log, no campaign has begun.
    current_pilot_log = nullptr;
    EXPECT_EQ(choose(), CAMPAIGN_NOT_BEGUN);
}

// Korea's campaign at its start, over the generated catalogue: "Load Mission" opens its one
// level-3 mission.
class CampaignStart : public GeneratedMission {
protected:
    void SetUp() override {
        GeneratedMission::SetUp();
        if (IsSkipped()) return;
        enter(KOREA);
        load_mission_catalogue();
        log = create_pilot_log();
        current_pilot_log = log;
        set_log_current_campaign(log, KOREA);
        set_campaign_level(log, 3);
        set_campaign_lives(log, 3);
    }
    void TearDown() override {
        current_pilot_log = nullptr;
        // The log stays null when SetUp returned early on a skipped test.
        if (log) delete_pilot_log(log);
        current_mission = nullptr;
        free_mission_catalogue();
        clear_mission_filter();
        set_mission_filter_level(0);
        GeneratedMission::TearDown();
    }
    PilotLog* log = nullptr;
};

TEST_F(CampaignStart, LoadMissionLoadsTheChosenMissionKeepsItsTextsAndNamesItsSpeech) {
    Mission* mission = nullptr;
    const int number = choose_campaign_mission(&mission);
    ASSERT_GT(number, 0);
    ASSERT_EQ(mission->level, 3);
    // Set to -1 so that the 0 expected after starting shows the data file was read.
    mission_success_count = -1;
    start_campaign_mission(mission);
    EXPECT_EQ(current_mission_number, number);
    EXPECT_EQ(mission_success_count, 0) << "its data file read";
    // These compare pointers: the debrief texts are the mission's own strings, not copies.
    EXPECT_EQ(debrief_failure_text, mission->failure);
    EXPECT_EQ(debrief_success_text, mission->success);
    EXPECT_EQ(debrief_outstanding_text, mission->outstanding);
    EXPECT_STREQ(debrief_success_text, "Mission accomplished.");
    // The speech index is the mission number, and the name built for argument 3 embeds that
    // number.
    EXPECT_EQ(speech_mission_index, number);
    EXPECT_EQ(std::string(make_speech_file_name(3)), "speech\\koreac0" + std::to_string(number) + ".raw");
}

}  // namespace
}  // namespace vyr
