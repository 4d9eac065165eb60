/*
 * Keeps the object tree and works out world transforms lazily. Setters change local values and
 * mark the subtree dirty; world getters call updateWorld, which refreshes ancestors first and
 * caches the result. World setters convert to local space through the parent and then use the
 * local setters. Activity changes run in two passes: flags are updated over the whole subtree,
 * then the engine is told about each object that changed. Parent and child links are plain
 * pointers without ownership, while components are owned.
 */
#include "platform/runtime/scene_object.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/engine.hpp"

namespace fr {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    handle_ = engine.handles().add(this, HandleTable::Kind::Object);
}

SceneObject::~SceneObject() {
    // Components go first, while this object's handle is still registered and its other members
    // are still intact.
    components_.clear();
    HandleTable::remove(handle_);
}

void SceneObject::setLayer(int layer) {
    layer_ = clampLowerFirst(layer, 0, 31);
    if (hasColliders_) engine_->objectMoved(*this);  // colliders take their layer from the object
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A template only records the flag; it sends no trace and no callbacks.
    if (template_) return;
    engine_->traceDetail("active", this, nullptr, "", active ? "show" : "hide");
    // Under an inactive parent, setActive(true) changes only the object's own flag: the hierarchy
    // flag stays false, `changed` stays empty and no callback runs.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    std::vector<SceneObject*> changed;
    setActiveInHierarchy(parentActive && active, changed);
    // Callbacks start only after the whole subtree has its new flags, and `changed` keeps this
    // loop independent of edits to `children_`. The flag is read again here because an earlier
    // callback may have switched the object since it was collected.
    for (SceneObject* object : changed) engine_->objectActivated(*object, object->activeInHierarchy_);
}

// Appends parents before their children. A child whose own flag is off receives false, and so does
// everything below it.
void SceneObject::setActiveInHierarchy(bool active, std::vector<SceneObject*>& changed) {
    if (template_) return;
    if (activeInHierarchy_ != active) {
        activeInHierarchy_ = active;
        changed.push_back(this);
    }
    for (SceneObject* child : children_) child->setActiveInHierarchy(active && child->activeSelf_, changed);
}

void SceneObject::markWorldDirty() {
    // A dirty object's subtree is dirty too (a world value is worked out from the root down,
    // so no descendant is clean under a dirty ancestor), and its colliders' moves are
    // reported already: nothing to do again.
    if (worldDirty_) return;
    worldDirty_ = true;
    if (hasColliders_) engine_->objectMoved(*this);
    for (SceneObject* child : children_) child->markWorldDirty();
}

