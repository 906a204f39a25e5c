// The variables of the environment that choose a backend or a mode among named values.
#pragma once

#include <initializer_list>

namespace vyr::platform {

// The index in `values` of the variable `name`'s value; 0, the default, when it is unset or
// empty. Any other value gives `otherwise`, after one line on stderr naming the variable, its
// value, the values it may take and `outcome`: "vyr: VYR_NET=wan is not lan, loopback or off;
// the network is off".
int choice_from_environment(const char* name, std::initializer_list<const char*> values, int otherwise,
                            const char* outcome);

}  // namespace vyr::platform
