#pragma once
// The engine: owns the scene objects, runs the frame, the timers and sequences, loads
// scenes from the build list, and holds the platform services (log, stored settings,
// analytics, social SDK, culture, random numbers, input). docs/ARCHITECTURE.md describes
// the frame and what game code may do during each callback.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/handle.hpp"
#include "platform/runtime/input.hpp"
#include "platform/runtime/random.hpp"
#include "platform/runtime/scene_object.hpp"
#include "platform/runtime/scheduler.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/culture.hpp"
#include "platform/services/log.hpp"
#include "platform/services/settings.hpp"
#include "platform/services/social.hpp"
#include "platform/services/trace.hpp"

namespace fr {

// Time values as game code reads them.
struct Time {
    float deltaTime = 0;          // this frame's delta; the step time (0.02) inside a fixed step
    float unscaledDeltaTime = 0;  // this frame's delta
    float fixedDeltaTime = 0.02f;
    double time = 0;      // game seconds since the start of the run (stops while paused)
    double realtime = 0;  // wall seconds since the start (virtual in headless runs)
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class AnimationSystem;
class Engine;
class AudioService;
class Haptics;

// A scene of the build list. `build` creates the scene's objects (by code or from a file)
// and returns false, having logged why, if it cannot.
struct SceneDef {
    std::string name;
    std::function<bool(Engine&)> build;
    std::string title = {};  // what a scene picker shows (catalogue scenes); empty: the name
};

// Subsystems that hook into the frame (physics, rendering). Hooks run in registration order.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void physicsStep(float /*stepSeconds*/) {}    // step 3, after the fixed callbacks
    virtual void render() {}                              // step 8
    virtual void objectMoved(SceneObject& /*object*/) {}  // an object flagged to notify moved
    // A component was added to an object flagged to notify moves (after its wake and enable).
    virtual void componentAdded(SceneObject& /*object*/, Component& /*component*/) {}
    virtual void sceneUnloaded() {}
};

// Finds what lies under a screen point: a screen element or a collider. Raycasters are
// asked in registration order; the first hit receives the press.
using PointerRaycaster = std::function<SceneObject*(Vec2 screenPoint)>;
// Sees each pointer press with what it hit (null: nothing) and each release with what took
// the press, before they are delivered (the field tap, platform/ui/field_tap).
using PointerObserver = std::function<void(const InputEvent& event, SceneObject* target)>;

struct EngineConfig {
    double maxDeltaSeconds = 1.0 / 3.0;  // frame delta cap ("0.333 s' worth" of fixed steps)
    std::int64_t fixedStepMicros = 20000;
    std::uint64_t seed = 0x5eed;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Services. Replace them before the first frame.
    Log& log() { return log_; }
    SettingsStore& settings() { return *settings_; }
    void setSettings(std::unique_ptr<SettingsStore> settings);
    // The clock of the stored settings' write-behind, in seconds: wall time by default, in
    // every mode (a crash loses at most the write-behind's span of wall time, however fast a
    // headless run's virtual frames go). Tests may give their own.
    void setSettingsClock(std::function<double()> clock) { settingsClock_ = std::move(clock); }
    Analytics& analytics() { return *analytics_; }
    void setAnalytics(std::unique_ptr<Analytics> analytics) { analytics_ = std::move(analytics); }
    SocialSdk& social() { return *social_; }
    void setSocial(std::unique_ptr<SocialSdk> social) { social_ = std::move(social); }
    // The culture of the money texts (runningCulture() while this engine is current).
    const Culture& culture() const { return culture_; }
    void setCulture(Culture culture) { culture_ = std::move(culture); }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }
    Input& input() { return input_; }
    // The live Animators (platform/animation/animation_system.hpp).
    AnimationSystem& animation() { return *animation_; }
    // Sound and haptics (platform/audio/, platform/haptics/): absent until a runner attaches
    // them, and effect hooks' sound and haptic actions are then only traced. The audio
    // service's clock moves at the end of every frame; a pause holds its voices.
    AudioService* audio() const { return audio_.get(); }
    void setAudio(std::unique_ptr<AudioService> audio);
    Haptics* haptics() const { return haptics_.get(); }
    void setHaptics(std::unique_ptr<Haptics> haptics);
    const Time& time() const { return time_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // The window's (or the headless run's) drawable size in pixels; UI layout, pointer hits
    // and camera aspect use it. Backends set it on start and on every resize.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    void addModule(EngineModule* module) { modules_.push_back(module); }
    void removeModule(EngineModule* module);
    // A module the engine owns, made on its first use (the physics system,
    // PhysicsSystem::of): it joins the modules then and is torn down after the scene.
    template <class M>
    M& ownedModule();
    void addPointerRaycaster(PointerRaycaster raycaster) { raycasters_.push_back(std::move(raycaster)); }
    void addPointerObserver(PointerObserver observer) { pointerObservers_.push_back(std::move(observer)); }

    // The frame (docs/ARCHITECTURE.md, "One frame"). `deltaSeconds` is capped.
    void frame(double deltaSeconds);
    // Application pause (window minimised, page hidden, SIGTERM headless): the pause
    // callbacks run, then the stored settings are persisted at once.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Quit at the end of this frame: quit callbacks, then the settings are persisted.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool hasQuit() const { return quitDone_; }
    // Runs the quit steps now (the runner's end of run).
    void quit();

    // Scenes.
    void setBuildList(std::vector<SceneDef> scenes) { buildList_ = std::move(scenes); }
    int sceneCount() const { return static_cast<int>(buildList_.size()); }
    const SceneDef* sceneAt(int index) const;
    int sceneIndex(std::string_view name) const;  // -1 if the list does not hold it
    // The extra scenes (showcases, boards, kits): loaded by name like the build list's, but
    // never counted by it, so the level flow's indices stay the levels. A catalogue scene runs
    // with activeSceneIndex() -1; a name of the build list wins over the catalogue's.
    void setCatalogue(std::vector<SceneDef> scenes) { catalogue_ = std::move(scenes); }
    const std::vector<SceneDef>& catalogue() const { return catalogue_; }
    // Loads take effect at the end of the current frame. Unknown scenes are refused with a
    // log line (and false / null). Names are looked up in the build list, then the catalogue.
    bool loadScene(int index);
    bool loadScene(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    // Loads the scene at once (outside a frame: the start of a run, tests).
    bool loadSceneNow(int index);
    bool loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeSceneIndex() const { return activeSceneIndex_; }
    // Changes with every scene load; handles of an earlier scene read absent.
    int activeSceneId() const { return activeSceneId_; }

    // Objects. Objects made while a scene is built or a template is copied wake together
    // when that is done (every wake before any start); otherwise each wakes as it is made.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // A template (never active; only copied). Its children are templates too.
    SceneObject* createTemplate(std::string name, SceneObject* parent = nullptr);
    // A deep copy named after the original with "(Clone)"; references inside the original's
    // hierarchy point into the copy. The copy wakes inside this call.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; children go too.
    void destroy(SceneObject* object);
    void destroy(Component* component);
    // First active object with this name (or path), any scene object when includeInactive.
    SceneObject* findObject(std::string_view name, bool includeInactive = false) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // Grows with every component attached: a search of the components made when it had
    // this value still holds every component there is (destroyed ones read absent).
    std::uint64_t componentsAttached() const { return nextSerial_ - 1; }
    std::size_t objectCount() const { return objects_.size(); }
    Scheduler& scheduler() { return scheduler_; }

    // Runs the wakes that were deferred (scene builds by code call this through loadScene).
    void beginDeferredWakes() { ++deferWakes_; }
    void endDeferredWakes();

    // The handle table of this engine's objects and components.
    HandleTable& handles() { return handles_; }

    // The current engine: the one running a callback, building a scene or otherwise entered
    // (EngineScope), else the last engine made that still lives; null when there is none.
    // Scene-wide instances, registered interfaces and the running culture are looked up in
    // it, so that code outside a callback (a test, the bot between frames) reads like code
    // inside one.
    static Engine* current() { return current_; }
    // The component whose callback, operation or effect hook runs now (null: none), for the
    // trace's sources (a money gain names the component that paid it).
    Component* caller() const;
    // Records a detailed trace event when the trace is detailed (Trace::setDetailed): the
    // object's path and the component's type where given.
    void traceDetail(std::string kind, const SceneObject* object, const Component* component, std::string field,
                     std::string text, std::string value = {});
    class CallerScope {
    public:
        CallerScope(Engine& engine, Component& component);
        ~CallerScope();
        CallerScope(const CallerScope&) = delete;
        CallerScope& operator=(const CallerScope&) = delete;

    private:
        Engine& engine_;
        RawHandle previous_;
    };

    // What the engine holds for its scene by kind (docs/ARCHITECTURE.md, "Where state lives"):
    // the scene-wide instances (SceneInstance) and the interfaces that components register
    // at wake (SceneInterface). An entry reads absent once its component is gone.
    struct Registration {
        Handle<Component> owner;
        void* target = nullptr;  // the component as the kind's type
    };
    template <class Key>
    void* registered() const;
    template <class Key>
    Handle<Component> registeredOwner() const;
    template <class Key>
    void setRegistered(Component& owner, void* target);
    template <class Key>
    void clearRegistered();

private:
    friend class SceneObject;
    friend class Component;
    friend class EngineScope;

    static std::size_t nextRegistrySlot();
    template <class Key>
    static std::size_t registrySlot() {
        static const std::size_t slot = nextRegistrySlot();
        return slot;
    }
    template <class M>
    struct ModuleKey {};

    void registerObject(SceneObject* object, bool asTemplate, SceneObject* parent);
    void attachComponent(SceneObject& object, Component& component);
    void activate(Component& component);    // wake (once) and enable
    void deactivate(Component& component);  // disable
    void objectActivated(SceneObject& object, bool active);
    void objectMoved(SceneObject& object);
    void componentAdded(SceneObject& object, Component& component);
    void queueStart(Component& component);
    void ensureStarted(Component& component);
    void runStarts();
    void dispatchPhase(int list, void (Component::*call)());
    void mergePending(int list);
    void removeFromLists(Component& component);
    void dispatchPointer(const std::vector<InputEvent>& events);
    void destroyNow(SceneObject* object);
    void destroyComponentNow(Component* component);
    void flushDestroys();
    void unloadScene();
    bool switchScene(int slot);
    void broadcast(std::uint32_t bit, const std::function<void(Component&)>& call);
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    SceneObject* copyLive(const SceneObject& original, const Pose* pose, SceneObject* parent);
    SceneObject* copyTree(const SceneObject& original, SceneObject* parent,
                          std::vector<std::pair<RawHandle, RawHandle>>& objects,
                          std::vector<std::pair<RawHandle, RawHandle>>& components, bool root);

    HandleTable handles_;  // first: it outlives every object and component
    EngineConfig config_;
    Log log_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<SocialSdk> social_;
    Culture culture_;
    Random random_;
    Trace trace_;
    Input input_;
    Time time_;
    int targetFrameRate_ = 60;
    Vec2 screenSize_{1080, 1920};
    std::vector<Registration> registry_;
    std::vector<std::unique_ptr<EngineModule>> ownedModules_;  // outlive the objects (torn down in ~Engine)
    // Outlives the objects too: a destroyed Animator leaves the list on its disable.
    std::unique_ptr<AnimationSystem> animation_;
    std::function<double()> settingsClock_;
    std::unique_ptr<AudioService> audio_;  // so do these: destroy callbacks may fire hooks
    std::unique_ptr<Haptics> haptics_;

    std::int64_t timeMicros_ = 0;
    std::int64_t fixedAccumulatorMicros_ = 0;
    Scheduler::Clock clock_;
    Scheduler scheduler_{clock_};

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::uint64_t nextSerial_ = 1;
    // Phase lists (fixed step, frame, after frame), sorted by (execution order, serial);
    // components woken during a phase wait in `pending_` until the next dispatch of it.
    std::vector<Component*> lists_[3];
    std::vector<Component*> pending_[3];
    bool listHoles_[3] = {false, false, false};
    std::vector<Component*> startQueue_;
    int deferWakes_ = 0;
    std::vector<RawHandle> deferred_;
    std::vector<RawHandle> destroyQueue_;           // objects
    std::vector<RawHandle> destroyComponentQueue_;  // single components

    std::vector<EngineModule*> modules_;
    std::vector<PointerRaycaster> raycasters_;
    std::vector<PointerObserver> pointerObservers_;
    ObjectRef pointerCapture_;
    Vec2 pressPosition_{0};
    int pressButton_ = 0;
    RawHandle caller_{};
    bool pressHeld_ = false;

    // Scene slots: 0 … sceneCount() − 1 the build list, then the catalogue.
    const SceneDef* slotAt(int slot) const;
    int slotOf(std::string_view name) const;

    std::vector<SceneDef> buildList_;
    std::vector<SceneDef> catalogue_;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;
    int activeSceneId_ = 0;
    int requestedScene_ = -1;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    int asyncFramesLeft_ = 0;
    int asyncSlot_ = -1;

    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitDone_ = false;

    std::uint64_t engineSerial_ = 0;
    // The current engine and the live engines by table number (a directory of engines, not
    // of their objects).
    static inline Engine* current_ = nullptr;
    static inline Engine* live_[HandleTable::kMaxTables] = {};
    static inline std::uint64_t nextEngineSerial_ = 1;
};

// Makes an engine the current one for the scope (Engine::current), then restores the one
// before. The engine enters itself while it runs callbacks and builds scenes; tests with two
// engines say which one they mean.
class EngineScope {
public:
    explicit EngineScope(Engine& engine) : previous_(Engine::current_) { Engine::current_ = &engine; }
    ~EngineScope() { Engine::current_ = previous_; }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Engine* previous_;
};

// The culture the game formats its texts in: the current engine's (en-US without one).
const Culture& runningCulture();

template <class Key>
void* Engine::registered() const {
    const std::size_t slot = registrySlot<Key>();
    if (slot >= registry_.size()) return nullptr;
    const Registration& r = registry_[slot];
    return r.owner ? r.target : nullptr;
}

template <class Key>
Handle<Component> Engine::registeredOwner() const {
    const std::size_t slot = registrySlot<Key>();
    return slot < registry_.size() ? registry_[slot].owner : Handle<Component>();
}

template <class Key>
void Engine::setRegistered(Component& owner, void* target) {
    const std::size_t slot = registrySlot<Key>();
    if (slot >= registry_.size()) registry_.resize(slot + 1);
    registry_[slot] = Registration{Handle<Component>(&owner), target};
}

template <class Key>
void Engine::clearRegistered() {
    const std::size_t slot = registrySlot<Key>();
    if (slot < registry_.size()) registry_[slot] = Registration{};
}

template <class M>
M& Engine::ownedModule() {
    const std::size_t slot = registrySlot<ModuleKey<M>>();
    if (slot >= ownedModules_.size()) ownedModules_.resize(slot + 1);
    std::unique_ptr<EngineModule>& module = ownedModules_[slot];
    if (!module) {
        module = std::make_unique<M>(*this);
        addModule(module.get());
    }
    return static_cast<M&>(*module);
}

template <class T>
T* Engine::findComponent(bool includeInactive) const {
    for (const auto& object : objects_) {
        if (object->isTemplate() || (!includeInactive && !object->activeInHierarchy())) continue;
        if (T* found = object->getComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& object : objects_) {
        if (object->isTemplate() || (!includeInactive && !object->activeInHierarchy())) continue;
        for (const auto& c : object->components())
            if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    }
    return out;
}

// A scene-wide instance: the one live manager of a kind, held by its engine. The accessor
// itself holds nothing: `get` looks in the current engine, `set` and `claimOrDestroy` in the
// manager's own. It reads absent once that manager's object is destroyed or its scene
// unloaded.
template <class T>
class SceneInstance {
public:
    T* get() const {
        const Engine* engine = Engine::current();
        return engine ? static_cast<T*>(engine->registered<SceneInstance>()) : nullptr;
    }
    T* operator->() const {
        T* p = get();
        assert(p && "no scene-wide instance");
        return p;
    }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const SceneInstance& a, const T* b) { return a.get() == b; }
    // The managers that overwrite: the last one to wake wins.
    void set(T* self) { self->engine().template setRegistered<SceneInstance>(*self, self); }
    // The managers that keep the first: a second instance destroys its own object and
    // returns false.
    bool claimOrDestroy(T* self) {
        Engine& engine = self->engine();
        T* current = static_cast<T*>(engine.template registered<SceneInstance>());
        if (current && current != self) {
            engine.destroy(&self->object());
            return false;
        }
        set(self);
        return true;
    }
    void reset() {
        if (Engine* engine = Engine::current()) engine->clearRegistered<SceneInstance>();
    }
};

// An interface that a higher component implements and registers at wake, so that a lower
// one can call it without knowing the higher one's class (the level flow saves the
// harvester through HarvesterSaving). Held by the component's engine; the last to register
// wins; it reads absent once that component is gone.
template <class I>
class SceneInterface {
public:
    template <class T>
    static void registerImplementation(T& self) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<I, T>,
                      "the implementation is a component that derives from the interface");
        self.engine().template setRegistered<SceneInterface>(self, static_cast<I*>(&self));
    }
    // The registered implementation in the current engine, or null.
    static I* current() {
        const Engine* engine = Engine::current();
        return engine ? static_cast<I*>(engine->registered<SceneInterface>()) : nullptr;
    }
    // The component registered in the current engine (absent once it is gone).
    static Handle<Component> currentComponent() {
        const Engine* engine = Engine::current();
        return engine ? engine->registeredOwner<SceneInterface>() : Handle<Component>();
    }
    static void reset() {
        if (Engine* engine = Engine::current()) engine->clearRegistered<SceneInterface>();
    }
};

}  // namespace fr
