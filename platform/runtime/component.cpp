/*
 * Passes a component's requests on to the engine that owns its object: enabling and disabling go
 * to Engine::activate and deactivate, delayed calls and sequences to the scheduler. Timers and
 * sequences reach the engine through object_, so they need a component that the engine has already
 * attached or copied.
 */
#include "platform/runtime/component.hpp"

#include "platform/runtime/engine.hpp"
#include "platform/runtime/scene_object.hpp"

namespace fr {

namespace detail {
RawHandle handleOf(const SceneObject* object) {
    return object->handle();
}
RawHandle handleOf(const Component* component) {
    return component->handle();
}
}  // namespace detail

Component::~Component() {
    if (handle_) HandleTable::remove(handle_);
}

Engine& Component::engine() const {
    return object_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; Engine::objectActivated reads it through
    // activate once the object becomes active.
    if (!object_ || !object_->activeInHierarchy()) return;
    if (enabled)
        object_->engine().activate(*this);
    else
        object_->engine().deactivate(*this);
}

void Component::invoke(double delay, std::function<void()> call) {
    engine().scheduler().addTimer(*this, delay, 0, false, std::move(call));
}

void Component::invokeRepeating(double delay, double period, std::function<void()> call) {
    engine().scheduler().addTimer(*this, delay, period, true, std::move(call));
}

void Component::cancelInvokes() {
    engine().scheduler().cancelTimers(handle_);
}

bool Component::startSequence(Sequence sequence) {
    if (!object_ || !object_->activeInHierarchy() || destroyPending_) {
        if (object_)
            engine().log().write("sequence: not started on inactive object " + object_->path() + " (" +
                                 std::string(type().name) + ")");
        return false;
    }
    // The epoch travels with the sequence. A deactivation raises the component's number, which
    // tells older sequences from those begun later.
    engine().scheduler().start(*this, sequenceEpoch_, std::move(sequence));
    return true;
}

void Component::stopAllSequences() {
    engine().scheduler().stopSequences(handle_);
}

}  // namespace fr
