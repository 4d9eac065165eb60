/*
 * Publishes named sections of game state as JSON and answers two exported queries that turn an
 * object path into page coordinates. addGameState stores the engine and canvas in file-level
 * pointers, which the "store" section and both queries read later, so until it has run the queries
 * give "{}". The sections look their managers up anew on each request, which lets them follow
 * scene changes, and they yield JSON null while the manager they need is absent.
 */
#include "web_state.hpp"

#include "automation.hpp"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/shop.hpp"
#include "core/touch_manager.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/web/web_canvas.hpp"
#include "platform/web/web_runner.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"
#include "silos/silos_manager.hpp"
#include "store/line_store.hpp"
#include "store/people.hpp"
#include "store/store_manager.hpp"

namespace fr::app {
namespace {

// Borrowed pointers, null until addGameState runs and never freed here.
Engine* stateEngine = nullptr;
WebCanvas* stateCanvas = nullptr;

// Null when there is no manager or its harvester handle is empty; "race" and "train" both turn
// that into JSON null.
HarvesterMovement* playerHarvester() {
    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    return driver ? driver->harvesterMovement.get() : nullptr;
}

}  // namespace

// The providers capture nothing and run later, when the runner asks, so they reach the engine only
// through stateEngine. Calling this again repoints both pointers.
void addGameState(WebRunner& runner, Engine& engine, WebCanvas& canvas) {
    stateEngine = &engine;
    stateCanvas = &canvas;
    runner.addStateProvider("balance", [] {
        const TouchManager* wallet = TouchManager::Instance.get();
        // A default-constructed json is null, which a reader can tell apart from a real balance of
        // 0.
        if (!wallet) return nlohmann::json();
        return nlohmann::json{{"Money", wallet->Money}, {"Golden", wallet->Golden}};
    });
    runner.addStateProvider("shop", [] {
        const Shop* shop = Shop::Instance.get();
        if (!shop) return nlohmann::json();
        return nlohmann::json{{"prices", shop->prices}};
    });
    runner.addStateProvider("race", [] {
        const HarvesterMovement* harvester = playerHarvester();
        if (!harvester) return nlohmann::json();
        return nlohmann::json{{"position", harvester->myPositionRace}};
    });
    runner.addStateProvider("train", [] {
        const HarvesterMovement* harvester = playerHarvester();
        if (!harvester) return nlohmann::json();
        nlohmann::json levels = nlohmann::json::array();
        // Empty handles are skipped, so the array can be shorter than `loaders` and its indices
        // can shift: levels 0 and 2 around an empty handle give [0, 2].
        for (const Handle<Loader>& loader : harvester->loaders)
            if (const Loader* l = loader.get()) levels.push_back(l->level);
        return nlohmann::json{{"levels", levels}, {"platformIndex", harvester->platformIndex}};
    });
    // The store scene: its own balances, the yard's silo levels, the customers of each line.
    runner.addStateProvider("store", [] {
        const StoreManager* manager = StoreManager::Instance.get();
        if (!manager) return nlohmann::json();
        const SilosManager* yard = SilosManager::Instance.get();
        nlohmann::json lines = nlohmann::json::array();
        // Unlike the train's levels, an empty handle still adds an entry of 0 here, so an index in
        // "lines" stays the index in lineStores.
        for (const Handle<LineStore>& h : manager->lineStores) {
            const LineStore* line = h.get();
            lines.push_back(line ? static_cast<std::int64_t>(line->customers().size()) : 0);
        }
        // A store without a yard is still reported, with "silos" as an empty array. "customers"
        // counts People components across the engine, not the sum of "lines".
        return nlohmann::json{{"money", manager->money},
                              {"golden", manager->golden},
                              {"income", manager->income},
                              {"prices", manager->prices},
                              {"silos", yard ? nlohmann::json(yard->levels()) : nlohmann::json::array()},
                              {"lines", lines},
                              {"customers", stateEngine ? stateEngine->findComponents<People>().size() : 0}};
    });
}

}  // namespace fr::app

namespace {

// CSS pixels per canvas pixel, across and down: the page's pixels of a point of the screen
// (canvas pixels, origin bottom left; the callers flip y to the page's origin top left).
std::pair<double, double> cssPerCanvasPixel() {
    // Dereferences the canvas unchecked: both callers test stateCanvas first.
    const fr::WebCanvas& c = *fr::app::stateCanvas;
    // A zero canvas size falls back to a scale of 1 instead of dividing by zero. A canvas 800
    // pixels wide shown 1600 CSS pixels wide gives 2.
    return {c.width() > 0 ? c.cssWidth() / c.width() : 1, c.height() > 0 ? c.cssHeight() / c.height() : 1};
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldrace_rect_of(const char* path) {
    // Static so that the returned pointer outlives the call. fieldrace_point_of has its own
    // buffer, so calling one query leaves the other's last text intact.
    static std::string text;
    text = "{}";
    using fr::app::stateCanvas;
    using fr::app::stateEngine;
    if (!stateEngine || !stateCanvas || !path) return text.c_str();
    const fr::SceneObject* object = stateEngine->findObject(path);
    if (!object) return text.c_str();
    const fr::Vec2 screen = stateEngine->screenSize();
    const fr::UiBox box = fr::screenBoxOf(*object, screen);
    const auto [sx, sy] = cssPerCanvasPixel();
    // The box's top edge, max.y, becomes the page's y. With a screen 600 high, a box from y 100 to
    // 150 and a scale of 2, y is (600 - 150) * 2 = 900 and the height is 100.
    text = nlohmann::json{{"x", box.min.x * sx},
                          {"y", (screen.y - box.max.y) * sy},
                          {"width", (box.max.x - box.min.x) * sx},
                          {"height", (box.max.y - box.min.y) * sy}}
               .dump();
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldrace_point_of(const char* path) {
    // Where an active object is on the page (a screen element's centre, a world object
    // through the main camera), in CSS pixels from the canvas's top left; {} when it is not
    // on the screen. The browser test drags world objects there.
    static std::string text;
    text = "{}";
    using fr::app::stateCanvas;
    using fr::app::stateEngine;
    if (!stateEngine || !stateCanvas || !path) return text.c_str();
    const fr::SceneObject* object = stateEngine->findObject(path);
    // An unknown path and an object without a screen point both end as nullopt, and so as "{}".
    const std::optional<fr::Vec2> at = object ? fr::app::screenPointOf(*stateEngine, *object) : std::nullopt;
    if (!at) return text.c_str();
    const auto [sx, sy] = cssPerCanvasPixel();
    text = nlohmann::json{{"x", at->x * sx}, {"y", (stateEngine->screenSize().y - at->y) * sy}}.dump();
    return text.c_str();
}
