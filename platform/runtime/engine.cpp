/*
 * Runs a game's scene from one frame to the next: it owns the scene objects, wakes, starts,
 * updates and destroys their components, and switches scenes. Components enter by
 * attachComponent() or by copying a tree, wait in pending lists, and are merged into three sorted
 * phase lists when a frame begins. Within frame() the order is fixed: input, starts, fixed steps,
 * updates, timers and sequences, animation, late updates, rendering, then destruction and scene
 * changes. Destroy and loadScene requests are only queued when made, so callbacks can issue them
 * in the middle of a phase. Handles are looked up again after callbacks because a callback may
 * have freed what a raw pointer named.
 */
#include "platform/runtime/engine.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "platform/animation/animation_system.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/haptics/haptics.hpp"

namespace fr {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int kFixedList = 0, kUpdateList = 1, kLateList = 2;
constexpr std::uint32_t kListBits[3] = {kCbFixedUpdate, kCbUpdate, kCbLateUpdate};

// Sorts by execution order, then by serial. Serials come from one rising counter and are not
// reused, so two different components never tie, and equal orders run in creation order.
bool before(const Component* a, const Component* b) {
    int oa = a->type().executionOrder, ob = b->type().executionOrder;
    if (oa != ob) return oa < ob;
    return a->serial() < b->serial();
}

// Translates references inside a copied tree from the originals to their copies. It keeps
// references to the caller's tables, so these must outlive it.
class RemapVisitor final : public RefVisitor {
public:
    RemapVisitor(const std::vector<std::pair<RawHandle, RawHandle>>& objects,
                 const std::vector<std::pair<RawHandle, RawHandle>>& components)
        : objects_(objects), components_(components) {}
    void object(RawHandle& h) override { h = map(objects_, h); }
    void component(RawHandle& h) override { h = map(components_, h); }

private:
    static RawHandle map(const std::vector<std::pair<RawHandle, RawHandle>>& table, RawHandle h) {
        for (const auto& [from, to] : table)
            if (from == h) return to;
        // A handle with no entry points outside the copied tree and is kept, so the copy shares
        // that target with the original.
        return h;
    }
    const std::vector<std::pair<RawHandle, RawHandle>>& objects_;
    const std::vector<std::pair<RawHandle, RawHandle>>& components_;
};

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config),
      settings_(std::make_unique<SettingsStore>(nullptr, &log_)),
      analytics_(std::make_unique<RecordingAnalytics>()),
      social_(std::make_unique<CountingSocialSdk>()),
      culture_(defaultCulture()),
      random_(config.seed),
      engineSerial_(nextEngineSerial_++) {
    animation_ = std::make_unique<AnimationSystem>();
    live_[handles_.number()] = this;
    current_ = this;
}

Engine::~Engine() {
    {
        // Tear the scene down with its destroy callbacks, then the services.
        EngineScope scope(*this);
        unloadScene();
        scheduler_.collect();
    }
    // Cleared before the search below, so the engine being destroyed cannot be picked as its own
    // successor.
    live_[handles_.number()] = nullptr;
    if (current_ == this) {
        // The last engine made that still lives becomes the current one.
        current_ = nullptr;
        for (Engine* other : live_)
            if (other && (!current_ || other->engineSerial_ > current_->engineSerial_)) current_ = other;
    }
}

// The counter is shared by all engines, so a kind of entry that keeps its number finds the same
// slot in each of them.
std::size_t Engine::nextRegistrySlot() {
    static std::size_t next = 0;  // numbers the kinds of entries (types), not their values
    return next++;
}

const Culture& runningCulture() {
    const Engine* engine = Engine::current();
    return engine ? engine->culture() : defaultCulture();
}

void Engine::setSettings(std::unique_ptr<SettingsStore> settings) {
    settings_ = std::move(settings);
}

void Engine::setAudio(std::unique_ptr<AudioService> audio) {
    audio_ = std::move(audio);
    // A service installed while the game is paused has to begin paused, because setPaused()
    // returns early when the state does not change.
    if (audio_) audio_->setPaused(paused_);
}

void Engine::setHaptics(std::unique_ptr<Haptics> haptics) {
    haptics_ = std::move(haptics);
}

void Engine::removeModule(EngineModule* module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), module), modules_.end());
}

// ---------------------------------------------------------------------------------------
// Objects and components

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    objects_.push_back(std::move(object));
    // A child made under a template becomes a template too, so it stays inactive along with its
    // parent.
    registerObject(raw, parent && parent->isTemplate(), parent);
    return raw;
}