void SceneObject::updateWorld() const {
    // Stopping here is enough because a clean object has only clean ancestors. The cache is
    // mutable, so even const getters write to it.
    if (!worldDirty_) return;
    if (parent_) {
        parent_->updateWorld();
        // Scale, then rotate, then move: with an unrotated parent at (10, 0, 0) of scale 2, local
        // (1, 0, 0) becomes world (12, 0, 0).
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Multiplied axis by axis, so the skew that a rotated child gets under an unevenly scaled
        // parent is not represented.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quat q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
}  // namespace

// A NaN or infinite transform value is refused: it would spread to every child and collider.
void SceneObject::setLocalPosition(Vec3 position) {
    if (!finite(position)) return;
    localPosition_ = position;
    markWorldDirty();
}
void SceneObject::setLocalRotation(Quat rotation) {
    if (!finite(rotation)) return;
    localRotation_ = normalized(rotation);
    markWorldDirty();
}
void SceneObject::setLocalScale(Vec3 scale) {
    if (!finite(scale)) return;
    localScale_ = scale;
    markWorldDirty();
}

Vec3 SceneObject::position() const {
    updateWorld();
    return worldPosition_;
}
Quat SceneObject::rotation() const {
    updateWorld();
    return worldRotation_;
}
Vec3 SceneObject::lossyScale() const {
    updateWorld();
    return worldScale_;
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
    updateWorld();
    // Undoes transformPoint in reverse order: move, rotation, then scale. An axis with zero scale
    // cannot be inverted and gives 0 instead of a division by zero.
    Vec3 local = glm::inverse(worldRotation_) * (world - worldPosition_);
    return Vec3(worldScale_.x != 0 ? local.x / worldScale_.x : 0, worldScale_.y != 0 ? local.y / worldScale_.y : 0,
                worldScale_.z != 0 ? local.z / worldScale_.z : 0);
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
    updateWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

void SceneObject::setPosition(Vec3 position) {
    if (!finite(position)) return;
    // setLocalPosition checks the converted value again, since dividing by a tiny parent scale can
    // overflow to infinity.
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(position) : position);
}

void SceneObject::setRotation(Quat rotation) {
    if (!finite(rotation)) return;
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void SceneObject::setPositionAndRotation(Vec3 position, Quat rotation) {
    setPosition(position);
    setRotation(rotation);
}

void SceneObject::translate(Vec3 delta, Space space) {
    // The delta is rotated but not scaled: moving by (0, 0, 1) covers one world unit even on an
    // object of scale 5.
    if (space == Space::Self)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

void SceneObject::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = eulerToQuat(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void SceneObject::lookAt(Vec3 worldPoint) {
    setRotation(lookRotation(worldPoint - position(), rotation()));
}

void SceneObject::localToWorldMatrix(float out[16]) const {
    updateWorld();
    glm::mat3 r = glm::mat3_cast(worldRotation_);
    for (int c = 0; c < 3; ++c) {
        // Column c is the object's axis c, rotated and then scaled; glm also indexes by column
        // first. The Y axis, for example, fills out[4] to out[6].
        for (int row = 0; row < 3; ++row) out[c * 4 + row] = r[c][row] * worldScale_[c];
        out[c * 4 + 3] = 0;
    }
    out[12] = worldPosition_.x;
    out[13] = worldPosition_.y;
    out[14] = worldPosition_.z;
    out[15] = 1;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too. A cycle
    // would make updateWorld and path() recurse without end.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            engine_->log().write("scene: cannot make " + path() + " a child of its own descendant " + parent->path());
            return;
        }
    }
    // Must be read before the links change, while the old parent still defines them. Reading also
    // leaves this object clean, so markWorldDirty below does not return early and does reach the
    // children and the engine.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->inverseTransformPoint(worldPos);
            localRotation_ = normalized(glm::inverse(parent_->rotation()) * worldRot);
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent of scale 2 gives local 3. On an axis where the parent's
            // scale is 0 the world scale cannot be kept, and the local one becomes 0.
            localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    markWorldDirty();
    // Runs last, so callbacks see the final links and transform. Moving an active object under an
    // inactive parent disables its subtree; having no parent counts as an active one.
    if (!template_) {
        bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
        std::vector<SceneObject*> changed;
        setActiveInHierarchy(parentActive && activeSelf_, changed);
        for (SceneObject* object : changed) engine_->objectActivated(*object, object->activeInHierarchy_);
    }
}

SceneObject* SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

// An empty path returns this object, and a trailing slash is ignored. Among children with the same
// name the first wins and there is no backtracking: "a/b" fails if the first "a" has no "b", even
// if a second "a" has one.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : current->children_)
            if (child->name_ == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

std::size_t SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

std::string SceneObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Component* SceneObject::addComponentPtr(std::unique_ptr<Component> component) {
    // Taken before the move empties `component`. It stays valid when the vector grows, since only
    // the owning pointers are moved.
    Component* raw = component.get();
    components_.push_back(std::move(component));
    engine_->attachComponent(*this, *raw);
    // The physics learns of a new listener on an object with colliders (destruction waits
    // for the end of the frame, so both are still here).
    if (hasColliders_) engine_->componentAdded(*this, *raw);
    return raw;
}

Component* SceneObject::componentOfType(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

}  // namespace fr
