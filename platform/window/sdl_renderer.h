// Which SDL renderer the window draws through.
#pragma once

#include <string_view>

namespace vyr::platform {

// Whether a GL driver reporting `gl_renderer` (its GL_RENDERER string) rasterises on the CPU: there
// the GL renderer costs more CPU a frame than the game itself, and SDL's software renderer onto
// the display's own framebuffer is far cheaper.
bool gl_renders_on_cpu(std::string_view gl_renderer);

}  // namespace vyr::platform
