#pragma once
// The page's pointer: mouse and touch on the canvas become pointer events in canvas pixels
// (origin bottom left, CSS pixels times the device pixel ratio), into the frame driver's
// input like any platform's (the field tap sees them there); keys of the page become key
// events. Only the first finger down is the pointer; touch callbacks return true, so the
// browser sends no compatibility mouse events after them.

namespace fr {
class FrameDriver;
class WebCanvas;
}  // namespace fr

namespace fr::app {

// Listens on the canvas `selector`; the driver and the canvas must outlive the page.
void listenToWebInput(const char* selector, WebCanvas& canvas, FrameDriver& driver);

}  // namespace fr::app
