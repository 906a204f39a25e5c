/*
 * Two probes for choosing the SDL renderer. One matches a GL_RENDERER string against known CPU
 * rasteriser names. The other looks under a device directory for a GPU node.
 */
#include "platform/window/sdl_renderer.h"

#include <system_error>

namespace vyr::platform {

bool gl_renders_on_cpu(std::string_view gl_renderer) {
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl_renderer.find(software) != std::string_view::npos) return true;
    return false;
}

bool gpu_device_present(const std::filesystem::path& dev) {
    std::error_code error;
    if (std::filesystem::exists(dev / "nvidia0", error)) return true;
    // With the error_code overload, a missing or unreadable directory ends the loop at once, and
    // the result is false.
    for (const auto& entry : std::filesystem::directory_iterator(dev / "dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return false;
}

}  // namespace vyr::platform
