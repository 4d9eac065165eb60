/*
 * Runs a virtual clock of equal frames and draws only the last one, offscreen. After open() has
 * succeeded, nextFrame() adds the renderer to the engine for that final frame alone, and present()
 * takes it out again and keeps the pixels for image().
 */
#include "platform/headless/screenshot_host.hpp"

#include <algorithm>
#include <cmath>

namespace fr {

// The 1e-9 keeps rounding from adding a frame: 0.28 s at 100 fps multiplies to just above 28,
// which ceil alone would make 29.
ScreenshotHost::ScreenshotHost(Engine& engine, double seconds, double fps, int width, int height)
    : engine_(engine),
      frameSeconds_(1.0 / fps),
      // The frame whose time reaches `seconds` is the one drawn (at least the first frame).
      frames_(std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(seconds * fps - 1e-9)))),
      width_(width),
      height_(height),
      renderer_(engine) {}

ScreenshotHost::~ScreenshotHost() {
    // The engine was given a pointer to this member, so it must go if the run stops between
    // nextFrame() and present().
    if (drawing_) engine_.removeModule(&renderer_);
}

bool ScreenshotHost::open(const std::string& fontFolder, std::string& why) {
    if (!context_.create(width_, height_, why)) return why = "cannot render offscreen: " + why, false;
    if (!renderer_.initialize(fontFolder)) {
        why = "the renderer cannot start (" +
              (engine_.log().recent().empty() ? std::string() : engine_.log().recent().back()) + ")";
        return false;
    }
    renderer_.setFramebuffer(context_.framebuffer());
    return true;
}

std::optional<double> ScreenshotHost::nextFrame(FrameDriver& /*driver*/) {
    if (given_ >= frames_) return std::nullopt;
    if (++given_ == frames_) {
        engine_.addModule(&renderer_);
        drawing_ = true;
    }
    return frameSeconds_;
}

void ScreenshotHost::present(FrameDriver& /*driver*/) {
    if (!drawing_) return;
    engine_.removeModule(&renderer_);
    drawing_ = false;
    context_.resolve();
    image_ = readFramebuffer(context_.width(), context_.height());
}

Image ScreenshotHost::image() {
    if (image_) return *image_;
    context_.resolve();
    return readFramebuffer(context_.width(), context_.height());
}

}  // namespace fr
