// The Log Screen: pilots created, named, deleted and scrolled, call signs chosen, and the
// current pilot's detail page.
#include "source/menus/logs/log_screen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/ui/route.h"
#include "library/ui/uoaccess.h"
#include "source/base/language.h"
#include "source/menus/logs/pilot_log.h"
#include "tests/source/menus/menu_objects.h"

namespace vyr {
namespace {

class LogScreen : public MenuObjects {
protected:
    void SetUp() override {
        MenuObjects::SetUp();
        if (IsSkipped()) return;
        init_pilot_logs();
        create_log_screen();
        // The screen's shown handler is called directly with an EV_DISPLAY event rather than
        // through a real display; the same event then drives the scroll-up loop until the top line
        // reaches 0.
        Event shown{EV_DISPLAY, 1, 0, 0, 0};
        log_screen_shown(log_screen, shown);
        while (log_list_top_line() > 0) scroll_logs_up(nullptr, shown);
    }
    // Deleting the list's head until it is empty frees every log a test made. The language goes
    // back to English because the detail-page test switches to Italian.
    void TearDown() override {
        while (pilot_logs) delete_pilot_log(pilot_logs);
        product_language = LANG_ENGLISH;
        MenuObjects::TearDown();
    }

    // Walks the logs from first to last with next_pilot_log; tests compare this count before and
    // after a button to see whether a log was made or removed.
    static int count() {
        int n = 0;
        for (PilotLog* log = first_pilot_log(); log; log = next_pilot_log(log)) ++n;
        return n;
    }
    // Calls a button's callback directly with a select event and a null object. The callbacks
    // under test must therefore not depend on which button fired them.
    static void press(void (*callback)(UiObject*, Event&)) {
        Event select{EV_SELECT, 0, 0, 0, 0};
        callback(nullptr, select);
    }
    // Sends each character as a key event to the name editor. In the tests, '\n' accepts the name,
    // '\b' erases one character and '\x1b' (Escape) drops the edit.
    static void type(const std::string& keys) {
        for (char c : keys) {
            Event key{EV_KEY, 0, c, 0, 0};
            edit_log_name(nullptr, key);
        }
    }
    static void click_line(const char* name, int line) {
        UiObject* text = find(log_screen, name);
        const int line_height = get_ui_font(text)->height + 1;
        Event click{EV_MOUSE_CLICK, 1, get_ui_left(text) + 5, get_ui_top(text) + line * line_height + 3, 0};
        text->notify(text, click);
    }
    // Splits the object's text with getline, so a trailing line feed does not add an empty last
    // line.
    static std::vector<std::string> lines(const char* name) {
        std::vector<std::string> out;
        std::istringstream in(get_ui_text(find(log_screen, name)));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static bool shown(const char* name) { return is_ui_shown(find(log_screen, name, 0)) != 0; }
};

TEST_F(LogScreen, ANewPilotIsNamedByEnterAndAnEmptyNameIsDeFaultWithoutMakingADefaultLog) {
    const int before = count();
    press(create_log_entry);
    ASSERT_EQ(count(), before + 1);
    PilotLog* pilot = current_pilot_log;
    EXPECT_EQ(get_log_rank(pilot), 2);
    EXPECT_EQ(get_log_status(pilot), LOG_STATUS_ACTIVE);
    EXPECT_EQ(get_log_radio_call_sign(pilot), LOG_DEFAULT_RADIO_CALL_SIGN);
    EXPECT_EQ(ui_key_focus, find(log_screen, "Log Rename Text"));
    EXPECT_STREQ(get_ui_text(find(log_screen, "Log Rename Title")), "Name Log");
    type("\n");
    EXPECT_STREQ(get_log_name(pilot), "de Fault");
    EXPECT_FALSE(is_default_log(pilot));
    EXPECT_EQ(ui_key_focus, nullptr);

    // Eight backspaces clear "de Fault", which is 8 characters long. Then "Mavericx", a backspace
    // and "k" leave "Maverick". The new pilot was appended, so its line in the list is at index
    // `before`.
    press(rename_current_log);
    EXPECT_STREQ(get_ui_text(find(log_screen, "Log Rename Title")), "Rename Log");
    type(std::string(8, '\b') + "Mavericx\bk\n");
    EXPECT_STREQ(get_log_name(pilot), "Maverick");
    EXPECT_EQ(lines("Log Entries")[before], std::string(get_log_rank_name(pilot)) + " Maverick");
    press(rename_current_log);
    type("Goose\x1b");
    EXPECT_STREQ(get_log_name(pilot), "Maverick") << "Escape keeps the name";
    press(rename_current_log);
    type(std::string(40, 'x') + "\n");
    EXPECT_EQ(std::string(get_log_name(pilot)).size(), 30u) << "the name stops growing at 30";
}

// After each new pilot the top line is max(0, count - LOG_VISIBLE_LINES), which keeps the newest
// pilot on the last visible line.
TEST_F(LogScreen, ThirtyLogsAreTheMostAndTheListScrollsToEachNewOne) {
    while (count() < LOG_FILES_PER_USER) {
        press(create_log_entry);
        type("\n");
        EXPECT_EQ(log_list_top_line(), std::max(0, count() - LOG_VISIBLE_LINES)) << count();
    }
    // One more create is refused at the limit. The list then holds LOG_LIST_LINES lines, and the
    // last of them is the "- Empty -" placeholder.
    press(create_log_entry);
    EXPECT_EQ(count(), LOG_FILES_PER_USER);
    EXPECT_EQ(lines("Log Entries").size(), size_t(LOG_LIST_LINES));
    EXPECT_EQ(lines("Log Entries").back(), "- Empty -");

    Event none{};
    scroll_logs_down(nullptr, none);
    EXPECT_EQ(log_list_top_line(), LOG_FILES_PER_USER - LOG_VISIBLE_LINES) << "no log below the list";
    for (int i = 0; i < 40; ++i) scroll_logs_up(nullptr, none);
    EXPECT_EQ(log_list_top_line(), 0);
    scroll_logs_down(nullptr, none);
    EXPECT_EQ(log_list_top_line(), 1);
}

TEST_F(LogScreen, TheDefaultLogCanBeNeitherDeletedNorRenamedAndOthersGo) {
    PilotLog* default_log = current_pilot_log;
    ASSERT_TRUE(is_default_log(default_log));
    const struct {
        void (*callback)(UiObject*, Event&);
        const char* error;
    } refusals[] = {{delete_current_log, "Current Log Indestructable"}, {rename_current_log, "Cannot Rename Pilot"}};
    for (const auto& refusal : refusals) {
        press(refusal.callback);
        EXPECT_TRUE(shown("Log Screen Error Box"));
        EXPECT_STREQ(get_ui_text(find(log_screen, "Log Screen Error Text")), refusal.error);
        EXPECT_EQ(current_pilot_log, default_log);
    }
    press(create_log_entry);
    type("Iceman\n");
    EXPECT_FALSE(shown("Log Screen Error Box"));
    // Once Iceman is deleted, the current log falls back to the one before it, the default log.
    press(delete_current_log);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(current_pilot_log, default_log) << "the one before takes its place";

    // With no current log at all, delete reports "No Current Log" instead of acting.
    current_pilot_log = nullptr;
    press(delete_current_log);
    EXPECT_STREQ(get_ui_text(find(log_screen, "Log Screen Error Text")), "No Current Log");
}

TEST_F(LogScreen, ClickingAPilotMakesItCurrentAndAnEmptyLineCreatesOne) {
    PilotLog* default_log = current_pilot_log;
    press(create_log_entry);
    type("Ghost\n");
    click_line("Log Entries", 0);
    EXPECT_EQ(current_pilot_log, default_log);
    EXPECT_EQ(get_ui_selected_line(find(log_screen, "Log Entries")), 0);
    click_line("Log Entries", 5);
    EXPECT_EQ(count(), 3);
    EXPECT_STREQ(get_ui_text(find(log_screen, "Log Rename Title")), "Name Log");
}

// Eight lines are what the scrolling keeps in view, so the eighth must lie inside the list.
TEST_F(LogScreen, TheEighthLineOfTheListIsInViewAndTakesAClick) {
    UiObject* list = find(log_screen, "Log Entries");
    // With a font 9 high, eight lines take 80 pixels, so the list must be at least 76 high. At
    // most 4 pixels, the descenders, may fall below its foot.
    EXPECT_LE(8 * (get_ui_font(list)->height + 1), get_ui_height(list) + 4) << "no more than descenders cut";
    for (int i = 0; i < 8; ++i) {
        press(create_log_entry);
        type("P" + std::to_string(i) + "\n");
    }
    while (log_list_top_line() > 0) press(scroll_logs_up);
    click_line("Log Entries", 7);
    EXPECT_EQ(get_ui_selected_line(list), 7);
    EXPECT_EQ(count(), 9) << "the line held a pilot, so none was made";
}

TEST_F(LogScreen, CallSignsAreChosenByLineAndOneOutOfRangeShowsViper) {
    PilotLog* pilot = current_pilot_log;
    set_log_radio_call_sign(pilot, 0);
    fill_log_details();
    EXPECT_EQ(get_log_radio_call_sign(pilot), 19);
    EXPECT_EQ(get_ui_selected_line(find(log_screen, "Log callsigns col 2")), 8);
    EXPECT_EQ(lines("Log callsigns col 2")[8], "Viper   ");
    EXPECT_EQ(get_ui_selected_line(find(log_screen, "Log callsigns col 1")), -1);

    click_line("Log callsigns col 1", 2);
    EXPECT_EQ(get_log_radio_call_sign(pilot), 3);
    EXPECT_EQ(get_ui_selected_line(find(log_screen, "Log callsigns col 1")), 2);
    EXPECT_EQ(get_ui_selected_line(find(log_screen, "Log callsigns col 2")), -1);
    // A separate log read from the same file number shows the clicked call sign was already on
    // disk.
    PilotLog* read = create_pilot_log();
    read_pilot_log(read, pilot->file_number);
    EXPECT_EQ(get_log_radio_call_sign(read), 3) << "written at once";
    delete_pilot_log(read);
}

TEST_F(LogScreen, TheDetailPageShowsTimesMissionsCampaignsKillsAndMedals) {
    press(create_log_entry);
    type("Jester\n");
    PilotLog* pilot = current_pilot_log;
    // Time counts at 200 per second: 3723 seconds and 199 ticks show as 01:02:03, dropping the
    // partial second. 61 * 200 ticks of combat shows as 00:01:01.
    add_log_total_time(pilot, (3600 + 2 * 60 + 3) * 200 + 199);
    add_log_combat_time(pilot, 61 * 200);
    log_mission_result(pilot, 4, 2, 0);
    set_log_mission_result(pilot, 2, 4, 0, LOG_SUCCESSFUL);
    log_mission_result(pilot, 5, 2, 0);
    set_log_mission_result(pilot, 2, 5, 0, LOG_FAILED);
    // Campaign 2, at level 5, shows as Korea. The won zones 1 and 3 are listed as "Cyprus,
    // Israel". Medals 0 and 2 light sprites 1 and 3.
    set_log_current_campaign(pilot, 2);
    set_campaign_level(pilot, 5);
    set_campaign_won(pilot, 1);
    set_campaign_won(pilot, 3);
    add_log_air_kills(pilot, 7);
    add_log_ground_kills(pilot, 2);
    set_log_medal(pilot, 0, 1);
    set_log_medal(pilot, 2, 1);
    fill_log_details();
    const std::vector<std::string> values = lines("Log Detail details");
    ASSERT_EQ(values.size(), 13u);
    EXPECT_EQ(values[1], "01:02:03");
    EXPECT_EQ(values[2], "00:01:01");
    EXPECT_EQ(values[5], "1") << "successful";
    EXPECT_EQ(values[6], "1") << "failed";
    EXPECT_EQ(values[7], "Korea level 5");
    EXPECT_EQ(values[8], "Cyprus, Israel");
    EXPECT_EQ(values[9], "7");
    EXPECT_EQ(values[10], "2");
    EXPECT_EQ(lines("Log Detail headings")[4], "Outstanding missions:");
    EXPECT_TRUE(shown("Medal 1 sprite"));
    EXPECT_FALSE(shown("Medal 2 sprite"));
    EXPECT_TRUE(shown("Medal 3 sprite"));

    product_language = LANG_ITALIAN;
    fill_log_details();
    EXPECT_EQ(lines("Log Detail headings")[0], "Stato:");
    EXPECT_EQ(lines("Log Detail details")[7], "Korea livello 5");
    click_line("Log Entries", 0);
    EXPECT_FALSE(shown("Medal 1 sprite")) << "the default pilot holds none";
}

}  // namespace
}  // namespace vyr
