/*
 * Logs a small demonstration of the runtime, with each line marked "demo: ". The clock component
 * counts runs in the stored settings, ticks, copies a template a few times and then asks for the
 * next scene. Crates write their price when they wake and count their taps, and a wallet adds
 * amounts and fires an effect hook. The describe() functions give the fields and operations their
 * names, and registering the types puts those names within reach of scene files.
 */
#include "demo_components.hpp"

#include "demo_components_impl.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr::app {

void DemoClock::start() {
    // The default 0 makes the first run with a data folder run 1; a stored 4 makes this run 5.
    int runs = engine().settings().getInt("demoRuns", 0) + 1;
    engine().settings().setInt("demoRuns", runs);
    say(format("scene \"{0}\" started; this is run {1} with this data folder", engine().activeSceneName(), runs));
    invokeRepeating(1, 1, [this] { say(format("tick {0} at {1} s", ++ticks, engine().time().time)); });
    startSequence(Show());
}

void DemoClock::onApplicationQuit() {
    say("quit: the stored settings are written");
}

// A coroutine: the copies come 1.5 s after start() and the scene change a second later. A missing
// template skips only the copies, an empty nextScene only the load.
Sequence DemoClock::Show() {
    co_await waitSeconds(1.5);
    if (SceneObject* tmpl = crateTemplate.get()) {
        for (int i = 0; i < 3; ++i) {
            // The copies stand side by side at x = 0, 2 and 4.
            SceneObject* copy = engine().instantiate(*tmpl, Vec3(static_cast<float>(i) * 2, 0, 0), identityQuat());
            say(format("made {0} at x = {1}", copy->name(), copy->position().x));
        }
    }
    co_await waitSeconds(1);
    if (!nextScene.empty()) {
        say(format("loading scene \"{0}\" at the end of this frame", nextScene));
        engine().loadScene(nextScene);
    }
}

void DemoClock::CopyCrateOnto(SceneObject* place) {
    SceneObject* tmpl = crateTemplate.get();
    // Either reference can be empty, and then nothing is copied or logged.
    if (!tmpl || !place) return;
    SceneObject* copy = engine().instantiate(*tmpl, place->position() + Vec3(0, 1, 0), identityQuat());
    say(format("made {0} on {1}", copy->name(), place->name()));
}

void DemoClock::say(const std::string& line) {
    engine().log().write("demo: " + line);
}

void DemoClock::describe(TypeBuilder<DemoClock>& t) {
    t.field("crateTemplate", &DemoClock::crateTemplate).field("nextScene", &DemoClock::nextScene);
    t.op("CopyCrateOnto", &DemoClock::CopyCrateOnto);
}

void Crate::awake() {
    engine().log().write("demo: " + object().name() + " woke inside the copy call");
    if (Label* l = label.get()) l->setText("$" + toText(price));
}

void Crate::onPointerUp(const PointerEvent& /*event*/) {
    ++taps;
    engine().log().write("demo: " + object().name() + " tapped (" + std::to_string(taps) + ")");
}

void Crate::describe(TypeBuilder<Crate>& t) {
    t.field("label", &Crate::label).field("price", &Crate::price).field("taps", &Crate::taps);
}

void DemoWallet::Add(int amount) {
    money += amount;
    if (Label* l = moneyLabel.get()) l->setText("$" + toText(money));
    gainFeel.fire();
}

void DemoWallet::describe(TypeBuilder<DemoWallet>& t) {
    t.field("money", &DemoWallet::money)
        .field("moneyLabel", &DemoWallet::moneyLabel)
        .field("gainFeel", &DemoWallet::gainFeel);
    t.op("Add", &DemoWallet::Add);
    t.check([](const DemoWallet& w, std::vector<std::string>& faults) {
        if (w.money < 0) faults.push_back("money must not be negative");
    });
}

FR_DEFINE_COMPONENT(DemoClock)
FR_DEFINE_COMPONENT(Crate)
FR_DEFINE_COMPONENT(DemoWallet)

void registerDemoComponents(TypeRegistry& registry) {
    registry.add<DemoClock>();
    registry.add<Crate>();
    registry.add<DemoWallet>();
}

}  // namespace fr::app
