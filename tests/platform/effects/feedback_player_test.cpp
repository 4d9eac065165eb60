/*
 * Steps a fresh engine by chosen frame lengths and checks what each feedback motion does to its
 * object's transform, or to its label's colour, part way through and after the end. Each motion is
 * set up on the component before play(), and progress comes only from engine.frame(), so the
 * expected values follow from the time summed so far. The pop test also reads the engine's trace
 * to check which plays and stops were recorded.
 */
#include <gtest/gtest.h>

#include "platform/effects/feedback_player.hpp"
#include "platform/ui/label.hpp"

namespace fr {
namespace {

// Keeps only the "feedback" events, in trace order, each as object name, space, text, such as
// "Money play".
std::vector<std::string> plays(Engine& engine) {
    std::vector<std::string> out;
    for (const TraceEvent& e : engine.trace().events())
        if (e.kind == "feedback") out.push_back(e.object + " " + e.text);
    return out;
}

TEST(FeedbackPlayerTest, PopRunsOverTheScaledDurationAndReturnsToRest) {
    Engine engine;
    SceneObject* money = engine.createObject("Money");
    money->setLocalScale(Vec3(2));
    auto* pop = money->addComponent<FeedbackPlayer>();
    pop->motion = FeedbackMotion::Pop;
    pop->duration = 0.2f;
    pop->durationMultiplier = 2;  // 0.4 s
    pop->play();
    engine.frame(0.2);
    EXPECT_TRUE(pop->isPlaying());
    EXPECT_NEAR(money->localScale().x, 2 * 1.2f, 1e-4f) << "the peak at half time";
    pop->play();  // a play during a play starts from the rest scale again
    engine.frame(0.1);
    EXPECT_LT(money->localScale().x, 2 * 1.2f);
    // 0.1 + 0.35 = 0.45 s since the second play, past the 0.4 s duration.
    engine.frame(0.35);
    EXPECT_FALSE(pop->isPlaying());
    EXPECT_EQ(money->localScale(), Vec3(2));
    pop->play();
    pop->stop();
    // Neither the restart nor the natural end leaves a stop entry; only the explicit stop() does.
    EXPECT_EQ(plays(engine), (std::vector<std::string>{"Money play", "Money play", "Money play", "Money stop"}));
}

TEST(FeedbackPlayerTest, RiseFadeLiftsAndFadesALabelUntilReset) {
    Engine engine;
    SceneObject* gain = engine.createObject("label");
    auto* label = gain->addComponent<Label>();
    auto* rise = gain->addComponent<FeedbackPlayer>();
    rise->motion = FeedbackMotion::RiseFade;
    rise->duration = 1;
    rise->distance = 2;
    rise->play();
    // A quarter of the 1 s duration: 2 × 0.25 = 0.5 up, and alpha 1 - 0.25 = 0.75.
    engine.frame(0.25);
    EXPECT_NEAR(gain->localPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(label->color.a, 0.75f, 1e-5f);
    for (int i = 0; i < 3; ++i) engine.frame(0.3);
    EXPECT_FALSE(rise->isPlaying());
    EXPECT_NEAR(gain->localPosition().y, 2, 1e-5f) << "a risen text stays up";
    EXPECT_EQ(rise->opacity(), 0);
    rise->reset();
    EXPECT_EQ(gain->localPosition(), Vec3(0));
    EXPECT_EQ(label->color.a, 1);
}

// A new model drops in: from `distance` above, falling faster, a small bounce, then at rest.
TEST(FeedbackPlayerTest, DropFallsFromAboveBouncesOnceAndEndsAtRest) {
    Engine engine;
    SceneObject* body = engine.createObject("Body");
    body->setLocalPosition(Vec3(1, 2, 3));
    auto* drop = body->addComponent<FeedbackPlayer>();
    drop->motion = FeedbackMotion::Drop;
    drop->duration = 1;
    drop->distance = 4;
    drop->amplitude = 0.5f;
    drop->play();
    std::vector<float> heights;
    for (int i = 0; i < 10; ++i) {
        engine.frame(0.1);
        // Subtracts the rest height of 2, so 0 means landed.
        heights.push_back(body->localPosition().y - 2);
    }
    // The fall fills the first 0.7 of the duration and is quadratic: at 0.1 s the height is 4 × (1
    // - 1/49), about 3.92.
    EXPECT_NEAR(heights[0], 4 * (1 - (0.1f / 0.7f) * (0.1f / 0.7f)), 1e-4f);
    for (int i = 1; i < 7; ++i) EXPECT_LT(heights[i], heights[i - 1]) << "falls";
    // Equal 0.1 s steps: about 0.41 is lost from 0.2 to 0.3 s, and 0.90 from 0.5 to 0.6 s.
    EXPECT_LT(heights[1] - heights[2], heights[4] - heights[5]) << "faster and faster";
    EXPECT_GT(heights[7], 0.3f) << "the bounce";
    EXPECT_FALSE(drop->isPlaying());
    EXPECT_EQ(body->localPosition(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace fr
