// The language of the product, chosen on the command line: the texts, pictures and speech it
// picks, read on every floor.
#pragma once

#include <cstdint>

namespace vyr {

enum Language : int32_t {
    LANG_ENGLISH = 1,
    LANG_US = 2,
    LANG_FRENCH = 3,
    LANG_GERMAN = 4,
    LANG_SPANISH = 5,
    LANG_ITALIAN = 6,
};

extern int32_t product_language;

}  // namespace vyr
