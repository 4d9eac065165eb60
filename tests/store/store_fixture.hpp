/*
 * Sets up a small store world in an Engine and records what its hooks log, for tests to drive
 * frame by frame. build() fills the settings first, then creates the yard, the manager and, if
 * wanted, a line, and wires them together before any frame runs. The log listener copies known
 * hook lines into a list, which take() hands over and empties. StoreScene gives a test one such
 * world as its own members, beside which it may create others.
 */
#pragma once
// A store scene built by code: a silo yard (a silo template with eleven level models whose
// instance, merge and destroy effects log "instance L", "merge L", "destroy L"; indicators
// logging "on b" / "off b"), a store manager whose hooks log "lock add", "unlock merge",
// "buy income" and so on, and one customer line with a customer template (a trigger sphere,
// a body, an Animator with a carrying layer and a food item "Box_CORN"). In-memory store.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/shop_fixture.hpp"
#include "platform/animation/animator.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"
#include "silos/silos_manager.hpp"
#include "store/line_store.hpp"
#include "store/people.hpp"
#include "store/store_manager.hpp"

namespace fr::test {

struct StoreWorld {
    Engine engine;
    std::vector<std::string> lines;  // hook lines logged since the last take()
    // These pointers lead into engine and are null until build() or addLine() sets them. Once a
    // test destroys an object, its pointer here must not be used.
    SceneObject* origin = nullptr;
    SilosManager* yard = nullptr;
    StoreManager* manager = nullptr;
    LineStore* line = nullptr;
    SceneObject* popUp = nullptr;

    StoreWorld() {
        engine.log().setEcho(nullptr);
        engine.log().setListener([this](std::string_view l) {
            // A new kind of hook text needs its first word here, or its lines never reach the
            // tests. Words match at the start of a line only, so "unlock add" is not taken for a
            // "lock" line.
            for (std::string_view p : {"instance ", "merge ", "destroy ", "on ", "off ", "lock ", "unlock ", "buy "})
                if (l.rfind(p, 0) == 0) lines.emplace_back(l);
        });
    }

    // onPlay has to be set before bindHooks() runs on the player. A duration of 0.1 s is about six
    // frames, and a merged-away silo stays in the scene until its effect has ended.
    static FeedbackPlayer* logging(SceneObject* o, const std::string& text) {
        auto* f = o->addComponent<FeedbackPlayer>();
        f->onPlay = logHook(text);
        f->duration = 0.1f;
        bindHooks(*f);
        return f;
    }

    Silos* makeSiloTemplate() {
        SceneObject* root = engine.createTemplate("Silo");
        auto* silo = root->addComponent<Silos>();
        for (int level = 0; level <= 10; ++level) {
            const std::string n = std::to_string(level);
            SceneObject* m = engine.createTemplate("Level" + n, root);
            // Hidden at first, so a model found active later was switched on for the silo's level.
            m->setActive(false);
            SiloPrefab entry;
            entry.levelPrefab = m;
            entry.instanceFeel = logging(engine.createTemplate("Instance", m), "instance " + n);
            entry.mergeFeel = logging(engine.createTemplate("Merge", m), "merge " + n);
            entry.destroyFeel = logging(engine.createTemplate("Destroy", m), "destroy " + n);
            silo->levelsPrefabs.push_back(entry);
        }
        return silo;
    }

    People* makePersonTemplate() {
        SceneObject* root = engine.createTemplate("Customer");
        auto* sphere = root->addComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.4f;
        auto* body = root->addComponent<Rigidbody>();
        // The scene has no floor, so gravity would pull the customers down from the line.
        body->setUseGravity(false);
        auto* person = root->addComponent<People>();
        person->rigid = body;
        person->anim = root->addComponent<Animator>();
        SceneObject* carry = engine.createTemplate("Carry", root);
        engine.createTemplate("Box_CORN", carry)->setActive(false);
        engine.createTemplate("Crate", carry);  // no "_": never food
        engine.createTemplate("Bag_RICE", carry);
        person->foodItemsRoot = carry;
        return person;
    }

