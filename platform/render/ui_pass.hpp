#pragma once
// The screen elements of a frame in one draw call: the world-space canvases first (their
// panels follow their objects, projected through the main camera, scaled with distance,
// further ones first), then the screen-overlay canvases in draw order (uiDrawOrder).
//
// What each element shows: a FillImage is a (rounded) rectangle of its colour filled to
// its fill amount, or its icon ("coin": a disc, "gem": a diamond, each with a darker rim;
// "store", "speed", "merge", "income", "drawbar": a white symbol on the tile; "hand": a
// hand pointing down in the image's colour, with no tile);
// a Button tints the image on its object by currentColor() (a Button without an image is a
// rounded tile of that colour); a Slider without an image is a dark track, and its fill and
// handle without images a money-green bar and a white disc; a Label is its text (bold face
// when `bold`, a dark outline when `outline`), aligned in its box and centred on the
// capitals' height. Each element is scaled by its own local scale and its ancestors' about
// their pivots; the opacity of a FeedbackPlayer multiplies the alpha of its object's tree.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/font_atlas.hpp"
#include "platform/render/gl.hpp"
#include "platform/render/scene_scan.hpp"
#include "platform/render/shader_program.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {

class Camera;

class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Uploads the font atlas; the atlas must stay alive while the pass is used.
    bool initialize(const FontAtlas& font, Log& log);
    // Lays out the UI of the engine's scene into vertices (CPU only).
    void prepare(const SceneScan& scan, Vec2 screen);
    // Draws them over the current framebuffer; returns the draw calls made.
    int submit(Vec2 screen);
    // The quads of the last frame (text glyphs included).
    std::size_t lastQuads() const { return vertices_.size() / 6; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t color[4];
        std::uint8_t color2[4];
        float lx, ly, hw, hh;  // position from the shape's centre, half size (pixels)
        float radius, mode, fill, extra;
    };
    struct Place {
        Vec2 scale{1};
        Vec2 offset{0};
        float opacity = 1;
        Vec2 apply(Vec2 p) const { return p * scale + offset; }
    };

    void element(const SceneObject& object, const UiBox& box, float unitPixels, const Place& place);
    void shape(const UiBox& box, const Color& color, const Color& rim, float radius, int mode, float fill);
    void icon(const std::string& name, const UiBox& tile, const Color& color);
    void text(const SceneObject& object, const class Label& label, const UiBox& box, float unitPixels,
              const Place& place);
    void glyphQuad(const Glyph& g, Vec2 pen, float k, const Color& color, const Color& outline, float outlineWidth,
                   float edge);
    Place placeOf(const SceneObject& object, const UiBox& box, const Place& parent) const;

    const FontAtlas* font_ = nullptr;
    ShaderProgram program_;
    GLuint texture_ = 0, vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<const SceneObject*> sliderFills_, sliderHandles_;
};

}  // namespace fr