SceneObject* Engine::createTemplate(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    objects_.push_back(std::move(object));
    registerObject(raw, true, parent);
    return raw;
}

// Expects the object to be the last entry of objects_ already, since engineIndex_ is taken from
// the current size. destroyNow() relies on that index to free the object without a search.
void Engine::registerObject(SceneObject* object, bool asTemplate, SceneObject* parent) {
    object->serial_ = nextSerial_++;
    object->engineIndex_ = objects_.size() - 1;
    object->sceneId_ = activeSceneId_;
    object->template_ = asTemplate;
    object->activeInHierarchy_ = false;
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(object);
    }
    // A template keeps activeInHierarchy_ false whatever its own active flag says, so components
    // attached to it are not woken.
    if (!asTemplate) object->activeInHierarchy_ = object->activeSelf_ && (!parent || parent->activeInHierarchy_);
}

void Engine::attachComponent(SceneObject& object, Component& component) {
    component.object_ = &object;
    component.handle_ = handles_.add(&component, HandleTable::Kind::Component);
    component.serial_ = nextSerial_++;
    // Hooks are bound before any wake can run. The dynamic_cast to void* yields the address of the
    // most derived object, which differs from the Component address when that base does not come
    // first.
    if (component.type().hasHooks) component.type().bindHooks(dynamic_cast<void*>(&component), component);
    if (object.activeInHierarchy()) {
        if (deferWakes_ > 0)
            deferred_.push_back(component.handle_);
        else
            activate(component);
    }
}

// Brings a component as far as onEnable and queues its start. It can be called repeatedly:
// awoken_, enableNotified_ and started_ make the steps already done fall away.
void Engine::activate(Component& c) {
    if (c.destroyPending_) return;
    EngineScope scope(*this);
    if (!c.awoken_) {
        // Set before awake() runs, so if the callback hides and shows its own object, the nested
        // activation does not wake it a second time.
        c.awoken_ = true;
        const std::uint32_t bits = c.type().callbacks;
        for (int list = 0; list < 3; ++list)
            if (bits & kListBits[list]) {
                // Phase membership is decided once, at the wake, even for a disabled component;
                // dispatchPhase() checks the enabled state at call time. The bits in lists_ tell
                // removeFromLists() where to look.
                pending_[list].push_back(&c);
                c.lists_ |= static_cast<std::uint8_t>(1u << list);
            }
        c.awake();
        if (!c.object_->activeInHierarchy() || c.destroyPending_) return;  // the wake hid or destroyed it
    }
    if (c.enabled_ && !c.enableNotified_) {
        // Set before the callback so that a nested activation cannot deliver onEnable twice, and
        // so that deactivate() knows an onDisable is owed.
        c.enableNotified_ = true;
        c.onEnable();
        if (!c.started_) queueStart(c);
    }
}

// Sends onDisable only to a component that has had onEnable, which keeps the two calls paired. The
// flag drops first, so a nested call from onDisable returns at once.
void Engine::deactivate(Component& c) {
    if (!c.enableNotified_) return;
    EngineScope scope(*this);
    c.enableNotified_ = false;
    c.onDisable();
}

// Wakes can be put off to the end of a batch, but deactivation always takes effect immediately.
void Engine::objectActivated(SceneObject& object, bool active) {
    // Components are visited by index: a callback may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (active) {
            if (deferWakes_ > 0)
                deferred_.push_back(c.handle_);
            else
                activate(c);
        } else {
            ++c.sequenceEpoch_;  // timed sequences end with the deactivation
            deactivate(c);
        }
    }
}

void Engine::objectMoved(SceneObject& object) {
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->objectMoved(object);
}

void Engine::componentAdded(SceneObject& object, Component& component) {
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->componentAdded(object, component);
}

// Closes one level of deferral; only the outermost call wakes anything. An instantiate() during a
// scene build raises the count from 1 to 2 and its end brings it back to 1, so those copies wake
// with the rest of the scene.
void Engine::endDeferredWakes() {
    assert(deferWakes_ > 0);
    if (--deferWakes_ > 0) return;
    EngineScope scope(*this);
    // Every wake of the batch runs before any start, lower execution orders first.
    std::vector<Component*> batch;
    for (RawHandle h : deferred_)
        if (Component* c = detail::lookupComponent(h)) batch.push_back(c);
    // Emptied before the wakes run. The count is already 0, so a component added by a wake is
    // activated on the spot, and a batch opened by a wake fills a fresh list.
    deferred_.clear();
    std::stable_sort(batch.begin(), batch.end(), before);
    // A component can be deferred twice, for instance when it is attached and its object is then
    // activated in the same batch. Sorting by unique serial puts the repeats side by side, which
    // std::unique needs.
    batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
    for (Component* c : batch) {
        Handle<Component> alive(c);
        if (alive && c->object_->activeInHierarchy()) activate(*c);
    }
}

