// The radio call sign of the pilot flying: the pilot logs install its source, so the flight need
// not read them.
#pragma once

namespace vyr {

// 1..20; 0 while no source is installed or no pilot is chosen.
int get_radio_call_sign();
void set_radio_call_sign_source(int (*source)());

}  // namespace vyr
