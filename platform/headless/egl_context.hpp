#pragma once
// An OpenGL ES 3 context without a window, for screenshots, tests and benchmarks: EGL on
// Mesa's surfaceless platform (no display needed; llvmpipe where there is no GPU), drawing
// into a framebuffer object of the given size (4× multisampled where the driver allows),
// which stays bound; resolve() makes the finished frame readable.

#include <string>

#include "platform/render/gl.hpp"

namespace fr {

class EglContext {
public:
    EglContext() = default;
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // False, with the reason in `why`, when there is no EGL, no ES 3 or no framebuffer.
    bool create(int width, int height, std::string& why);
    // A new framebuffer size (the old contents are lost).
    bool resize(int width, int height, std::string& why);
    GLuint framebuffer() const { return framebuffer_; }
    // Resolves the samples into the single-sampled framebuffer and binds that for reading.
    void resolve();
    int width() const { return width_; }
    int height() const { return height_; }
    // The GL_RENDERER string ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string rendererName() const;

private:
    void destroyFramebuffer();
    void* display_ = nullptr;
    void* context_ = nullptr;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    GLuint resolved_ = 0, resolvedColor_ = 0;  // the single-sampled copy
    int samples_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace fr
