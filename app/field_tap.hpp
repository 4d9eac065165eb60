#pragma once
// The field is the boost control: a press of the primary pointer that no screen element
// takes (raycastUi finds nothing under it), or that lands on an element covering the whole
// screen (a scene's field-wide tap area), also presses the virtual button "Tap", released
// with the pointer. Every event goes on to the engine's input queue as it came.

#include "platform/runtime/engine.hpp"

namespace fr::app {

class FieldTap {
public:
    explicit FieldTap(Engine& engine) : engine_(engine) {}
    void operator()(InputEvent event);

private:
    Engine& engine_;
    bool held_ = false;
};

}  // namespace fr::app
