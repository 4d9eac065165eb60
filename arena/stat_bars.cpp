/*
 * Writes the stats of a player or an enemy into sliders and labels and turns floating sets towards
 * the camera. Status_Player and Status_Enemy call attUI() after a change; it looks up the stats
 * component and passes its values to the shared show functions. Nothing is cached here, so the
 * current values must be set before the call.
 */
#include "arena/stat_bars.hpp"

#include <cmath>

#include "arena/stats.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

std::string statText(float value) {
    // NaN and infinity have no integer form, so they leave before the cast below.
    if (!std::isfinite(value)) return toText(value);
    const float whole = std::trunc(value);
    if (whole == value) return toText(static_cast<std::int64_t>(whole));
    // Scaling by ten rounds to one decimal: 7.46 becomes 74.6, then 75, then 7.5.
    return shortestFloatForm(std::round(value * 10.0f) / 10.0f);
}

void StatBars::showLife(float life) const {
    // The flag switches off slider, label and hook together. When it is set, the hook fires even
    // if neither element is assigned.
    if (!Life) return;
    if (Slider* s = sliderForLife.get()) s->setValue(life);
    if (Label* l = textForLife.get()) l->setText(statText(life));
    lifeFeel.fire();
}

void StatBars::showLevel(std::int32_t level) const {
    // No hook fires here, since `levelFeel` belongs to PlayerBars; its show() fires it under the
    // same flag.
    if (!Level) return;
    if (Slider* s = sliderForLevel.get()) s->setValue(static_cast<float>(level));
    if (Label* l = textForLevel.get()) l->setText(toText(level));
}

void StatBars::faceCamera() const {
    if (!lookatscreen) return;
    SceneObject* ui = myUI.get();
    const SceneObject* camera = cam.get();
    if (!ui || !camera) return;
    const Vec3 towards = camera->position() - ui->position();
    // A zero vector has no direction to look in, so the rotation is kept when both positions
    // coincide.
    if (length(towards) > 0) ui->setRotation(lookRotation(towards, ui->rotation()));
}

void PlayerBars::show(const Status_Player& stat) const {
    showLife(stat.CurrentLife);
    if (Points) {
        if (Slider* s = sliderForPoints.get()) s->setValue(stat.currentPoints);
        if (Label* l = textForPoints.get()) l->setText(statText(stat.currentPoints));
        pointsFeel.fire();
    }
    showLevel(stat.currentLevel);
    if (Level) levelFeel.fire();
}

namespace {

template <class T>
void describeStatBars(TypeBuilder<T>& t) {
    // For an inherited member, &T::lifeFeel is a pointer to a member of the base; naming the field
    // type lets it convert to one of T.
    t.template field<EffectHook>("lifeFeel", &T::lifeFeel)
        .template field<ObjectRef>("myUI", &T::myUI)
        .template field<bool>("Life", &T::Life)
        .template field<bool>("Level", &T::Level)
        .template field<Handle<Label>>("textForLife", &T::textForLife)
        .template field<Handle<Slider>>("sliderForLife", &T::sliderForLife)
        .template field<Handle<Label>>("textForLevel", &T::textForLevel)
        .template field<Handle<Slider>>("sliderForLevel", &T::sliderForLevel)
        .template field<bool>("lookatscreen", &T::lookatscreen);
}

template <class T>
void describePlayerBars(TypeBuilder<T>& t) {
    describeStatBars(t);
    t.template field<EffectHook>("pointsFeel", &T::pointsFeel)
        .template field<EffectHook>("levelFeel", &T::levelFeel)
        .template field<bool>("Points", &T::Points)
        .template field<Handle<Label>>("textForPoints", &T::textForPoints)
        .template field<Handle<Slider>>("sliderForPoints", &T::sliderForPoints);
}

}  // namespace

void UI_Personal::start() {
    cam = findTagged(engine(), "MainCamera");
    me = &object();
}

void UI_Personal::attUI() {
    // Status_Player::start() may call this before start() here has set `me`, so the component's
    // own object stands in.
    const SceneObject* own = me ? me.get() : &object();
    if (const Status_Player* stat = own ? own->getComponent<Status_Player>() : nullptr) show(*stat);
}

void UI_Personal::describe(TypeBuilder<UI_Personal>& t) {
    describePlayerBars(t);
    t.op("attUI", &UI_Personal::attUI);
}

void Ui_General::awake() {
    cam = findTagged(engine(), "MainCamera");
    // attUI() shows nothing until `player` is set, and Status_Player::start() calls it, so this
    // lookup must come first.
    player = findTagged(engine(), "Player");
}

void Ui_General::attUI() {
    const SceneObject* p = player.get();
    if (const Status_Player* stat = p ? p->getComponent<Status_Player>() : nullptr) show(*stat);
}

void Ui_General::describe(TypeBuilder<Ui_General>& t) {
    describePlayerBars(t);
    t.op("attUI", &Ui_General::attUI);
}

void UI_Enemy::start() {
    cam = findTagged(engine(), "MainCamera");
    me = &object();
}

void UI_Enemy::attUI() {
    // As in UI_Personal, the first call can come before `me` is set.
    const SceneObject* own = me ? me.get() : &object();
    const Status_Enemy* stat = own ? own->getComponent<Status_Enemy>() : nullptr;
    if (!stat) return;
    showLife(stat->CurrentLife);
    showLevel(stat->currentLevel);
}

void UI_Enemy::describe(TypeBuilder<UI_Enemy>& t) {
    describeStatBars(t);
    t.op("attUI", &UI_Enemy::attUI);
}

FR_DEFINE_COMPONENT(UI_Personal)
FR_DEFINE_COMPONENT(Ui_General)
FR_DEFINE_COMPONENT(UI_Enemy)

}  // namespace fr
