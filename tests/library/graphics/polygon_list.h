// Polygons as the scan converters take them: vertices linked in order.
#pragma once

#include <vector>

#include "library/graphics/poly_types.h"

namespace vyr {

// Links the vertices into a polygon list and returns its first vertex.
inline PolyVertex* link(std::vector<PolyVertex>& vertices) {
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i].next = i + 1 < vertices.size() ? &vertices[i + 1] : nullptr;
    return vertices.data();
}

}  // namespace vyr
