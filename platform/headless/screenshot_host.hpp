#pragma once
// The screenshot run as a host of the frame driver: a virtual clock of fixed frames up to
// the frame whose time reaches the moment asked for (at least the first frame), which alone
// is drawn, offscreen (EGL), and captured.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/headless/egl_context.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime/frame_driver.hpp"

namespace fr {

class ScreenshotHost final : public Host {
public:
    // The frame at `seconds` of `fps` frames a second, drawn at width × height pixels.
    ScreenshotHost(Engine& engine, double seconds, double fps, int width, int height);
    ~ScreenshotHost() override;

    // The offscreen context and the renderer with its fonts; false, with the reason.
    bool open(const std::string& fontFolder, std::string& why);
    std::optional<double> nextFrame(FrameDriver& driver) override;
    // Captures the drawn frame.
    void present(FrameDriver& driver) override;

    // The captured frame, or what the framebuffer holds when the run ended before it (the
    // game quit).
    Image image();
    const EglContext& context() const { return context_; }
    const Renderer& renderer() const { return renderer_; }

private:
    Engine& engine_;
    double frameSeconds_;
    std::int64_t frames_;
    std::int64_t given_ = 0;
    int width_, height_;
    EglContext context_;
    Renderer renderer_;
    bool drawing_ = false;
    std::optional<Image> image_;
};

}  // namespace fr
