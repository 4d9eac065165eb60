/*
 * Fills the whole canvas with one opaque colour and resets the depth buffer on each render.
 */
#include "web_sky.hpp"

#include <GLES3/gl3.h>

#include "platform/web/web_canvas.hpp"

namespace fr::app {

void WebSky::render() {
    glViewport(0, 0, canvas_.width(), canvas_.height());
    glClearColor(0x87 / 255.0f, 0xCE / 255.0f, 0xEB / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace fr::app
