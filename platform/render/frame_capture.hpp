#pragma once
// Reading back what was drawn, and writing it as a PNG (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

namespace fr {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first
    // The pixel at (x, y), origin top left.
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

// The current framebuffer's pixels (GL_RGBA, flipped so that the top row comes first).
Image readFramebuffer(int width, int height);
// False when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

}  // namespace fr
