/*
 * Describes the probe types to the type registry as pairs of a field name and a member pointer.
 * TestSlot and TestStep are not added by themselves, as they are records held in the vectors of
 * TestPart and TestHooks.
 */
#include "scene_probe.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr::test {

void TestSlot::describe(TypeBuilder<TestSlot>& t) {
    t.field("level", &TestSlot::level).field("model", &TestSlot::model);
}

void TestLabel::describe(TypeBuilder<TestLabel>& t) {
    t.field("text", &TestLabel::text).field("color", &TestLabel::color);
}

void TestPart::describe(TypeBuilder<TestPart>& t) {
    t.field("count", &TestPart::count)
        .field("speed", &TestPart::speed)
        .field("text", &TestPart::text)
        .field("target", &TestPart::target)
        .field("partner", &TestPart::partner)
        .field("label", &TestPart::label)
        .field("items", &TestPart::items)
        .field("slots", &TestPart::slots);
    // Appends a text for a fault and leaves the part unchanged: a count of -1 gives "count must be
    // 0 or more, is -1", while 0 passes.
    t.check([](const TestPart& p, std::vector<std::string>& faults) {
        if (p.count < 0) faults.push_back("count must be 0 or more, is " + std::to_string(p.count));
    });
}

void TestStep::describe(TypeBuilder<TestStep>& t) {
    t.field("name", &TestStep::name).field("onStart", &TestStep::onStart);
}

void TestHooks::describe(TypeBuilder<TestHooks>& t) {
    t.field("single", &TestHooks::single).field("list", &TestHooks::list).field("steps", &TestHooks::steps);
}

FR_DEFINE_COMPONENT(TestLabel)
FR_DEFINE_COMPONENT(TestPart)
FR_DEFINE_COMPONENT(TestHooks)

void registerSceneProbes() {
    // A local static is initialised once, even with concurrent callers, so repeated calls skip the
    // adds.
    static const bool done = [] {
        TypeRegistry::global().add<TestLabel>();
        TypeRegistry::global().add<TestPart>();
        TypeRegistry::global().add<TestHooks>();
        return true;
    }();
    (void)done;
}

}  // namespace fr::test
