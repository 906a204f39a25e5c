/*
 * Routes the radio call sign through a function that is set at run time.
 */
#include "source/base/radio_call_sign.h"

namespace vyr {

namespace {

int (*radio_call_sign_source)() = nullptr;

}  // namespace

// Gives 0 until a source is set, or after it is set to null.
int get_radio_call_sign() { return radio_call_sign_source ? radio_call_sign_source() : 0; }
void set_radio_call_sign_source(int (*source)()) { radio_call_sign_source = source; }

}  // namespace vyr
