#pragma once
// The browser's localStorage, as the web backends use it. Every call is safe where there is
// no localStorage (node, a browser that blocks storage): reads find nothing, writes fail.

#include <optional>
#include <string>

namespace fr::web {

// The item stored under `key`; none if there is none or no storage.
std::optional<std::string> storageRead(const std::string& key);
// Stores `value` under `key` (one atomic replacement); false, with the browser's reason in
// `fault`, if the storage is missing or full.
bool storageWrite(const std::string& key, const std::string& value, std::string* fault);
void storageRemove(const std::string& key);

}  // namespace fr::web