void Engine::queueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

// The flag is raised before start() so that a nested call cannot start the component again. Both
// runStarts() and dispatchPhase() come through here, which keeps the start to a single one.
void Engine::ensureStarted(Component& c) {
    if (c.started_) return;
    c.started_ = true;
    c.start();
}

// Repeats until the queue stays empty, so a component enabled by another's start() is started in
// the same call. Ordering holds within a batch only: a late arrival with a lower execution order
// still runs after the batch that queued it.
void Engine::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        std::stable_sort(batch.begin(), batch.end(), before);
        // Handles are taken for the whole batch before the first start() runs, because a start may
        // free components that come later in it.
        std::vector<Handle<Component>> handles(batch.begin(), batch.end());
        for (auto& h : handles) {
            Component* c = h.get();
            if (!c) continue;
            // Lowered even when the start is skipped below; otherwise queueStart() would refuse
            // the component when it is enabled again.
            c->startQueued_ = false;
            if (c->started_ || c->destroyPending_) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
            ensureStarted(*c);
        }
    }
}

// Restores the rule that a phase list is sorted by before() and free of holes. With execution
// orders 0 and 10 in the list and 5 pending, the result is 0, 5, 10.
void Engine::mergePending(int list) {
    auto& main = lists_[list];
    // Holes must go before the merge, since before() dereferences both of its arguments.
    if (listHoles_[list]) {
        main.erase(std::remove(main.begin(), main.end(), nullptr), main.end());
        listHoles_[list] = false;
    }
    auto& pending = pending_[list];
    if (pending.empty()) return;
    std::stable_sort(pending.begin(), pending.end(), before);
    std::size_t middle = main.size();
    main.insert(main.end(), pending.begin(), pending.end());
    pending.clear();
    std::inplace_merge(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(middle), main.end(), before);
}

// Calls one phase callback on the active, enabled components in list order. Destruction leaves
// null holes instead of shifting entries, so the index stays valid while callbacks destroy
// components.
void Engine::dispatchPhase(int list, void (Component::*call)()) {
    auto& entries = lists_[list];
    const std::size_t count = entries.size();  // components woken during the phase wait
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = entries[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        // Reached when a component was enabled after the last runStarts(), for example by an
        // update() earlier in this phase; its start still precedes its first callback.
        if (!c->started_) {
            ensureStarted(*c);
            // The slot is read again because start() may have had the component removed, which
            // nulls the entry, or may have disabled it.
            if (!entries[i] || !c->isActiveAndEnabled()) continue;
        }
        CallerScope calling(*this, *c);
        (c->*call)();
    }
}

void Engine::traceDetail(std::string kind, const SceneObject* object, const Component* component, std::string field,
                         std::string text, std::string value) {
    // Tested first so that the object's path is not built when detailed tracing is off.
    if (!trace_.detailed()) return;
    TraceEvent e{std::move(kind),
                 object ? object->path() : std::string(),
                 component ? component->type().name : std::string(),
                 std::move(field),
                 -1,
                 std::move(text)};
    e.value = std::move(value);
    trace_.record(std::move(e));
}

// Null when no callback is running under a CallerScope, or when the calling component has been
// freed since.
Component* Engine::caller() const {
    return detail::lookupComponent(caller_);
}

// Saves the previous caller and puts it back on exit, so after a nested dispatch the outer
// component is the caller again.
Engine::CallerScope::CallerScope(Engine& engine, Component& component) : engine_(engine), previous_(engine.caller_) {
    engine.caller_ = component.handle();
}

Engine::CallerScope::~CallerScope() {
    engine_.caller_ = previous_;
}

