/*
 * Checks keyframe animation from a single curve up to whole figures driven by a state machine. The
 * larger tests build a scene as JSON text, load it into an Engine, set parameters on the Animator,
 * step frames of a fixed length and then read transforms, materials and visibility back from the
 * scene objects. Expected numbers follow from the frame length, the playback speeds and the blend
 * times, so changing a step length changes the results. Tables of cases give each row its own
 * Engine, so no state passes from one row to the next. The last tests cover the loader's fault
 * texts and an Animator used without a controller.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/animation/animation_system.hpp"
#include "platform/animation/animator.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/components.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/scene_file/scene_loader.hpp"

namespace fr {
namespace {

using Lines = std::vector<std::string>;

// A figure "P" with an Animator, a child "Arm" at (1, 0, 0) with a renderer of two
// materials, and a hidden child "Box"; the Animator gets `controller`.
std::string figure(const std::string& controller, const std::string& more = "") {
    // Both arguments are pasted in as raw JSON. `more` lands right behind the controller inside
    // "fields", so it has to start with a comma, as in `, "state": "Run"`.
    return R"({"objects": [{"name": "P", "components": [{"type": "Animator", "fields": {"controller": )" + controller +
           more + R"(}}],
        "children": [{"name": "Arm", "position": [1, 0, 0], "components": [{"type": "MeshFilter"},
                         {"type": "MeshRenderer", "fields": {"materials": [{"colors": {"_BaseColor": "#FFFFFF"}}, {}]}}]},
                     {"name": "Box", "active": false}]}]})";
}

// Parameters T (trigger), On (flag), N (int), X (float) and two states without clips.
std::string twoStates(const std::string& transitions, const std::string& clips = "[]",
                      const std::string& states = R"([{"name": "A"}, {"name": "B"}])") {
    // The arguments are whole JSON arrays, not single entries. The defaults give states without
    // clips, so a test of transitions alone moves nothing; tests that look at a pose pass their
    // own clips and states.
    return R"({"parameters": [{"name": "T", "type": "Trigger"}, {"name": "On", "type": "Bool"},
                              {"name": "N", "type": "Int"}, {"name": "X", "type": "Float", "default": 0.5}],
               "clips": )" +
           clips + R"(, "layers": [{"states": )" + states + R"(, "transitions": )" + transitions + "}]}";
}

// googletest builds a new fixture for each test, so `engine` starts empty every time.
struct AnimatorFixture : ::testing::Test {
    Engine engine;
    AnimatorFixture() {
        // Scene text names components by type ("Animator", "MeshRenderer"), so the types are
        // registered before a load. The registry is global, which lets the tests that make their
        // own Engine rely on this call as well.
        registerPlatformComponents(TypeRegistry::global());
        engine.log().setEcho(nullptr);
    }
    // The loader's return value is dropped here because the fault list carries the outcome: empty
    // means loaded. "s.json" is just a label that the loader puts at the front of its faults.
    Lines load(const std::string& scene) {
        Lines faults;
        loadSceneText(engine, AssetFiles("."), "s.json", scene, faults);
        return faults;
    }
    // For scenes that are expected to load and that have an Animator on a root object "P". The
    // message after `<<` is evaluated only when the check fails, so faults.front() is not reached
    // on an empty list.
    Animator& loaded(const std::string& scene) {
        const Lines faults = load(scene);
        EXPECT_TRUE(faults.empty()) << faults.front();
        return *engine.findObject("P")->getComponent<Animator>();
    }
    SceneObject& arm() { return *engine.findObject("P/Arm"); }
    // Time passes in these tests through engine.frame alone. With the default of 0.1 s, an exit
    // time of 0.25 s is passed on the third frame (0.1, 0.2, 0.3).
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

TEST(AnimationCurveTest, SamplesByInterpolationAndClipTime) {
    AnimationCurve curve;
    // Two keys share time 2, which makes a jump: just before it the curve runs towards 0, while at
    // 2 and after it the later key's 4 holds.
    curve.keys = {{0, Vec4(0)}, {1, Vec4(10)}, {2, Vec4(0)}, {2, Vec4(4)}};
    struct Row {
        Interpolation interpolation;
        float time, expected;
    };
    // Times outside the keys take the nearest end: -1 gives 0 and 9 gives 4. Step holds the last
    // key reached, so 1.5 gives 10. Smooth at 1.9 runs from 10 to 0 with flat ends: with t = 0.9
    // it is 10 * (1 - (3 * 0.81 - 2 * 0.729)) = 0.28, so the slope on the near side of the jump
    // has to be zero as well.
    const Row rows[] = {
        {Interpolation::Linear, -1, 0},       {Interpolation::Linear, 0.25f, 2.5f}, {Interpolation::Linear, 1.5f, 5},
        {Interpolation::Step, 0.99f, 0},      {Interpolation::Step, 1.5f, 10},      {Interpolation::Linear, 2, 4},
        {Interpolation::Linear, 9, 4},        {Interpolation::Smooth, 1, 10},       {Interpolation::Smooth, 0.5f, 5},
        {Interpolation::Smooth, 1.9f, 0.28f},
    };
    for (const Row& row : rows) {
        curve.interpolation = row.interpolation;
        EXPECT_NEAR(curve.sample(row.time).x, row.expected, 1e-4f)
            << static_cast<int>(row.interpolation) << " at " << row.time;
    }
    // Smooth: flat at the first key, through the neighbours at the middle one.
    curve.interpolation = Interpolation::Smooth;
    // A straight line would already be at 0.5 here; the flat start gives about 0.07.
    EXPECT_LT(curve.sample(0.05f).x, 0.1f);
    // The keys on both sides of the one at 1 have the value 0, so the slope there is (0 - 0) / 2 =
    // 0 and samples 0.01 before and after agree.
    EXPECT_NEAR(curve.sample(1.01f).x - curve.sample(0.99f).x, 0, 1e-3f);

    AnimationClip clip;
    clip.length = 2;
    // Without looping the time stops at the length, and a clip counts as finished at exactly its
    // length, not just beyond it.
    EXPECT_EQ(clip.localTime(5), 2);
    EXPECT_TRUE(clip.finishedAt(2));
    clip.loop = true;
    // Looping wraps by the length: 5 becomes 5 - 2 * 2 = 1. A negative time wraps upwards, -0.5 to
    // 1.5, where a plain fmod would leave -0.5; this matters for states that play at a negative
    // speed. A looping clip does not finish, however late the time.
    EXPECT_EQ(clip.localTime(5), 1);
    EXPECT_EQ(clip.localTime(-0.5f), 1.5f);
    EXPECT_FALSE(clip.finishedAt(9));
}

// Uses the fixture for its type registration; the engines are made per row.
TEST_F(AnimatorFixture, TransitionsTakeTheirConditionsAndExitTimes) {
    using Set = std::function<void(Animator&)>;
    // One case: the transitions to load, what to set before the first step, how many frames of 0.1
    // s to run, and the state to end in.
    struct Row {
        const char* what;
        std::string transitions;
        Set set;
        int frames;
        const char* state;
        // Whether T is still set at the end. A trigger is used up by a transition that is taken,
        // so cases that set T and go nowhere, or go by another transition, expect true.
        bool triggerLeft = false;
    };
    const std::string onT = R"([{"from": "A", "to": "B", "when": [{"parameter": "T"}]}])";
    // Takes one condition or several joined by commas, since the text goes straight into the
    // "when" array.
    auto when = [](const std::string& condition) {
        return R"([{"from": "A", "to": "B", "when": [)" + condition + "]}]";
    };
    const Set none = [](Animator&) {};
    // Rows that set nothing lean on the starting values: On is false, N is 0 and X is 0.5.
    // "greater" and "less" are strict, so X at 0.5 fails "greater 0.5". Exit time and conditions
    // must hold together: after two frames the state is at 0.2 s, short of 0.25, so T alone does
    // not lead out of A. In the last row both transitions could be taken; the one from "*" wins
    // although it is listed second, and T stays set because that transition does not test it.
    const Row rows[] = {
        {"no trigger", onT, none, 1, "A"},
        {"trigger", onT, [](Animator& a) { a.setTrigger("T"); }, 1, "B"},
        {"flag true", when(R"({"parameter": "On", "is": true})"), [](Animator& a) { a.setBool("On", true); }, 1, "B"},
        {"flag not true", when(R"({"parameter": "On", "is": true})"), none, 1, "A"},
        {"flag false", when(R"({"parameter": "On", "is": false})"), none, 1, "B"},
        {"int equals", when(R"({"parameter": "N", "equals": 3})"), [](Animator& a) { a.setInteger("N", 3); }, 1, "B"},
        {"int not equal", when(R"({"parameter": "N", "equals": 3})"), [](Animator& a) { a.setInteger("N", 2); }, 1,
         "A"},
        {"int notEquals", when(R"({"parameter": "N", "notEquals": 3})"), none, 1, "B"},
        {"int greater, equal", when(R"({"parameter": "N", "greater": 3})"), [](Animator& a) { a.setInteger("N", 3); },
         1, "A"},
        {"int greater", when(R"({"parameter": "N", "greater": 3})"), [](Animator& a) { a.setInteger("N", 4); }, 1, "B"},
        {"int less", when(R"({"parameter": "N", "less": 3})"), none, 1, "B"},
        {"float default", when(R"({"parameter": "X", "greater": 0.5})"), none, 1, "A"},
        {"float greater", when(R"({"parameter": "X", "greater": 0.5})"), [](Animator& a) { a.setFloat("X", 0.51f); }, 1,
         "B"},
        {"float less", when(R"({"parameter": "X", "less": 0.5})"), [](Animator& a) { a.setFloat("X", 0.25f); }, 1, "B"},
        {"all conditions, one missing", when(R"({"parameter": "T"}, {"parameter": "On", "is": true})"),
         [](Animator& a) { a.setTrigger("T"); }, 1, "A", true},
        {"all conditions", when(R"({"parameter": "T"}, {"parameter": "On", "is": true})"),
         [](Animator& a) {
             // The counterpart of the row above, which sets T alone. With both conditions met the
             // transition is taken and T is used up, hence no triggerLeft.
             a.setTrigger("T");
             a.setBool("On", true);
         },
         1, "B"},
        {"exit time not reached", R"([{"from": "A", "to": "B", "exitTime": 0.25}])", none, 2, "A"},
        {"exit time", R"([{"from": "A", "to": "B", "exitTime": 0.25}])", none, 3, "B"},
        {"exit time and a condition", R"([{"from": "A", "to": "B", "exitTime": 0.25, "when": [{"parameter": "T"}]}])",
         [](Animator& a) { a.setTrigger("T"); }, 2, "A", true},
        {"from any state", R"([{"from": "*", "to": "B", "when": [{"parameter": "T"}]}])",
         [](Animator& a) { a.setTrigger("T"); }, 1, "B"},
        {"any state, not into itself", R"([{"from": "*", "to": "A", "when": [{"parameter": "T"}]}])",
         [](Animator& a) { a.setTrigger("T"); }, 1, "A", true},
        {"from another state only", R"([{"from": "B", "to": "A", "when": [{"parameter": "T"}]}])",
         [](Animator& a) { a.setTrigger("T"); }, 1, "A", true},
        {"any-state transitions first", R"([{"from": "A", "to": "B", "when": [{"parameter": "T"}]},
                                     {"from": "*", "to": "C", "when": [{"parameter": "On", "is": false}]}])",
         [](Animator& a) { a.setTrigger("T"); }, 1, "C", true},
    };
    for (const Row& row : rows) {
        // A new engine keeps the state and triggers of one row out of the next.
        Engine fresh;
        fresh.log().setEcho(nullptr);
        Lines faults;
        // The third state is there for the last row, which needs a target that tells the two
        // transitions apart.
        const std::string states = R"([{"name": "A"}, {"name": "B"}, {"name": "C"}])";
        ASSERT_TRUE(
            loadSceneText(fresh, AssetFiles("."), "s.json", figure(twoStates(row.transitions, "[]", states)), faults))
            << row.what << ": " << faults.front();
        Animator& a = *fresh.findObject("P")->getComponent<Animator>();
        row.set(a);
        for (int i = 0; i < row.frames; ++i) fresh.frame(0.1);
        EXPECT_EQ(a.currentState(), row.state) << row.what;
        // `state` is also a field that a scene can set, so it has to follow the running state and
        // not keep its loaded value.
        EXPECT_EQ(a.state, row.state) << row.what;
        EXPECT_EQ(a.isTriggerSet("T"), row.triggerLeft) << row.what;
    }
}

TEST_F(AnimatorFixture, TriggersWaitForATransitionThatTakesThem) {
    // A → B on T with a blend of 0.3 s, B → A on T: a trigger set while B blends in stays set
    // and takes B back to A once the blend is over; both layers see a trigger set before a
    // step, and it is consumed once.
    const std::string layer =
        R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [
              {"from": "A", "to": "B", "when": [{"parameter": "T"}], "blend": 0.3},
              {"from": "B", "to": "A", "when": [{"parameter": "T"}]}]})";
    // Both layers get the same text, so one trigger has to serve two transitions in one step.
    Animator& a = loaded(
        figure(R"({"parameters": [{"name": "T", "type": "Trigger"}], "layers": [)" + layer + ", " + layer + "]}"));
    a.setTrigger("T");
    frames(1);
    // The current state is the target as soon as the blend starts, not when it ends. Both layers
    // reach B, so the first layer's transition must not take T away before the second has tested
    // it.
    EXPECT_EQ(a.currentState(0), "B");
    EXPECT_EQ(a.currentState(1), "B");
    EXPECT_TRUE(a.isInTransition(0));
    EXPECT_FALSE(a.isTriggerSet("T"));
    a.setTrigger("T");
    // The blend is now at 0.2 of 0.3 s. No transition out of B is taken while it runs, and T is
    // kept for later instead of being dropped.
    frames(2);
    EXPECT_EQ(a.currentState(), "B");
    EXPECT_TRUE(a.isTriggerSet("T"));
    frames(1);  // 0.3 s: the blend ends
    EXPECT_FALSE(a.isInTransition(0));
    // The frame that ends the blend does not take the next transition; this one does. B to A has
    // no blend, so both layers are in A at once.
    frames(1);
    EXPECT_EQ(a.currentState(0), "A");
    EXPECT_EQ(a.currentState(1), "A");
    EXPECT_FALSE(a.isTriggerSet("T"));
    // resetTrigger takes it back before a step sees it; consumeTrigger reports it.
    a.setTrigger("T");
    // Order matters here: the reset comes before the frame, so no step tests T and the state stays
    // A.
    a.resetTrigger("T");
    frames(1);
    EXPECT_EQ(a.currentState(), "A");
    a.setTrigger("T");
    // Returns whether the trigger was set and clears it in the same call, so a second call gives
    // false.
    EXPECT_TRUE(a.consumeTrigger("T"));
    EXPECT_FALSE(a.consumeTrigger("T"));
}

// Layer 0 holds the arm at (1, 1, 0) turned 90 degrees about y; layer 1 moves it to (1, 5, 0).
std::string twoLayers(const char* blending, float weight) {
    // Each curve has a single key, so its value is the same at any time and the pose depends on
    // the blending and the weight alone. Layer 1 has no Rotation curve, and layer 0 does not
    // animate the Box, which shows what happens to a property that one layer leaves out.
    return R"({"clips": [
          {"name": "Walk", "curves": [{"path": "Arm", "property": "Position", "keys": [[0, [1, 1, 0]]]},
                                      {"path": "Arm", "property": "Rotation", "keys": [[0, [0, 90, 0]]]}]},
          {"name": "Carry", "curves": [{"path": "Arm", "property": "Position", "keys": [[0, [1, 5, 0]]]},
                                       {"path": "Box", "property": "Active", "keys": [[0, true]]}]}],
        "layers": [{"states": [{"name": "Walk", "clip": "Walk"}]},
                   {"blending": ")" +
           std::string(blending) + R"(", "weight": )" + std::to_string(weight) +
           R"(, "states": [{"name": "Carry", "clip": "Carry"}]}]})";
}

TEST_F(AnimatorFixture, LayersOverrideOrAddOnlyWhatTheirClipsAnimate) {
    struct Row {
        const char* blending;
        float weight;
        float armY;
        bool boxShown;
    };
    // Layer 0 puts the arm at y = 1. Override mixes towards 5: weight 0.25 gives 1 + 0.25 * (5 -
    // 1) = 2. Additive adds the clip's difference from the loaded pose, where y is 0: weight 0.5
    // gives 1 + 0.5 * (5 - 0) = 3.5. Shown or hidden cannot be mixed, so the layer's value counts
    // from weight 0.5 on: 0.25 leaves the Box hidden and 0.5 shows it.
    const Row rows[] = {{"Override", 0, 1, false}, {"Override", 0.25f, 2, false},  {"Override", 0.5f, 3, true},
                        {"Override", 1, 5, true},  {"Additive", 0.5f, 3.5f, true}, {"Additive", 1, 6, true},
                        {"Additive", 0, 1, false}};
    for (const Row& row : rows) {
        Engine fresh;
        fresh.log().setEcho(nullptr);
        Lines faults;
        ASSERT_TRUE(
            loadSceneText(fresh, AssetFiles("."), "s.json", figure(twoLayers(row.blending, row.weight)), faults))
            << faults.front();
        fresh.frame(0.1);
        const SceneObject& armNow = *fresh.findObject("P/Arm");
        EXPECT_NEAR(armNow.localPosition().y, row.armY, 1e-5f) << row.blending << " " << row.weight;
        // Holds for Additive too because the loaded x and the clip's x are both 1, a difference of
        // 0. Adding the clip's plain value would give 2 at weight 1.
        EXPECT_NEAR(armNow.localPosition().x, 1, 1e-5f);
        // The rotation is layer 0's alone.
        EXPECT_NEAR(armNow.localEulerAngles().y, 90, 1e-3f);
        // The `true` lets the search find hidden objects; the Box is hidden in some of these rows.
        EXPECT_EQ(fresh.findObject("P/Box", true)->activeSelf(), row.boxShown) << row.blending << " " << row.weight;
    }
    // A weight set by code: the pose follows in the same step.
    Animator& a = loaded(figure(twoLayers("Override", 0)));
    frames(1);
    a.setLayerWeight(1, 1);
    frames(1);
    EXPECT_NEAR(arm().localPosition().y, 5, 1e-5f);
    // Back at weight 0 the arm returns to 1, so a frame's pose is worked out afresh from the
    // layers and does not build on the one before.
    a.setLayerWeight(1, 0);
    frames(1);
    EXPECT_NEAR(arm().localPosition().y, 1, 1e-5f);
}

TEST_F(AnimatorFixture, CrossFadeBlendsTheOldStateIntoTheNewByTheBlendTime) {
    const std::string clips = R"([
        {"name": "Left", "curves": [{"path": "Arm", "property": "Position", "keys": [[0, [0, 0, 0]]]}]},
        {"name": "Right", "curves": [{"path": "Arm", "property": "Position", "keys": [[0, [10, 0, 0]]]}]}])";
    // Left holds x at 0 and Right holds it at 10, so x is ten times the share of the new state in
    // the blend.
    Animator& a =
        loaded(figure(twoStates(R"([{"from": "A", "to": "B", "when": [{"parameter": "T"}], "blend": 1}])", clips,
                                R"([{"name": "A", "clip": "Left"}, {"name": "B", "clip": "Right"}])")));
    // The arm was loaded at x = 1, so a 0 here shows that Left is playing.
    frames(1, 0.25);
    EXPECT_NEAR(arm().localPosition().x, 0, 1e-5f);
    a.setTrigger("T");
    // The frame that takes the transition adds no time to the blend, so x is still 0; the next two
    // frames bring 0.25 and 0.5 of the one second.
    frames(1, 0.25);  // the blend starts
    EXPECT_NEAR(arm().localPosition().x, 0, 1e-5f);
    frames(1, 0.25);
    EXPECT_NEAR(arm().localPosition().x, 2.5f, 1e-5f);
    frames(1, 0.25);
    EXPECT_NEAR(arm().localPosition().x, 5, 1e-5f);
    // Playback speed scales the blend too.
    a.setSpeed(2);
    // At speed 2 a frame of 0.25 s counts as 0.5 s, so the blend goes from 0.5 to 1 and ends in
    // this frame.
    frames(1, 0.25);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_NEAR(arm().localPosition().x, 10, 1e-5f);
}

TEST_F(AnimatorFixture, ClipsPlayByTheirSpeedsAndWriteEveryKindOfProperty) {
    const std::string clips = R"([{"name": "Spin", "length": 1, "loop": true, "curves": [
        {"path": "Arm", "property": "Rotation", "keys": [[0, [0, 0, 0]], [1, [360, 0, 0]]]},
        {"path": "Arm", "property": "Scale", "interpolation": "Smooth", "keys": [[0, [1, 1, 1]], [0.5, [2, 2, 2]], [1, [1, 1, 1]]]},
        {"path": "Arm", "property": "Color", "material": 1, "interpolation": "Step", "keys": [[0, "#FF0000"], [0.5, "#0000FF"]]},
        {"path": "Arm", "property": "Offset", "keys": [[0, [0, 0]], [1, [0.5, 1]]]},
        {"path": "Box", "property": "Active", "keys": [[0, false], [0.5, true]]}]}])";
    // Clip time advances by frame time * Animator speed * state speed. The state's 0.5 makes a
    // frame of 0.25 s worth 0.125 s of the clip. The steps are binary fractions, so their sums are
    // exact and land right on the keys.
    Animator& a = loaded(figure(twoStates("[]", clips, R"([{"name": "A", "clip": "Spin", "speed": 0.5}])")));
    const MeshRenderer& r = *arm().getComponent<MeshRenderer>();
    frames(1, 0.25);  // the clip at 0.125
    // An eighth of the full turn: 360 * 0.125 = 45. The angles are interpolated, not the
    // orientations, since 0 and 360 degrees are the same orientation and would give no motion.
    EXPECT_NEAR(arm().localEulerAngles().x, 45, 1e-3f);
    EXPECT_EQ(r.getColor("_BaseColor", 1), (Color{1, 0, 0, 1}));
    // The colour curve names material 1, so material 0 keeps the white it was loaded with.
    EXPECT_EQ(r.getColor("_BaseColor", 0), (Color{1, 1, 1, 1}));
    // The Offset curve names neither a material nor a property and so goes to material 0 and
    // "_BaseMap", just as the colour curve without a name goes to "_BaseColor".
    EXPECT_NEAR(r.materials[0].getTextureOffset("_BaseMap").y, 0.125f, 1e-6f);
    EXPECT_FALSE(engine.findObject("P/Box", true)->activeSelf());
    // Three more frames of 0.125 reach 0.5, exactly on the middle keys: the scale is at its peak,
    // and the stepped colour and the visibility already take the new key's value.
    frames(3, 0.25);  // 0.5
    EXPECT_NEAR(arm().localScale().x, 2, 1e-5f);
    EXPECT_EQ(r.getColor("_BaseColor", 1), (Color{0, 0, 1, 1}));
    EXPECT_TRUE(engine.findObject("P/Box")->activeSelf());
    // Animator speed 2 times state speed 0.5 gives 1, so from here on clip time runs like frame
    // time: 0.5 + 0.25 = 0.75.
    a.setSpeed(2);
    frames(1, 0.25);  // 0.75: three quarters of a turn, the long way round
    // Compares orientations because Euler angles can read back as another set for the same turn. A
    // quaternion and its negative are the same rotation, so the absolute value of the dot product
    // is what has to be 1.
    EXPECT_NEAR(std::fabs(glm::dot(arm().localRotation(), eulerToQuat(Vec3(270, 0, 0)))), 1, 1e-5f);
    frames(1, 0.125);  // 0.875 … and round again
    // Clip time reaches 1, which wraps to 0 in a looping clip, so the arm is back at no rotation.
    // The state stays A, as there is no transition to leave by.
    frames(1, 0.125);
    EXPECT_NEAR(arm().localEulerAngles().x, 0, 1e-3f);
    EXPECT_EQ(a.state, "A");
}

// Sets the trigger in update and notes the arm's position in lateUpdate of the same frame, so what
// it has seen tells where between the two the animation step ran.
class PoseProbe : public Behaviour {
    FR_COMPONENT(PoseProbe)
public:
    Handle<Animator> animator;
    ObjectRef arm;
    std::vector<float> seen;
    void update() override {
        // Sets T in every frame; once the Animator is in B there is no transition that tests it.
        if (Animator* a = animator.get()) a->setTrigger("T");
    }
    // Reads the pose as other components see it at this point of the frame, one entry per frame.
    void lateUpdate() override { seen.push_back(arm->localPosition().x); }
};
FR_DEFINE_COMPONENT(PoseProbe)

TEST_F(AnimatorFixture, TheFramesAnimationStepComesAfterTheFrameCallbacksAndBeforeTheAfterFrameOnes) {
    const std::string clips = R"([
        {"name": "Right", "curves": [{"path": "Arm", "property": "Position", "keys": [[0, [10, 0, 0]]]}]}])";
    // State A has no clip, so the arm stays at its loaded x = 1 until the Animator is in B, which
    // holds it at 10.
    Animator& a = loaded(figure(twoStates(R"([{"from": "A", "to": "B", "when": [{"parameter": "T"}]}])", clips,
                                          R"([{"name": "A"}, {"name": "B", "clip": "Right"}])")));
    auto* probe = engine.createObject("Probe")->addComponent<PoseProbe>();
    probe->animator = &a;
    probe->arm = &arm();
    frames(2);
    // The first entry is the telling one. If the step ran before update, it would miss the trigger
    // of that frame; if it ran after lateUpdate, the probe would read the old pose. Either way the
    // list would start with 1.
    EXPECT_EQ(probe->seen, (std::vector<float>{10, 10}));
    EXPECT_EQ(engine.animation().liveCount(), 1u);
    // Hidden, the Animator leaves the step; shown again, its layers start over.
    engine.findObject("P")->setActive(false);
    // No frame runs in between: hiding the object takes the Animator out of the step at once.
    EXPECT_EQ(engine.animation().liveCount(), 0u);
    // Needs the search that includes hidden objects. The Animator was in B when it was hidden, so
    // A shows that the layers were started again and not resumed.
    engine.findObject("P", true)->setActive(true);
    EXPECT_EQ(a.currentState(), "A");
}

TEST_F(AnimatorFixture, CopiesShareTheControllerAndAnimateTheirOwnObjects) {
    // P1 takes speed 2 from the template, while P2 overrides the speed with 1 and leaves the other
    // fields as they are. The clip raises the arm from y = 0 to 1 in one second.
    const std::string scene =
        R"({"templates": [{"id": "t", "name": "T", "components": [{"type": "Animator", "fields": {"speed": 2, "values": {"N": 7},
              "controller": {"parameters": [{"name": "N", "type": "Int"}], "clips": [{"name": "Up", "curves": [
                  {"path": "Arm", "property": "Position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]}],
                  "layers": [{"states": [{"name": "Up", "clip": "Up"}]}]}}}],
            "children": [{"name": "Arm"}]}],
          "objects": [{"instance": "#t", "name": "P1"}, {"instance": "#t", "name": "P2", "override": {"": {"Animator": {"speed": 1}}}}]})";
    // Compared with an empty list so that a failure prints the faults. The objects are P1 and P2,
    // so the helper that looks for "P" does not fit.
    ASSERT_EQ(load(scene), Lines{});
    frames(2, 0.25);
    // After 0.5 s P1 is at clip time 0.5 * 2 = 1 and P2 at 0.5 * 1 = 0.5. The same path "Arm"
    // reaches a different child in each copy, because paths start at the Animator's own object.
    EXPECT_NEAR(engine.findObject("P1/Arm")->localPosition().y, 1, 1e-5f);
    EXPECT_NEAR(engine.findObject("P2/Arm")->localPosition().y, 0.5f, 1e-5f);
    // The template's own arm has not moved: playing a copy must not write to the object it was
    // copied from.
    EXPECT_EQ(engine.findObject("T", true)->find("Arm")->localPosition().y, 0);
    const Animator& p1 = *engine.findObject("P1")->getComponent<Animator>();
    const Animator& p2 = *engine.findObject("P2")->getComponent<Animator>();
    // Both copies refer to one controller, so anything that changes while playing has to be kept
    // in the Animator and not in the controller.
    EXPECT_EQ(p1.controller.controller, p2.controller.controller);
    // An override of one field leaves the template's others in force.
    EXPECT_EQ(p2.getInteger("N"), 7);
}

TEST_F(AnimatorFixture, WrittenControllerReadsBackTheSame) {
    // Picks members that are easy to lose in writing: a transition from any state with "toSelf", a
    // blend, a negative speed, a named property on material 1, and colours in both notations.
    const std::string controller = twoStates(
        R"([{"from": "*", "to": "B", "when": [{"parameter": "N", "notEquals": 2}, {"parameter": "On", "is": true}], "blend": 0.2, "toSelf": true},
            {"from": "B", "to": "A", "exitTime": 0.9}])",
        R"([{"name": "C", "length": 2, "loop": true, "curves": [{"path": "Arm", "property": "Color", "name": "_SColor", "material": 1,
              "interpolation": "Smooth", "keys": [[0, "#112233"], [1, [1, 0, 0, 0.5]]]}]}])",
        R"([{"name": "A", "clip": "C", "speed": -1}, {"name": "B"}])");
    Animator& a = loaded(figure(controller));
    const JsonValue written = JsonCodec<AnimatorControllerRef>::write(a.controller);
    // The written text goes through the full loader again, so it must also pass the checks against
    // the figure's objects and materials.
    Animator& again = loaded(figure(written.dump()));
    // Compares what the two controllers write instead of the controllers themselves; a member that
    // got lost or changed on reading back would show up here.
    EXPECT_EQ(JsonCodec<AnimatorControllerRef>::write(again.controller), written);
    // Indexes the first key's value, then its blue channel. A colour given as "#112233" is written
    // as numbers, with blue 0x33 = 51 and 51 / 255 = 0.2.
    EXPECT_EQ(written["clips"][0]["curves"][0]["keys"][0][1][2], 0x33 / 255.0f);
}

TEST_F(AnimatorFixture, LoaderFaultsNameTheFileObjectFieldAndWhatWasExpected) {
    // The two prefixes tell two kinds of fault apart. `at` is for what is wrong in the
    // controller's own text; `check` is for what does not fit the figure, such as a path without
    // an object or a material index beyond the renderer's two.
    const std::string at = "s.json: P: Animator.controller.";
    const std::string check = "s.json: P: Animator: controller.";
    // Wraps one curve, or several joined by commas, in a clip "C" that state A plays, so the curve
    // is the sole cause of the fault.
    auto clip = [](const std::string& curve) {
        return twoStates("[]", R"([{"name": "C", "curves": [)" + curve + "]}]", R"([{"name": "A", "clip": "C"}])");
    };
    struct Row {
        std::string controller;
        std::string fault;
        // Further Animator fields, passed on to figure(); they start with a comma.
        std::string more = "";
    };
    // Each row breaks one rule and gives the full line expected. Indices in the path count from 0,
    // so "keys[1].time" is the second key, here at 0.5 after one at 1. Most texts also name what
    // was found or what would have been accepted, so a change of wording in the loader has to be
    // made here too.
    const Row rows[] = {
        {R"({"layers": []})", at + "layers: expected at least one layer"},
        {R"({"layers": [{"states": [{"name": "A"}]}], "clip": []})",
         "s.json: P: Animator.controller: unknown member \"clip\" (known: layers, parameters, clips)"},
        {clip(R"({"path": "Arm", "property": "Position", "keys": [[0, [1, 2]]]})"),
         at + "clips[0].curves[0].keys[0].value: expected a vector [x, y, z], found [1,2]"},
        {clip(R"({"path": "Arm", "property": "Position", "keys": [0, [1, 2, 3]]})"),
         at + "clips[0].curves[0].keys[0]: expected a key [time, value], found 0"},
        {clip(R"({"path": "Arm", "property": "Position", "keys": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]})"),
         at + "clips[0].curves[0].keys[1].time: keys go by time: 0.5 comes after 1"},
        {clip(R"({"path": "Arm", "property": "Position", "keys": [[-1, [0, 0, 0]]]})"),
         at + "clips[0].curves[0].keys[0].time: expected a time of 0 or more, found -1"},
        {clip(R"({"path": "Arm", "property": "Position", "keys": []})"),
         at + "clips[0].curves[0].keys: expected at least one key"},
        {clip(R"({"path": "Arm", "property": "Position", "interpolation": "Cubic", "keys": [[0, [0, 0, 0]]]})"),
         at + "clips[0].curves[0].interpolation: expected one of Linear, Smooth, Step, found \"Cubic\""},
        {clip(R"({"path": "Arm", "property": "Size", "keys": [[0, [0, 0, 0]]]})"),
         at + "clips[0].curves[0].property: expected one of Position, Rotation, Scale, Color, Offset, Active, found "
              "\"Size\""},
        {clip(R"({"path": "Arm", "property": "Active", "interpolation": "Linear", "keys": [[0, true]]})"),
         at + "clips[0].curves[0].interpolation: shown or hidden takes no interpolation (or \"Step\"), found "
              "\"Linear\""},
        {clip(R"({"path": "Arm", "property": "Scale", "name": "_BaseColor", "keys": [[0, [1, 1, 1]]]})"),
         at + "clips[0].curves[0].name: only a Color or an Offset names a property"},
        {clip(R"({"path": "Arm", "property": "Color", "keys": [[0, "red"]]})"),
         at + "clips[0].curves[0].keys[0].value: expected a colour \"#RRGGBB\", found \"red\""},
        {clip(R"({"path": "Arm", "proprety": "Color", "keys": [[0, "#FF0000"]]})"),
         at + "clips[0].curves[0]: missing \"property\""},
        {clip(
             R"({"path": "Arm", "property": "Scale", "keys": [[0, [1, 1, 1]]]}, {"path": "Arm", "property": "Scale", "keys": [[0, [1, 1, 1]]]})"),
         at + "clips[0].curves[1].property: a second Scale curve on \"Arm\" in this clip"},
        {clip(R"({"path": "Leg", "property": "Scale", "keys": [[0, [1, 1, 1]]]})"),
         check + "clips[0].curves[0].path: no object at \"Leg\" below P"},
        {clip(R"({"path": "Box", "property": "Color", "keys": [[0, "#FF0000"]]})"),
         check + "clips[0].curves[0].property: P/Box has no MeshRenderer for a Color"},
        {clip(R"({"path": "Arm", "property": "Offset", "material": 2, "keys": [[0, [0, 0]]]})"),
         check + "clips[0].curves[0].material: the MeshRenderer of P/Arm has 2 material(s), found index 2"},
        {twoStates("[]", "[]", R"([{"name": "A", "clip": "Walk"}])"),
         at + "layers[0].states[0].clip: no clip is named \"Walk\" (clips: none)"},
        {twoStates("[]", "[]", R"([{"name": "A"}, {"name": "A"}])"),
         at + "layers[0].states[1].name: two states of this layer are named \"A\""},
        {twoStates(R"([{"from": "A", "to": "D", "when": [{"parameter": "T"}]}])"),
         at + "layers[0].transitions[0].to: no state of this layer is named \"D\" (states: A, B)"},
        {twoStates(R"([{"from": "A", "to": "B", "when": [{"parameter": "Q"}]}])"),
         at + "layers[0].transitions[0].when[0].parameter: no parameter is named \"Q\" (parameters: T, On, N, X)"},
        {twoStates(R"([{"from": "A", "to": "B", "when": [{"parameter": "X", "equals": 1}]}])"),
         at + "layers[0].transitions[0].when[0].equals: unknown member \"equals\" (a Float parameter takes one test of "
              "\"greater\", \"less\")"},
        {twoStates(R"([{"from": "A", "to": "B", "when": [{"parameter": "On"}]}])"),
         at + "layers[0].transitions[0].when[0]: a Bool parameter takes one test of \"is\", found 0 tests"},
        {twoStates(R"([{"from": "A", "to": "B", "when": [{"parameter": "T", "is": true}]}])"),
         at + "layers[0].transitions[0].when[0].is: unknown member \"is\" (a Trigger parameter takes no test)"},
        {twoStates(R"([{"from": "A", "to": "B"}])"),
         at + "layers[0].transitions[0]: a transition needs a condition (\"when\") or an \"exitTime\""},
        {twoStates(R"([{"from": "*", "to": "B", "exitTime": 1}])"),
         at + "layers[0].transitions[0].exitTime: a transition from any state has no exit time"},
        {twoStates(R"([{"from": "A", "to": "B", "exitTime": 1, "blend": -1}])"),
         at + "layers[0].transitions[0].blend: expected a blend time of 0 or more seconds, found -1"},
        {R"({"parameters": [{"name": "T", "type": "Trigger"}, {"name": "T", "type": "Bool"}], "layers": [{"states": [{"name": "A"}]}]})",
         at + "parameters[1].name: two parameters are named \"T\""},
        {R"({"parameters": [{"name": "T", "type": "Number"}], "layers": [{"states": [{"name": "A"}]}]})",
         at + "parameters[0].type: expected one of Trigger, Bool, Int, Float, found \"Number\""},
        {R"({"layers": [{"weight": 2, "states": [{"name": "A"}]}]})",
         at + "layers[0].weight: expected a weight from 0 to 1, found 2"},
        {twoStates("[]"), "s.json: P: Animator: values.Walk: the controller declares no parameter of that name",
         R"(, "values": {"Walk": 1})"},
        {twoStates("[]"), "s.json: P: Animator: values.N: expected a 32-bit integer for an Int, found 1.5",
         R"(, "values": {"N": 1.5})"},
        {twoStates("[]"), "s.json: P: Animator: state: the base layer has no state named \"Run\" (states: A, B)",
         R"(, "state": "Run")"},
    };
    for (const Row& row : rows) {
        Engine fresh;
        fresh.log().setEcho(nullptr);
        Lines faults;
        EXPECT_FALSE(loadSceneText(fresh, AssetFiles("."), "s.json", figure(row.controller, row.more), faults))
            << row.fault;
        // The whole line has to match, but other faults may stand beside it, since one mistake can
        // lead to several.
        const bool found = std::find(faults.begin(), faults.end(), row.fault) != faults.end();
        // The lambda that joins the faults runs only when the check fails.
        EXPECT_TRUE(found) << "expected: " << row.fault << "\nfound:" << [&] {
            std::string all;
            for (const std::string& f : faults) all += "\n  " + f;
            return all;
        }();
    }
}

// Works without a controller or a scene: the calls are still recorded and the values kept, so code
// that drives an Animator can be tested by its calls alone.
TEST(AnimatorTest, RecordsEveryWriteInOrderAndKeepsTheValues) {
    Engine engine;
    auto* animator = engine.createObject("Harvester")->addComponent<Animator>();
    animator->setTrigger("Accell");
    animator->setSpeed(1.5f);
    animator->setBool("Walk", true);
    animator->setInteger("Level", 3);
    animator->setFloat("Blend", 0.25f);
    // The weight is limited to 1, and the record shows the limited value: "layer 2 1".
    animator->setLayerWeight(2, 1.5f);
    animator->resetTrigger("Accell");
    animator->play("Idle");
    EXPECT_EQ(animator->record(),
              (std::vector<std::string>{"trigger Accell", "speed 1.5", "bool Walk true", "int Level 3",
                                        "float Blend 0.25", "layer 2 1", "reset Accell", "play Idle"}));
    // The reset cleared the trigger, yet the record keeps both calls: it is a history, not the
    // current state.
    EXPECT_FALSE(animator->isTriggerSet("Accell"));
    EXPECT_TRUE(animator->getBool("Walk"));
    // "Run" was not set by any call; reading it gives false and no error.
    EXPECT_FALSE(animator->getBool("Run"));
    EXPECT_EQ(animator->getInteger("Level"), 3);
    EXPECT_EQ(animator->getFloat("Blend"), 0.25f);
    // Setting layer 2 made room for the layers below it: the base layer has weight 1, and layer 1,
    // which no call set, has 0.
    EXPECT_EQ(animator->layerWeights, (std::vector<float>{1, 0, 1}));
    // Scene set-up calls go through the same operations.
    animator->type().findOp("setTrigger")->invoke(*animator, {std::string("Pop")});
    // The operation found by name has the same effect as calling setTrigger directly.
    EXPECT_TRUE(animator->consumeTrigger("Pop"));
    EXPECT_FALSE(animator->consumeTrigger("Pop"));
    // A writer every frame keeps only the latest writes.
    for (int i = 0; i < 2000; ++i) animator->setFloat("Moving", static_cast<float>(i));
    // The record is bounded, so a long run does not use more and more memory. Old entries give way
    // to new ones, which is why the last of the 2000 writes is still at the end.
    EXPECT_LE(animator->record().size(), 512u);
    EXPECT_EQ(animator->record().back(), "float Moving 1999");
}

}  // namespace
}  // namespace fr
