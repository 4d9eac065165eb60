/*
 * Builds templates first and live objects second: build() makes the loader template, then the
 * harvester templates that point to it, then the start point, wallet and driver that receive them.
 * The components start in the first frame, so a test calls build(), changes what it needs, and
 * calls run() before it reads harvester() or loaderLevels(). The two free functions run a
 * component type's set-up checks and search the messages they return.
 */
#pragma once
// A race scene built by code: a wallet, a driver and harvester models (nine platforms with
// reel positions and money-rise effects, nine trails, two wheels, a loader with eleven level
// models), all in an engine with an in-memory store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/touch_manager.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/engine.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"

namespace fr::test {

// The plain pointers stay null until build() fills them, and the objects behind them are made
// through the engine. Changes to `speeds` must come before build(), which copies the values into
// each harvester template.
struct RaceWorld {
    Engine engine;
    SceneObject* loaderTemplate = nullptr;
    std::vector<SceneObject*> models;
    Harvester_GameManager* driver = nullptr;
    TouchManager* wallet = nullptr;
    SceneObject* start = nullptr;
    std::vector<float> speeds{6, 7, 8, 9.5f, 11, 12.5f};

    RaceWorld() { engine.log().setEcho(nullptr); }

    // A model's index in loadersPrefabs is its level, 0 to 10. All start inactive, so none shows
    // until a loader switches one on.
    SceneObject* makeLoaderTemplate() {
        SceneObject* root = engine.createTemplate("Loader");
        Loader* loader = root->addComponent<Loader>();
        for (int level = 0; level <= 10; ++level) {
            SceneObject* m = engine.createTemplate("Level" + std::to_string(level), root);
            m->setActive(false);
            loader->loadersPrefabs.push_back(m);
        }
        return root;
    }

    // Reads loaderTemplate and `speeds` as they are at the call, so both must be set beforehand.
    SceneObject* makeHarvesterTemplate(const std::string& name) {
        SceneObject* root = engine.createTemplate(name);
        auto* h = root->addComponent<HarvesterMovement>();
        SceneObject* reel = engine.createTemplate("Reel", root);
        h->rotatives = reel;
        for (int p = 0; p < 9; ++p) {
            SceneObject* header = engine.createTemplate("Platform" + std::to_string(p), root);
            header->setActive(false);
            SceneObject* anchor = engine.createTemplate("RotativePos", header);
            // Each anchor has its own x, 0.3 for platform 3 for example, so a test can tell from
            // the reel's position which platform it took.
            anchor->setLocalPosition(Vec3(0.1f * static_cast<float>(p), 1, 2));
            Platforms entry;
            entry.platform = header;
            entry.rotativePos = anchor;
            // Platform p gets p + 1 effects: one on platform 0, nine on platform 8.
            for (int i = 0; i <= p; ++i) {
                SceneObject* rise = engine.createTemplate("Rise" + std::to_string(i), header);
                entry.moneyRise.push_back(rise->addComponent<FeedbackPlayer>());
            }
            h->platforms.push_back(entry);
        }
        SceneObject* trailRoot = engine.createTemplate("Trails", root);
        h->trailRoot = trailRoot;
        for (int i = 0; i < 9; ++i) {
            SceneObject* t = engine.createTemplate("Trail" + std::to_string(i), trailRoot);
            auto* trail = t->addComponent<TrailRenderer>();
            trail->emitting = false;
            h->trails.push_back(trail);
        }
        for (int i = 0; i < 2; ++i) h->wheels.push_back(engine.createTemplate("Wheel" + std::to_string(i), root));
        SceneObject* body = engine.createTemplate("Body", root);
        h->anim = body->addComponent<Animator>();
        SceneObject* fill = engine.createTemplate("FillPlane", root);
        fill->setLocalScale(Vec3(1, 0, 1));
        engine.createTemplate("Grain", fill)->addComponent<MeshRenderer>();
        h->fillPlane = fill;
        for (float s : speeds) h->speedUps.push_back(SpeedUp{s});
        h->LoaderPrefab = loaderTemplate;
        return root;
    }

    // Builds the scene; the first frame runs the starts.
    void build(int modelCount = 3) {
        // Must come first: each harvester template copies this pointer into its LoaderPrefab.
        loaderTemplate = makeLoaderTemplate();
        for (int i = 0; i < modelCount; ++i)
            models.push_back(makeHarvesterTemplate("Harvester_" + std::string(1, char('A' + i))));
        // The names end in A, B, C and so on, one letter per model.
        start = engine.createObject("Start");
        start->setPosition(Vec3(0, 0, 5));
        SceneObject* manager = engine.createObject("GameManager");
        wallet = manager->addComponent<TouchManager>();
        driver = manager->addComponent<Harvester_GameManager>();
        driver->posStartHarvest = start;
        for (SceneObject* m : models) driver->harvesterMovementsPrefabs.push_back(m);
    }
    // Advances 1/60 s per frame, so run(60) is one second.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    }
    HarvesterMovement& harvester() { return *driver->harvesterMovement; }
    SettingsStore& store() { return engine.settings(); }
    // Levels in the order of the harvester's loaders. Needs a harvester, which build() alone does
    // not set here.
    std::vector<int> loaderLevels() {
        std::vector<int> out;
        for (const auto& l : harvester().loaders) out.push_back(l->level);
        return out;
    }
};

// GoogleTest makes a new fixture object for each test, so no engine or settings store carries over
// to the next one.
struct RaceScene : ::testing::Test, RaceWorld {};

// Whether any message of `faults` holds `words`.
inline bool mentions(const std::vector<std::string>& faults, std::string_view words) {
    for (const auto& f : faults)
        if (f.find(words) != std::string::npos) return true;
    return false;
}

// The set-up checks of a component's type, run as a scene load runs them.
inline std::vector<std::string> setupFaults(const Component& c) {
    // Each check appends its own messages, so an empty result means that no check complained.
    std::vector<std::string> out;
    for (const auto& check : c.type().checks) check(c, out);
    return out;
}

}  // namespace fr::test
