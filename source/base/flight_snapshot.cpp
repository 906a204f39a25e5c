/*
 * Holds the cockpit's flight data copy, zeroed until the first tick fills it.
 */
#include "source/base/flight_snapshot.h"

namespace vyr {

FlightDataSnapshot flight_data = {};

}  // namespace vyr
