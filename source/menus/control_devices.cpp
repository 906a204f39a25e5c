/*
 * Builds the control-device part of the preferences screen and runs a live joystick calibration
 * display. create_control_devices makes the choice buttons and texts, and eight hidden sprites
 * whose pictures share one zeroed buffer. The button handlers cycle or toggle cyclic_control,
 * collective_control and tailrotor_control and store each one through choice_changed.
 * start_calibration_display runs update_calibration_display on its own thread every
 * CALIBRATION_PERIOD until stop_calibration_display stores the widened range and clears
 * calibration_running. Each pass moves sprites by the axes' positions and shows at most one hat
 * sprite.
 */
#include "source/menus/control_devices.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "library/config/prefs.h"
#include "library/graphics/loadgfx.h"
#include "library/graphics/rect.h"
#include "library/system/joystick.h"
#include "library/system/thread.h"
#include "library/ui/setattr.h"
#include "library/ui/utext.h"
#include "source/base/control_inputs.h"
#include "source/base/language.h"
#include "source/controls.h"
#include "source/menus/front_end.h"
#include "source/menus/prefs_screens.h"
#include "source/models/flight_model.h"

namespace vyr {

namespace {

// Given to set_thread_priority and sleep_thread on each pass of the display thread.
constexpr int CALIBRATION_PRIORITY = 10, CALIBRATION_PERIOD = 10;

UiObject* joystick_text = nullptr;
UiObject* throttle_text = nullptr;
UiObject* rudder_text = nullptr;

// Indexes sprites, sprite_shapes and SPRITE_PICTURES alike; the hat entries run from HAT_C to
// HAT_L, so hat_position's 0 to 4 index them counting from HAT_C.
enum { HAT_C, HAT_T, HAT_R, HAT_B, HAT_L, CYCLIC, THROTTLE_HZ, THROTTLE_VT, SPRITE_COUNT };
UiObject* sprites[SPRITE_COUNT] = {};
// Room for 30 slots of 128 bytes; the table uses slots 0 to 6.
uint8_t sprite_pictures[3840];
Sprite sprite_shapes[SPRITE_COUNT];

// Set and cleared by start and stop on the menu's side; the display thread reads it before each
// pass.
std::atomic<int> calibration_running{0};
// Nonzero while a display thread exists; the thread zeroes it itself as it leaves.
uint32_t calibration_thread = 0;

// The slot of each picture is a multiple of 128 bytes; a sprite shows its picture's top rows.
struct SpritePicture {
    const char* name;
    const char* file;
    // slot sets where in sprite_pictures the picture is read; x and y are the sprite's resting
    // place on the screen.
    int slot, width, height, sprite_height, x, y;
};
// The cyclic sprite has no file and shares the coolie C's slot 4, so it shows the same picture.
const SpritePicture SPRITE_PICTURES[] = {
    {"Coolie C sprite", "menuscrn\\coolie-c.bbm", 4, 8, 8, 7, 571, 353},
    {"Coolie T sprite", "menuscrn\\coolie-t.bbm", 0, 16, 8, 8, 567, 323},
    {"Coolie R sprite", "menuscrn\\coolie-r.bbm", 3, 8, 16, 15, 600, 349},
    {"Coolie B sprite", "menuscrn\\coolie-b.bbm", 1, 16, 8, 8, 567, 383},
    {"Coolie L sprite", "menuscrn\\coolie-l.bbm", 2, 8, 16, 15, 542, 349},
    {"Cyclic sprite", nullptr, 4, 8, 8, 7, 474, 353},
    {"Throttle hz sprite", "menuscrn\\throt-hz.bbm", 5, 16, 8, 6, 373, 393},
    {"Throttle vt sprite", "menuscrn\\throt-vt.bbm", 6, 8, 18, 11, 341, 329},
};

// Names are indexed by the choice, and any value outside 0 to CHOICE_VIRTUAL_PILOT reads as
// names[0]; only the keyboard has an Italian name.
const char* joystick_name(int choice) {
    static const char* const names[] = {"Keyboard", "Joystick", "Thrustmaster FCS Mk1", "Flightstick Pro",
                                        "Virtual Pilot Pro"};
    if (choice == CHOICE_KEYBOARD && product_language == LANG_ITALIAN) return "Tastiera";
    return choice >= 0 && choice <= CHOICE_VIRTUAL_PILOT ? names[choice] : names[0];
}

// Choice 0 is the keyboard, and any other value gives the device's name, in Italian when the
// product language is Italian.
const char* keyboard_or(int32_t choice, const char* device, const char* italian_device) {
    const bool italian = product_language == LANG_ITALIAN;
    if (choice == 0) return italian ? "Tastiera" : "Keyboard";
    return italian ? italian_device : device;
}

// -1 to +1: +1 at the calibrated minimum, 0 at the centre, -1 at the maximum.
double axis_position(int axis) {
    // Example: a value of 0x40000000 gives 1 - 0.5 = 0.5, and 0x80000000 gives 0, the centre.
    const int32_t value = get_joystick_axis(1, axis);
    // At the maximum itself the ramp wraps round to 0, which would read as the minimum.
    if (value == 0 && joystick_state.raw[axis] > joystick_state.centre[axis]) return -1;
    // Read unsigned, so values past 0x7fffffff give negative positions down towards -1.
    return 1.0 - double(uint32_t(value)) / 2147483648.0;
}

// lround rounds halves away from zero: p of 0.5 over 29 pixels gives 15.
int offset(double p, int pixels) { return int(std::lround(p * pixels)); }

void place_sprite(int sprite, int x, int y) {
    move_ui_object(sprites[sprite], x, y);
    show_ui_object(sprites[sprite], 1);
}

// On the FCS the hat is read from the BY axis. A scaled value of 128 gives q 50, which falls in 38
// to 62 and returns 3, HAT_B; a q above 87 returns 0, the centre. Any choice not handled returns
// -1, so no hat sprite shows.
int hat_position() {
    if (cyclic_control == CHOICE_FCS) {
        const int q = joystick_state.scaled[AXIS_BY] * 100 / 256;
        return q <= 12 ? 1 : q <= 37 ? 2 : q <= 62 ? 3 : q <= 87 ? 4 : 0;
    }
    if (cyclic_control == CHOICE_FLIGHTSTICK || cyclic_control == CHOICE_VIRTUAL_PILOT) return joystick_state.hat;
    return -1;
}

// Runs on the display thread and checks the flag before each pass, so a stop takes effect within
// one period.
void run_calibration_display() {
    set_thread_priority(CALIBRATION_PRIORITY);
    while (calibration_running.load()) {
        update_calibration_display();
        sleep_thread(CALIBRATION_PERIOD);
    }
    calibration_thread = 0;
}

// Shared by the four handlers; the centre is calibrated from wherever the stick is at the moment
// of the click.
void choice_changed(const char* key, int32_t value) {
    set_pref_int(key, value);
    calibrate_joystick_centre();
    refresh_preferences_screen();
}

// Each button is 24 by 20 pixels and calls notify on EV_SELECT.
UiObject* create_choice_button(UiObject* area, const char* name, int x, int y, const char* picture,
                               UiNotify notify) {
    return create_ui_object(UI_BUTTON, area, name, ATTR_RECT, x, y, x + 24, y + 20, ATTR_PICTURE, picture,
                            ATTR_TRANSPARENT, 1, ATTR_NOTIFY, notify, ATTR_NOTIFY_EVENT, EV_SELECT);
}

// Each text sits at x 120, is 120 by 15 and takes no input.
UiObject* create_choice_text(UiObject* area, const char* name, int y) {
    return create_ui_object(UI_TEXT, area, name, ATTR_POS, 120, y, ATTR_SIZE, 120, 15, ATTR_FONT, &menu_font,
                            ATTR_SHADOW, 1, ATTR_TEXT_INSET, 1, ATTR_INPUT, 0);
}

}  // namespace

void create_control_devices(UiObject* screen, UiObject* area) {
    // Minus buttons sit at x 258 and plus buttons at x 283, on rows 5, 39 and 72.
    create_choice_button(area, "Joystick +", 283, 5, "menuscrn\\pr_joyp.bbm", next_joystick_choice);
    create_choice_button(area, "Joystick -", 258, 5, "menuscrn\\pr_joym.bbm", previous_joystick_choice);
    joystick_text = create_choice_text(area, "Joystick text", 8);
    // Throttle and rudder have two states each, so both of their buttons toggle.
    create_choice_button(area, "Throttle +", 283, 39, "menuscrn\\pr_throp.bbm", toggle_throttle_choice);
    create_choice_button(area, "Throttle -", 258, 39, "menuscrn\\pr_throm.bbm", toggle_throttle_choice);
    throttle_text = create_choice_text(area, "Throttle text", 41);
    create_choice_button(area, "Rudder +", 283, 72, "menuscrn\\pr_ruddp.bbm", toggle_rudder_choice);
    create_choice_button(area, "Rudder -", 258, 72, "menuscrn\\pr_ruddm.bbm", toggle_rudder_choice);
    rudder_text = create_choice_text(area, "Rudder text", 75);

    // Zeroed first, so bytes that read_picture does not fill, such as those of file-less sprites,
    // hold zeros.
    std::memset(sprite_pictures, 0, sizeof sprite_pictures);
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        const SpritePicture& s = SPRITE_PICTURES[i];
        // Each picture starts at slot times 128 bytes: slot 6 starts at byte 768.
        uint8_t* pixels = sprite_pictures + s.slot * 128;
        if (s.file) read_picture(s.file, &pixels, s.width, s.height, nullptr, nullptr, nullptr);
        // The shape's height is sprite_height, so a taller picture shows only its top rows, e.g.
        // 11 of throttle vt's 18.
        sprite_shapes[i] = {s.width, s.sprite_height, 0, 0, pixels};
        // Created hidden; update_calibration_display later shows and places them.
        sprites[i] = create_ui_object(UI_SPRITE, screen, s.name, ATTR_POS, s.x, s.y, ATTR_SIZE, s.width,
                                      s.sprite_height, ATTR_SPRITE, &sprite_shapes[i], ATTR_INPUT, 0, ATTR_SHOWN, 0);
    }
}


