/*
 * Turns the canvases found by the scene scan into one list of coloured triangles and draws it with
 * a single call. prepare() walks each canvas tree, works out the box, scale and opacity of the
 * objects it visits and hands them to element(), which appends quads through shape(), icon() and
 * text(). A mode number in the vertices tells the fragment shader which form to compute, so
 * rectangles, discs and glyphs share one program and one buffer. Nothing is depth-tested: quads
 * appended later cover earlier ones. submit() draws what the last prepare() left, and needs a
 * successful initialize() first.
 */
#include "platform/render/ui_pass.hpp"

#include <algorithm>
#include <cmath>

#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/services/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_fit.hpp"

namespace fr {
namespace {

// Positions arrive in pixels with the origin at the bottom left and y up; on a screen 1920 wide, x
// = 960 maps to clip coordinate 0 and x = 1920 to 1. The attribute locations must agree with the
// pointers set in initialize().
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_color2;
layout(location = 4) in vec4 a_local;
layout(location = 5) in vec4 a_misc;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_color2;
out vec4 v_local;
out vec4 v_misc;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_color2 = a_color2;
    v_local = a_local;
    v_misc = a_misc;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes (v_misc.y): 0 a rounded rectangle (v_misc.z: radial fill), 1 text from the distance
// field (v_misc.z: the edge, v_misc.w: the outline's reach), 2 a disc, 3 a diamond, 4 a
// triangle pointing up (rim of v_misc.w pixels in the second colour).
const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_color2;
in vec4 v_local;
in vec4 v_misc;
uniform sampler2D u_font;
out vec4 fragColor;
void main() {
    int mode = int(v_misc.y + 0.5);
    vec2 l = v_local.xy;
    vec2 h = max(v_local.zw, vec2(0.5));
    if (mode == 1) {
        float d = texture(u_font, v_uv).r;
        float aa = max(fwidth(d) * 0.75, 0.01);
        float fill = smoothstep(v_misc.z - aa, v_misc.z + aa, d);
        float reach = v_misc.z - v_misc.w;
        float outline = v_misc.w > 0.0 ? smoothstep(reach - aa, reach + aa, d) : 0.0;
        float a = max(fill * v_color.a, outline * v_color2.a);
        if (a <= 0.0) discard;
        vec3 rgb = mix(v_color2.rgb, v_color.rgb, v_misc.w > 0.0 ? fill : 1.0);
        fragColor = vec4(rgb, a);
        return;
    }
    float d;
    if (mode == 2) {
        d = (length(l / h) - 1.0) * min(h.x, h.y);
    } else if (mode == 3) {
        d = (abs(l.x) / h.x + abs(l.y) / h.y - 1.0) * min(h.x, h.y) * 0.7;
    } else if (mode == 4) {
        float t = (l.y + h.y) / (2.0 * h.y);
        d = max(-(l.y + h.y), (abs(l.x) - h.x * (1.0 - t)) * 0.9);
    } else {
        float r = min(v_misc.x, min(h.x, h.y));
        vec2 q = abs(l) - (h - vec2(r));
        d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        if (v_misc.z < 1.0) {
            // Radial fill: clockwise from the top.
            float turn = atan(l.x, l.y) / 6.2831853;
            if (turn < 0.0) turn += 1.0;
            if (turn > v_misc.z) discard;
        }
    }
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (a <= 0.0) discard;
    vec4 c = (v_misc.w > 0.0 && d > -v_misc.w) ? v_color2 : v_color;
    fragColor = vec4(c.rgb, c.a * a);
}
)";

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Scales the colour channels only; alpha is kept, so a rim made this way fades together with its
// fill.
Color darker(Color c, float f) {
    return Color{c.r * f, c.g * f, c.b * f, c.a};
}

Color withAlpha(Color c, float opacity) {
    c.a *= opacity;
    return c;
}

// Maps a laid-out box to where it is drawn. The corners are sorted again because a negative scale
// swaps them: 10 … 20 at scale -1 gives -10 and -20, and shape() would drop a box whose size is
// negative.
UiBox placed(const UiBox& box, Vec2 scale, Vec2 offset) {
    const Vec2 a = box.min * scale + offset, b = box.max * scale + offset;
    return UiBox{glm::min(a, b), glm::max(a, b)};
}

}  // namespace

