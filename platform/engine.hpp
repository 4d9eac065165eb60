#pragma once
// The engine: owns the scene objects, runs the frame, the timers and sequences, loads
// scenes from the build list, and holds the platform services (log, stored settings,
// analytics, social SDK, culture, random numbers, input). docs/ARCHITECTURE.md describes
// the frame and what game code may do during each callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics.hpp"
#include "platform/culture.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/scene_object.hpp"
#include "platform/scheduler.hpp"
#include "platform/settings.hpp"
#include "platform/social.hpp"
#include "platform/trace.hpp"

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

class Engine;
class PhysicsSystem;
class AudioService;
class Haptics;

// A scene of the build list. `build` creates the scene's objects (by code or from a file)
// and returns false, having logged why, if it cannot.
struct SceneDef {
    std::string name;
    std::function<bool(Engine&)> build;
};

// Subsystems that hook into the frame (physics, rendering). Hooks run in registration order.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void physicsStep(float /*stepSeconds*/) {}    // step 3, after the fixed callbacks
    virtual void render() {}                              // step 7
    virtual void objectMoved(SceneObject& /*object*/) {}  // an object flagged to notify moved
    virtual void sceneUnloaded() {}
};

// Finds what lies under a screen point: a screen element or a collider. Raycasters are
// asked in registration order; the first hit receives the press.
using PointerRaycaster = std::function<SceneObject*(Vec2 screenPoint)>;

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
    Analytics& analytics() { return *analytics_; }
    void setAnalytics(std::unique_ptr<Analytics> analytics) { analytics_ = std::move(analytics); }
    SocialSdk& social() { return *social_; }
    void setSocial(std::unique_ptr<SocialSdk> social) { social_ = std::move(social); }
    const Culture& culture() const { return culture_; }
    void setCulture(Culture culture) {
        culture_ = std::move(culture);
        setRunningCulture(culture_);
    }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }
    Input& input() { return input_; }
    PhysicsSystem& physics() { return *physics_; }  // platform/physics/physics_system.hpp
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
    void addPointerRaycaster(PointerRaycaster raycaster) { raycasters_.push_back(std::move(raycaster)); }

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
    // Loads take effect at the end of the current frame. Unknown scenes are refused with a
    // log line (and false / null).
    bool loadScene(int index);
    bool loadScene(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    // Loads the scene at once (outside a frame: the start of a run, tests).
    bool loadSceneNow(int index);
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
    std::size_t objectCount() const { return objects_.size(); }
    Scheduler& scheduler() { return scheduler_; }

    // Runs the wakes that were deferred (scene builds by code call this through loadScene).
    void beginDeferredWakes() { ++deferWakes_; }
    void endDeferredWakes();

private:
    friend class SceneObject;
    friend class Component;

    void registerObject(SceneObject* object, bool asTemplate, SceneObject* parent);
    void attachComponent(SceneObject& object, Component& component);
    void activate(Component& component);    // wake (once) and enable
    void deactivate(Component& component);  // disable
    void objectActivated(SceneObject& object, bool active);
    void objectMoved(SceneObject& object);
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
    bool switchScene(int index);
    void broadcast(std::uint32_t bit, const std::function<void(Component&)>& call);
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    SceneObject* copyLive(const SceneObject& original, const Pose* pose, SceneObject* parent);
    SceneObject* copyTree(const SceneObject& original, SceneObject* parent,
                          std::vector<std::pair<RawHandle, RawHandle>>& objects,
                          std::vector<std::pair<RawHandle, RawHandle>>& components, bool root);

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
    std::unique_ptr<PhysicsSystem> physics_;  // outlives the objects (torn down in ~Engine)
    std::unique_ptr<AudioService> audio_;     // so do these: destroy callbacks may fire hooks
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
    ObjectRef pointerCapture_;
    Vec2 pressPosition_{0};

    std::vector<SceneDef> buildList_;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;
    int activeSceneId_ = 0;
    int requestedScene_ = -1;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    int asyncFramesLeft_ = 0;

    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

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

// A scene-wide instance: a handle to the one live manager of a kind. It reads absent once
// that manager's object is destroyed or its scene unloaded.
template <class T>
class SceneInstance {
public:
    T* get() const { return handle_.get(); }
    T* operator->() const { return handle_.operator->(); }
    explicit operator bool() const { return static_cast<bool>(handle_); }
    friend bool operator==(const SceneInstance& a, const T* b) { return a.get() == b; }
    // The managers that overwrite: the last one to wake wins.
    void set(T* self) { handle_ = Handle<T>(self); }
    // The managers that keep the first: a second instance destroys its own object and
    // returns false.
    bool claimOrDestroy(T* self) {
        T* current = handle_.get();
        if (current && current != self) {
            self->engine().destroy(&self->object());
            return false;
        }
        handle_ = Handle<T>(self);
        return true;
    }
    void reset() { handle_.reset(); }

private:
    Handle<T> handle_;
};

}  // namespace fr
