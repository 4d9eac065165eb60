/*
 * Bakes the fonts and builds both passes, then draws each frame in two timed halves. prepare()
 * scans the scene and lays out what is visible, and the two submit calls issue the GL work for it.
 * Interface quads are submitted last, so they cover the world.
 */
#include "platform/render/renderer.hpp"

#include <chrono>

namespace fr {

bool Renderer::initialize(const std::string& fontFolder) {
    Log& log = engine_.log();
    const std::string folder = fontFolder.empty() || fontFolder.back() == '/' ? fontFolder : fontFolder + "/";
    if (!font_.load(folder + "DejaVuSans.ttf", folder + "DejaVuSans-Bold.ttf", log)) return false;
    // The atlas has to be baked by now, because the interface pass uploads its pixels as a
    // texture.
    if (!world_.initialize(log) || !ui_.initialize(font_, log)) return false;
    ready_ = true;
    return true;
}

void Renderer::prepare() {
    const Vec2 screen = engine_.screenSize();
    scan_.scan(engine_);
    world_.prepare(engine_, scan_, screen);
    ui_.prepare(scan_, screen);
}

void Renderer::render() {
    if (!ready_) return;
    const Vec2 screen = engine_.screenSize();
    // The negated comparisons also reject a NaN size, which a plain less-than test would let
    // through.
    if (!(screen.x >= 1) || !(screen.y >= 1)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    prepare();
    const auto prepared = Clock::now();
    stats_.drawCalls = world_.submit(scan_.camera, screen, lighting_);
    stats_.drawCalls += ui_.submit(screen);
    stats_.prepareMicros = std::chrono::duration<double, std::micro>(prepared - start).count();
    stats_.submitMicros = std::chrono::duration<double, std::micro>(Clock::now() - prepared).count();
    stats_.prepareMicrosTotal += stats_.prepareMicros;
    stats_.submitMicrosTotal += stats_.submitMicros;
    stats_.meshInstances = world_.lastInstances();
    stats_.uiQuads = ui_.lastQuads();
    ++stats_.frames;
}

}  // namespace fr
