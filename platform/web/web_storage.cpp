#include "platform/web/web_storage.hpp"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <vector>

namespace {

// Copies the item into `out` when it fits (with its NUL); returns its UTF-8 length, or -1
// when there is no such item.
// clang-format off
EM_JS(int, fr_storage_read, (const char* key, char* out, int capacity), {
    var value = null;
    try {
        if (typeof localStorage !== "undefined") value = localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    if (value === null) return -1;
    var bytes = lengthBytesUTF8(value);
    if (bytes + 1 <= capacity) stringToUTF8(value, out, capacity);
    return bytes;
});
// clang-format on

// Returns 0 on success, else the length of the reason written into `fault`.
// clang-format off
EM_JS(int, fr_storage_write, (const char* key, const char* value, char* fault, int capacity), {
    var reason;
    try {
        if (typeof localStorage === "undefined") throw new Error("this page has no localStorage");
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        reason = String(e && e.message ? e.message : e) || "unknown error";
    }
    stringToUTF8(reason, fault, capacity);
    return Math.max(1, Math.min(lengthBytesUTF8(reason), capacity - 1));
});
// clang-format on

// clang-format off
EM_JS(void, fr_storage_remove, (const char* key), {
    try {
        if (typeof localStorage !== "undefined") localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

}  // namespace

namespace fr::web {

std::optional<std::string> storageRead(const std::string& key) {
    std::vector<char> buffer(4096);
    for (;;) {
        const int length = fr_storage_read(key.c_str(), buffer.data(), static_cast<int>(buffer.size()));
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(static_cast<std::size_t>(length) + 1);  // the item changed size between reads: try again
    }
}

bool storageWrite(const std::string& key, const std::string& value, std::string* fault) {
    char reason[256];
    const int length = fr_storage_write(key.c_str(), value.c_str(), reason, sizeof reason);
    if (length == 0) return true;
    if (fault) *fault = std::string(reason, static_cast<std::size_t>(length));
    return false;
}

void storageRemove(const std::string& key) {
    fr_storage_remove(key.c_str());
}

}  // namespace fr::web
