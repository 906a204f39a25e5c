#include "platform/window/sdl_renderer.h"

#include <gtest/gtest.h>

namespace vyr::platform {
namespace {

TEST(SdlRenderer, OnlyGlDriversThatRasteriseOnTheCpuAreTakenForSoftware) {
    const struct {
        const char* gl_renderer;
        bool on_cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Mesa X11 Software Rasterizer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},  // no answer: leave SDL's choice alone
    };
    for (const auto& c : cases) EXPECT_EQ(gl_renders_on_cpu(c.gl_renderer), c.on_cpu) << c.gl_renderer;
}

}  // namespace
}  // namespace vyr::platform