// Has to run before a component is freed, because the lists and the start queue hold raw pointers.
// With lists_ equal to 5 (binary 101) it visits lists 0 and 2 and skips list 1.
void Engine::removeFromLists(Component& c) {
    for (int list = 0; list < 3; ++list) {
        if (!(c.lists_ & (1u << list))) continue;
        // A plain scan: the list may hold holes until the next frame compacts it, so it is
        // not sorted in a way a binary search could rely on; destruction is rare.
        auto& main = lists_[list];
        // Overwritten with null, not erased: an erase during dispatchPhase() would shift the next
        // component into the current index and it would miss its call.
        std::replace(main.begin(), main.end(), &c, static_cast<Component*>(nullptr));
        listHoles_[list] = true;
        auto& pending = pending_[list];
        pending.erase(std::remove(pending.begin(), pending.end(), &c), pending.end());
    }
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), &c), startQueue_.end());
    c.lists_ = 0;
}

// Gathers the receivers first and calls them afterwards, since a callback may add or free objects
// and so change objects_ during the walk.
void Engine::broadcast(std::uint32_t bit, const std::function<void(Component&)>& call) {
    std::vector<Handle<Component>> targets;
    for (const auto& object : objects_) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& c : object->components())
            if ((c->type().callbacks & bit) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    }
    // Sorted before the first call, while the handles still resolve; before() reads both
    // components.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Handle<Component>& a, const Handle<Component>& b) { return before(a.get(), b.get()); });
    for (auto& h : targets)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) call(*c);
}

// Copies parent first, then children in order, so serials rise the same way and a parent's
// components precede its children's at equal execution order. Nothing wakes here; copyLive() does
// that once the tree is complete.
SceneObject* Engine::copyTree(const SceneObject& original, SceneObject* parent,
                              std::vector<std::pair<RawHandle, RawHandle>>& objects,
                              std::vector<std::pair<RawHandle, RawHandle>>& components, bool root) {
    // Only the root gets the suffix, so paths below it still match: "Panel/Icon" is copied as
    // "Panel(Clone)/Icon". Creating it without a parent also makes the copy of a template an
    // ordinary object.
    SceneObject* copy = createObject(root ? original.name() + "(Clone)" : original.name(), nullptr);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    }
    copy->activeInHierarchy_ = false;  // set for the whole copy once it is built
    objects.emplace_back(original.handle(), copy->handle());
    for (const auto& c : original.components()) {
        std::unique_ptr<Component> clone = c->clone();
        Component* raw = clone.get();
        copy->components_.push_back(std::move(clone));
        // The same registration as in attachComponent(), but without the activation. The clone
        // takes a new handle and serial of its own.
        raw->object_ = copy;
        raw->handle_ = handles_.add(raw, HandleTable::Kind::Component);
        raw->serial_ = nextSerial_++;
        if (raw->type().hasHooks) raw->type().bindHooks(dynamic_cast<void*>(raw), *raw);
        components.emplace_back(c->handle(), raw->handle());
    }
    for (SceneObject* child : original.children()) copyTree(*child, copy, objects, components, false);
    return copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    return copyLive(original, nullptr, parent);
}

// The position and rotation are in world space, also when a parent is given; the other overload
// keeps the original's local placement relative to the parent.
SceneObject* Engine::instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    const Pose pose{position, rotation};
    return copyLive(original, &pose, parent);
}

SceneObject* Engine::copyLive(const SceneObject& original, const Pose* pose, SceneObject* parent) {
    std::vector<std::pair<RawHandle, RawHandle>> objects, components;
    beginDeferredWakes();
    SceneObject* copy = copyTree(original, nullptr, objects, components, true);
    RemapVisitor remap(objects, components);
    // Done only after the whole tree is copied, because a component may refer to a later sibling
    // whose copy had no handle before that.
    for (const auto& [from, to] : components) {
        Component* c = detail::lookupComponent(to);
        if (c->type().hasRefs) c->type().visitRefs(dynamic_cast<void*>(c), remap);
    }
    // The copy has no parent yet, so its local placement is its world placement at this point.
    // Parenting has to come afterwards.
    if (pose) {
        // Placed in world space, then parented keeping the world place.
        copy->localPosition_ = pose->position;
        copy->localRotation_ = normalized(pose->rotation);
        copy->markWorldDirty();
    }
    if (parent) copy->setParent(parent, pose != nullptr);
    // The copy becomes live: activity, then the wakes of its components in order.
    std::vector<SceneObject*> changed;
    // Without a parent only the copy's own flag counts. Under an inactive parent the copy stays
    // asleep until that parent is activated.
    bool parentActive = copy->parent_ ? copy->parent_->activeInHierarchy_ : true;
    copy->setActiveInHierarchy(parentActive && copy->activeSelf_, changed);
    for (SceneObject* object : changed)
        for (const auto& c : object->components_) deferred_.push_back(c->handle_);
    endDeferredWakes();
    return copy;
}

