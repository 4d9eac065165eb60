/*
 * Records engine callbacks as text so that tests can compare their order as a list of lines. Both
 * components write through note() into one log shared by all engines, and pointer events add their
 * x position.
 */
#pragma once
// A probe component that appends "object:callback" to a shared log, for frame-order tests.

#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"
#include "platform/runtime/input.hpp"

namespace fr::test {

class Probe : public Component {
    FR_COMPONENT(Probe)
public:
    // Not owned. While it is null nothing is noted; a test that points it at a local vector must
    // reset it before the vector goes.
    static inline std::vector<std::string>* log = nullptr;
    static constexpr int kExecutionOrder = 0;
    ObjectRef target;  // a reference that copies must remap
    Handle<Probe> buddy;
    std::vector<ObjectRef> others;
    int value = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { note("quit"); }
    void onDestroy() override { note("destroy"); }
    void onPointerDown(const PointerEvent& e) override { pointer("down", e); }
    void onDrag(const PointerEvent& e) override { pointer("drag", e); }
    void onPointerUp(const PointerEvent& e) override { pointer("up", e); }
    void pointer(const char* what, const PointerEvent& e) {
        // The cast cuts the fraction, so a press at x = 12.9 is noted as "down 12".
        note((std::string(what) + " " + std::to_string(static_cast<int>(e.position.x))).c_str());
    }

    void note(const char* what) {
        if (log) log->push_back(object().name() + ":" + what);
    }
    static void describe(TypeBuilder<Probe>& t);
};

// Runs first in every phase.
class EarlyProbe : public Probe {
    FR_COMPONENT(EarlyProbe)
public:
    // Lower numbers run first: -100 comes before the 0 of Probe.
    static constexpr int kExecutionOrder = -100;
};

}  // namespace fr::test
