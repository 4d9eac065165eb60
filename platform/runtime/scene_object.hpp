#pragma once
// Scene objects: a name, a tag, a layer (0 to 31), an own active flag, a transform in a
// hierarchy, and components. An object is active in the hierarchy when it and all its
// ancestors are active. Template objects (the scene set-up's models) are never active:
// they are only copied.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.hpp"
#include "platform/runtime/handle.hpp"
#include "platform/runtime/math.hpp"

namespace fr {

class Engine;

enum class Space : std::uint8_t { Self, World };

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    RawHandle handle() const { return handle_; }
    ObjectRef ref() const { return ObjectRef::fromRaw(handle_); }
    std::uint64_t serial() const { return serial_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0 … 31; others are clamped
    // Moves of this object or an ancestor, and layer changes, are reported to the engine's
    // modules (objects with colliders).
    void setNotifiesMoves(bool on) { hasColliders_ = on; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Takes effect at once: wake (first time), enable and disable callbacks run inside.
    void setActive(bool active);
    bool isTemplate() const { return template_; }
    bool destroyPending() const { return destroyPending_; }

    // Transform, local space (relative to the parent).
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalPosition(Vec3 position);
    void setLocalRotation(Quat rotation);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
    void setLocalScale(Vec3 scale);
    // World space.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setPosition(Vec3 position);
    void setRotation(Quat rotation);
    void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(Vec3 position, Quat rotation);
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    // Moves by `delta` in local axes (Space::Self) or world axes.
    void translate(Vec3 delta, Space space = Space::Self);
    // Rotates by Euler degrees about the object's own axes (composed on the right) or the
    // world axes (on the left).
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void lookAt(Vec3 worldPoint);
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Column-major local-to-world matrix (for the renderer).
    void localToWorldMatrix(float out[16]) const;

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    // Re-parents, keeping the world position, rotation and scale or the local ones.
    // A cycle (a parent below this object) is refused with a log line.
    void setParent(SceneObject* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* root();
    // A direct child by name, or a descendant by a path of names "a/b/c".
    SceneObject* find(std::string_view path) const;
    std::size_t siblingIndex() const;
    // "Root/child/grandchild", for messages and traces.
    std::string path() const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        return static_cast<T*>(addComponentPtr(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* addComponentPtr(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* componentOfType(const TypeInfo& type) const;

private:
    friend class Engine;
    friend class Component;

    void markWorldDirty();
    void updateWorld() const;
    void setActiveInHierarchy(bool active, std::vector<SceneObject*>& changed);
    template <class T>
    static void collect(const SceneObject& object, std::vector<T*>& out, bool includeInactive, bool firstOnly);

    Engine* engine_;
    RawHandle handle_;
    std::uint64_t serial_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool destroyPending_ = false;
    bool hasColliders_ = false;
    int sceneId_ = 0;
    std::size_t engineIndex_ = 0;

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable bool worldDirty_ = true;
    mutable Vec3 worldPosition_{0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};

    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
}

template <class T>
void SceneObject::collect(const SceneObject& object, std::vector<T*>& out, bool includeInactive, bool firstOnly) {
    if (!includeInactive && !object.activeInHierarchy_ && !object.template_) return;
    for (const auto& c : object.components_) {
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (SceneObject* child : object.children_) {
        if (firstOnly && !out.empty()) return;
        collect(*child, out, includeInactive, firstOnly);
    }
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(*this, out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(*this, out, includeInactive, false);
    return out;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace fr
