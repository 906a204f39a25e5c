// Which SDL renderer the window draws through.
#pragma once

#include <filesystem>
#include <string_view>

namespace vyr::platform {

// Whether a GL driver reporting `gl_renderer` (its GL_RENDERER string) rasterises on the CPU: there
// the GL renderer costs more CPU a frame than the game itself, and SDL's software renderer onto
// the display's own framebuffer is far cheaper.
bool gl_renders_on_cpu(std::string_view gl_renderer);

// Whether the device directory `dev` offers a graphics device a GL driver could draw on (a DRI
// card or render node, or the vendor driver's device). Without one GL can only draw on the CPU,
// and asking it so would load a CPU rasteriser (tens of megabytes) that stays for the process's
// life.
bool gpu_device_present(const std::filesystem::path& dev = "/dev");

}  // namespace vyr::platform
