/*
 * Sets up EGL and OpenGL ES without a window and manages the buffers to draw into. create() goes
 * from display to configuration to context, makes the context current and ends in resize(). That
 * builds two framebuffers: one with colour and depth for drawing, multisampled if possible, and a
 * single-sampled one with colour alone for reading. resolve() copies the first into the second.
 * resize(), resolve() and rendererName() call GL, so they need the context to be current on the
 * calling thread.
 */
#include "platform/headless/egl_context.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace fr {
namespace {

// Gives at least four digits, the form in which EGL error codes are usually listed: 12289 becomes
// 0x3001.
std::string hex(EGLint code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
    return text;
}

EGLDisplay surfacelessDisplay() {
    // The extension's function has to be looked up at run time. If it is absent or gives no
    // display, the default display is tried instead.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

// Also cleans up after a create() that failed half way, because each handle is stored as soon as
// it is usable.
EglContext::~EglContext() {
    if (!display_) return;
    auto display = static_cast<EGLDisplay>(display_);
    if (context_) {
        // GL objects can only be deleted while their context is current, so they go first. The
        // context is then released, because EGL puts off destroying one that is still current.
        destroyFramebuffer();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // No eglTerminate: it unloads Mesa's driver, whose few lasting allocations would then
    // show up as leaks (of an unknown module) in sanitizer builds. The display is reused
    // by the next context of the process.
}

bool EglContext::create(int width, int height, std::string& why) {
    EGLDisplay display = surfacelessDisplay();
    // The comma operator sets the reason and then makes false the returned value.
    if (display == EGL_NO_DISPLAY) return why = "EGL gives no display (error " + hex(eglGetError()) + ")", false;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return why = "EGL does not initialise (error " + hex(eglGetError()) + ")", false;
    display_ = display;
    // eglCreateContext makes a context for whichever API is bound on this thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return why = "EGL has no OpenGL ES", false;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed without finding a match, so the count is tested too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return why = "EGL has no OpenGL ES 3 configuration", false;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return why = "EGL cannot create an OpenGL ES 3 context (error " + hex(eglGetError()) + ")", false;
    context_ = context;
    // Without a surface there is no default framebuffer to draw into, which is why resize() has to
    // make one.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return why = "EGL cannot make the context current without a surface (error " + hex(eglGetError()) + ")", false;
    return resize(width, height, why);
}

void EglContext::destroyFramebuffer() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (resolved_) glDeleteFramebuffers(1, &resolved_);
    if (resolvedColor_) glDeleteRenderbuffers(1, &resolvedColor_);
    // Zero marks a name as not made, so calling this again, from resize() and later the
    // destructor, deletes nothing twice.
    framebuffer_ = color_ = depth_ = resolved_ = resolvedColor_ = 0;
}

bool EglContext::resize(int width, int height, std::string& why) {
    destroyFramebuffer();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With 0 samples the multisample calls below allocate ordinary storage, so one path serves
    // both cases.
    samples_ = maxSamples >= 4 ? 4 : 0;
    glGenFramebuffers(1, &resolved_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
    glGenRenderbuffers(1, &resolvedColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColor_);
    glGenFramebuffers(1, &framebuffer_);
    // Bound after the resolve target, so that the completeness check applies to this framebuffer
    // and it stays bound for drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth must have as many samples as colour, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return why = "the offscreen framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                     " is incomplete",
               false;
    // The size is recorded only on success; resolve() uses it for its copy.
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    return true;
}

void EglContext::resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
    // ES 3 requires equal source and target rectangles when the source is multisampled, so this
    // copy cannot scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Drawing returns to the first framebuffer while reads take the copy, since glReadPixels fails
    // on a multisampled one.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
}

std::string EglContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on failure, and a std::string must not be built from null.
    return name ? name : "";
}

}  // namespace fr
