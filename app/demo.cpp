#include "demo.hpp"

#include "platform/reflect_impl.hpp"
#include "platform/text.hpp"

namespace fr::app {
namespace {

// Counts runs in the stored settings, ticks every second, copies a template, switches scene.
class DemoClock : public Behaviour {
    FR_COMPONENT(DemoClock)
public:
    ObjectRef crateTemplate;
    std::string nextScene;
    int ticks = 0;

    void start() override {
        int runs = engine().settings().getInt("demoRuns", 0) + 1;
        engine().settings().setInt("demoRuns", runs);
        say(format("scene \"{0}\" started; this is run {1} with this data folder", engine().activeSceneName(), runs));
        invokeRepeating(1, 1, [this] { say(format("tick {0} at {1} s", ++ticks, engine().time().time)); });
        startSequence(Show());
    }
    void onApplicationQuit() override { say("quit: the stored settings are written"); }

    Sequence Show() {
        co_await waitSeconds(1.5);
        if (SceneObject* tmpl = crateTemplate.get()) {
            for (int i = 0; i < 3; ++i) {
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

    void say(const std::string& line) { engine().log().write("demo: " + line); }

    static void describe(TypeBuilder<DemoClock>& t) {
        t.field("crateTemplate", &DemoClock::crateTemplate).field("nextScene", &DemoClock::nextScene);
    }
};
FR_DEFINE_COMPONENT(DemoClock)

// A template's component: says when a copy wakes.
class Crate : public Behaviour {
    FR_COMPONENT(Crate)
public:
    void awake() override { engine().log().write("demo: " + object().name() + " woke inside the copy call"); }
};
FR_DEFINE_COMPONENT(Crate)

}  // namespace

std::vector<SceneDef> demoBuildList() {
    return {
        {"DemoField", [](Engine& e) {
             SceneObject* crate = e.createTemplate("Crate");
             crate->addComponent<Crate>();
             auto* clock = e.createObject("Clock")->addComponent<DemoClock>();
             clock->crateTemplate = ObjectRef(crate);
             clock->nextScene = "DemoStore";
             return true;
         }},
        {"DemoStore", [](Engine& e) {
             e.createObject("Clock")->addComponent<DemoClock>();
             return true;
         }},
    };
}

}  // namespace fr::app