    // Builds the scene with `stored` silo levels (none: a fresh install); the first frame runs the starts.
    void build(const std::vector<int>& stored = {}, bool withLine = true) {
        // Written before the components exist, so that the starts load them: {3, 0} gives
        // SilosCount 2, SilosLevel_0 3 and SilosLevel_1 0. An empty list writes nothing and leaves
        // keys the test set beforehand.
        if (!stored.empty()) engine.settings().setInt("SilosCount", static_cast<int>(stored.size()));
        for (std::size_t i = 0; i < stored.size(); ++i)
            engine.settings().setInt("SilosLevel_" + std::to_string(i), stored[i]);
        origin = engine.createObject("Origin");
        // Away from zero, so silos placed from the world's origin instead of posRelative would
        // fail the layout tests.
        origin->setPosition(Vec3(10, 0, 5));
        SceneObject* yardObject = engine.createObject("Yard");
        yard = yardObject->addComponent<SilosManager>();
        yard->SiloPrefab = makeSiloTemplate();
        yard->posRelative = origin;
        for (int b = 0; b < 2; ++b) {
            SceneObject* lamp = engine.createObject("Lamp" + std::to_string(b), yardObject);
            yard->feelsSilosMultiplierON.push_back(logging(lamp, "on " + std::to_string(b)));
            yard->feelsSilosMultiplierOFF.push_back(logging(lamp, "off " + std::to_string(b)));
        }
        SceneObject* managerObject = engine.createObject("StoreManager");
        manager = managerObject->addComponent<StoreManager>();
        manager->prices = {25, 40, 60};
        manager->pricesMult = {1.5f, 1.0f, 0.5f};
        manager->labelGolden = engine.createObject("Golden", managerObject)->addComponent<Label>();
        manager->labelMoney = engine.createObject("Money", managerObject)->addComponent<Label>();
        for (const char* name : {"add", "merge", "income"}) {
            const std::string n = name;
            EffectHook lock = logHook("lock " + n), unlock = logHook("unlock " + n), buy = logHook("buy " + n);
            // The commas keep three assignments in one statement under the if; with semicolons the
            // later ones would run for every name.
            if (n == "add")
                manager->buttonAddSiloLock = lock, manager->buttonAddSiloUnlock = unlock,
                manager->buttonAddSiloBuy = buy;
            if (n == "merge")
                manager->buttonMergeSiloLock = lock, manager->buttonMergeSiloUnlock = unlock,
                manager->buttonMergeSiloBuy = buy;
            if (n == "income")
                manager->buttonIncomeLock = lock, manager->buttonIncomeUnlock = unlock, manager->buttonIncomeBuy = buy;
        }
        bindHooks(*manager);
        popUp = engine.createTemplate("PopUp");
        engine.createTemplate("label", popUp)->addComponent<Label>();
        manager->priceFeel = popUp;
        if (withLine) addLine(Vec3(0, 0, 0));
    }

    // A line whose start point is `at`, facing +z; purchase point 6 ahead, end point 3 to the left.
    LineStore* addLine(Vec3 at) {
        // The manager must exist already, so build() comes first. Each further call adds a line
        // with its own customer template to the manager's list, while the line member keeps just
        // the latest. Start (0, 0, 0) puts the end point at (-3, 0, 6).
        SceneObject* object = engine.createObject("Line");
        line = object->addComponent<LineStore>();
        line->pessoasPrefab.push_back(makePersonTemplate());
        SceneObject* start = engine.createObject("Start", object);
        start->setPosition(at);
        SceneObject* buy = engine.createObject("Buy", object);
        buy->setPosition(at + Vec3(0, 0, 6));
        SceneObject* end = engine.createObject("End", object);
        end->setPosition(at + Vec3(-3, 0, 6));
        line->pontoInicial = start;
        line->pontoDeCompra = buy;
        line->pontoFinal = end;
        line->priceFeelPositionStart = buy;
        manager->lineStores.push_back(line);
        return line;
    }

    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    }
    // Rounds to whole frames, since a product such as 1.9 * 60 may fall just below 114 and a plain
    // cast would drop a frame.
    void seconds(double s) { run(static_cast<int>(std::lround(s * 60))); }
    SettingsStore& store() { return engine.settings(); }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    // Templates do not count: with the customer template in place the result is still 0 after the
    // first frame.
    std::int64_t customers() const { return static_cast<std::int64_t>(engine.findComponents<People>().size()); }
};

struct StoreScene : ::testing::Test, StoreWorld {};

}  // namespace fr::test