// GL never hands out the name 0, so 0 marks an object that was not created. The context that owns
// the names must still be current here.
UiPass::~UiPass() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPass::initialize(const FontAtlas& font, Log& log) {
    // Only the address is kept, so the atlas must outlive this pass: text() goes on reading glyph
    // metrics from it after the texture is uploaded.
    font_ = &font;
    if (!program_.build("ui", kVertex, kFragment, log)) return false;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Atlas rows are tightly packed single bytes. With the default alignment of 4, a width that is
    // not a multiple of 4 would make GL skip bytes at the end of each row and shear the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Each glVertexAttribPointer call below records the buffer bound at that moment, so the buffer
    // must be bound before them.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Colours are stored as four bytes; GL_TRUE normalises them, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color2)));
    glEnableVertexAttribArray(4);
    // This attribute and the next each read four floats in a row. The fields lx, ly, hw, hh and
    // likewise radius, mode, fill, extra must therefore stay adjacent and in that order in Vertex.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, radius)));
    glBindVertexArray(0);
    return true;
}

// Appends one quad whose vertices carry their offset from the centre and the half size. From these
// the fragment shader computes a signed distance to the edge in pixels, negative inside, and turns
// it into coverage.
void UiPass::shape(const UiBox& full, const Color& color, const Color& rim, float radius, int mode, float fill) {
    // `full` is the whole shape; a linear fill has already been cut by the caller through
    // `fill` < 0 meaning "draw only [clip]" — here the drawn area is the full box.
    const Vec2 c = full.center(), h = full.size() * 0.5f;
    // An empty or inverted box, or an invisible fill colour, adds nothing; the rim is then not
    // drawn either, whatever its alpha.
    if (h.x <= 0 || h.y <= 0 || color.a <= 0) return;
    // Only discs, diamonds and triangles get a rim, and only when its colour is visible and
    // differs from the fill. It takes 14 % of the smaller half size but at least 1.5 pixels: a
    // disc 40 pixels across has half size 20 and a rim of 2.8.
    const float rimWidth =
        mode >= 2 && rim.a > 0 && !(rim == color) ? std::max(1.5f, std::min(h.x, h.y) * 0.14f) : 0.0f;
    auto v = [&](float x, float y) {
        Vertex out{};
        out.x = x;
        out.y = y;
        const std::uint8_t a[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
        const std::uint8_t b[4] = {byte(rim.r), byte(rim.g), byte(rim.b), byte(rim.a)};
        std::copy(a, a + 4, out.color);
        std::copy(b, b + 4, out.color2);
        out.lx = x - c.x;
        out.ly = y - c.y;
        out.hw = h.x;
        out.hh = h.y;
        out.radius = radius;
        out.mode = static_cast<float>(mode);
        out.fill = fill;
        out.extra = rimWidth;
        return out;
    };
    // One pixel of margin for the edge's smoothing.
    const float x0 = full.min.x - 1, x1 = full.max.x + 1, y0 = full.min.y - 1, y1 = full.max.y + 1;
    // The local coordinates grow with the margin while the half size does not, so the shape keeps
    // its size. Coverage is 0.5 on the edge itself and reaches 0 half a pixel outside it, which
    // the extra pixel leaves room for.
    const Vertex q[4] = {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y1)};
    vertices_.insert(vertices_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

void UiPass::glyphQuad(const Glyph& g, Vec2 pen, float k, const Color& color, const Color& outline, float outlineWidth,
                       float edge) {
    // A glyph without width, such as a space, needs no quad; text() still advances the pen past
    // it.
    if (g.x1 <= g.x0) return;
    auto v = [&](float gx, float gy, float u, float tv) {
        Vertex out{};
        out.x = pen.x + gx * k;
        out.y = pen.y + gy * k;
        out.u = u;
        out.v = tv;
        const std::uint8_t a[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
        const std::uint8_t b[4] = {byte(outline.r), byte(outline.g), byte(outline.b), byte(outline.a)};
        std::copy(a, a + 4, out.color);
        std::copy(b, b + 4, out.color2);
        out.mode = 1;
        out.fill = edge;
        out.extra = outlineWidth;
        return out;
    };
    // Texture v runs down while y runs up, so the lower corners take v1 and the upper ones v0;
    // pairing them the other way would draw letters upside down.
    const Vertex q[4] = {v(g.x0, g.y0, g.u0, g.v1), v(g.x1, g.y0, g.u1, g.v1), v(g.x1, g.y1, g.u1, g.v0),
                         v(g.x0, g.y1, g.u0, g.v0)};
    vertices_.insert(vertices_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

// Fits the string into the box, then places the lines from top to bottom as glyph quads. Until
// load() has filled the atlas, labels are skipped.
void UiPass::text(const SceneObject&, const Label& label, const UiBox& box, float unitPixels, const Place& place) {
    const std::string& s = label.text();
    if (s.empty() || !font_ || !font_->loaded()) return;
    const FontFace face = label.bold ? FontFace::Bold : FontFace::Regular;
    // The callback returns a line's width in ems, that is, at font size 1, so the fitting can try
    // sizes without measuring the glyphs again for each of them.
    const FittedText fitted =
        fitText(s, box.size().x, box.size().y, label.fontSize * unitPixels, label.minFontSize * unitPixels, label.wrap,
                [&](std::string_view line) {
                    // The outline reaches 0.085 em past each end of the line.
                    return (font_->measure(face, line) + (label.outline ? 0.17f * FontAtlas::kBakeSize : 0.0f)) /
                           FontAtlas::kBakeSize;
                });
    const float size = fitted.size * place.scale.y;
    // Text under one pixel is dropped, which also covers a zero or negative vertical scale.
    if (size < 1) return;
    const float k = size / FontAtlas::kBakeSize;
    const Color color = withAlpha(label.color, place.opacity);
    const Color outline = label.outline ? withAlpha(label.outlineColor, place.opacity) : Color{0, 0, 0, 0};
    // Outline: 0.085 em, in distance-field units (one baked pixel = spread / 255).
    const float outlineWidth = label.outline ? 0.085f * FontAtlas::kBakeSize * font_->spread() / 255.0f : 0.0f;
    const std::vector<std::string>& lines = fitted.lines;
    const float lineHeight = size * kLineSpacing;
    const float capHalf = size * 0.36f;  // half the capitals' height
    const Vec2 centre = box.center();
    // Centres the block on its capitals, not on the full line height. A single line of size 100
    // has its baseline 36 pixels below the box centre; each further line raises the first baseline
    // by half a line height.
    float baseline = centre.y + (static_cast<float>(lines.size()) - 1) * lineHeight * 0.5f - capHalf;
    for (const std::string& line : lines) {
        const float w = font_->measure(face, line) * k;
        float x = label.alignment == TextAlign::Left    ? box.min.x
                  : label.alignment == TextAlign::Right ? box.max.x - w
                                                        : centre.x - w * 0.5f;
        // There is no increment here because nextCodepoint() moves i past the bytes it consumed,
        // which may be several for one character.
        for (std::size_t i = 0; i < line.size();) {
            const Glyph& g = font_->glyph(face, nextCodepoint(line, i));
            glyphQuad(g, Vec2(x, baseline), k, color, outline, outlineWidth, 0.5f);
            x += g.advance * k;
        }
        baseline -= lineHeight;
    }
}

// Returns the mapping from laid-out to drawn pixels that applies to the object and is handed down
// to its children. Opacity multiplies down the tree, so a faded parent fades everything placed
// from it.
UiPass::Place UiPass::placeOf(const SceneObject& object, const UiBox& box, const Place& parent) const {
    Place p = parent;
    if (const auto* feedback = object.getComponent<FeedbackPlayer>()) p.opacity *= feedback->opacity();
    const Vec3 s = object.localScale();
    if (s.x == 1 && s.y == 1) return p;
    const auto* rect = object.getComponent<UIRect>();
    const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
    const Vec2 at = box.min + box.size() * pivot;
    const Vec2 scale(s.x, s.y);
    // Scales about the pivot, then applies the parent's mapping. For a box from 100 to 200 with
    // pivot 0.5 and scale 2, the pivot is at 150 and the offset is -150, so the edges land on 50
    // and 250 while 150 stays put.
    p.offset = (at * (Vec2(1) - scale)) * parent.scale + parent.offset;
    p.scale = scale * parent.scale;
    return p;
}

// Coordinates run from -0.5 to 0.5 about the tile's centre with y up, scaled by the shorter side
// so that a wide tile does not stretch the picture. A name not listed here draws nothing over the
// tile.
void UiPass::icon(const std::string& name, const UiBox& tile, const Color& color) {
    // Drawn from shapes in the middle 60 % of the tile, in units of that square.
    const float side = std::min(tile.size().x, tile.size().y) * 0.6f;
    const Vec2 m = tile.center();
    auto at = [&](float x0, float y0, float x1, float y1) {
        return UiBox{m + Vec2(x0, y0) * side, m + Vec2(x1, y1) * side};
    };
    const Color none{0, 0, 0, 0};
    if (name == "store") {  // a house
        shape(at(-0.5f, 0.05f, 0.5f, 0.5f), color, none, 0, 4, 1);
        shape(at(-0.35f, -0.5f, 0.35f, 0.08f), color, none, side * 0.04f, 0, 1);
    } else if (name == "speed") {  // two chevrons up
        shape(at(-0.45f, -0.45f, 0.45f, 0.05f), color, none, 0, 4, 1);
        shape(at(-0.45f, 0.0f, 0.45f, 0.5f), color, none, 0, 4, 1);
    } else if (name == "merge") {  // two loaders becoming one
        shape(at(-0.5f, -0.25f, 0.0f, 0.25f), color, none, 0, 2, 1);
        shape(at(0.0f, -0.25f, 0.5f, 0.25f), color, none, 0, 2, 1);
    } else if (name == "income") {  // a coin
        // The coin has its own gold and darker rim; only the alpha of the requested colour is
        // used.
        shape(at(-0.45f, -0.45f, 0.45f, 0.45f), Color{1, 0.706f, 0, color.a}, Color{0.72f, 0.5f, 0, color.a}, 0, 2, 1);
    } else if (name == "settings") {  // three sliders with their knobs
        const float knobs[] = {-0.2f, 0.25f, -0.05f};
        for (int i = 0; i < 3; ++i) {
            // The bars sit at 0.3, 0 and -0.3, from top to bottom, each with a knob at its own x.
            const float y = 0.3f - 0.3f * static_cast<float>(i);
            shape(at(-0.5f, y - 0.04f, 0.5f, y + 0.04f), color, none, side * 0.04f, 0, 1);
            shape(at(knobs[i] - 0.12f, y - 0.12f, knobs[i] + 0.12f, y + 0.12f), color, none, 0, 2, 1);
        }
    } else if (name == "drawbar") {  // a wagon on its bar
        shape(at(-0.5f, -0.1f, 0.3f, 0.3f), color, none, side * 0.05f, 0, 1);
        shape(at(0.3f, 0.02f, 0.5f, 0.1f), color, none, 0, 0, 1);
        shape(at(-0.42f, -0.38f, -0.14f, -0.1f), color, none, 0, 2, 1);
        shape(at(-0.06f, -0.38f, 0.22f, -0.1f), color, none, 0, 2, 1);
    }
}

// Draws one object's background and then its label, so the text lies on top. An enabled image
// takes precedence over a button, and a button over a slider; an object with none of these may
// still be a slider's fill or handle.
void UiPass::element(const SceneObject& object, const UiBox& rawBox, float unitPixels, const Place& place) {
    const UiBox box = placed(rawBox, place.scale, place.offset);
    const auto* image = object.getComponent<FillImage>();
    const auto* button = object.getComponent<Button>();
    const auto* slider = object.getComponent<Slider>();
    if (slider && slider->enabled()) {
        // Fill and handle objects are remembered by address, since nothing on them says what they
        // are. They are recognised only when visited after their slider, which holds for its
        // descendants because parents come first. This happens before the drawing choice, so a
        // slider with its own image registers them too.
        if (SceneObject* f = slider->fillRect.get()) sliderFills_.push_back(f);
        if (SceneObject* h = slider->handle.get()) sliderHandles_.push_back(h);
    }
    const float unit = unitPixels * place.scale.y;
    if (image && image->enabled()) {
        Color c = image->color;
        if (button && button->enabled()) {
            // The button's current colour tints the image by multiplication, so white leaves the
            // image as it is.
            const Color t = button->currentColor();
            c = Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
        }
        c.a *= place.opacity;
        if (image->icon == "coin" || image->icon == "gem") {
            const float side = std::min(box.size().x, box.size().y);
            const Vec2 m = box.center();
            // The largest centred square, so a coin in an 80 by 50 box is a disc 50 pixels across
            // and not an ellipse.
            const UiBox square{m - Vec2(side * 0.5f), m + Vec2(side * 0.5f)};
            shape(square, c, darker(c, 0.72f), 0, image->icon == "coin" ? 2 : 3, 1);
        } else if (!image->icon.empty()) {
            shape(box, c, c, image->cornerRadius * unit, 0, 1);
            icon(image->icon, box, Color{1, 1, 1, c.a});
        } else {
            // Linear fills shrink the box from the side opposite their start: 0.25 of a 200 pixel
            // box filled left to right ends 50 pixels from its left edge. A radial fill keeps the
            // whole box and lets the shader discard pixels beyond the angle.
            const float amount = image->fillAmount();
            UiBox part = box;
            const Vec2 size = box.size();
            switch (image->fillDirection) {
                case FillDirection::LeftToRight:
                    part.max.x = box.min.x + size.x * amount;
                    break;
                case FillDirection::RightToLeft:
                    part.min.x = box.max.x - size.x * amount;
                    break;
                case FillDirection::BottomToTop:
                    part.max.y = box.min.y + size.y * amount;
                    break;
                case FillDirection::TopToBottom:
                    part.min.y = box.max.y - size.y * amount;
                    break;
                case FillDirection::Radial:
                    break;
            }
            if (amount > 0) {
                if (image->fillDirection == FillDirection::Radial) {
                    shape(box, c, c, image->cornerRadius * unit, 0, amount);
                } else {
                    // A fill keeps the corners of its full shape: the part's box is the shape.
                    shape(part, c, c,
                          std::min(image->cornerRadius * unit, std::min(part.size().x, part.size().y) * 0.5f), 0, 1);
                }
            }
        }
    } else if (button && button->enabled()) {
        shape(box, withAlpha(button->currentColor(), place.opacity), Color{}, 24 * unit, 0, 1);
    } else if (slider && slider->enabled()) {
        // A radius of half the height gives the track rounded ends.
        shape(box, Color{0, 0, 0, 0.35f * place.opacity}, Color{}, box.size().y * 0.5f, 0, 1);
    } else if (std::find(sliderFills_.begin(), sliderFills_.end(), &object) != sliderFills_.end()) {
        shape(box, Color{0.18f, 0.77f, 0.71f, place.opacity}, Color{}, box.size().y * 0.5f, 0, 1);
    } else if (std::find(sliderHandles_.begin(), sliderHandles_.end(), &object) != sliderHandles_.end()) {
        shape(box, Color{1, 1, 1, place.opacity}, Color{0.1f, 0.1f, 0.1f, place.opacity}, 0, 2, 1);
    }
    if (const auto* label = object.getComponent<Label>(); label && label->enabled())
        text(object, *label, box, unitPixels, place);
}

// Rebuilds the vertex list from scratch. World panels are laid out first, so screen canvases end
// up on top of them.
void UiPass::prepare(const SceneScan& scan, Vec2 screen) {
    const Camera* camera = scan.camera;
    vertices_.clear();
    sliderFills_.clear();
    sliderHandles_.clear();
    std::unordered_map<const SceneObject*, Place> places;

    // World canvases: far ones first.
    if (camera) {
        struct Panel {
            const Canvas* canvas;
            Vec3 at;
        };
        std::vector<Panel> panels;
        for (const Canvas* canvas : scan.worldCanvases) {
            const Vec3 p = camera->worldToScreenPoint(canvas->object().position(), screen);
            // Panels at or before the near plane are skipped, which also keeps the depth that
            // divides below from reaching zero or turning negative for a positive near plane.
            if (p.z <= camera->nearClipPlane) continue;
            panels.push_back(Panel{canvas, p});
        }
        // Without a depth test, nearer panels must be appended after farther ones; the stable sort
        // keeps scan order between equal depths.
        std::stable_sort(panels.begin(), panels.end(), [](const Panel& a, const Panel& b) { return a.at.z > b.at.z; });
        // The clamp keeps the tangent finite and above zero, since it is a divisor below.
        const float tanHalf = std::tan(std::clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
        for (const Panel& panel : panels) {
            // Pixels per canvas unit at the panel's depth. With a 60 degree field of view, depth
            // 10 and a screen 1080 high, a world unit spans 1080 / (2 × 10 × 0.577), about 93.5
            // pixels; a world scale of 0.01 then gives 0.935. One factor serves the whole panel,
            // so it always faces the viewer.
            const float unitPixels = panel.canvas->worldScale * screen.y / (2 * panel.at.z * tanHalf);
            const Vec2 origin = Vec2(panel.at) - panel.canvas->worldSize * 0.5f * unitPixels;
            // Depth first, a parent before its children.
            std::vector<const SceneObject*> stack{&panel.canvas->object()};
            while (!stack.empty()) {
                const SceneObject* o = stack.back();
                stack.pop_back();
                // Skipping here comes before the children are pushed, so the whole subtree is left
                // out.
                if (!o->activeInHierarchy()) continue;
                if (const auto* c = o->getComponent<Canvas>(); c && c != panel.canvas && !c->enabled()) continue;
                const UiBox units = canvasBoxOf(*o, screen);
                const UiBox box{origin + units.min * unitPixels, origin + units.max * unitPixels};
                // The parent was stored when it was visited. The canvas's own object starts from a
                // default Place even if its parent has an entry. The place is copied out before
                // the insertion below, which can rehash the map and invalidate this iterator.
                auto parent = places.find(o->parent());
                const Place p =
                    placeOf(*o, box, o != &panel.canvas->object() && parent != places.end() ? parent->second : Place{});
                places[o] = p;
                element(*o, box, unitPixels, p);
                // Pushed in reverse so that the first child is popped first and its subtree is
                // finished before the next sibling, leaving later siblings on top.
                for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
            }
        }
    }

    // Screen canvases: each tree depth first, a parent before its children, as uiDrawOrder
    // lists them (inactive objects and trees under a disabled canvas left out).
    std::vector<const SceneObject*> stack;
    for (const Canvas* root : scan.screenCanvases) {
        const float unitPixels = root->scaleFactor(screen);
        stack.assign(1, &root->object());
        while (!stack.empty()) {
            const SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            if (const auto* c = o->getComponent<Canvas>(); c && !c->enabled()) continue;
            const UiBox box = screenBoxOf(*o, screen);
            auto parent = places.find(o->parent());
            const Place p = placeOf(*o, box, o != &root->object() && parent != places.end() ? parent->second : Place{});
            places[o] = p;
            element(*o, box, unitPixels, p);
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
        }
    }
}

// Returns the number of draw calls made, 0 or 1. Depth testing is left off and blending on
// afterwards, so a pass drawn next has to set its own.
int UiPass::submit(Vec2 screen) {
    if (vertices_.empty()) return 0;
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so the target's own alpha stays right: half-transparent
    // over opaque gives 0.5 + 0.5 = 1, where the colour factors would give 0.75 and leave the
    // target partly see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(program_.uniform("u_screen"), screen.x, screen.y);
    glUniform1i(program_.uniform("u_font"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replaces the buffer's whole storage each time, so the vertex count may change freely from
    // frame to frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    // Depth clears obey this mask, so leaving it off would stop a later glClear from resetting the
    // depth buffer.
    glDepthMask(GL_TRUE);
    return 1;
}

}  // namespace fr
