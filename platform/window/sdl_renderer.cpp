#include "platform/window/sdl_renderer.h"

namespace vyr::platform {

bool gl_renders_on_cpu(std::string_view gl_renderer) {
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl_renderer.find(software) != std::string_view::npos) return true;
    return false;
}

}  // namespace vyr::platform