// Only marks and queues; flushDestroys() frees the object later, so pointers to it stay usable for
// the rest of the phase. The flag makes null or repeated requests harmless no-ops.
void Engine::destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyQueue_.push_back(object->handle());
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    destroyComponentQueue_.push_back(component->handle());
}

void Engine::destroyComponentNow(Component* c) {
    Handle<Component> alive(c);
    deactivate(*c);
    // onDisable may itself have led to the component being freed, so the handle is checked before
    // c is touched again.
    if (!alive) return;
    // onDestroy answers awake(): a component whose object was never active gets neither.
    if (c->awoken_) c->onDestroy();
    removeFromLists(*c);
    SceneObject& owner = *c->object_;
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);  // frees the component and its handle
}

void Engine::destroyNow(SceneObject* object) {
    // Disable the whole subtree first (parent first), then destroy callbacks, then free.
    std::vector<SceneObject*> subtree;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        // Children are pushed in reverse so that the first child is popped first, which gives
        // subtree parent-first order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (SceneObject* o : subtree) {
        // The flags are set before any callback of that object, so destroy() calls on it are
        // ignored and activate() refuses to revive its components.
        o->destroyPending_ = true;
        for (const auto& c : o->components_) {
            c->destroyPending_ = true;
            ++c->sequenceEpoch_;
            deactivate(*c);
        }
    }
    // A pass of its own, so that onDestroy can still reach the other objects of the subtree: all
    // are disabled by now and none is freed.
    for (SceneObject* o : subtree)
        for (const auto& c : o->components_)
            if (c->awoken_) c->onDestroy();
    if (object->parent_) {
        auto& siblings = object->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
        object->parent_ = nullptr;
    }
    if (pointerCapture_.get() && std::find(subtree.begin(), subtree.end(), pointerCapture_.get()) != subtree.end())
        pointerCapture_.reset();
    // Backwards through the parent-first list, so children are freed before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        for (const auto& c : o->components_) removeFromLists(*c);
        std::size_t index = o->engineIndex_;
        assert(objects_[index].get() == o);
        // Fills the gap with the last object, which avoids shifting the vector. Freeing B from A,
        // B, C, D leaves A, D, C, and D's index becomes 1. As a result, objects_ does not stay in
        // creation order.
        if (index + 1 != objects_.size()) {
            std::swap(objects_[index], objects_.back());
            objects_[index]->engineIndex_ = index;
        }
        objects_.pop_back();  // frees the object, its components and their handles
    }
}

// Components go before objects in each round. A queued object that was already freed with its
// parent no longer resolves and is passed over.
void Engine::flushDestroys() {
    // Destroy callbacks may destroy more: loop until the queues are empty.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        std::vector<RawHandle> components;
        // Swapped out because callbacks push new requests into the queue; these wait for the next
        // round instead of growing the vector being walked.
        components.swap(destroyComponentQueue_);
        for (RawHandle h : components)
            if (Component* c = detail::lookupComponent(h)) destroyComponentNow(c);
        std::vector<RawHandle> objects;
        objects.swap(destroyQueue_);
        for (RawHandle h : objects)
            if (SceneObject* o = detail::lookupObject(h)) destroyNow(o);
    }
}

// For "A/B/C" first is "A" and rest is "B/C", and "A" must be a root. A plain name matches at any
// depth. When several objects match, the first in storage order is returned, and that order can
// change after a destruction.
SceneObject* Engine::findObject(std::string_view name, bool includeInactive) const {
    std::string_view first = name.substr(0, name.find('/'));
    std::string_view rest = first.size() < name.size() ? name.substr(first.size() + 1) : std::string_view{};
    for (const auto& object : objects_) {
        if (object->isTemplate() && !includeInactive) continue;
        if (!includeInactive && !object->activeInHierarchy()) continue;
        if (object->name() != first) continue;
        if (rest.empty()) return object.get();
        if (object->parent()) continue;  // a path starts at a root object
        if (SceneObject* found = object->find(rest)) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& object : objects_)
        if (object->activeInHierarchy() && object->tag() == tag) out.push_back(object.get());
    return out;
}

// ---------------------------------------------------------------------------------------
// Scenes

const SceneDef* Engine::sceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return &buildList_[static_cast<std::size_t>(index)];
}

