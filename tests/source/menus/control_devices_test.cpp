// The control devices: the choices' texts, and the joystick display's sprites placed from the
// stick's readings.
#include "source/menus/control_devices.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/system/joystick.h"
#include "library/ui/uoaccess.h"
#include "platform/joystick/joystick.h"
#include "source/base/control_inputs.h"
#include "source/base/language.h"
#include "source/controls.h"
#include "source/menus/prefs_screens.h"
#include "source/models/flight_model.h"
#include "tests/source/menus/menu_objects.h"
#include "tests/support/set_stick.h"

namespace vyr {
namespace {

// The stick is given the address of `now`. A test changes what the stick reads by assigning `now`
// and calling update_calibration_display, without installing a new stick.
class ControlDevices : public MenuObjects {
protected:
    void SetUp() override {
        MenuObjects::SetUp();
        if (IsSkipped()) return;
        // Every axis starts at 32768, the reading these tests take as the stick at rest.
        now = {32768, 32768, 32768, 32768, 0, platform::Hat::OTHER};
        platform::install_joystick(std::make_unique<SetStick>(&now));
        init_joystick();
        // All three choices start at 0, the keyboard, so each test counts its presses from there.
        cyclic_control = collective_control = tailrotor_control = 0;
        create_preferences_screens();
    }
    void TearDown() override {
        // The choices are zeroed and then re-applied, so the next test does not inherit a device
        // chosen here.
        platform::select_joystick_backend(false);
        product_language = LANG_ENGLISH;
        cyclic_control = collective_control = tailrotor_control = 0;
        apply_control_type();
        MenuObjects::TearDown();
    }

    // Sends EV_SELECT to the named button's own notify, as a click would. The ASSERT returns only
    // from this helper, so a missing button is reported and the test goes on.
    static void press(const char* name) {
        UiObject* button = find(preferences_screen, name);
        ASSERT_NE(button, nullptr) << name;
        Event select{EV_SELECT, 0, 0, 0, 0};
        button->notify(button, select);
    }
    static const char* text(const char* name) { return get_ui_text(find(preferences_screen, name)); }
    static UiObject* sprite(const char* name) { return find(preferences_screen, name); }
    // The sprites shown, of the five of the hat.
    static std::vector<std::string> hats_shown() {
        // Names are checked in the fixed order C, T, R, B, L. Comparing with a one-name vector
        // therefore requires exactly that sprite and no other.
        std::vector<std::string> shown;
        for (const char* name : {"Coolie C sprite", "Coolie T sprite", "Coolie R sprite", "Coolie B sprite",
                                 "Coolie L sprite"})
            if (is_ui_shown(sprite(name))) shown.push_back(name);
        return shown;
    }

