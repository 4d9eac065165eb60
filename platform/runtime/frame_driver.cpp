/*
 * Steps the engine under its host's clock: each pass takes the host's seconds, checks for an end,
 * runs the frame unless paused, then presents. A pass that finds the run over skips the rest.
 */
#include "platform/runtime/frame_driver.hpp"

namespace fr {

void FrameDriver::endPaused(const std::string& why) {
    engine_.log().write(why);
    engine_.setPaused(true);
    ended_ = true;
}

bool FrameDriver::step() {
    if (ended()) return false;
    const std::optional<double> seconds = host_.nextFrame(*this);
    // The host may call endPaused from inside nextFrame, so ended_ is read again.
    if (!seconds || ended_) {
        ended_ = true;
        return false;
    }
    if (endRequested_ && endRequested_()) {
        endPaused(endWhy_);
        return false;
    }
    if (!engine_.paused()) {
        for (const auto& call : beforeFrame_) call();
        if (frameListener_) frameListener_(*seconds);
        engine_.frame(*seconds);
        ++frames_;
    }
    host_.present(*this);
    return !ended();
}

void FrameDriver::run() {
    while (step()) {
    }
}

std::optional<double> NullHost::nextFrame(FrameDriver& /*driver*/) {
    if (frames_ && given_ >= *frames_) return std::nullopt;
    ++given_;
    return frameSeconds_;
}

}  // namespace fr
