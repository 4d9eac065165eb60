#pragma once
// Rivals built by code beside the race scene of the race tests: a rival loader template with
// eleven level models, rivals with a visible body, a reel, platforms with reel anchors and a
// body collider, and the coordinator. The player's harvester stands still unless a test
// moves it.

#include <string>
#include <vector>

#include "platform/physics/components/box_collider.hpp"
#include "race/race_fixture.hpp"
#include "rivals/ai_manager.hpp"
#include "rivals/ai_movement.hpp"
#include "rivals/loader_ia.hpp"

namespace fr::test {

struct RivalWorld : RaceWorld {
    AIManager* coordinator = nullptr;

    SceneObject* makeRivalLoaderTemplate(int level = 0, const std::string& name = "RivalLoader") {
        SceneObject* root = engine.createTemplate(name);
        auto* loader = root->addComponent<Loader_IA>();
        loader->level = level;
        for (int l = 0; l < Loader_IA::kLevelModels; ++l) {
            SceneObject* m = engine.createTemplate("Level" + std::to_string(l), root);
            m->setActive(l == level);
            loader->loadersPrefabs.push_back(m);
        }
        return root;
    }

    // An inactive rival at `at` with `platformCount` platforms; its anchors sit 0.1 apart in x.
    AIMovement* makeRival(const std::string& name, Vec3 at, SceneObject* prefab, int platformCount = 4) {
        SceneObject* root = engine.createObject(name);
        root->setPosition(at);
        auto* rival = root->addComponent<AIMovement>();
        auto* body = root->addComponent<BoxCollider>();
        body->size = Vec3(1, 2, 3);
        rival->machineBodyCollider = body;
        SceneObject* visible = engine.createObject("Body", root);
        visible->setActive(false);
        rival->childRoot = visible;
        SceneObject* reel = engine.createObject("Reel", visible);
        rival->rotatives = reel;
        for (int p = 0; p < platformCount; ++p) {
            SceneObject* header = engine.createObject("Platform" + std::to_string(p), visible);
            header->setActive(false);
            SceneObject* anchor = engine.createObject("RotativePos", header);
            anchor->setLocalPosition(Vec3(0.1f * static_cast<float>(p), 1, 2));
            Platforms entry;
            entry.platform = header;
            entry.rotativePos = anchor;
            rival->platforms.push_back(entry);
        }
        for (int i = 0; i < 2; ++i) rival->wheels.push_back(engine.createObject("Wheel" + std::to_string(i), visible));
        rival->LoaderPrefab = prefab;
        return rival;
    }

    // The race scene with a coordinator; the first frame builds the harvester, which is then
    // held still at z 5.
    void buildRace(bool coordinatorFirst = false) {
        if (coordinatorFirst) coordinator = engine.createObject("AIManager")->addComponent<AIManager>();
        build(1);
        if (!coordinatorFirst) coordinator = engine.createObject("AIManager")->addComponent<AIManager>();
    }
    void holdPlayer() {
        harvester().minSpeed = 0;
        harvester().curSpeed = 0;
        harvester().speedUps.clear();
    }
    void movePlayerTo(float z) {
        SceneObject& h = harvester().object();
        h.setPosition(Vec3(h.position().x, h.position().y, z));
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(0.02);  // one fixed step a frame
    }
    // Steps until `done` holds; false after `limit` frames.
    template <class F>
    bool stepUntil(F done, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Loaders of level `level` under the rival's reel, laid out as an active rival's train.
    void setTrain(AIMovement& rival, SceneObject* prefab, const std::vector<int>& levels) {
        for (int level : levels) {
            SceneObject* copy = engine.instantiate(*prefab, rival.rotatives.get());
            auto* loader = copy->getComponent<Loader_IA>();
            loader->level = level - 1;
            loader->SetLevel();
            rival.loaders.push_back(loader);
        }
        rival.platformIndex = static_cast<std::int32_t>(levels.size()) - 1;
    }
    static std::vector<int> levels(const AIMovement& rival) {
        std::vector<int> out;
        for (const auto& l : rival.loaders) out.push_back(l->level);
        return out;
    }
};

struct RivalScene : ::testing::Test, RivalWorld {};

}  // namespace fr::test
