#pragma once
// Components: the behaviour attached to scene objects. The engine calls the callbacks below
// in the order of docs/ARCHITECTURE.md ("One frame"); they run only while the object is
// active in the hierarchy and the component enabled (wake and destroy excepted).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/runtime/handle.hpp"
#include "platform/runtime/reflect.hpp"
#include "platform/runtime/sequence.hpp"

namespace fr {

class Collider;
class Engine;
class SceneObject;
struct Collision;
struct PointerEvent;

class Component {
public:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}  // identity is never copied
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual const TypeInfo& type() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    // Lifecycle. Wake runs once, the first time the object is active; start once, before the
    // component's first fixed step or frame callback.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}  // every fixed step (0.02 s), before the physics step
    virtual void update() {}       // every frame
    virtual void lateUpdate() {}   // every frame, after timers and sequences
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onDestroy() {}
    // Pointer events on the screen element or collider this object carries. A release and
    // the drags before it go to whatever received the press.
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    virtual void onDrag(const PointerEvent& /*event*/) {}

    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    RawHandle handle() const { return handle_; }
    std::uint64_t serial() const { return serial_; }
    std::uint32_t sequenceEpoch() const { return sequenceEpoch_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once destroy was asked for (the destruction itself waits for the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    template <class T>
    T* getComponent() const;

    // Delayed call after `delay` seconds of game time; bound to this component (cancelled
    // when it is destroyed) and running while its object is inactive.
    void invoke(double delay, std::function<void()> call);
    // Repeating timer: first after `delay`, then every `period` seconds (0 or less: once a
    // frame). Fires at most once per frame.
    void invokeRepeating(double delay, double period, std::function<void()> call);
    void cancelInvokes();
    // Starts a timed sequence; its first pass runs at once. It ends when its body returns,
    // when this component is destroyed or when its object is deactivated. Refused (with a log
    // line) while the object is inactive.
    bool startSequence(Sequence sequence);
    void stopAllSequences();

private:
    friend class Engine;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    RawHandle handle_;
    std::uint64_t serial_ = 0;
    std::uint32_t sequenceEpoch_ = 0;  // moves on when the object is deactivated
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // onEnable delivered, onDisable not yet
    bool startQueued_ = false;
    bool destroyPending_ = false;
    std::uint8_t lists_ = 0;  // phase lists this component sits in
};

// Behaviours are the game's components; the name follows the engines the game was made for.
using Behaviour = Component;

#define FR_COMPONENT(T)                                                \
public:                                                                \
    [[maybe_unused]] static constexpr std::string_view kTypeName = #T; \
    static const ::fr::TypeInfo& staticType();                         \
    const ::fr::TypeInfo& type() const override {                      \
        return staticType();                                           \
    }                                                                  \
    std::unique_ptr<::fr::Component> clone() const override {          \
        return std::make_unique<T>(*this);                             \
    }                                                                  \
                                                                       \
private:

}  // namespace fr
