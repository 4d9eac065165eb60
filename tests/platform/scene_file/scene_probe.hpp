#pragma once
// Component types for scene-file tests and the scene loader's fuzzer: one field of every
// common kind, a set-up check, and a log of wakes.

#include <string>
#include <vector>

#include "platform/engine.hpp"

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

// Adds the types above to TypeRegistry::global() (once).
void registerSceneProbes();

}  // namespace fr::test
