#pragma once
// The page's canvas: its backing store follows its CSS size times the device pixel ratio,
// and it gives the WebGL 2 context (OpenGL ES 3.0, GLSL ES 3.00) that rendering draws with.

#include <string>

namespace fr {

class Log;

class WebCanvas {
public:
    // `selector` names the canvas element ("#canvas").
    explicit WebCanvas(std::string selector = "#canvas");
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Creates the WebGL 2 context and makes it current; false, with a log line, if the
    // browser gives none.
    bool createContext(Log& log);
    // Sets the backing store to CSS size x device pixel ratio (rounded); true if it changed.
    bool fitToCssSize();

    int width() const { return width_; }  // backing store, device pixels
    int height() const { return height_; }
    double cssWidth() const { return cssWidth_; }  // CSS pixels; touch positions use these
    double cssHeight() const { return cssHeight_; }
    double pixelRatio() const { return pixelRatio_; }
    bool hasContext() const { return context_ != 0; }

private:
    std::string selector_;
    int context_ = 0;
    int width_ = 0;
    int height_ = 0;
    double cssWidth_ = 0;
    double cssHeight_ = 0;
    double pixelRatio_ = 1;
};

}  // namespace fr
