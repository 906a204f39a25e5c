// The accelerator bench's yardstick: the same triangles drawn by Mesa's llvmpipe software
// rasteriser through OpenGL ES 2 on a surfaceless EGL display, into an RGB565 render buffer of
// the screen's size. The libraries are opened at run time, so the bench builds and runs without
// them and only skips the comparison.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#if __has_include(<EGL/egl.h>) && __has_include(<GLES2/gl2.h>)
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#define VYR_BENCH_LLVMPIPE 1
#endif

namespace vyr::bench {

// One vertex as the accelerator takes it: pixel position, 1/w, colour 0..255, s/w and t/w with
// 256 units across the texture.
struct GlVertex {
    float x, y, oow, r, g, b, a, sow, tow;
};

// Seconds of processor time the calling thread has had: unlike the clock on the wall, not
// lengthened by other programs running beside it.
inline double thread_cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds a frame: on the clock on the wall, and of the calling thread's processor time.
struct FrameTime {
    double wall, cpu;
};

// What the fragments do, each the counterpart of one of the accelerator's pipelines.
enum class GlPipeline { GOURAUD, TEXTURED_BILINEAR_FOGGED, TRANSLUCENT };

// Where the fog's exponential is taken: for each pixel, as the accelerator's table gives it, or
// at the vertices and interpolated, which the scene's far triangles hardly tell apart.
enum class GlFog { PER_PIXEL, PER_VERTEX };

#ifdef VYR_BENCH_LLVMPIPE

// The OpenGL ES 2 entry points the bench calls.
#define VYR_GL_ENTRY_POINTS(X) \
    X(GetString) X(CreateShader) X(ShaderSource) X(CompileShader) X(CreateProgram) \
    X(AttachShader) X(BindAttribLocation) X(LinkProgram) X(GetProgramiv) X(UseProgram) \
    X(GetUniformLocation) X(Uniform1f) X(Uniform3f) X(GenBuffers) X(BindBuffer) X(BufferData) \
    X(VertexAttribPointer) X(EnableVertexAttribArray) X(GenTextures) X(BindTexture) \
    X(TexImage2D) X(TexParameteri) X(GenFramebuffers) X(BindFramebuffer) X(GenRenderbuffers) \
    X(BindRenderbuffer) X(RenderbufferStorage) X(FramebufferRenderbuffer) \
    X(CheckFramebufferStatus) X(Viewport) X(ClearColor) X(Clear) X(Enable) X(Disable) \
    X(BlendFunc) X(DrawArrays) X(Finish) X(ReadPixels)

class Llvmpipe {
public:
    // Starts llvmpipe with `threads` rasteriser threads (0: all in the calling thread) and hands
    // it the triangles and an RGBA texture of `size` x `size`; empty `why_not()` on success.
    Llvmpipe(int threads, const std::vector<GlVertex>& vertices, const uint32_t* texture,
             int size, float fog_density, uint32_t fog_rgb, GlFog fog) {
        // llvmpipe reads its thread count when its screen is made, which each display start does.
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        egl_ = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (egl_ == nullptr) {
            why_not_ = "libEGL.so.1 is not installed";
            return;
        }
        if (!start_display() || !load_gl()) return;
        const char* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
        if (renderer == nullptr || std::strstr(renderer, "llvmpipe") == nullptr) {
            why_not_ = std::string("the GL renderer is ") + (renderer ? renderer : "unknown");
            return;
        }
        set_up(vertices, texture, size, fog_density, fog_rgb, fog);
    }
    ~Llvmpipe() {
        if (display_ != EGL_NO_DISPLAY) {
            egl_fn<decltype(&eglMakeCurrent)>("eglMakeCurrent")(display_, EGL_NO_SURFACE,
                                                               EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT)
                egl_fn<decltype(&eglDestroyContext)>("eglDestroyContext")(display_, context_);
            egl_fn<decltype(&eglTerminate)>("eglTerminate")(display_);
            egl_fn<decltype(&eglReleaseThread)>("eglReleaseThread")();
        }
        // libEGL stays loaded: Mesa's drivers do not expect to be unloaded and loaded again.
    }
    Llvmpipe(const Llvmpipe&) = delete;
    Llvmpipe& operator=(const Llvmpipe&) = delete;

    const std::string& why_not() const { return why_not_; }

    // The time a frame of clearing and drawing every triangle in `pipeline` takes, over
    // `frames`.
    FrameTime frame_time(GlPipeline pipeline, int frames) {
        use(pipeline);
        draw_frame();  // compiles the shaders' variants
        auto start = std::chrono::steady_clock::now();
        double cpu_start = thread_cpu_seconds();
        for (int i = 0; i < frames; ++i)
            draw_frame();
        double cpu = thread_cpu_seconds() - cpu_start;
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return {wall / frames, cpu / frames};
    }

