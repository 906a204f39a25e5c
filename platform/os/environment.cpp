/*
 * Maps an environment variable's value to its index among the allowed names, warning on stderr
 * about any other value.
 */
#include "platform/os/environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vyr::platform {

int choice_from_environment(const char* name, std::initializer_list<const char*> values, int otherwise,
                            const char* outcome) {
    const char* value = std::getenv(name);
    if (!value || !*value) return 0;
    int index = 0;
    std::string listed;
    for (const char* allowed : values) {
        if (std::strcmp(value, allowed) == 0) return index;
        // Builds the warning's list, so that {"real", "virtual"} gives "real or virtual".
        listed += (index == 0 ? "" : index + 1 == int(values.size()) ? " or " : ", ") + std::string(allowed);
        ++index;
    }
    std::fprintf(stderr, "vyr: %s=%s is not %s; %s\n", name, value, listed.c_str(), outcome);
    return otherwise;
}

}  // namespace vyr::platform