void refresh_control_devices() {
    // Maps each stick choice from 0 to 4 to a control_type; a choice out of range leaves
    // control_type as it was.
    static const int32_t types[] = {1, 2, 4, 3, 2};
    if (cyclic_control >= 0 && cyclic_control <= CHOICE_VIRTUAL_PILOT) control_type = types[cyclic_control];
    set_ui_text(joystick_text, joystick_name(cyclic_control));
    set_ui_text(throttle_text, keyboard_or(collective_control, "Throttle Stick", "Manetta"));
    set_ui_text(rudder_text, keyboard_or(tailrotor_control, "Pedals", "Pedali"));
}

void next_joystick_choice(UiObject*, Event&) {
    // Wraps from CHOICE_VIRTUAL_PILOT, or anything above it, to 0.
    cyclic_control = cyclic_control >= CHOICE_VIRTUAL_PILOT ? 0 : cyclic_control + 1;
    choice_changed("Cyclic control", cyclic_control);
}

void previous_joystick_choice(UiObject*, Event&) {
    // Wraps from 0, or anything below it, to CHOICE_VIRTUAL_PILOT.
    cyclic_control = cyclic_control <= 0 ? CHOICE_VIRTUAL_PILOT : cyclic_control - 1;
    choice_changed("Cyclic control", cyclic_control);
}