    // A frame of `pipeline` as RGBA bytes, bottom row first.
    std::vector<uint8_t> frame_pixels(GlPipeline pipeline) {
        use(pipeline);
        draw_frame();
        std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT * 4);
        gl_.ReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    struct Gl {
#define VYR_GL_MEMBER(name) decltype(&gl##name) name;
        VYR_GL_ENTRY_POINTS(VYR_GL_MEMBER)
#undef VYR_GL_MEMBER
    };

    void use(GlPipeline pipeline) {
        gl_.UseProgram(programs_[int(pipeline)]);
        if (pipeline == GlPipeline::TRANSLUCENT) {
            gl_.Enable(GL_BLEND);
            gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            gl_.Disable(GL_BLEND);
        }
    }

    void draw_frame() {
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        gl_.DrawArrays(GL_TRIANGLES, 0, vertex_count_);
        gl_.Finish();
    }

    template <typename Fn>
    Fn egl_fn(const char* name) {
        return reinterpret_cast<Fn>(dlsym(egl_, name));
    }

    bool start_display() {
        auto get_proc = egl_fn<decltype(&eglGetProcAddress)>("eglGetProcAddress");
        auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            get_proc("eglGetPlatformDisplayEXT"));
        if (get_platform_display != nullptr)
            display_ = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                            nullptr);
        if (display_ == EGL_NO_DISPLAY ||
            !egl_fn<decltype(&eglInitialize)>("eglInitialize")(display_, nullptr, nullptr)) {
            display_ = EGL_NO_DISPLAY;
            why_not_ = "no surfaceless EGL display";
            return false;
        }
        egl_fn<decltype(&eglBindAPI)>("eglBindAPI")(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = egl_fn<decltype(&eglCreateContext)>("eglCreateContext")(
            display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT ||
            !egl_fn<decltype(&eglMakeCurrent)>("eglMakeCurrent")(display_, EGL_NO_SURFACE,
                                                                EGL_NO_SURFACE, context_)) {
            why_not_ = "no surfaceless OpenGL ES 2 context";
            return false;
        }
        return true;
    }

