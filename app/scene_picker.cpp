/*
 * Turns a key press into a window of buttons built from a vector of label and action pairs, one
 * row for each pair. The root object held in panel_ is the only state kept between frames:
 * beforeFrame destroys it when it is there and calls open otherwise. The listeners given to the
 * buttons run later, outside open, and work on the engine and panel_ directly.
 */
#include "scene_picker.hpp"

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::app {
namespace {

constexpr float kRowHeight = 130;  // canvas units (a 1080 × 1920 reference)
constexpr float kRowGap = 20;

}  // namespace

void ScenePicker::beforeFrame(Engine& engine) {
    if (!engine.input().getKeyDown(kKey)) return;
    EngineScope scope(engine);
    if (SceneObject* panel = panel_.get()) {
        engine.destroy(panel);
        panel_.reset();
        return;
    }
    open(engine);
}

void ScenePicker::open(Engine& engine) {
    // The entries: the first race level, then every extra scene.
    std::vector<std::pair<std::string, std::function<void()>>> entries;
    if (const SceneDef* first = engine.sceneAt(0))
        entries.emplace_back("The race (" + first->name + ")", [&engine] { engine.loadScene(0); });
    // The name is copied into the listener because the listener runs long after this loop has
    // ended.
    for (const SceneDef& scene : engine.catalogue())
        entries.emplace_back(scene.title.empty() ? scene.name : scene.title,
                             [&engine, name = scene.name] { engine.loadScene(name); });
    // Close has to stay the last entry, as the row loop picks its grey colour by position. Its
    // listener keeps `this`, so the picker must outlive the list it opened.
    entries.emplace_back("Close", [this, &engine] {
        if (SceneObject* panel = panel_.get()) engine.destroy(panel);
        panel_.reset();
    });

    SceneObject* root = engine.createObject("ScenePicker");
    root->addComponent<Canvas>()->sortOrder = 1000;
    panel_ = ObjectRef(root);
    SceneObject* window = engine.createObject("Window", root);
    // One extra row is counted for the title. Three entries give (3 + 1) * (130 + 20) + 20 = 620
    // units.
    const float height = static_cast<float>(entries.size() + 1) * (kRowHeight + kRowGap) + kRowGap;
    window->addComponent<UIRect>()->set(Vec2(0.5f), Vec2(0), Vec2(900, height));
    auto* back = window->addComponent<FillImage>();
    back->color = Color{0.08f, 0.1f, 0.12f, 0.92f};
    back->cornerRadius = 36;

    SceneObject* title = engine.createObject("Title", window);
    auto* titleRect = title->addComponent<UIRect>();
    titleRect->anchorMin = titleRect->anchorMax = Vec2(0.5f, 1);
    titleRect->pivot = Vec2(0.5f, 1);
    titleRect->anchoredPosition = Vec2(0, -kRowGap);
    titleRect->sizeDelta = Vec2(820, kRowHeight);
    auto* titleText = title->addComponent<Label>();
    titleText->fontSize = 56;
    titleText->setText("Scenes");

    for (std::size_t i = 0; i < entries.size(); ++i) {
        SceneObject* row = engine.createObject("Entry" + std::to_string(i), window);
        auto* rect = row->addComponent<UIRect>();
        rect->anchorMin = rect->anchorMax = Vec2(0.5f, 1);
        rect->pivot = Vec2(0.5f, 1);
        // Offsets are negative because rows hang from the window's top edge, and i + 1 skips the
        // title's row. Entry 0 sits at -20 - 150 = -170.
        rect->anchoredPosition = Vec2(0, -kRowGap - static_cast<float>(i + 1) * (kRowHeight + kRowGap));
        rect->sizeDelta = Vec2(820, kRowHeight);
        auto* image = row->addComponent<FillImage>();
        image->color = i + 1 == entries.size() ? Color{0.35f, 0.35f, 0.38f, 1} : Color{0.16f, 0.55f, 0.28f, 1};
        image->cornerRadius = 24;
        row->addComponent<Button>()->addListener(entries[i].second);
        SceneObject* text = engine.createObject("Text", row);
        auto* textRect = text->addComponent<UIRect>();
        // Anchors at opposite corners with a zero size delta stretch the text over the whole row.
        textRect->anchorMin = Vec2(0);
        textRect->anchorMax = Vec2(1);
        textRect->sizeDelta = Vec2(0);
        auto* label = text->addComponent<Label>();
        label->fontSize = 44;
        label->setText(entries[i].first);
    }
}

}  // namespace fr::app