void toggle_throttle_choice(UiObject*, Event&) {
    collective_control = collective_control == 0 ? THROTTLE_STICK : 0;
    choice_changed("Collective control", collective_control);
}

void toggle_rudder_choice(UiObject*, Event&) {
    tailrotor_control = tailrotor_control == 0 ? PEDALS : 0;
    choice_changed("Tailrotor control", tailrotor_control);
}

void start_calibration_display() {
    // Set before the thread check, so a thread still looping keeps going instead of leaving.
    calibration_running = 1;
    // A thread still between its passes takes up the display again.
    if (!calibration_thread) calibration_thread = create_thread("Joystick Calibration", run_calibration_display);
}

void stop_calibration_display() {
    // The dead band and each of the four axes' minimum, centre and maximum are saved before the
    // flag clears.
    set_pref_int("Control Deadband Size", control_deadband);
    for (int a = 0; a < 4; ++a) {
        set_pref_int(JOYSTICK_CALIBRATION_KEYS[a][0], joystick_state.minimum[a]);
        set_pref_int(JOYSTICK_CALIBRATION_KEYS[a][1], joystick_state.centre[a]);
        set_pref_int(JOYSTICK_CALIBRATION_KEYS[a][2], joystick_state.maximum[a]);
    }
    calibration_running = 0;
}

void update_calibration_display() {
    // The range is widened with the current readings before any position is worked out from it.
    calibrate_joystick_range();
    // The cyclic sprite moves up to 29 pixels sideways and 25 up or down from 474,353; an axis at
    // its minimum (+1) moves it left or up.
    if (control_type == CONTROL_KEYBOARD)
        show_ui_object(sprites[CYCLIC], 0);
    else
        place_sprite(CYCLIC, 474 - offset(axis_position(AXIS_AX), 29), 353 - offset(axis_position(AXIS_AY), 25));
    // The vertical throttle rests at y 313 here, not at the table's 329, and moves up to 23
    // pixels.
    if (joystick_throttle)
        place_sprite(THROTTLE_VT, 341, 313 - offset(axis_position(AXIS_BY), 23));
    else
        show_ui_object(sprites[THROTTLE_VT], 0);
    if (joystick_rudder)
        place_sprite(THROTTLE_HZ, 373 - offset(axis_position(AXIS_BX), 33), 393);
    else
        show_ui_object(sprites[THROTTLE_HZ], 0);
    // All five hat sprites are hidden first, so at most one of them shows.
    for (int hat = HAT_C; hat <= HAT_L; ++hat) show_ui_object(sprites[hat], 0);
    const int hat = hat_position();
    if (hat >= 0 && hat <= 4) show_ui_object(sprites[HAT_C + hat], 1);
}

}  // namespace vyr
