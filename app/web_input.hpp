#pragma once
// The page's pointer: mouse and touch on the canvas become pointer events in canvas pixels
// (origin bottom left, CSS pixels times the device pixel ratio), through the field tap (a
// press outside the screen elements is also the virtual button "Tap"); keys of the page
// become key events. Only the first finger down is the pointer; touch callbacks return
// true, so the browser sends no compatibility mouse events after them.

#include "field_tap.hpp"

namespace fr {
class WebCanvas;
}

namespace fr::app {

// Listens on the canvas `selector`; the field tap and the canvas must outlive the page.
void listenToWebInput(const char* selector, WebCanvas& canvas, FieldTap& tap);

}  // namespace fr::app
