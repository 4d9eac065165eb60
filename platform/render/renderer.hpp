#pragma once
// The renderer: an engine module whose render step (frame step 7) draws the scene the engine
// holds into the current GL context (a window, the web page's WebGL 2 canvas, or an
// offscreen framebuffer): the world through the main camera (WorldPass), then the screen
// elements (UiPass). The drawable size is Engine::screenSize().

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/font_atlas.hpp"
#include "platform/render/gl.hpp"
#include "platform/render/scene_scan.hpp"
#include "platform/render/ui_pass.hpp"
#include "platform/render/world_pass.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

struct RenderStats {
    int drawCalls = 0;               // of the last frame
    std::int64_t meshInstances = 0;  // mesh copies drawn in the last frame
    std::size_t uiQuads = 0;
    double prepareMicros = 0;       // CPU time of collecting and laying out the last frame
    double submitMicros = 0;        // CPU time of its GL calls (with a software driver: its vertex work too)
    double prepareMicrosTotal = 0;  // the same, added up over every frame drawn
    double submitMicrosTotal = 0;
    std::uint64_t frames = 0;
};

class Renderer final : public EngineModule {
public:
    explicit Renderer(Engine& engine) : engine_(engine) {}

    // With the GL context current: builds the shaders and bakes the font atlas from
    // `fontFolder` (DejaVuSans.ttf and DejaVuSans-Bold.ttf). False, with a log line that
    // names what is missing, if it cannot.
    bool initialize(const std::string& fontFolder);
    // The framebuffer drawn into (0: the window's or the page's).
    void setFramebuffer(GLuint framebuffer) { framebuffer_ = framebuffer; }
    Lighting& lighting() { return lighting_; }
    void render() override;
    // The CPU half of render(): finds and lays out what the frame shows, drawing nothing.
    void prepare();
    const RenderStats& stats() const { return stats_; }

private:
    Engine& engine_;
    FontAtlas font_;
    SceneScan scan_;
    WorldPass world_;
    UiPass ui_;
    Lighting lighting_;
    GLuint framebuffer_ = 0;
    bool ready_ = false;
    RenderStats stats_;
};

}  // namespace fr