int Engine::sceneIndex(std::string_view name) const {
    for (int i = 0; i < sceneCount(); ++i)
        if (buildList_[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

bool Engine::loadScene(int index) {
    if (!sceneAt(index)) {
        log_.write("scene: cannot load scene " + std::to_string(index) + ": the build list holds " +
                   std::to_string(sceneCount()) + " scenes");
        return false;
    }
    // Only noted here; frame() switches at its end. A later request in the same frame replaces
    // this one.
    requestedScene_ = index;
    return true;
}

// Slots number the build list first and the catalogue after it. With 3 scenes in the build list,
// slot 4 is catalogue_[1].
const SceneDef* Engine::slotAt(int slot) const {
    if (slot < 0) return nullptr;
    if (slot < sceneCount()) return &buildList_[static_cast<std::size_t>(slot)];
    const auto extra = static_cast<std::size_t>(slot - sceneCount());
    return extra < catalogue_.size() ? &catalogue_[extra] : nullptr;
}

// The build list is searched first, so it wins when a catalogue scene has the same name.
int Engine::slotOf(std::string_view name) const {
    if (int index = sceneIndex(name); index >= 0) return index;
    for (std::size_t i = 0; i < catalogue_.size(); ++i)
        if (catalogue_[i].name == name) return sceneCount() + static_cast<int>(i);
    return -1;
}

bool Engine::loadScene(std::string_view name) {
    int slot = slotOf(name);
    if (slot < 0) {
        log_.write("scene: cannot load scene \"" + std::string(name) +
                   "\": it is not in the build list or the catalogue");
        return false;
    }
    requestedScene_ = slot;
    return true;
}

// Returns null for an unknown scene, so callers must test the result before polling it. A new
// request takes the place of a pending one and restarts the countdown.
std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int index) {
    if (!sceneAt(index)) {
        log_.write("scene: cannot load scene " + std::to_string(index) + " in the background: the build list holds " +
                   std::to_string(sceneCount()) + " scenes");
        return nullptr;
    }
    pendingAsync_ = std::make_shared<AsyncLoad>();
    pendingAsync_->sceneIndex = index;
    pendingAsync_->progress = 0.1f;
    asyncSlot_ = index;
    asyncFramesLeft_ = 2;  // reads in the background for a frame, switches at the end of the next
    return pendingAsync_;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    int slot = slotOf(name);
    if (slot < 0) {
        log_.write("scene: cannot load scene \"" + std::string(name) +
                   "\" in the background: it is not in the build list or the catalogue");
        return nullptr;
    }
    // Handed to the index version so that sceneIndex carries the real build-list index; a
    // catalogue scene reports -1.
    if (slot < sceneCount()) return loadSceneAsync(slot);
    pendingAsync_ = std::make_shared<AsyncLoad>();
    pendingAsync_->sceneIndex = -1;
    pendingAsync_->progress = 0.1f;
    asyncSlot_ = slot;
    asyncFramesLeft_ = 2;
    return pendingAsync_;
}

// Destroys all objects, templates included, then empties whatever could still name them. Modules
// are told last, when the objects have gone.
void Engine::unloadScene() {
    // Collected as handles first, because destroyNow() reorders and shrinks objects_ while it
    // frees.
    std::vector<RawHandle> roots;
    for (const auto& object : objects_)
        if (!object->parent()) roots.push_back(object->handle());
    for (RawHandle h : roots)
        if (SceneObject* o = detail::lookupObject(h)) destroyNow(o);
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    for (int list = 0; list < 3; ++list) {
        lists_[list].clear();
        pending_[list].clear();
        listHoles_[list] = false;
    }
    startQueue_.clear();
    deferred_.clear();
    pointerCapture_.reset();
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->sceneUnloaded();
}

// Replaces the scene at once. The old scene is gone before the new one is built, so a failed build
// returns false without going back to it.
bool Engine::switchScene(int slot) {
    const SceneDef* def = slotAt(slot);
    if (!def) return false;
    // A catalogue scene has no build-list index.
    const int index = slot < sceneCount() ? slot : -1;
    settings_->persist();  // always before a scene switch
    unloadScene();
    scheduler_.collect();
    // Advanced before the build, since registerObject() stamps new objects with the current scene
    // id.
    ++activeSceneId_;
    activeSceneName_ = def->name;
    activeSceneIndex_ = index;
    trace_.record(TraceEvent{"scene", "", "", "", index, def->name});
    // Deferring the wakes until the build is over lets awake() find any object of the scene,
    // whatever order they were built in.
    beginDeferredWakes();
    // A scene without a build function counts as built and is simply empty.
    bool built = def->build ? def->build(*this) : true;
    endDeferredWakes();
    if (!built) log_.write("scene: scene \"" + def->name + "\" could not be built");
    return built;
}

// Switches inside the call, unlike loadScene(), so raw pointers into the old scene are dangling
// once it returns.
bool Engine::loadSceneNow(int index) {
    EngineScope scope(*this);
    if (!sceneAt(index)) {
        log_.write("scene: cannot load scene " + std::to_string(index) + ": the build list holds " +
                   std::to_string(sceneCount()) + " scenes");
        return false;
    }
    return switchScene(index);
}

bool Engine::loadSceneNow(std::string_view name) {
    EngineScope scope(*this);
    int slot = slotOf(name);
    if (slot < 0) {
        log_.write("scene: cannot load scene \"" + std::string(name) +
                   "\": it is not in the build list or the catalogue");
        return false;
    }
    return switchScene(slot);
}

// ---------------------------------------------------------------------------------------
// The frame

void Engine::dispatchPointer(const std::vector<InputEvent>& events) {
    // The handle and the size are tested on each turn, because a handler may free the target or
    // add and remove components on it.
    auto deliver = [](SceneObject* target, void (Component::*call)(const PointerEvent&), const PointerEvent& e) {
        Handle<SceneObject> alive(target);
        for (std::size_t i = 0; alive && i < target->components().size(); ++i) {
            Component& c = *target->components()[i];
            if ((c.type().callbacks & kCbPointer) && c.isActiveAndEnabled()) {
                CallerScope calling(target->engine(), c);
                (c.*call)(e);
            }
        }
    };
    for (const InputEvent& e : events) {
        if (e.type == InputEvent::Type::PointerDown) {
            // One press at a time: another button pressed during a press changes the button
            // state only (the same button again: its release was lost, a new press begins).
            if (pressHeld_ && e.button != pressButton_) continue;
            SceneObject* hit = nullptr;
            // Raycasters are asked in list order and the first hit takes the press, so an earlier
            // one covers those after it.
            for (auto& raycaster : raycasters_)
                if ((hit = raycaster(e.position))) break;
            pointerCapture_ = ObjectRef(hit);
            pressPosition_ = e.position;
            pressButton_ = e.button;
            // Held even when nothing was hit: the capture is then empty, moves reach no one, and
            // the press still ends with its release.
            pressHeld_ = true;
            for (const auto& observe : pointerObservers_) observe(e, hit);
            // Looked up again through the handle instead of using hit, as an observer may have
            // changed what the capture refers to.
            if (SceneObject* target = pointerCapture_.get())
                deliver(target, &Component::onPointerDown, PointerEvent{e.position, e.position, e.button});
        } else if (e.type == InputEvent::Type::PointerMove) {
            if (!pressHeld_) continue;
            if (SceneObject* target = pointerCapture_.get())
                deliver(target, &Component::onDrag, PointerEvent{e.position, pressPosition_, pressButton_});
        } else if (e.type == InputEvent::Type::PointerUp) {
            if (!pressHeld_ || e.button != pressButton_) continue;
            pressHeld_ = false;
            // The release goes to whatever received the press, wherever the pointer is now.
            for (const auto& observe : pointerObservers_) observe(e, pointerCapture_.get());
            if (SceneObject* target = pointerCapture_.get())
                deliver(target, &Component::onPointerUp, PointerEvent{e.position, pressPosition_, e.button});
            pointerCapture_.reset();
        }
    }
}

void Engine::frame(double deltaSeconds) {
    if (quitDone_) return;
    EngineScope scope(*this);
    // Written as a negated comparison so that NaN, for which every comparison is false, becomes 0
    // just like a negative value.
    if (!(deltaSeconds >= 0)) deltaSeconds = 0;
    deltaSeconds = std::min(deltaSeconds, config_.maxDeltaSeconds);
    // Time is summed in whole microseconds, so rounding errors do not build up in the game clock
    // or the fixed-step accumulator. A sixtieth of a second becomes 16667.
    const std::int64_t deltaMicros = std::llround(deltaSeconds * 1e6);
    timeMicros_ += deltaMicros;
    clock_.time = static_cast<double>(timeMicros_) / 1e6;
    // Waits registered during this frame (or before it, after the last one) end no earlier
    // than the next frame.
    clock_.frame = time_.frameCount + 1;
    time_.time = clock_.time;
    time_.realtime += deltaSeconds;
    time_.unscaledDeltaTime = time_.deltaTime = static_cast<float>(deltaSeconds);
    trace_.setClock(time_.time, time_.frameCount);

    // Components woken since the last frame join the phase lists now: whatever is made
    // during a frame takes part from the next frame on.
    for (int list = 0; list < 3; ++list) mergePending(list);
    // 1. Input.
    dispatchPointer(input_.beginFrame());
    // 2. Starts.
    runStarts();
    // 3. Fixed steps.
    fixedAccumulatorMicros_ += deltaMicros;
    const float step = static_cast<float>(config_.fixedStepMicros) / 1e6f;
    time_.fixedDeltaTime = step;
    // With a 0.1 s cap and a 0.02 s step this is 100000 / 20000 = 5. The minimum of 1 lets a step
    // run even when it is longer than the cap.
    const std::int64_t maxSteps =
        std::max<std::int64_t>(1, std::llround(config_.maxDeltaSeconds * 1e6) / config_.fixedStepMicros);
    // What is left below one step carries over to the next frame: 50 ms with a 20 ms step runs two
    // steps and keeps 10 ms.
    for (std::int64_t steps = 0; fixedAccumulatorMicros_ >= config_.fixedStepMicros; ++steps) {
        if (steps == maxSteps) {
            // At most the capped time's worth of steps in one frame; the backlog is dropped.
            fixedAccumulatorMicros_ %= config_.fixedStepMicros;
            break;
        }
        fixedAccumulatorMicros_ -= config_.fixedStepMicros;
        time_.inFixedStep = true;
        // During a fixed step deltaTime reads as the step length; it is put back below, before the
        // frame callbacks use it.
        time_.deltaTime = step;
        dispatchPhase(kFixedList, &Component::fixedUpdate);
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->physicsStep(step);
        ++clock_.fixedStepPoint;
        scheduler_.resumeFixedStepWaits();
        time_.inFixedStep = false;
        time_.deltaTime = static_cast<float>(deltaSeconds);
        // Components enabled during this step are started before the next step or the frame
        // callbacks.
        runStarts();
    }
    // 4. Frame callbacks.
    dispatchPhase(kUpdateList, &Component::update);
    // 5. Timers, then sequences.
    scheduler_.runTimers();
    scheduler_.resumeFrameWaits();
    // 6. Animation: states, triggers, layers and the poses they write.
    animation_->step(time_.deltaTime);
    // 7. After-frame callbacks.
    dispatchPhase(kLateList, &Component::lateUpdate);
    // 8. Rendering.
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->render();
    if (audio_) audio_->update(deltaSeconds);
    // 9. End of frame.
    flushDestroys();
    // Set to 2 on request, the count reaches 1 at the end of that frame and 0 at the end of the
    // next, when the switch happens. A load that is due also discards a plain loadScene request.
    if (pendingAsync_ && --asyncFramesLeft_ <= 0) {
        // Taken out of the member before the switch, so a wake in the new scene can begin another
        // background load without it being cleared here. done is set only after the switch.
        auto load = pendingAsync_;
        pendingAsync_.reset();
        load->progress = 1;
        switchScene(asyncSlot_);
        load->done = true;
        requestedScene_ = -1;
    } else if (requestedScene_ >= 0) {
        int index = requestedScene_;
        // Cleared before switching, so a scene asked for by the new scene's wakes is kept for the
        // end of the next frame.
        requestedScene_ = -1;
        switchScene(index);
    }
    scheduler_.collect();
    settings_->tick(settingsClock_ ? settingsClock_() : steadySeconds());
    if (quitRequested_) quit();
    // Raised last, so everything in the frame sees the same number and the clock's frame is one
    // ahead of it.
    ++time_.frameCount;
}

void Engine::setPaused(bool paused) {
    if (paused_ == paused) return;
    EngineScope scope(*this);
    // Updated before the broadcast, so callbacks already see the new state.
    paused_ = paused;
    broadcast(kCbPause, [paused](Component& c) { c.onApplicationPause(paused); });
    if (audio_) audio_->setPaused(paused);
    // A phone or a browser may kill a paused game without a quit.
    if (paused) settings_->persistAndWait();
}

// Takes effect once: after quitDone_ is set, further calls and frame() return immediately.
// Settings are written after the callbacks so that values these store are included.
void Engine::quit() {
    if (quitDone_) return;
    EngineScope scope(*this);
    broadcast(kCbQuit, [](Component& c) { c.onApplicationQuit(); });
    settings_->persistAndWait();
    quitDone_ = true;
}

}  // namespace fr
