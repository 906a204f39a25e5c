/*
 * Reads a joystick through SDL, or reports none, behind one replaceable device that joystick()
 * hands out. SdlJoystick opens its SDL device lazily inside read and prefers SDL's game controller
 * interface. It drops the device again when SDL reports it detached, so a device plugged in later
 * is picked up on a later read. attach_virtual_joystick makes an SDL virtual device and installs a
 * reader on its index that pumps SDL itself. The set_virtual functions write that device's
 * controls under SDL's joystick lock, and the reader sees them at its next read.
 */
#include "platform/joystick/joystick.h"

#include <SDL.h>

namespace vyr::platform {

namespace {

class NoJoystick final : public JoystickDevice {
public:
    int device_count() const override { return 0; }
    bool read(JoystickReading& reading) override {
        // Zeroed first, so a missing device reports every axis 0, no buttons and Hat::CENTRED.
        reading = {};
        return false;
    }
};

// Raw joystick `index`; where SDL knows it as a game controller, its sticks as the game's axes.
class SdlJoystick final : public JoystickDevice {
public:
    SdlJoystick(int index = 0, bool updates_itself = false) : index_(index), updates_itself_(updates_itself) {}
    ~SdlJoystick() override { close(); }

    int device_count() const override { return SDL_NumJoysticks(); }

    bool read(JoystickReading& reading) override {
        reading = {};
        // The window thread pumps SDL's events; the joystick lock keeps its state whole.
        SDL_LockJoysticks();
        // Only the virtual device's reader pumps SDL, and it does so inside the joystick lock.
        if (updates_itself_) SDL_JoystickUpdate();
        // Opened lazily, and again after a detach has closed it, once SDL counts more than index_
        // devices.
        if (!stick_ && SDL_NumJoysticks() > index_) open();
        if (stick_ && !SDL_JoystickGetAttached(stick_)) close();
        if (pad_)
            read_pad(reading);
        else if (stick_)
            read_stick(reading);
        SDL_UnlockJoysticks();
        // When a detach has just closed the device above, this reports false with the zeroed
        // reading.
        return stick_ != nullptr;
    }

private:
    void open() {
        if (SDL_IsGameController(index_) && (pad_ = SDL_GameControllerOpen(index_)))
            stick_ = SDL_GameControllerGetJoystick(pad_);
        else
            stick_ = SDL_JoystickOpen(index_);
    }

    // With a controller open, stick_ came from SDL_GameControllerGetJoystick and belongs to the
    // controller, so only the controller is closed.
    void close() {
        if (pad_)
            SDL_GameControllerClose(pad_);
        else if (stick_)
            SDL_JoystickClose(stick_);
        pad_ = nullptr;
        stick_ = nullptr;
    }

    void read_stick(JoystickReading& reading) const {
        auto axis = [&](int index) {
            // An axis the device lacks reads 0; each present axis reads 1..65535.
            return index < SDL_JoystickNumAxes(stick_) ? raw_axis(SDL_JoystickGetAxis(stick_, index)) : 0;
        };
        reading.x = axis(0);
        reading.y = axis(1);
        reading.z = axis(2);  // throttle
        reading.r = axis(3);  // rudder
        // Only the first four buttons count, as bit b for button b.
        for (int b = 0; b < 4 && b < SDL_JoystickNumButtons(stick_); ++b)
            if (SDL_JoystickGetButton(stick_, b)) reading.buttons |= 1u << b;
        // A stick without a hat reports Hat::OTHER.
        reading.hat = SDL_JoystickNumHats(stick_) > 0 ? hat(SDL_JoystickGetHat(stick_, 0)) : Hat::OTHER;
    }

    // The left stick flies, the right stick's X is the rudder and its Y the throttle, so that
    // no trigger lands on an axis the game calibrates as a stick's.
    void read_pad(JoystickReading& reading) const {
        auto axis = [&](SDL_GameControllerAxis which) {
            return SDL_GameControllerHasAxis(pad_, which) ? raw_axis(SDL_GameControllerGetAxis(pad_, which)) : 0;
        };
        reading.x = axis(SDL_CONTROLLER_AXIS_LEFTX);
        reading.y = axis(SDL_CONTROLLER_AXIS_LEFTY);
        reading.z = axis(SDL_CONTROLLER_AXIS_RIGHTY);
        reading.r = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                    SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
        for (int b = 0; b < 4; ++b)
            if (SDL_GameControllerGetButton(pad_, buttons[b])) reading.buttons |= 1u << b;
        auto pressed = [&](SDL_GameControllerButton button) { return SDL_GameControllerGetButton(pad_, button) != 0; };
        // The direction buttons are combined as hat bits: one direction maps through hat(), two at
        // once (a diagonal) fall to Hat::OTHER, and none gives Hat::CENTRED.
        reading.hat = hat(uint8_t((pressed(SDL_CONTROLLER_BUTTON_DPAD_UP) ? SDL_HAT_UP : 0) |
                                  (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? SDL_HAT_RIGHT : 0) |
                                  (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? SDL_HAT_DOWN : 0) |
                                  (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? SDL_HAT_LEFT : 0)));
    }

