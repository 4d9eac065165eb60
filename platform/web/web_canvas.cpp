/*
 * Owns the WebGL context of one canvas element and keeps the element's pixel size in step with its
 * layout. The selector finds the element for both jobs, and the last measured sizes are kept so
 * that fitToCssSize can be called repeatedly and resize only on a change.
 */
#include "platform/web/web_canvas.hpp"

#include <emscripten/html5.h>

#include <cmath>

#include "platform/services/log.hpp"
#include "platform/services/text.hpp"

namespace fr {

WebCanvas::WebCanvas(std::string selector) : selector_(std::move(selector)) {}

WebCanvas::~WebCanvas() {
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::createContext(Log& log) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.antialias = true;
    attributes.depth = true;
    attributes.stencil = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector_.c_str(), &attributes);
    // Failure is a zero or negative handle; context_ then stays as it was, so the destructor has
    // nothing new to destroy.
    if (context <= 0) {
        log.write("web: no WebGL 2 context on " + selector_ + " (error " + toText(static_cast<int>(context)) + ")");
        return false;
    }
    context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    return true;
}

bool WebCanvas::fitToCssSize() {
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = static_cast<int>(std::lround(cssWidth * ratio));
    const int height = static_cast<int>(std::lround(cssHeight * ratio));
    // Stored before the comparison because these can change while the product does not: 400 at
    // ratio 2 and 800 at ratio 1 both give 800 pixels.
    cssWidth_ = cssWidth;
    cssHeight_ = cssHeight;
    pixelRatio_ = ratio;
    if (width == width_ && height == height_) return false;
    // Setting a canvas's size clears its contents, even to the same size, so this runs only on a
    // real change.
    emscripten_set_canvas_element_size(selector_.c_str(), width, height);
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace fr
