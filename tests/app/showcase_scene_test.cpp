// The shipped showcase scene: it loads with its set-up checks, lays its two blocks a second
// in, switches the harvester from the maize look to the wheat look when the first loader
// passes the seam, and answers the presenter's speed buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/change_culture_criative.hpp"
#include "fields/creative_destroy_machine.hpp"
#include "fields/object_pooler.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "runner.hpp"

namespace fr {
namespace {

TEST(ShowcaseScene, MaizeThenWheatWithTheLookSwitchedAtTheSeam) {
    app::registerAllTypes();
    const AssetFiles assets(app::defaultAssetsRoot());
    Engine engine;
    engine.log().setEcho(nullptr);
    engine.setBuildList({SceneDef{"showcase", [&assets](Engine& e) {
                                      std::vector<std::string> faults;
                                      const bool ok = loadSceneFile(e, assets, "scenes/showcase.json", faults);
                                      for (const std::string& f : faults) ADD_FAILURE() << f;
                                      return ok;
                                  }}});
    ASSERT_TRUE(engine.loadSceneNow(0));
    for (int i = 0; i < 100; ++i) engine.frame(1.0 / 60);  // a second, then a row of each block a frame
    HarvesterMovement* h = Harvester_GameManager::Instance->harvesterMovement.get();
    ASSERT_NE(h, nullptr);
    SceneObject* seam = engine.findObject("triggerChangeCulture");
    ASSERT_NE(seam, nullptr);
    auto* change = seam->getComponent<ChangeCultureCriative>();
    EXPECT_TRUE(h->cultureHarvestRootCulture[0]->activeSelf());
    EXPECT_FALSE(change->switched());
    int maize = 0, wheat = 0;
    for (const ObjectRef& o : ObjectPooler::SharedInstance->pooledObjects)
        if (o->activeSelf()) (o->name() == "Maize(Clone)" ? maize : wheat) += 1;
    EXPECT_GT(maize, 330);  // the loaders have cut the first rows
    EXPECT_EQ(wheat, 360);
    // The presenter's buttons set the speed; the harvester reaches the seam 47 ahead.
    auto* presenter = engine.findComponent<CreativeDestroyMachine>();
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->harvesterMovement.get(), h);
    presenter->ChangeSpeed(12);
    EXPECT_FLOAT_EQ(h->minSpeed, 12);
    for (int i = 0; i < 600 && !change->switched(); ++i) engine.frame(1.0 / 60);
    ASSERT_TRUE(change->switched());
    EXPECT_GT(h->object().position().z, 40);
    EXPECT_FALSE(h->cultureHarvestRootCulture[0]->activeSelf());
    EXPECT_TRUE(h->cultureHarvestRootCulture[1]->activeSelf());
    EXPECT_TRUE(h->particles[1]->activeSelf());
    EXPECT_EQ(h->fillPlane->getComponentInChildren<MeshRenderer>(true)->getColor("_BaseColor"), h->colorsFillplane[1]);
}

}  // namespace
}  // namespace fr
