/*
 * Keeps one selected drone and one selected waypoint in step: selecting either selects the other,
 * a drone also selects its task, and each waypoint selection reletters the route.
 */
#include "source/drone/selection.h"

#include "source/drone/task.h"

namespace vyr {

Drone* selected_drone = nullptr;
Waypoint* selected_waypoint = nullptr;

Drone* get_selected_drone() { return selected_drone; }

void select_drone(Drone* drone) {
    selected_drone = drone;
    if (!drone) return;
    select_task(drone->task);
    // The recursion stops here: select_waypoint stores its waypoint before calling back, so the
    // callback finds the waypoint already belonging to its drone.
    if (!selected_waypoint || selected_waypoint->drone != drone) select_waypoint(drone->first_waypoint);
}

Waypoint* get_selected_waypoint() { return selected_waypoint; }

void select_waypoint(Waypoint* waypoint) {
    selected_waypoint = waypoint;
    if (waypoint) select_drone(waypoint->drone);
    letter_selected_route();
}

}  // namespace vyr
