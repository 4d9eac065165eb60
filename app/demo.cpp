#include "demo.hpp"

#include "demo_components_impl.hpp"

namespace fr::app {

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