    // SDL's -32768..32767 onto 1..65535, so that 0 still means "no such axis".
    static uint32_t raw_axis(int16_t value) {
        // For example -32768 gives 0, which is lifted to 1; 0 gives 32768; 32767 gives 65535.
        int raw = value + 32768;
        return uint32_t(raw < 1 ? 1 : raw);
    }

    static Hat hat(uint8_t value) {
        switch (value) {
        case SDL_HAT_CENTERED: return Hat::CENTRED;
        case SDL_HAT_UP: return Hat::FORWARD;
        case SDL_HAT_RIGHT: return Hat::RIGHT;
        case SDL_HAT_DOWN: return Hat::BACK;
        case SDL_HAT_LEFT: return Hat::LEFT;
        // Diagonals and any other mix of bits.
        default: return Hat::OTHER;
        }
    }

    SDL_Joystick* stick_ = nullptr;
    SDL_GameController* pad_ = nullptr;  // set when SDL knows the device as a game controller
    int index_;
    bool updates_itself_;
};

// Starts as the device that reports none, so joystick() has a device before any backend is chosen.
std::unique_ptr<JoystickDevice> device = std::make_unique<NoJoystick>();
// The opened virtual device that the set_virtual functions write to; it is null until
// attach_virtual_joystick succeeds, and until then those functions do nothing.
SDL_Joystick* virtual_stick = nullptr;

template <typename Set>
void set_virtual(Set set) {
    if (!virtual_stick) return;
    SDL_LockJoysticks();
    set();
    SDL_UnlockJoysticks();
}

}  // namespace

JoystickDevice* joystick() { return device.get(); }

void select_joystick_backend(bool use_sdl) {
    // SDL_InitSubSystem answers 0 on success; on failure, or without use_sdl, any earlier device
    // is replaced by none.
    if (use_sdl && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        device = std::make_unique<SdlJoystick>();
    else
        device = std::make_unique<NoJoystick>();
}

bool attach_virtual_joystick(std::string& error, VirtualDevice kind) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no joystick support: ") + SDL_GetError();
        return false;
    }
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (kind == VirtualDevice::FLIGHT_STICK) {
        description.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        description.naxes = 4;
        description.nbuttons = 4;
        description.nhats = 1;
        description.name = "Vyr scripted joystick";
    } else {
        // Axes and buttons in SDL's game controller order, which SDL maps as such.
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Every game controller axis and button, so that SDL can map the device as a controller.
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = "Vyr scripted game pad";
    }
    const int index = SDL_JoystickAttachVirtualEx(&description);
    // On either failure the reason comes from SDL_GetError, and the device in use stays as it was.
    if (index < 0 || !(virtual_stick = SDL_JoystickOpen(index))) {
        error = std::string("no virtual joystick: ") + SDL_GetError();
        return false;
    }
    // This reader pumps SDL itself on each read and reads the virtual device's own index.
    device = std::make_unique<SdlJoystick>(index, true);
    return true;
}

void set_virtual_axis(int axis, int value) {
    set_virtual([&] { SDL_JoystickSetVirtualAxis(virtual_stick, axis, int16_t(value)); });
}

void set_virtual_button(int button, bool down) {
    set_virtual([&] { SDL_JoystickSetVirtualButton(virtual_stick, button, down ? SDL_PRESSED : SDL_RELEASED); });
}

void set_virtual_hat(Hat hat) {
    // Indexed in Hat's order, CENTRED to LEFT; OTHER has no entry, hence the return below.
    static const uint8_t values[] = {SDL_HAT_CENTERED, SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
    if (hat == Hat::OTHER) return;
    set_virtual([&] { SDL_JoystickSetVirtualHat(virtual_stick, 0, values[int(hat)]); });
}

void install_joystick(std::unique_ptr<JoystickDevice> new_device) { device = std::move(new_device); }

}  // namespace vyr::platform
