#pragma once
// The game's parts of the page's state JSON, and where an object sits on the page, for the
// browser test and for support:
//   "balance":  {"Money": 812.5, "Golden": 20}               (null outside a race scene)
//   "shop":     {"prices": [2500, 4000, 6000, 10000]}        (null without a shop)
//   "race":     {"position": 3}                              (1 leads; null without a harvester)
//   "train":    {"levels": [0, 0, 1], "platformIndex": 3}    (loader levels from the anchor)
// and the exported fieldrace_rect_of(path).

namespace fr {
class Engine;
class WebCanvas;
class WebRunner;
}  // namespace fr

namespace fr::app {

// Adds "balance", "shop", "race" and "train" to the runner's state; remembers the canvas for
// fieldrace_rect_of. Engine and canvas must outlive the page.
void addGameState(WebRunner& runner, Engine& engine, WebCanvas& canvas);

}  // namespace fr::app

extern "C" {
// The screen box of the active object at `path` ("Shop/Drawbar") in CSS pixels of the canvas
// from its top left: {"x":..,"y":..,"width":..,"height":..}, or {} when there is no such
// object. The text stays valid until the next call.
const char* fieldrace_rect_of(const char* path);
}
