// A case of the fill tests: what to fill, and the picture it must leave.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vyr {

struct FillCase {
    const char* name;
    std::function<void()> fill;
    std::vector<std::string> picture;
};

}  // namespace vyr
