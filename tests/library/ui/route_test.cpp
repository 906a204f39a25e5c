/*
 * Tests how the UI routes events to objects, raises clicked objects, tracks the object under the
 * pointer and places the text cursor. The single-threaded tests build objects in a UiTree fixture,
 * call send_ui_event or track_pointer_object directly, and read the fixture's event_log. The
 * Threaded tests run each scenario as the System thread in its own process. There, events are
 * posted to the queue and dispatched by the UI's own threads, and each object's notify callback
 * appends to the shared trace string, which the scenario returns for checking.
 */
#include "library/ui/route.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/debug/fatal.h"
#include "library/graphics/font.h"
#include "library/graphics/mouse.h"
#include "library/graphics/pointer.h"
#include "library/system/key.h"
#include "library/system/thread.h"
#include "library/system/timer.h"
#include "platform/timer/timer.h"
#include "tests/library/system/system_scenario.h"
#include "tests/library/ui/ui_fixture.h"

namespace vyr {
namespace {

using Delivery = UiTree;
using PointerTracking = UiTree;
using TextCursor = UiTree;

// Both objects cover the same square and "front" is made last, so it starts first in the child
// list; children_of lists front to back.
TEST_F(Delivery, OnlyALeftPressAloneBringsTheObjectForward) {
    UiObject* back = make("back", root, 0, 0, 10, 10);
    make("front", root, 0, 0, 10, 10);
    // A value of 3 has both buttons down, so the click reaches the object but does not move it
    // forward, as the first check shows.
    Event both{EV_MOUSE_CLICK, 3, 5, 5, 0};
    send_ui_event(back, both);
    EXPECT_EQ(children_of(root), "front back ");
    Event left{EV_MOUSE_CLICK, 1, 5, 5, 0};
    send_ui_event(back, left);
    EXPECT_EQ(children_of(root), "back front ");
    // Both clicks were still delivered to "back", in order, with values 3 and 1; only the raising
    // depended on the value.
    EXPECT_EQ(events_of(back), "3:3 3:1 ");
}

TEST_F(Delivery, AParentWithTheNoRaiseIdKeepsItsChildrenInPlace) {
    UiObject* panel = make("panel", root, 0, 0, 100, 100);
    // The id is set on the parent, and it is the parent's child order that stays unchanged after
    // the left press.
    set_ui_attrs(panel, ATTR_ID, UI_NO_RAISE_ID, 0);
    UiObject* back = make("back", panel, 0, 0, 10, 10);
    make("front", panel, 0, 0, 10, 10);
    Event left{EV_MOUSE_CLICK, 1, 5, 5, 0};
    send_ui_event(back, left);
    EXPECT_EQ(children_of(panel), "front back ");
}

// A null target must be ignored without touching the log, so event_log stays empty.
TEST_F(Delivery, NoObjectMeansNoDelivery) {
    Event event{EV_MOUSE_CLICK, 1, 5, 5, 0};
    send_ui_event(nullptr, event);
    EXPECT_TRUE(event_log.empty());
}

TEST_F(PointerTracking, LeaveAndEnterFollowTheObjectUnderThePointer) {
    static PointerShape hand{};
    UiObject* a = make("a", root, 0, 0, 10, 10);
    UiObject* b = make("b", root, 20, 0, 10, 10);
    set_ui_attrs(b, ATTR_POINTER, &hand, 0);
    // Giving the root the logging callback too makes its own arrival event show up at the end of
    // the trace.
    set_ui_attrs(root, ATTR_NOTIFY, log_event, 0);
    // Clearing the log here drops anything logged while the objects were being set up, so only
    // tracking events are counted.
    event_log.clear();
    track_pointer_object(5, 5);
    EXPECT_EQ(ui_under_pointer, a);
    EXPECT_EQ(get_pointer_shape(), pointer_arrow);
    track_pointer_object(6, 6);  // same object: nothing
    // The pointer moves from a at (5, 5) to b, which starts at x 20. This logs a's departure and
    // then b's arrival, and picks up b's own pointer shape.
    track_pointer_object(25, 5);
    EXPECT_EQ(get_pointer_shape(), &hand);
    ui_captured = b;
    track_pointer_object(100, 100);  // captured: nothing
    ui_captured = nullptr;
    // Once the capture is released, (100, 100) lies over the root alone, so b departs and the root
    // is entered.
    track_pointer_object(100, 100);
    std::string order;
    for (const LoggedEvent& logged : event_log)
        order += std::string(logged.object->name) + ":" + std::to_string(logged.event.type) + " ";
    // Each object gets 12 as the pointer arrives and 11 as it leaves, and the departure always
    // comes before the next arrival.
    EXPECT_EQ(order, "a:12 a:11 b:12 b:11 Root:12 ");
    // The departure event sent to a carries the pointer position that caused it, x 25, not a's own
    // position.
    EXPECT_EQ(event_log[1].event.x, 25);
}

TEST_F(PointerTracking, ShowingAnObjectUnderThePointerTracksItAtOnce) {
    UiObject* popup = make("popup", root, 0, 0, 639, 479);
    set_ui_attrs(popup, ATTR_SHOWN, 0, 0);
    // While the popup is hidden it is skipped, so the root is the object under the pointer.
    track_pointer_object(pointer_x, pointer_y);
    EXPECT_EQ(ui_under_pointer, root);
    // No further tracking call is made: showing an object under the pointer must update
    // ui_under_pointer itself.
    set_ui_attrs(popup, ATTR_SHOWN, 1, 0);
    EXPECT_EQ(ui_under_pointer, popup);
}

// The field's text is a static array so that the pointer stored in field->text stays valid for the
// whole test.
TEST_F(TextCursor, SitsAfterTheObjectsTextAndQueuesItsOldPlace) {
    static char text[] = "ab";
    UiObject* field = make("field", root, 100, 50, 80, 12);
    select_font(&font_large);
    // With no text the cursor sits one pixel in from the field's left edge, at x 101, and on the
    // field's top row.
    place_text_cursor(field);
    EXPECT_EQ(text_cursor_x, 101);
    EXPECT_EQ(text_cursor_y, 50);
    EXPECT_EQ(text_cursor_enabled, 1);
    field->text = text;
    set_ui_attrs(field, ATTR_TEXT_INSET, 1, 0);
    repaint_count = 0;
    // The expected x is the text's width in the selected font plus 4, measured from x0 100. The
    // single repaint counts the area the cursor leaves, which is queued to be redrawn.
    place_text_cursor(field);
    EXPECT_EQ(text_cursor_x, 100 + get_text_width(text) + 4);
    EXPECT_EQ(repaint_count, 1);
    field->text = nullptr;
    // A null object turns the cursor off. field->text was cleared just before so that the field
    // does not keep pointing at the array.
    place_text_cursor(nullptr);
    EXPECT_EQ(text_cursor_enabled, 0);
}

// The UI's threads run in a fresh process each, as the test's thread becomes "System".
class Threaded : public SystemScenarios {
protected:
    // The setup lambda runs in the child before the scenario. It makes the thread System and sets
    // a full 640 x 480 clip for drawing.
    static std::string run_as_system(std::string (*scenario)()) {
        return SystemScenarios::run_as_system(scenario, [] {
            start_as_system();
            set_display_clip(0, 0, 639, 479);
        });
    }
};

using ThreadedObjectManager = Threaded;
using ThreadedCursorFlash = Threaded;

// Written only inside each scenario's child process, so the tests never see each other's traces.
std::string trace;

// Appends "name:type " for each notified event, giving the order of delivery across objects.
void trace_event(UiObject* object, Event& event) {
    trace += std::string(object->name) + ":" + std::to_string(event.type) + " ";
}

// Gives the dispatching threads time until the event queue is empty. A scenario calls this before
// changing focus or capture, so that earlier events are routed under the earlier settings.
void dispatch_everything() {
    while (event_count) yield_thread();
}

// The three boxes lie side by side at x 0, 200 and 400, each 100 wide. Each asks to be notified of
// clicks, keys, fire, timer, arrival and departure events.
TEST_F(ThreadedObjectManager, EachEventGoesToOneObjectByItsKind) {
    std::string output = run_as_system([] {
        start_ui();
        UiObject* root = create_ui_object(UI_BOX, nullptr, "Root", ATTR_RECT, 0, 0, 639, 479, ATTR_NOTIFY, trace_event, 0);
        auto make = [&](const char* name, int x) {
            return create_ui_object(UI_BOX, root, name, ATTR_RECT, x, 0, x + 99, 99, ATTR_NOTIFY_EVENT, EV_MOUSE_CLICK,
                                    ATTR_NOTIFY_ADD, EV_KEY, ATTR_NOTIFY_ADD, EV_JOY_FIRE, ATTR_NOTIFY_ADD, EV_TIMER,
                                    ATTR_NOTIFY_ADD, EV_ENTER, ATTR_NOTIFY_ADD, EV_LEAVE, ATTR_NOTIFY, trace_event, 0);
        };
        ui_key_focus = make("keys", 0);
        ui_joy_focus = make("stick", 200);
        UiObject* holder = make("holder", 400);
        // The handler returns 1, so a key with this code is consumed by the hot key and never
        // reaches the key focus.
        add_hot_key(0x3B, [](int) { return 1; });
        // This key has no hot key, so it goes to the object in ui_key_focus, "keys".
        post(EV_KEY, 0x1E);
        post(EV_KEY, 0x3B);  // taken by its hot key
        // Fire goes to the joystick focus, "stick", whatever the pointer position.
        post(EV_JOY_FIRE, 1);
        // Point (250, 50) lies inside "stick" (x 200 to 299), so the move makes it the object
        // under the pointer and sends it an arrival event.
        post(EV_MOUSE_MOVE, 0, 250, 50);
        // The click goes to the object under the pointer, which is "stick" again.
        post(EV_MOUSE_CLICK, 1, 250, 50);
        dispatch_everything();
        trace += "| ";
        ui_captured = holder;
        post(EV_MOUSE_MOVE, 0, 50, 50);  // captured: no tracking
        // With a captured object, mouse events go to it no matter where the pointer is. The timer
        // event also lands on "holder".
        post(EV_MOUSE_CLICK, 0, 50, 50);
        post(EV_TIMER, 0);
        dispatch_everything();
        trace += "| ";
        // Capture and key focus are cleared, so the pointer is tracked again and the key below has
        // nowhere to go.
        ui_captured = nullptr;
        ui_key_focus = nullptr;
        post(EV_KEY, 0x1E);  // no focus: nowhere
        // Off the 640-wide screen nothing is under the pointer. The move only takes "stick" away,
        // and the click that follows is dropped.
        post(EV_MOUSE_MOVE, 0, 700, 50);
        post(EV_MOUSE_CLICK, 1, 700, 50);  // nothing under the pointer
        dispatch_everything();
        return trace;
    });
    // The "| " markers separate the three phases. Only one key, the move into "stick" and the
    // final departure add events beyond the clicks, fire and timer.
    EXPECT_EQ(output, "keys:1 stick:10 stick:12 stick:3 | holder:3 holder:5 | stick:11 ");
}

// The menu is captured, so both clicks go to it even though its callback asks for its own
// destruction on the first one.
TEST_F(ThreadedObjectManager, ADestroyRequestedByACallbackTakesEffectAfterTheEvent) {
    std::string output = run_as_system([] {
        start_ui();
        UiObject* root = create_ui_object(UI_BOX, nullptr, "Root", ATTR_RECT, 0, 0, 639, 479, 0);
        UiObject* menu = create_ui_object(UI_BOX, root, "menu", ATTR_RECT, 0, 0, 99, 99, ATTR_NOTIFY,
                                          [](UiObject* object, Event& event) {
                                              trace_event(object, event);
                                              // The object is not destroyed while its callback
                                              // runs. The 21 in the trace is one further event the
                                              // menu receives before it goes.
                                              if (event.type == EV_MOUSE_CLICK) request_ui_destroy(object);
                                          },
                                          0);
        ui_captured = menu;
        post(EV_MOUSE_CLICK, 0, 10, 10);
        // This second click reaches no callback: the trace shows only one click, and the root ends
        // with no children.
        post(EV_MOUSE_CLICK, 0, 10, 10);
        dispatch_everything();
        // Appends 1 when the root has no children left, showing the menu was really removed from
        // the tree.
        trace += std::to_string(root->first_child == nullptr);
        return trace;
    });
    EXPECT_EQ(output, "menu:3 menu:21 1");
}

// Reads text_cursor_phase while the cursor blinks and after it is turned off, and counts the
// repaints queued once it has been off for a while.
TEST_F(ThreadedCursorFlash, BlinksWhileEnabledAndRestsWhenOff) {
    std::string output = run_as_system([] {
        start_ui();
        create_ui_object(UI_BOX, nullptr, "Root", ATTR_RECT, 0, 0, 639, 479, 0);
        std::string phases;
        set_text_cursor(10, 10, 1);
        // Sampling half a period after enabling and then once per period lands each read between
        // two phase changes, so the phases alternate 1, 0, 1, 0.
        sleep_thread(CURSOR_FLASH_UNITS / 2);  // look between the blinks
        for (int i = 0; i < 4; ++i) {
            phases += std::to_string(text_cursor_phase);
            sleep_thread(CURSOR_FLASH_UNITS);
        }
        // After disabling, two periods pass before the repaint count is read. Any repaint from the
        // last blink is therefore counted before the baseline.
        set_text_cursor(10, 10, 0);
        sleep_thread(CURSOR_FLASH_UNITS * 2);
        int queued = repaint_count;
        sleep_thread(CURSOR_FLASH_UNITS * 4);
        return phases + " " + std::to_string(text_cursor_phase) + " " + std::to_string(repaint_count - queued);
    });
    // A cursor that is off rests at phase 0 and queues no repaints over four further periods.
    EXPECT_EQ(output, "1010 0 0");
}

// The screen is created hidden and the visible list is rebuilt, so that wait_ui_visible blocks
// until another thread shows it.
TEST_F(ThreadedObjectManager, WaitingForAnObjectToBecomeVisible) {
    std::string output = run_as_system([] {
        // Static, so that the capture-free lambda given to create_thread can reach these objects.
        static UiObject* root = create_ui_object(UI_BOX, nullptr, "Root", ATTR_RECT, 0, 0, 639, 479, 0);
        static UiObject* screen = create_ui_object(UI_BOX, root, "screen", ATTR_RECT, 0, 0, 99, 99, ATTR_SHOWN, 0, 0);
        rebuild_visible_list();
        // The thread shows the screen and rebuilds the list that wait_ui_visible depends on, then
        // sleeps forever. The child process ends without unwinding, so the thread is never
        // stopped.
        create_thread("Shower", [] {
            trace += "show ";
            set_ui_attrs(screen, ATTR_SHOWN, 1, 0);
            rebuild_visible_list();
            for (;;) sleep_thread(1000);
        });
        trace += "wait ";
        wait_ui_visible(screen);
        return trace + "visible";
    });
    // "wait" before "show" proves the System thread blocked in wait_ui_visible until the other
    // thread made the screen visible.
    EXPECT_EQ(output, "wait show visible");
}

}  // namespace
}  // namespace vyr
