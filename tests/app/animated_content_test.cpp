// The shipped animated content: the person template's states and carrying layer from the
// values the game's people set, the harvester's lurch on "Accell" and its turning reel, the
// crop plants' grow-in on "Start".

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/animation/animator.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/scene_file/build_list.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "runner.hpp"

namespace fr {
namespace {

// A fresh engine for each test. The component types are registered in the constructor because
// scene files name them, so they must be known before a test loads a scene.
struct AnimatedContent : ::testing::Test {
    Engine engine;
    AnimatedContent() {
        app::registerAllTypes();
        engine.log().setEcho(nullptr);
    }
    // One frame is 1/60 s, so frames(30) is half a second and frames(120) two seconds.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    // The message reads the first fault only when loading fails, so a failed load has to report at
    // least one.
    void loadProbe(const std::string& name = "animation_probe.json") {
        std::ifstream in(app::defaultAssetsRoot() + "/../tests/app/scenes/" + name);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> faults;
        ASSERT_TRUE(loadSceneText(engine, AssetFiles(app::defaultAssetsRoot()), name, text.str(), faults))
            << faults.front();
    }
    // The build list has to be set first, since index 0 refers to its first entry.
    void loadRace() {
        std::vector<std::string> faults;
        engine.setBuildList(loadBuildList(AssetFiles(app::defaultAssetsRoot()), "build_list.json", faults));
        ASSERT_TRUE(engine.loadSceneNow(0));
    }
};

TEST_F(AnimatedContent, PersonIdlesWalksAndCarriesByTheValuesPeopleSet) {
    loadProbe();
    SceneObject& person = *engine.findObject("Idle");
    Animator& a = *person.getComponent<Animator>();
    struct Row {
        int idle, walk;
        float moving;
        bool walking;
        const char* state;
    };
    // The rows run in order on one animator, so each also tests leaving the state before it.
    // Moving at 1.2 or 3.0 selects the walk state, 0.4 does not, and Walking alone does so even at
    // Moving 0. In the last row Walk 9 leaves the person in Idle3 although Moving is 2.0.
    const Row rows[] = {{0, 0, 0, false, "Idle0"},    {2, 0, 0, false, "Idle2"},    {2, 3, 1.2f, false, "Walk3"},
                        {2, 4, 3.0f, false, "Walk4"}, {1, 4, 0.4f, false, "Idle1"}, {1, 1, 0, true, "Walk1"},
                        {3, 1, 0, false, "Idle3"},    {3, 9, 2.0f, false, "Idle3"}};
    for (const Row& row : rows) {
        a.setInteger("Idle", row.idle);
        a.setInteger("Walk", row.walk);
        a.setFloat("Moving", row.moving);
        a.setBool("Walking", row.walking);
        // Half a second lets a transition finish before the state is read.
        frames(30);
        EXPECT_EQ(a.currentState(), row.state) << row.idle << " " << row.walk << " " << row.moving;
    }
    // The carrying layer: both arms forward round a box that shows, only while its weight is up.
    a.setInteger("Idle", 0);
    // The person settles in Idle0 first, so that the arm rotation stored below is the resting pose
    // the final check compares with.
    frames(30);
    SceneObject& arm = *person.find("Figure/Torso/Arm_L");
    const Quat hanging = arm.localRotation();
    EXPECT_FALSE(person.find("Figure/Torso/Carry")->activeSelf());
    a.setLayerWeight(1, 1);
    frames(1);
    EXPECT_TRUE(person.find("Figure/Torso/Carry")->activeSelf());
    // The arm's local down axis is taken as its direction; a dot product above 0.8 means it lies
    // within about 37 degrees of the person's forward.
    EXPECT_GT(glm::dot(arm.rotation() * Vec3(0, -1, 0), person.forward()), 0.8f);  // the hand points ahead
    a.setLayerWeight(1, 0);
    frames(1);
    EXPECT_FALSE(person.find("Figure/Torso/Carry")->activeSelf());
    // A quaternion and its negative are the same rotation, hence the absolute value: near 1 means
    // the arm is back in its stored pose.
    EXPECT_NEAR(std::fabs(glm::dot(arm.localRotation(), hanging)), 1, 1e-4f);
}

TEST_F(AnimatedContent, HarvesterLurchesOnAccellAndTurnsItsReel) {
    loadRace();
    frames(10);
    HarvesterMovement& h = *Harvester_GameManager::Instance->harvesterMovement;
    Animator& anim = *h.anim;
    SceneObject& chassis = *h.object().find("Chassis");
    SceneObject& spin = *h.object().find("Reel/Spin");
    const Quat level = chassis.localRotation();
    const Quat before = spin.localRotation();
    frames(5);
    // The dot product is the cosine of half the angle, so below 0.999 means the reel's pose
    // differs by more than about 5 degrees after five frames.
    EXPECT_LT(std::fabs(glm::dot(spin.localRotation(), before)), 0.999f);  // the reel turns
    // The tap goes in through the input queue, so the path from the player's press to the animator
    // is tested, not just the animation.
    engine.input().queue(InputEvent{.type = InputEvent::Type::VirtualDown, .name = "Tap"});
    frames(1);
    EXPECT_EQ(anim.currentState(1), "Accell");
    // Entering the state must use up the trigger; a trigger still set could start a second lurch
    // from the same tap.
    EXPECT_FALSE(anim.isTriggerSet("Accell"));
    frames(8);
    // Nose up: the chassis's forward points above the horizon.
    EXPECT_GT((chassis.localRotation() * Vec3(0, 0, 1)).y, 0.03f);
    // Two seconds later the lurch must be over and the chassis back at the rotation stored before
    // the tap, with no tilt left behind.
    frames(120);
    EXPECT_EQ(anim.currentState(1), "Steady");
    EXPECT_NEAR(std::fabs(glm::dot(chassis.localRotation(), level)), 1, 1e-6f);
}

TEST_F(AnimatedContent, HarvesterProbeOfTheDocsLurchesFromItsFirstFrame) {
    loadProbe("harvester_probe.json");
    // No input is sent here, so the lurch has to come from the probe scene itself. After nine
    // frames, 0.15 s, the nose must be up by about 3 degrees or more.
    frames(9);
    const SceneObject& chassis = *engine.findObject("Harvester/Chassis");
    EXPECT_GT((chassis.localRotation() * Vec3(0, 0, 1)).y, 0.05f);
}

TEST_F(AnimatedContent, CropPlantGrowsInOnStart) {
    loadRace();
    frames(2);
    // The plant farthest ahead, out of the harvester's reach for the next second.
    std::vector<SceneObject*> plants = engine.findObjectsWithTag("Maize");
    // Stops the test before the dereference below, which needs at least one plant.
    ASSERT_FALSE(plants.empty());
    SceneObject& plant = **std::max_element(
        plants.begin(), plants.end(), [](SceneObject* p, SceneObject* q) { return p->position().z < q->position().z; });
    SceneObject& visible = *plant.child(0);
    // Full size before the trigger shows that the shrinking seen afterwards comes from the
    // trigger.
    EXPECT_EQ(visible.localScale(), Vec3(1));
    plant.getComponentInChildren<Animator>()->setTrigger("Start");
    // After three frames, 0.05 s, the plant must still be under half its height; 40 more, about
    // 0.67 s, must bring it back to a scale of exactly one.
    frames(3);
    EXPECT_LT(visible.localScale().y, 0.5f);
    frames(40);
    EXPECT_EQ(visible.localScale(), Vec3(1));
}

}  // namespace
}  // namespace fr
