#include "platform/window/sdl_renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/support/scratch_root.h"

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

// Device directories as a machine may have them: a GPU shows as a DRI node or the vendor's device;
// a directory that cannot be read counts as none.
TEST(SdlRenderer, AGraphicsDeviceIsADriNodeOrTheVendorsDevice) {
    const struct {
        const char* name;
        std::vector<const char*> files;
        bool present;
    } cases[] = {
        {"none", {}, false},
        {"render_node", {"dri/renderD128"}, true},
        {"card", {"dri/card0"}, true},
        {"dri_without_nodes", {"dri/by-path/x"}, false},
        {"vendor", {"nvidia0"}, true},
        {"other_devices", {"null", "ttyS0"}, false},
    };
    for (const auto& c : cases) {
        const std::filesystem::path dev = vyr::scratch_root() / "gpu_device" / c.name;
        std::filesystem::create_directories(dev);
        for (const char* file : c.files) {
            std::filesystem::create_directories((dev / file).parent_path());
            std::ofstream(dev / file).put('\n');
        }
        EXPECT_EQ(gpu_device_present(dev), c.present) << c.name;
    }
}

}  // namespace
}  // namespace vyr::platform
