#pragma once
// The scene picker: Tab opens, over whatever scene runs, a small list of the extra scenes of
// the catalogue and the first race level; a press on an entry loads that scene, Tab again
// (or "Close") closes the list. It is built of the engine's own screen elements, on a canvas
// drawn above the scene's, and goes with the scene it was opened over.

#include "platform/runtime/engine.hpp"

namespace fr::app {

class ScenePicker {
public:
    static constexpr Key kKey = Key::Tab;
    // Before each frame: opens or closes the list when the key went down in the last frame.
    void beforeFrame(Engine& engine);
    bool isOpen() const { return static_cast<bool>(panel_.get()); }

private:
    void open(Engine& engine);
    ObjectRef panel_;
};

}  // namespace fr::app
