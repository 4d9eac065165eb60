/*
 * Bakes a regular and a bold font into one distance-field atlas and looks up glyphs in it for text
 * layout. load reads both fonts, renders a bitmap per codepoint, packs the bitmaps on shelves,
 * then copies the pixels and fills in texture and quad coordinates. codepoints_ is sorted and each
 * face's glyph list runs parallel to it, which is how glyph turns a binary search into an index.
 * measure decodes UTF-8 with nextCodepoint and sums the advances glyph returns.
 */
#include "platform/render/font_atlas.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/services/log.hpp"

namespace fr {
namespace {

constexpr int kPadding = 6;  // baked pixels of distance field round each glyph
constexpr int kAtlasWidth = 1024;

// The list must stay ascending for the binary search in glyph, and must contain '?', its fallback.
std::vector<std::uint32_t> wantedCodepoints() {
    std::vector<std::uint32_t> out;
    for (std::uint32_t c = 0x20; c <= 0x7E; ++c) out.push_back(c);
    for (std::uint32_t c = 0xA0; c <= 0xFF; ++c) out.push_back(c);
    out.push_back(0x2026);  // …
    out.push_back(0x20AC);  // €
    return out;
}

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// xoff and yoff lead from the glyph's origin on the baseline to the bitmap's top left corner, with
// y pointing down.
struct Bitmap {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<std::uint8_t> data;
};

}  // namespace

// Needs i < s.size(). It consumes at least one byte per call, so a loop over malformed text still
// ends; errors give U+FFFD.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The shift leaves just the lead byte's payload bits. For E2 82 AC, extra is 2 and c goes 0x2,
    // 0x82, 0x20AC.
    std::uint32_t c = b & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so the next call decodes it as a possible start of
        // its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

// Both files are checked before any member is written, so a failed load leaves the atlas as it
// was.
bool FontAtlas::load(const std::string& regularPath, const std::string& boldPath, Log& log) {
    const std::string paths[2] = {regularPath, boldPath};
    // stbtt_fontinfo points into these buffers, so they must live until the last glyph is
    // rendered.
    std::vector<unsigned char> files[2];
    stbtt_fontinfo info[2];
    for (int f = 0; f < 2; ++f) {
        if (!readFile(paths[f], files[f])) {
            log.write("renderer: cannot read the font file " + paths[f]);
            return false;
        }
        if (!stbtt_InitFont(&info[f], files[f].data(), stbtt_GetFontOffsetForIndex(files[f].data(), 0))) {
            log.write("renderer: " + paths[f] + " is not a TrueType font");
            return false;
        }
    }
    codepoints_ = wantedCodepoints();
    // The field is 128 on the outline and drops by about 21.3 per pixel, reaching 0 at the
    // padding's outer edge.
    spread_ = 128.0f / kPadding;
    std::vector<Bitmap> bitmaps;
    for (int f = 0; f < 2; ++f) {
        const float scale = stbtt_ScaleForPixelHeight(&info[f], kBakeSize);
        // Line metrics come from the regular face alone and serve both. The font's descent is
        // negative below the baseline, so it is negated into a positive distance.
        if (f == 0) {
            int asc = 0, desc = 0, gap = 0;
            stbtt_GetFontVMetrics(&info[f], &asc, &desc, &gap);
            ascent_ = static_cast<float>(asc) * scale;
            descent_ = static_cast<float>(-desc) * scale;
        }
        glyphs_[f].assign(codepoints_.size(), Glyph{});
        for (std::size_t i = 0; i < codepoints_.size(); ++i) {
            const int index = stbtt_FindGlyphIndex(&info[f], static_cast<int>(codepoints_[i]));
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info[f], index, &advance, &bearing);
            glyphs_[f][i].advance = static_cast<float>(advance) * scale;
            Bitmap bm;
            // Index 0 means the font lacks the codepoint. Such a glyph, like a space, gets no
            // bitmap but keeps its advance.
            unsigned char* sdf = index ? stbtt_GetGlyphSDF(&info[f], scale, index, kPadding, 128, spread_, &bm.w, &bm.h,
                                                           &bm.xoff, &bm.yoff)
                                       : nullptr;
            if (sdf) {
                bm.data.assign(sdf, sdf + static_cast<std::size_t>(bm.w) * static_cast<std::size_t>(bm.h));
                stbtt_FreeSDF(sdf, nullptr);
            } else {
                bm.w = bm.h = 0;
            }
            // Empty bitmaps are pushed too, because the position in this list encodes face and
            // codepoint: with 193 codepoints, bitmap 200 is bold glyph 7.
            bitmaps.push_back(std::move(bm));
        }
    }
    // Shelf packing, one pixel apart.
    int x = 1, y = 1, shelf = 0;
    std::vector<std::pair<int, int>> at(bitmaps.size());
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& bm = bitmaps[i];
        // At x = 990 a bitmap 40 wide would need 1031 columns, so it opens a new shelf below the
        // tallest bitmap of the current one.
        if (x + bm.w + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        at[i] = {x, y};
        x += bm.w + 1;
        shelf = std::max(shelf, bm.h);
    }
    width_ = kAtlasWidth;
    height_ = 1;
    while (height_ < y + shelf + 1) height_ *= 2;
    // Zero reads as far outside a glyph, which suits the gaps between bitmaps.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& bm = bitmaps[i];
        const auto [px, py] = at[i];
        for (int row = 0; row < bm.h; ++row)
            std::copy_n(bm.data.begin() + row * bm.w, bm.w, pixels_.begin() + (py + row) * width_ + px);
        Glyph& g = glyphs_[i / codepoints_.size()][i % codepoints_.size()];
        g.u0 = static_cast<float>(px) / static_cast<float>(width_);
        g.v0 = static_cast<float>(py) / static_cast<float>(height_);
        g.u1 = static_cast<float>(px + bm.w) / static_cast<float>(width_);
        g.v1 = static_cast<float>(py + bm.h) / static_cast<float>(height_);
        g.x0 = static_cast<float>(bm.xoff);
        g.x1 = static_cast<float>(bm.xoff + bm.w);
        // The quad's y points up from the baseline while bitmap rows run down, so v0 belongs with
        // y1. A yoff of -30 and a height of 36 give y0 = -6 and y1 = 30.
        g.y0 = static_cast<float>(-(bm.yoff + bm.h));
        g.y1 = static_cast<float>(-bm.yoff);
    }
    return true;
}

const Glyph& FontAtlas::glyph(FontFace face, std::uint32_t codepoint) const {
    // Static, so the returned reference stays valid when nothing has been loaded.
    static const Glyph none;
    const auto& list = glyphs_[face == FontFace::Bold ? 1 : 0];
    if (list.empty()) return none;
    auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    if (it == codepoints_.end() || *it != codepoint)
        it = std::lower_bound(codepoints_.begin(), codepoints_.end(), std::uint32_t('?'));
    return list[static_cast<std::size_t>(it - codepoints_.begin())];
}

// The width is in baked pixels, without kerning. Malformed bytes count as '?', since U+FFFD is not
// in the table.
float FontAtlas::measure(FontFace face, std::string_view utf8) const {
    float w = 0;
    for (std::size_t i = 0; i < utf8.size();) w += glyph(face, nextCodepoint(utf8, i)).advance;
    return w;
}

}  // namespace fr
