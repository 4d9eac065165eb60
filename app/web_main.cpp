// The browser's entry point: the runtime demo on the web backends (localStorage settings,
// console analytics, the browser's language as culture), one engine frame per animation
// frame. The page is web/index.html; docs/WEB.md describes the build.

#include <cstdio>
#include <memory>

#include "demo.hpp"
#include "platform/engine.hpp"
#include "platform/text.hpp"
#include "platform/web/web_analytics.hpp"
#include "platform/web/web_canvas.hpp"
#include "platform/web/web_runner.hpp"
#include "platform/web/web_settings.hpp"
#include "field_tap.hpp"
#include "platform/render/renderer.hpp"
#include "web_input.hpp"

namespace {

// Bytes of a file of the preloaded data, -1 if it is missing.
long fileSize(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

}  // namespace

int main() {
    // main unwinds when the frame loop starts: everything the frames use lives on.
    static fr::Engine engine(fr::EngineConfig{.seed = 1});
    fr::Log& log = engine.log();
    engine.setSettings(std::make_unique<fr::SettingsStore>(std::make_unique<fr::WebSettingsBackend>("fieldrace", &log), &log));
    engine.setAnalytics(std::make_unique<fr::WebAnalytics>([] { return engine.time().time; }));
    engine.setSocial(std::make_unique<fr::LocalSocialSdk>(log));
    engine.setCulture(fr::resolveCulture("", log));

    static const char* const kFont = "/fonts/DejaVuSans.ttf";
    const long fontBytes = fileSize(kFont);
    log.write(fontBytes < 0 ? std::string("web: the data has no ") + kFont
                            : "web: data loaded (" + std::string(kFont) + ", " + fr::toText(static_cast<std::int64_t>(fontBytes)) + " bytes)");

    static fr::WebCanvas canvas("#canvas");
    canvas.fitToCssSize();
    engine.setScreenSize(fr::Vec2(canvas.width(), canvas.height()));
    // The renderer draws over the page's WebGL 2 context; without fonts it says so and the
    // game runs on, unseen.
    static fr::Renderer renderer(engine);
    if (canvas.createContext(log) && renderer.initialize("/fonts")) engine.addModule(&renderer);
    static fr::app::FieldTap fieldTap(engine);
    fr::app::listenToWebInput("#canvas", canvas, fieldTap);

    engine.setBuildList(fr::app::demoBuildList());
    if (!engine.loadSceneNow(0)) {
        log.write("web: the first scene could not be loaded");
        return 1;
    }

    static fr::WebRunner runner(engine);
    runner.setBeforeFrame([] {
        canvas.fitToCssSize();
        engine.setScreenSize(fr::Vec2(canvas.width(), canvas.height()));
    });
    runner.addStateProvider("canvas", [] {
        return nlohmann::json{{"width", canvas.width()},       {"height", canvas.height()},
                              {"cssWidth", canvas.cssWidth()}, {"cssHeight", canvas.cssHeight()},
                              {"pixelRatio", canvas.pixelRatio()}, {"webgl2", canvas.hasContext()}};
    });
    runner.addStateProvider("culture", [] { return engine.culture().name; });
    runner.addStateProvider("fontBytes", [fontBytes] { return fontBytes; });
    runner.addStateProvider("render", [] {
        return nlohmann::json{{"drawCalls", renderer.stats().drawCalls}, {"meshInstances", renderer.stats().meshInstances},
                              {"frames", renderer.stats().frames}};
    });
    runner.run();
    return 0;
}
