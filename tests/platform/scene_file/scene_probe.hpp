#pragma once
// Component types for scene-file tests and the scene loader's fuzzer: one field of every
// common kind, a set-up check, a log of wakes, and hooks in a list and in records.

#include <string>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr::test {

struct TestSlot {
    static constexpr std::string_view kTypeName = "TestSlot";
    std::int32_t level = 0;
    ObjectRef model;
    static void describe(TypeBuilder<TestSlot>& t);
};

class TestLabel : public Component {
    FR_COMPONENT(TestLabel)
public:
    std::string text;
    Color color;
    static void describe(TypeBuilder<TestLabel>& t);
};

class TestPart : public Component {
    FR_COMPONENT(TestPart)
public:
    static inline std::vector<std::string>* wakes = nullptr;  // "object path" per wake
    std::int32_t count = 0;
    float speed = 0;
    std::string text;
    ObjectRef target;
    Handle<TestPart> partner;
    Handle<TestLabel> label;
    std::vector<ObjectRef> items;
    std::vector<TestSlot> slots;

    void awake() override {
        if (wakes) wakes->push_back(object().path());
    }
    static void describe(TypeBuilder<TestPart>& t);
};

// A step of a guided sequence: a record that holds a hook.
struct TestStep {
    static constexpr std::string_view kTypeName = "TestStep";
    std::string name;
    EffectHook onStart;
    static void describe(TypeBuilder<TestStep>& t);
};

class TestHooks : public Component {
    FR_COMPONENT(TestHooks)
public:
    EffectHook single;
    std::vector<EffectHook> list;
    std::vector<TestStep> steps;
    static void describe(TypeBuilder<TestHooks>& t);
};

// Adds the types above to TypeRegistry::global() (once).
void registerSceneProbes();

}  // namespace fr::test
