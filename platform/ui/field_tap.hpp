#pragma once
// The field is a control: a press of the primary pointer that no screen element takes, or
// that lands on an element covering the whole screen (a scene's field-wide tap area), also
// presses a virtual button ("Tap", the boost), released with the pointer. It watches the
// engine's own pointer dispatch, so the screen hit test runs once per press.

#include <string>

#include "platform/runtime/engine.hpp"

namespace fr {

// From now on, presses on the field of `engine` also press the virtual button `button`.
void addFieldTap(Engine& engine, std::string button = "Tap");

}  // namespace fr
