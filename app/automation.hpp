#pragma once
// What scripts and support tools read and write of a running game (docs/RUNNER.md): fields
// of components at object paths, references given by path, the screen point of an object,
// and the state dump.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/engine.hpp"

namespace fr::app {

// The component of type `type` on the active object at `path` (the first one), or null
// with the reason.
Component* componentAt(Engine& engine, std::string_view path, std::string_view type, std::string& why);

// A reflected field as JSON (references as paths: "Canvas/Money", {"object": ..., "component": ...}).
bool readField(Component& component, std::string_view field, nlohmann::json& out, std::string& why);
// Writes a reflected field from JSON, references given by path; false with the reason, the
// field unchanged.
bool writeField(Component& component, std::string_view field, const nlohmann::json& value, std::string& why);

// An object argument given by path: the object, or null with the reason.
SceneObject* objectByPath(Engine& engine, const nlohmann::json& reference, std::string& why);

// Where an object is on the screen (pixels, origin bottom left): the centre of a screen
// element's box; for a world object the main camera's view of its collider's centre (else
// of its position). Nothing when there is no main camera or the object is behind it.
std::optional<Vec2> screenPointOf(Engine& engine, const SceneObject& object);

// Every active object with its components' reflected fields, in creation order of the roots
// and depth first, at most about `maxBytes` of JSON: the rest is counted in "truncated".
nlohmann::json dumpState(Engine& engine, std::size_t maxBytes = 4u << 20);

}  // namespace fr::app
