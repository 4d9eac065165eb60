#pragma once
// The game's data files under one assets folder. A file is named by a path relative to that
// folder ("scenes/level0.json"); names that could leave it are refused, so a name read from
// a file never becomes an arbitrary path.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/value_traits.hpp"

namespace fr {

class AssetFiles {
public:
    static constexpr std::size_t kMaxFileBytes = 4u << 20;  // larger files are refused unread
    static constexpr int kMaxJsonDepth = 64;                // nesting of arrays and objects

    explicit AssetFiles(std::string root) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }
    // The name used in messages: "assets/scenes/level0.json".
    std::string display(std::string_view relative) const;
    // Forward slashes only; no empty, "." or ".." segment, no absolute path, drive, backslash
    // or control character. False with the reason otherwise.
    static bool checkName(std::string_view relative, std::string& why);
    // Reads a whole regular file of at most kMaxFileBytes (readFileWithin: a FIFO, a device or
    // a larger file is refused unread). False with the reason otherwise.
    bool read(std::string_view relative, std::string& text, std::string& why) const;
    // Reads and parses a JSON file (comments allowed). False with the reason otherwise.
    bool readJson(std::string_view relative, JsonValue& out, std::string& why) const;

private:
    std::string root_;
};

// Parses JSON text with // and /* */ comments, at most kMaxJsonDepth levels deep. Never
// throws; false with the reason ("line 3, column 7: ...") otherwise.
bool parseJsonText(std::string_view text, JsonValue& out, std::string& why);

}  // namespace fr
