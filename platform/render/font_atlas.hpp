#pragma once
// Glyphs of the game's two faces (DejaVu Sans and DejaVu Sans Bold) as signed distance
// fields in one single-channel atlas, baked with stb_truetype, so that text of any size and
// its dark outline come from one texture and one draw call. Distances: the edge is at 0.5,
// one baked pixel is `1 / spread()` of the 0 … 1 range.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fr {

class Log;

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas, 0 … 1, v down
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // baked pixels from the pen on the baseline, y up
    float advance = 0;                     // baked pixels
};

enum class FontFace : std::uint8_t { Regular, Bold };

class FontAtlas {
public:
    static constexpr float kBakeSize = 48;  // pixel height the glyphs are baked at

    // Reads both font files and bakes the atlas; false, with a log line naming the file, if a
    // file is missing or is not a font.
    bool load(const std::string& regularPath, const std::string& boldPath, Log& log);
    bool loaded() const { return !pixels_.empty(); }
    // The glyph of a code point; characters the faces lack give the glyph of '?'.
    const Glyph& glyph(FontFace face, std::uint32_t codepoint) const;
    // Width of a line in baked pixels.
    float measure(FontFace face, std::string_view utf8) const;
    float ascent() const { return ascent_; }    // baked pixels above the baseline
    float descent() const { return descent_; }  // baked pixels below it (positive)
    float spread() const { return spread_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    std::vector<std::uint32_t> codepoints_;  // sorted; glyphs_[face][i] belongs to codepoints_[i]
    std::vector<Glyph> glyphs_[2];
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float ascent_ = 0, descent_ = 0, spread_ = 12;
};

// Decodes the next UTF-8 code point at `i` and moves past it (a bad byte gives U+FFFD).
std::uint32_t nextCodepoint(std::string_view text, std::size_t& i);

}  // namespace fr