    bool load_gl() {
        auto get_proc = egl_fn<decltype(&eglGetProcAddress)>("eglGetProcAddress");
        bool all = true;
        auto load = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(get_proc(name));
            all &= fn != nullptr;
        };
#define VYR_GL_LOAD(name) load(gl_.name, "gl" #name);
        VYR_GL_ENTRY_POINTS(VYR_GL_LOAD)
#undef VYR_GL_LOAD
        if (!all) why_not_ = "the OpenGL ES 2 entry points are missing";
        return all;
    }

    // Clip positions carry w = 1 / oow, so the rasteriser interpolates perspective-correct as
    // the accelerator does; fog is the exponential-squared fog the accelerator's table holds.
    // The density is a uniform of the one stage that fogs: the stages' default precisions differ.
    GLuint build(const char* fragment_body, GlFog fog) {
        const bool per_vertex = fog == GlFog::PER_VERTEX;
        std::string vertex = std::string(
            "attribute vec4 position; attribute vec4 colour; attribute vec2 coordinates;\n"
            "varying vec4 v_colour; varying vec2 v_coordinates;\n") +
            (per_vertex ? "uniform float density; varying float v_fog;\n" : "") +
            "void main() { gl_Position = position; v_colour = colour;\n"
            "              v_coordinates = coordinates;\n" +
            (per_vertex ? "              float d = density * position.w; v_fog = 1.0 - exp(-d * d);\n" : "") +
            "}\n";
        std::string fragment = std::string(
            "precision mediump float;\n"
            "varying vec4 v_colour; varying vec2 v_coordinates;\n"
            "uniform sampler2D texture; uniform vec3 fog_colour;\n") +
            (per_vertex ? "varying float v_fog;\n"
                          "vec3 fogged(vec3 c) { return mix(c, fog_colour, v_fog); }\n"
                        : "uniform float density;\n"
                          "vec3 fogged(vec3 c) {\n"
                          "    float d = density / gl_FragCoord.w;\n"
                          "    return mix(c, fog_colour, 1.0 - exp(-d * d));\n"
                          "}\n") +
            "void main() {\n" + fragment_body + "}\n";
        auto compile = [&](GLenum kind, const char* source) {
            GLuint shader = gl_.CreateShader(kind);
            gl_.ShaderSource(shader, 1, &source, nullptr);
            gl_.CompileShader(shader);
            return shader;
        };
        GLuint program = gl_.CreateProgram();
        gl_.AttachShader(program, compile(GL_VERTEX_SHADER, vertex.c_str()));
        gl_.AttachShader(program, compile(GL_FRAGMENT_SHADER, fragment.c_str()));
        gl_.BindAttribLocation(program, 0, "position");
        gl_.BindAttribLocation(program, 1, "colour");
        gl_.BindAttribLocation(program, 2, "coordinates");
        gl_.LinkProgram(program);
        GLint linked = 0;
        gl_.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) why_not_ = "a shader did not compile or link";
        return program;
    }

    void set_up(const std::vector<GlVertex>& vertices, const uint32_t* texture, int size,
                float fog_density, uint32_t fog_rgb, GlFog fog) {
        struct Attributes {
            float x, y, z, w, r, g, b, a, s, t;
        };
        std::vector<Attributes> data;
        for (const GlVertex& v : vertices) {
            float w = 1.0f / v.oow;
            data.push_back({(2.0f * v.x / WIDTH - 1.0f) * w, (1.0f - 2.0f * v.y / HEIGHT) * w,
                            0.0f, w, v.r / 255, v.g / 255, v.b / 255, v.a / 255,
                            v.sow * w / 256, v.tow * w / 256});
        }
        vertex_count_ = GLsizei(data.size());
        GLuint buffer;
        gl_.GenBuffers(1, &buffer);
        gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(Attributes)),
                       data.data(), GL_STATIC_DRAW);
        const GLint sizes[] = {4, 4, 2};
        size_t offset = 0;
        for (GLuint k = 0; k < 3; ++k) {
            gl_.VertexAttribPointer(k, sizes[k], GL_FLOAT, GL_FALSE, sizeof(Attributes),
                                    reinterpret_cast<const void*>(offset));
            gl_.EnableVertexAttribArray(k);
            offset += sizes[k] * sizeof(float);
        }

        GLuint texture_id;
        gl_.GenTextures(1, &texture_id);
        gl_.BindTexture(GL_TEXTURE_2D, texture_id);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       texture);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

        GLuint framebuffer, colour;
        gl_.GenFramebuffers(1, &framebuffer);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl_.GenRenderbuffers(1, &colour);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, colour);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, WIDTH, HEIGHT);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                    colour);
        if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            why_not_ = "no RGB565 render buffer";
            return;
        }
        gl_.Viewport(0, 0, WIDTH, HEIGHT);
        gl_.ClearColor(0.25f, 0.375f, 0.5f, 1.0f);

        // Every pipeline of the accelerator's bench runs with the game's table fog on, as the game
        // draws: so every counterpart fogs too.
        programs_[int(GlPipeline::GOURAUD)] =
            build("gl_FragColor = vec4(fogged(v_colour.rgb), 1.0);\n", fog);
        programs_[int(GlPipeline::TEXTURED_BILINEAR_FOGGED)] = build(
            "gl_FragColor = vec4(fogged(texture2D(texture, v_coordinates).rgb * v_colour.rgb),"
            " 1.0);\n", fog);
        programs_[int(GlPipeline::TRANSLUCENT)] =
            build("gl_FragColor = vec4(fogged(v_colour.rgb), 0.5);\n", fog);
        for (GLuint program : programs_) {
            gl_.UseProgram(program);
            gl_.Uniform1f(gl_.GetUniformLocation(program, "density"), fog_density);
            gl_.Uniform3f(gl_.GetUniformLocation(program, "fog_colour"),
                          float(fog_rgb >> 16 & 255) / 255, float(fog_rgb >> 8 & 255) / 255,
                          float(fog_rgb & 255) / 255);
        }
    }

    static constexpr int WIDTH = 640, HEIGHT = 480;
    void* egl_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    Gl gl_{};
    GLuint programs_[3] = {};
    GLsizei vertex_count_ = 0;
    std::string why_not_;
};

#undef VYR_GL_ENTRY_POINTS

#else

class Llvmpipe {
public:
    Llvmpipe(int, const std::vector<GlVertex>&, const uint32_t*, int, float, uint32_t, GlFog) {}
    const std::string& why_not() const { return why_not_; }
    FrameTime frame_time(GlPipeline, int) { return {}; }
    std::vector<uint8_t> frame_pixels(GlPipeline) { return {}; }

private:
    std::string why_not_ = "the bench was built without the EGL and OpenGL ES 2 headers";
};

#endif

}  // namespace vyr::bench
