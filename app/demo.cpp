/*
 * Builds two small scenes in code, without scene files. Each entry of the list pairs a name with a
 * function that fills the engine when that scene is loaded and returns true for success. Both
 * scenes share one view, and a DemoClock in each does the rest: the first clock gets a crate
 * template and the name of the second scene, while the second clock gets neither, so the demo
 * stays there.
 */
#include "demo.hpp"

#include "demo_components_impl.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::app {
namespace {

// A child of a template must be created as a template too, so the parent decides which call makes
// the object. Without a parent it becomes an ordinary object at the top of the scene.
SceneObject* shape(Engine& e, const char* name, Primitive primitive, Vec3 at, Vec3 scale, Color color,
                   SceneObject* parent = nullptr) {
    SceneObject* o = parent && parent->isTemplate() ? e.createTemplate(name, parent) : e.createObject(name, parent);
    o->setLocalPosition(at);
    o->setLocalScale(scale);
    o->addComponent<MeshFilter>()->primitive = primitive;
    o->addComponent<MeshRenderer>()->setColor("_BaseColor", color);
    return o;
}

// What the demo shows: a camera over a tilled field with a red ball, and the scene's name.
void addView(Engine& e, const char* title) {
    SceneObject* camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->setLocalPosition(Vec3(1, 5, -7));
    camera->setLocalEulerAngles(Vec3(28, 0, 0));
    camera->addComponent<Camera>()->farClipPlane = 160;
    shape(e, "Ground", Primitive::Plane, Vec3(0, 0, 60), Vec3(120, 1, 200), Color{0.545f, 0.353f, 0.169f, 1});
    // The height 0.6 is half the scale 1.2, which puts a sphere of unit diameter just on the
    // ground at y = 0.
    shape(e, "Ball", Primitive::Sphere, Vec3(1, 0.6f, 3), Vec3(1.2f), Color{0.843f, 0.149f, 0.239f, 1});
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    SceneObject* label = e.createObject("Title", canvas);
    label->addComponent<UIRect>()->set(Vec2(0.5f, 1), Vec2(0, -120), Vec2(900, 140));
    label->addComponent<Label>()->setText(title);
}

}  // namespace

std::vector<SceneDef> demoBuildList() {
    return {
        {"DemoField",
         [](Engine& e) {
             addView(e, "Fieldrace demo");
             SceneObject* crate = e.createTemplate("Crate");
             crate->addComponent<Crate>();
             shape(e, "Body", Primitive::Box, Vec3(0, 0.5f, 0), Vec3(1), Color{1, 0.706f, 0, 1}, crate);
             auto* clock = e.createObject("Clock")->addComponent<DemoClock>();
             clock->crateTemplate = ObjectRef(crate);
             // Must match the name of the entry below, since the clock asks for the scene by this
             // text.
             clock->nextScene = "DemoStore";
             return true;
         }},
        {"DemoStore",
         [](Engine& e) {
             addView(e, "Demo store");
             e.createObject("Clock")->addComponent<DemoClock>();
             return true;
         }},
    };
}

}  // namespace fr::app
