/*
 * Tries font sizes from the requested one downwards and returns the first whose wrapped lines fit
 * the rectangle. Each try wraps the whole text again, since a smaller size can bring more words
 * onto a line. The lines returned are copies, so they do not depend on the caller's text staying
 * alive.
 */
#include "platform/ui/text_fit.hpp"

#include <algorithm>

namespace fr {

namespace {

std::vector<std::string_view> splitOn(std::string_view s, char c) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = s.find(c, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// Greedy wrap of each paragraph at `size`: as many words on a line as fit `width`.
std::vector<std::string> wrapAt(std::string_view text, float width, float size, bool wrap, const TextMeasure& measure) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : splitOn(text, '\n')) {
        if (!wrap) {
            lines.emplace_back(paragraph);
            continue;
        }
        std::string line;
        for (std::string_view word : splitOn(paragraph, ' ')) {
            if (word.empty()) continue;
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // A line's first word is taken unmeasured; testing it too would put an empty line
            // before a word that is too wide.
            if (line.empty() || measure(candidate) * size <= width) {
                line = std::move(candidate);
            } else {
                lines.push_back(line);
                line = std::string(word);
            }
        }
        // A blank paragraph adds an empty line here, which keeps its gap in the text.
        lines.push_back(line);
    }
    return lines;
}

bool fits(const std::vector<std::string>& lines, float width, float height, float size, const TextMeasure& measure) {
    // A single line passes at any height, so only its width can shrink it.
    if (static_cast<float>(lines.size()) * size * kLineSpacing > height && lines.size() > 1) return false;
    return std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return measure(l) * size <= width; });
}

}  // namespace

FittedText fitText(std::string_view text, float width, float height, float size, float minSize, bool wrap,
                   const TextMeasure& measure) {
    const float floor = std::min(size, minSize);
    FittedText out;
    // Steps of 4 % of the starting size: a few dozen tries at most.
    const float step = std::max(size * 0.04f, 0.5f);
    for (float s = size;; s -= step) {
        // The last step can overshoot: 40 with a minimum of 37 tries 40, 38.4, then 36.8, which is
        // raised to 37.
        if (s <= floor) s = floor;
        out.size = s;
        out.lines = wrapAt(text, width, s, wrap, measure);
        if (s <= floor || fits(out.lines, width, height, s, measure)) return out;
    }
}

}  // namespace fr
