/*
 * Exercises effect hooks: lists of actions read from JSON that run in order when fired. The
 * fixture builds an engine with a "Shop" object carrying a HookOwner, and registers each object
 * added through it in a TestReadContext so that "#name" references resolve. Tests read a hook,
 * fire it, then compare the state of the targets and the engine's trace, which is flattened to
 * text lines. Other cases cover hooks inside cloned templates, rejected JSON, the sound and haptic
 * services, and writing back to JSON.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/synth.hpp"
#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "test_read_context.hpp"

namespace fr::test {

// A game-like component with a hook, a list of hooks and an operation the set-up may call.
class HookOwner : public Component {
    FR_COMPONENT(HookOwner)
public:
    EffectHook gainMoneyFeel;
    std::vector<EffectHook> steps;
    std::vector<std::string> calls;
    // Records the call as text, so a test can check both that the operation ran and how its
    // arguments were converted: [2, 1.5] becomes "BuyButton 2 1.5".
    void BuyButton(std::int32_t index, float amount) {
        calls.push_back("BuyButton " + toText(index) + " " + toText(amount));
    }
    static void describe(TypeBuilder<HookOwner>& t) {
        t.field("gainMoneyFeel", &HookOwner::gainMoneyFeel).field("steps", &HookOwner::steps);
        // The operation name is what a "call" action refers to in its "op" member, and the two
        // parameter types decide which arguments the reader accepts.
        t.op("BuyButton", &HookOwner::BuyButton);
    }
};
FR_DEFINE_COMPONENT(HookOwner)

namespace {

struct EffectHookTest : ::testing::Test {
    Engine engine;
    TestReadContext context;
    SceneObject* shop;
    HookOwner* owner;

    EffectHookTest() {
        engine.log().setEcho(nullptr);
        shop = add("Shop");
        owner = shop->addComponent<HookOwner>();
    }
    SceneObject* add(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        // A second object with the same name replaces the first in the context, so later "#name"
        // references go to the newer one.
        context.objects[name] = o;
        return o;
    }
    bool read(EffectHook& hook, const char* json) {
        return JsonCodec<EffectHook>::read(hook, JsonValue::parse(json), context);
    }
    // Flattens each event to "kind object component", followed by the field, the index in brackets
    // and the text where present. A negative index means the field is no list element; index 1 of
    // steps gives "hook Loader(Clone) HookOwner steps[1]".
    std::vector<std::string> trace() {
        std::vector<std::string> out;
        for (const TraceEvent& e : engine.trace().events()) {
            std::string line = e.kind + " " + e.object + " " + e.component;
            if (!e.field.empty()) line += " " + e.field;
            if (e.index >= 0) line += format("[{0}]", e.index);
            if (!e.text.empty()) line += " " + e.text;
            out.push_back(line);
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(EffectHookTest, FiringRunsEveryActionInOrderAndTraces) {
    SceneObject* coin = add("Coin");
    // Starts inactive so that "show" has a visible effect; Badge is left as created for "hide".
    coin->setActive(false);
    SceneObject* badge = add("Badge");
    auto* price = add("Price")->addComponent<Label>();
    auto* pop = add("Pop")->addComponent<FeedbackPlayer>();
    auto* car = add("Car")->addComponent<Animator>();
    auto* buy = add("Buy")->addComponent<Button>();
    auto* body = add("Body")->addComponent<MeshRenderer>();
    // Drops whatever the set-up traced, so the exact comparison below sees the firing alone.
    engine.trace().clear();

    // The last action has a null target: it must read without a fault, and firing it must do
    // nothing.
    ASSERT_TRUE(read(owner->gainMoneyFeel, R"([
        {"show": "#Coin"}, {"hide": "#Badge"}, {"disable": "#Buy"},
        {"text": {"label": "#Price", "value": "MAX"}},
        {"color": {"target": "#Body", "property": "_SColor", "value": "#9AA0A6"}},
        {"play": "#Pop"}, {"trigger": {"animator": "#Car", "name": "Accell"}},
        {"bool": {"animator": "#Car", "name": "Open", "value": true}},
        {"int": {"animator": "#Car", "name": "Level", "value": 3}},
        {"float": {"animator": "#Car", "name": "Blend", "value": 0.5}},
        {"call": {"target": "#Shop", "op": "BuyButton", "args": [2, 1.5]}},
        {"log": "fazer merge"}, {"sound": "coin"},
        {"show": null}
    ])"))
        << ::testing::PrintToString(context.faults);
    owner->gainMoneyFeel.fire();

    EXPECT_TRUE(coin->activeSelf());
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_FALSE(buy->interactable);
    EXPECT_EQ(price->text(), "MAX");
    // Six hex digits give the three colour channels divided by 255, with alpha 1; 0x9A is 154, so
    // red is about 0.604.
    EXPECT_EQ(body->getColor("_SColor"), (Color{0x9A / 255.0f, 0xA0 / 255.0f, 0xA6 / 255.0f, 1}));
    EXPECT_TRUE(pop->isPlaying());
    EXPECT_EQ(car->record(), (Lines{"trigger Accell", "bool Open true", "int Level 3", "float Blend 0.5"}));
    EXPECT_EQ(owner->calls, (Lines{"BuyButton 2 1.5"}));
    EXPECT_TRUE(engine.log().contains("fazer merge"));
    // Showing, hiding, disabling, colouring, animator changes, calls and log texts add no lines
    // here. The sound line names the hook's owner and field, not a target, and ends with the
    // sound's name.
    EXPECT_EQ(trace(), (Lines{"hook Shop HookOwner gainMoneyFeel", "label Price Label MAX",
                              "feedback Pop FeedbackPlayer play", "sound Shop HookOwner gainMoneyFeel coin"}));

    // Absent targets are skipped; the firing is still traced.
    engine.destroy(coin);
    engine.destroy(&pop->object());
    engine.frame(0.02);
    engine.trace().clear();
    owner->gainMoneyFeel.fire();
    EXPECT_EQ(trace().front(), "hook Shop HookOwner gainMoneyFeel");
    // The call comes after the actions whose targets are gone, so a second entry proves that a
    // missing target does not end the firing early.
    EXPECT_EQ(owner->calls.size(), 2u);
}

// The template holds one hook that points outside it and one that points at its own child and
// itself. After cloning, the inner references must lead to the copy and the outer one must stay.
TEST_F(EffectHookTest, CopiesRemapReferencesInsideHooksAndBindTheirOwnFields) {
    SceneObject* outside = add("Outside");
    outside->setActive(false);
    SceneObject* tmpl = engine.createTemplate("Loader");
    context.objects["Loader"] = tmpl;
    auto* owned = tmpl->addComponent<HookOwner>();
    SceneObject* fx = engine.createObject("fx", tmpl);
    context.objects["fx"] = fx;
    fx->setActive(false);
    auto* fxPop = fx->addComponent<FeedbackPlayer>();
    // The name maps to the object, not the component; the context finds the FeedbackPlayer among
    // the object's components when "stop" asks for one.
    context.objects["fxPop"] = fx;
    owned->steps.resize(2);
    ASSERT_TRUE(read(owned->steps[0], R"([{"show": "#Outside"}])"));
    ASSERT_TRUE(read(
        owned->steps[1],
        R"([{"show": "#fx"}, {"stop": "#fxPop"}, {"call": {"target": "#Loader", "op": "BuyButton", "args": [1, 2]}}])"));
    (void)fxPop;

    SceneObject* copy = engine.instantiate(*tmpl);
    auto* copied = copy->getComponent<HookOwner>();
    engine.trace().clear();
    copied->steps[1].fire();
    EXPECT_TRUE(copy->find("fx")->activeSelf());
    EXPECT_FALSE(fx->activeSelf()) << "the template's own child is untouched";
    EXPECT_EQ(copied->calls, (Lines{"BuyButton 1 2"}));
    // The call reached the clone's HookOwner, so the reference to "#Loader" was remapped as well
    // as the one to the child.
    EXPECT_TRUE(owned->calls.empty());
    EXPECT_EQ(trace(),
              (Lines{"hook Loader(Clone) HookOwner steps[1]", "feedback Loader(Clone)/fx FeedbackPlayer stop"}));
    copied->steps[0].fire();
    EXPECT_TRUE(outside->activeSelf()) << "references outside the template stay";
}

TEST_F(EffectHookTest, ReadReportsEachFaultAndLeavesTheHookAsItWas) {
    add("Price")->addComponent<Label>();
    add("Car")->addComponent<Animator>();
    struct Row {
        const char* json;
        const char* fault;
    };
    // Each fault is a fragment looked for in the first reported message. Paths are joined with
    // dots, so a bad first argument is reported at "[0].call.args.[0]".
    const Row rows[] = {
        {R"({"show": "#Shop"})", "expected an effect hook"},
        {R"([{"explode": "#Shop"}])", "[0]: unknown action \"explode\""},
        {R"([{"show": "#Shop", "hide": "#Shop"}])", "with one key"},
        {R"([{"show": "#Nobody"}])", "[0].show: no object"},
        {R"([{"text": {"label": "#Price"}}])", "[0].text: missing \"value\""},
        {R"([{"text": {"label": "#Price", "value": "x", "size": 3}}])", "unknown member \"size\""},
        {R"([{"text": {"label": "#Car", "value": "x"}}])", "[0].text.label: expected a Label"},
        {R"([{"color": {"target": "#Price", "value": "blue"}}])", "[0].color.value: expected a colour"},
        {R"([{"bool": {"animator": "#Car", "name": "Open", "value": 1}}])", "[0].bool.value: expected true or false"},
        {R"([{"play": "#Price"}])", "expected a FeedbackPlayer or ParticleSystem"},
        {R"([{"call": {"target": "#Shop", "op": "Sell"}}])", "operation \"Sell\""},
        {R"([{"call": {"target": "#Shop", "op": "BuyButton", "args": [0]}}])",
         "[0].call.args: operation \"BuyButton\" takes 2 argument(s) (int, float), found 1"},
        {R"([{"call": {"target": "#Shop", "op": "BuyButton", "args": [0.5, 1]}}])",
         "[0].call.args.[0]: expected an integer"},
        {R"([{"log": "ok"}, {"sound": 7}])", "[1].sound: expected a text"},
        {R"([{"haptic": "strong"}])", "[0].haptic: expected \"light\", \"medium\" or \"heavy\", found \"strong\""},
        {R"([{"haptic": 2}])", "[0].haptic: expected a text"},
    };
    for (const Row& row : rows) {
        context.faults.clear();
        // Starts with one default action, so a failed read that emptied the hook or added to it
        // would change the size checked below.
        EffectHook hook({HookAction{}});
        EXPECT_FALSE(read(hook, row.json)) << row.json;
        // Must stop the test when it fails, because front() on an empty list is undefined.
        ASSERT_FALSE(context.faults.empty()) << row.json;
        EXPECT_NE(context.faults.front().find(row.fault), std::string::npos)
            << row.json << " gave " << context.faults.front();
        EXPECT_EQ(hook.actions().size(), 1u) << row.json;
    }
}

// A motor that remembers its pulses.
class RecordingHaptics : public Haptics {
public:
    std::vector<int> pulses;
    bool available() const override { return true; }

protected:
    // Keeps the length in milliseconds instead of moving anything; a switched-off service must not
    // get this far.
    void vibrate(int millis) override { pulses.push_back(millis); }
};

TEST_F(EffectHookTest, SoundAndHapticActionsAreTracedAndReachTheEnginesServices) {
    ASSERT_TRUE(read(owner->gainMoneyFeel, R"([{"sound": "coin"}, {"haptic": "medium"}, {"sound": "gem"}])"));
    engine.trace().clear();
    owner->gainMoneyFeel.fire();  // no services: traced only
    // The same four lines are expected with and without services, since tracing does not depend on
    // a sound or pulse being produced.
    const Lines traced = {"hook Shop HookOwner gainMoneyFeel", "sound Shop HookOwner gainMoneyFeel coin",
                          "haptic Shop HookOwner gainMoneyFeel medium", "sound Shop HookOwner gainMoneyFeel gem"};
    EXPECT_EQ(trace(), traced);

    auto audio = std::make_unique<AudioService>(std::make_unique<NullAudioBackend>(kAudioVoices), &engine.log());
    // Only "coin" is registered, so "gem" exercises the unknown-sound path.
    audio->addSound("coin", SampleBuffer{48000, std::vector<float>(960, 0.1f)});
    // Taken before the move, which leaves the unique_ptr empty; the engine owns the service from
    // then on. The haptics pointer below follows the same order.
    AudioService* service = audio.get();
    engine.setAudio(std::move(audio));
    auto motor = std::make_unique<RecordingHaptics>();
    RecordingHaptics* haptics = motor.get();
    engine.setHaptics(std::move(motor));
    engine.trace().clear();
    owner->gainMoneyFeel.fire();
    EXPECT_EQ(trace(), traced);
    // The first firing came before the service was set, so it is not counted: one start for
    // "coin", one unknown for "gem".
    EXPECT_EQ(service->stats().started, 1);
    EXPECT_EQ(service->stats().unknown, 1);
    EXPECT_TRUE(engine.log().contains("audio: no sound \"gem\""));
    // "medium" comes out as a single pulse of 25 ms.
    EXPECT_EQ(haptics->pulses, (std::vector<int>{25}));

    // Vibration switched off: still traced, no pulse.
    haptics->setEnabled(false);
    owner->gainMoneyFeel.fire();
    EXPECT_EQ(haptics->pulses.size(), 1u);
    // The trace was not cleared between the last two firings, so it holds 4 + 4 = 8 lines.
    EXPECT_EQ(trace().size(), 2 * traced.size());
}

TEST_F(EffectHookTest, WriteReadsBackTheSameActions) {
    add("Car")->addComponent<Animator>();
    EffectHook hook;
    ASSERT_TRUE(read(hook, R"([{"float": {"animator": "#Car", "name": "Speed", "value": 1.5}}, {"log": "x"},
                                 {"call": {"target": "#Shop", "op": "BuyButton", "args": [1, 0.25]}},
                                 {"haptic": "heavy"}])"));
    JsonValue written = JsonCodec<EffectHook>::write(hook);
    // Asserted first because the checks below index up to element 3.
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[3]["haptic"], "heavy");
    EXPECT_EQ(written[0]["float"]["name"], "Speed");
    // 1.5 and 0.25 are exact in binary floating point, so they can be compared for equality after
    // passing through a float.
    EXPECT_EQ(written[0]["float"]["value"], 1.5);
    EXPECT_EQ(written[1]["log"], "x");
    EXPECT_EQ(written[2]["call"]["args"], JsonValue::parse("[1, 0.25]"));
}

}  // namespace
}  // namespace fr::test
