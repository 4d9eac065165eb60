#include "platform/render/renderer.hpp"

#include "platform/graphics/camera.hpp"

namespace fr {

bool Renderer::initialize(const std::string& fontFolder) {
    Log& log = engine_.log();
    const std::string folder = fontFolder.empty() || fontFolder.back() == '/' ? fontFolder : fontFolder + "/";
    if (!font_.load(folder + "DejaVuSans.ttf", folder + "DejaVuSans-Bold.ttf", log)) return false;
    if (!world_.initialize(log) || !ui_.initialize(font_, log)) return false;
    ready_ = true;
    return true;
}

void Renderer::render() {
    if (!ready_) return;
    const Vec2 screen = engine_.screenSize();
    if (!(screen.x >= 1) || !(screen.y >= 1)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const Camera* camera = Camera::main(engine_);
    stats_.drawCalls = world_.draw(engine_, camera, screen, lighting_);
    stats_.drawCalls += ui_.draw(engine_, camera, screen);
    stats_.meshInstances = world_.lastInstances();
    stats_.uiQuads = ui_.lastQuads();
    ++stats_.frames;
}

}  // namespace fr
