#include "store/street_crowd.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/components/box_collider.hpp"
#include "platform/physics/components/sphere_collider.hpp"

namespace fr::test {
namespace {

// A spawner at the origin with a walker template (a sphere collider, canWalk true).
struct CrowdWorld {
    Engine engine;
    CustomerManager* spawner = nullptr;
    RowCustomers* walkerTemplate = nullptr;

    explicit CrowdWorld(std::vector<Vec3> path = {Vec3(0, 0, 10), Vec3(0, 0, 20), Vec3(0, 0, 30)}) {
        engine.log().setEcho(nullptr);
        SceneObject* prefab = engine.createTemplate("Walker");
        prefab->addComponent<SphereCollider>()->radius = 0.4f;
        walkerTemplate = prefab->addComponent<RowCustomers>();
        walkerTemplate->canWalk = true;
        spawner = engine.createObject("Crowd")->addComponent<CustomerManager>();
        spawner->customerPrefab = prefab;
        spawner->pos = std::move(path);
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) engine.frame(1.0 / 60);
    }
    // A lone walker (no spawner) at `at` with its own waypoints.
    RowCustomers* walker(Vec3 at, std::vector<Vec3> path, bool canWalk = true) {
        SceneObject* o = engine.createObject("Lone");
        o->setPosition(at);
        o->addComponent<SphereCollider>()->radius = 0.4f;
        auto* w = o->addComponent<RowCustomers>();
        w->pos = std::move(path);
        w->canWalk = canWalk;
        return w;
    }
};

TEST(StreetCrowd, WalkersAppearEveryDelayUpToTheMaximumAndShareOneList) {
    CrowdWorld w;
    w.spawner->maxCustomers = 4;
    w.walkerTemplate->canWalk = false;  // standing walkers: the count alone matters here
    const std::pair<double, std::size_t> at[] = {{2.9, 0}, {0.2, 1}, {3, 2}, {6, 4}, {30, 4}};
    for (const auto& [s, expected] : at) {
        w.seconds(s);
        EXPECT_EQ(w.spawner->customers.size(), expected) << s;
    }
    EXPECT_EQ(w.engine.findComponents<RowCustomers>().size(), 4u);
    // A waypoint recorded while the scene runs is every walker's.
    w.spawner->object().setPosition(Vec3(5, 0, 5));
    w.spawner->Recorder();
    for (const ObjectRef& c : w.spawner->customers) {
        const RowCustomers* walker = c.get()->getComponent<RowCustomers>();
        ASSERT_EQ(walker->points().size(), 4u);
        EXPECT_EQ(walker->points().back(), Vec3(5, 0, 5));
        EXPECT_EQ(walker->frame, 0);  // canWalk false at its first frame: it never advances
    }
}

TEST(StreetCrowd, TheWaypointIndexStepsOncePerFrameRateAndWraps) {
    CrowdWorld w;
    RowCustomers* walker = w.walker(Vec3(0), {Vec3(0, 0, 2), Vec3(2, 0, 2), Vec3(2, 0, 0)});
    std::vector<int> frames;
    w.seconds(0.5);
    for (int s = 0; s < 5; ++s) {
        w.seconds(1);
        frames.push_back(walker->frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2}));
    // A walker whose template has canWalk false never gets past waypoint 0.
    RowCustomers* still = w.walker(Vec3(10, 0, 0), {Vec3(10, 0, 5), Vec3(10, 0, 9)}, false);
    w.seconds(3);
    EXPECT_EQ(still->frame, 0);
    EXPECT_FALSE(still->walking());
}

TEST(StreetCrowd, AWalkerHaltsBehindAnotherWithinFiveUnitsButNotBehindAWall) {
    struct Case {
        float gap;
        bool walker;  // the obstacle is a walker (else a wall)
        bool moves;
    };
    const Case cases[] = {{4, true, false}, {6, true, true}, {4, false, true}};
    for (const Case& c : cases) {
        CrowdWorld w;
        // Both face +z toward a waypoint 10 ahead; the obstacle stands `gap` ahead.
        RowCustomers* back = w.walker(Vec3(0, 0.5f, 0), {Vec3(0, 0, 10)});
        back->smooth = 0.1f;  // slow: about 0.02 units a frame
        SceneObject* ahead = w.engine.createObject("Ahead");
        ahead->setPosition(Vec3(0, 0.5f, c.gap));
        if (c.walker) {
            ahead->addComponent<SphereCollider>()->radius = 0.4f;
            ahead->addComponent<RowCustomers>();  // no waypoints: stands
        } else {
            ahead->addComponent<BoxCollider>()->size = Vec3(2, 2, 0.2f);
        }
        w.seconds(0.1);  // the first frame's ray decides
        const float before = back->object().position().z;
        w.seconds(0.5);
        EXPECT_EQ(back->object().position().z > before, c.moves) << c.gap << " " << c.walker;
    }
}

TEST(StreetCrowd, AWalkerThatLandsOnItsTargetKeepsItsFacing) {
    CrowdWorld w;
    RowCustomers* walker = w.walker(Vec3(0, 0.5f, 0), {Vec3(3, 0, 0)});
    walker->smooth = 3;
    w.seconds(0.1);
    const Vec3 facing = walker->object().forward();
    w.engine.frame(1.0);  // a long frame: k clamps to 1, the walker lands on the target
    EXPECT_EQ(walker->object().position(), Vec3(3, 0.5f, 0));
    EXPECT_NEAR(walker->object().forward().x, facing.x, 1e-4f);
    EXPECT_FALSE(std::isnan(walker->object().forward().x));
}

}  // namespace
}  // namespace fr::test