    platform::JoystickReading now;
};

TEST_F(ControlDevices, JoystickMinusStepsBackFromTheKeyboardThroughEveryStick) {
    const struct {
        const char* text;
        int type, stick;
    } steps[] = {{"Virtual Pilot Pro", 2, STICK_POV_HAT},
                 {"Flightstick Pro", 3, STICK_POV_HAT},
                 {"Thrustmaster FCS Mk1", 4, STICK_AXIS_HAT},
                 {"Joystick", 2, STICK_AXIS_HAT},
                 {"Keyboard", 1, STICK_AXIS_HAT}};
    // Minus from choice 0 wraps round to 4, and each later press steps one lower until it reaches
    // 0, the keyboard.
    int choice = 4;
    for (const auto& step : steps) {
        press("Joystick -");
        EXPECT_EQ(cyclic_control, choice);
        EXPECT_STREQ(text("Joystick text"), step.text);
        EXPECT_EQ(control_type, step.type) << step.text;
        EXPECT_EQ(stick_type, step.stick) << step.text;
        int stored = -1;
        EXPECT_TRUE(get_pref_int("Cyclic control", &stored));
        EXPECT_EQ(stored, choice--);
    }
    // Plus from 0 steps to choice 1, the plain joystick.
    press("Joystick +");
    EXPECT_STREQ(text("Joystick text"), "Joystick");
}

TEST_F(ControlDevices, TheFcsTakesTheThrottleOffAThrottleStick) {
    // Choice 1 is the plain joystick, so one plus moves the stick to choice 2, the FCS.
    cyclic_control = 1;
    press("Throttle +");
    EXPECT_STREQ(text("Throttle text"), "Throttle Stick");
    press("Joystick +");
    EXPECT_EQ(collective_control, 0);
    EXPECT_EQ(joystick_throttle, 0);
    EXPECT_STREQ(text("Throttle text"), "Keyboard");
}

TEST_F(ControlDevices, ItalianTextsForTheKeyboardThrottleStickAndPedals) {
    product_language = LANG_ITALIAN;
    // The screen is refreshed after the language changes, so its texts are read again in Italian.
    refresh_preferences_screen();
    EXPECT_STREQ(text("Joystick text"), "Tastiera");
    EXPECT_STREQ(text("Throttle text"), "Tastiera");
    press("Throttle -");
    press("Rudder -");
    EXPECT_STREQ(text("Throttle text"), "Manetta");
    EXPECT_STREQ(text("Rudder text"), "Pedali");
    press("Joystick +");
    EXPECT_STREQ(text("Joystick text"), "Joystick");
}

TEST_F(ControlDevices, TheSpritesFollowTheStickThrottleAndRudderAsChosen) {
    // The throttle and rudder devices are chosen while the stick stays on the keyboard, so the
    // throttle sprites show and the cyclic sprite does not.
    press("Throttle +");
    press("Rudder +");  // the keyboard still flies the stick
    now = {16384, 16384, 16384, 10000, 0, platform::Hat::OTHER};
    update_calibration_display();
    EXPECT_FALSE(is_ui_shown(sprite("Cyclic sprite")));
    EXPECT_TRUE(is_ui_shown(sprite("Throttle vt sprite")));
    EXPECT_EQ(get_ui_y(sprite("Throttle vt sprite")), 313 - 23) << "the throttle at its minimum";
    EXPECT_EQ(get_ui_x(sprite("Throttle hz sprite")), 373 - 33) << "the rudder at its minimum";
    EXPECT_TRUE(hats_shown().empty());

    now = {32768, 32768, 32768, 32768, 0, platform::Hat::OTHER};
    press("Joystick +");  // the stick's centre taken afresh
    // Each sprite sits at a centre plus or minus a half-span: the cyclic at 474 ± 29 across and
    // 353 ± 25 down, the throttle at 313 ± 23. Just after the fresh centre, 16384 lies below the
    // range and lands at the low end, 474 - 29.
    const struct {
        uint32_t x, y, z;
        int sprite_x, sprite_y, throttle_y;
    } readings[] = {{16384, 16384, 10000, 474 - 29, 353 - 25, 313 - 23},
                    {32768, 32768, 32768, 474, 353, 313},
                    // The reading that widened the range to itself is the range's very end.
                    {60000, 60000, 60000, 474 + 29, 353 + 25, 313 + 23}};
    for (const auto& r : readings) {
        now = {r.x, r.y, 32768, r.z, 0, platform::Hat::OTHER};
        update_calibration_display();
        EXPECT_TRUE(is_ui_shown(sprite("Cyclic sprite")));
        EXPECT_EQ(get_ui_x(sprite("Cyclic sprite")), r.sprite_x) << r.x;
        EXPECT_EQ(get_ui_y(sprite("Cyclic sprite")), r.sprite_y) << r.y;
        EXPECT_EQ(get_ui_y(sprite("Throttle vt sprite")), r.throttle_y) << r.z;
    }
    // Putting both devices back on the keyboard hides both throttle sprites at the next update.
    press("Throttle -");
    press("Rudder -");
    update_calibration_display();
    EXPECT_FALSE(is_ui_shown(sprite("Throttle vt sprite")));
    EXPECT_FALSE(is_ui_shown(sprite("Throttle hz sprite")));
}

TEST_F(ControlDevices, TheHatIsReadFromTheThrottleAxisOfTheFcsAndFromTheStickOfTheOthers) {
    // From the keyboard the presses go 0 to 4, then 3, then 2, the FCS.
    press("Joystick -");
    press("Joystick -");
    press("Joystick -");  // the FCS
    // By scales as (raw - 20) / 20 below its centre and 255 - (5100 - raw) / 20 above it.
    const struct {
        uint32_t by;
        const char* hat;
    } fcs[] = {{20, "Coolie T sprite"},   {680, "Coolie T sprite"}, {820, "Coolie R sprite"},
               {2560, "Coolie B sprite"}, {4000, "Coolie L sprite"}, {5100, "Coolie C sprite"}};
    // Worked through the scaling: 680 gives (680 - 20) / 20 = 33, still T. 820 gives 40, R. The
    // centre 2560 gives 127, B. 4000 gives 255 - 1100 / 20 = 200, L. 5100 gives 255, C.
    for (const auto& c : fcs) {
        // The range is set again on each pass, so every case starts from the same 20, 2560 and
        // 5100.
        joystick_state.minimum[AXIS_BY] = 20;
        joystick_state.centre[AXIS_BY] = 2560;
        joystick_state.maximum[AXIS_BY] = 5100;
        // On the FCS, the hat is read from the reading's z field.
        now.z = c.by;
        update_calibration_display();
        EXPECT_EQ(hats_shown(), std::vector<std::string>{c.hat}) << c.by;
    }
    // Plus from 2 gives 3, whose hat comes from the reading's hat field instead.
    press("Joystick +");  // the Flightstick Pro's own hat
    now.hat = platform::Hat::LEFT;
    update_calibration_display();
    EXPECT_EQ(hats_shown(), std::vector<std::string>{"Coolie L sprite"});
}

}  // namespace
}  // namespace vyr
