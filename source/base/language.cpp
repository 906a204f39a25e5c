/*
 * Holds the product language, which is English until the command line picks another.
 */
#include "source/base/language.h"

namespace vyr {

int32_t product_language = LANG_ENGLISH;

}  // namespace vyr
