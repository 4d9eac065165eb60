#pragma once
// Until the renderer comes: the render step clears the canvas to the sky colour (#87CEEB),
// so the page shows that frames draw. The renderer's module takes its place.

#include "platform/engine.hpp"

namespace fr {
class WebCanvas;
}

namespace fr::app {

class WebSky final : public EngineModule {
public:
    explicit WebSky(WebCanvas& canvas) : canvas_(canvas) {}
    void render() override;

private:
    WebCanvas& canvas_;
};

}  // namespace fr::app
