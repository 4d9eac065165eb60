/*
 * Runs the player's harvester on the fixed step: it moves the vehicle, eases its speed between the
 * cruising speed and the boost, and pays for each loader while harvesting. The routing result
 * fetched on waking selects the per-level look that the start step switches on. Purchases change
 * minSpeed, speedUpIndex or platformIndex, and the crops, trails and rising-money effects follow
 * those fields. Trigger contacts decide the win, cut plants and overtakings. Finish and
 * isHarvesting gate most of this work, while two timed sequences refresh the money effects and the
 * end marker beside the fixed step.
 */
#include "race/harvester_movement.hpp"

#include <algorithm>
#include <cmath>

#include "core/game_manager.hpp"
#include "core/level_routing.hpp"
#include "core/money_format.hpp"
#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "fields/harvest_new.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/loader.hpp"
#include "rivals/ai_manager.hpp"
#include "rivals/ai_movement.hpp"

namespace fr {

namespace {

// Bounds-checked lookup: an index below 0 or past the end gives null, so callers test the pointer
// and not the index. The per-level and per-platform lists may therefore be shorter than the level
// or platform count.
template <class T>
T* entry(const std::vector<Handle<T>>& list, std::int64_t index) {
    return index >= 0 && index < count(list) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}
// The same lookup for lists of scene objects, which are held as ObjectRef and so do not match the
// Handle template.
SceneObject* entry(const std::vector<ObjectRef>& list, std::int64_t index) {
    return index >= 0 && index < count(list) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

}  // namespace

std::string positionText(std::int32_t position) {
    return format("{0}th", position);
}

void Platforms::describe(TypeBuilder<Platforms>& t) {
    t.field("platform", &Platforms::platform)
        .field("rotativePos", &Platforms::rotativePos)
        .field("moneyRise", &Platforms::moneyRise);
}

void SpeedUp::describe(TypeBuilder<SpeedUp>& t) {
    t.field("speed", &SpeedUp::speed);
}

// Copies the routing result into the component. start() picks the per-level entries by curLevel,
// so this has to run first.
void HarvesterMovement::awake() {
    // The level routing: the stored progress may ask for another level scene.
    LevelRouting routing;
    runLevelRouting(engine(), routing);
    curLevel = routing.curLevel;
    savedLevel = routing.savedLevel;
    completedLevels = routing.completedLevels;
}

// Reads the stored income, fills the position labels, starts the money effect loop and switches on
// the look of curLevel.
void HarvesterMovement::start() {
    currentIncome = keys::read(engine().settings(), keys::Income);
    // A label that is already set wins; the search under the slider's handle only fills an empty
    // one.
    if (Slider* slider = fillMap.get(); slider && !labelPositionHUD) {
        if (SceneObject* handle = slider->handle.get())
            if (SceneObject* holder = handle->find(kHandleLabelPath)) labelPositionHUD = holder->getComponent<Label>();
    }
    if (Label* label = labelPositionHUD.get()) label->setText(positionText(myPositionRace));
    if (Label* label = labelPositionTractor.get()) label->setText(positionText(myPositionRace));
    startSequence(PlayFeedbacks());

    // The look of this level; a level without an entry keeps the set-up's look.
    cultureHarvest.clear();
    if (SceneObject* root = entry(cultureHarvestRootCulture, curLevel)) {
        root->setActive(true);
        // A child without an Animator still takes a slot, so the list index stays equal to the
        // child's index, which platformIndex is matched against.
        for (SceneObject* child : root->children()) cultureHarvest.push_back(child->getComponent<Animator>());
    }
    if (SceneObject* root = entry(cultureHarvesterRootCulture, curLevel)) root->setActive(true);
    if (SceneObject* particle = entry(particles, curLevel)) particle->setActive(true);
    if (curLevel >= 0 && curLevel < count(colorsFillplane))
        if (SceneObject* plane = fillPlane.get())
            if (MeshRenderer* mesh = plane->getComponentInChildren<MeshRenderer>(true))
                mesh->setColor("_BaseColor", colorsFillplane[static_cast<std::size_t>(curLevel)]);
    // Rebuilt in the same way as cultureHarvest: a level without a root leaves the list empty, and
    // later lookups then give null.
    cultureHarvester.clear();
    if (SceneObject* root = entry(cultureHarvesterRootCulture, curLevel))
        for (SceneObject* child : root->children()) cultureHarvester.push_back(child->getComponent<Animator>());
}

// One step in order: move with the old speed, turn the wheels, update the speed, then set the
// feedback pace, fill indicator, end distance, reel and payments.
void HarvesterMovement::fixedUpdate() {
    const float step = engine().time().deltaTime;
    SceneObject& self = object();
    // The move uses the speed of the previous step.
    self.setPosition(self.position() + self.forward() * (curSpeed * step));
    if (HarvestNew* grid = createCulture.get()) grid->object().setPosition(self.position());

    if (!Finish) {
        // Called before the speed changes, so the wheels turn at the same speed that the move
        // above used.
        RotateWheels();
        // Without the boost the speed falls by 15 a second until the clamp below holds it at
        // minSpeed. With it the speed climbs by 20 a second to about minSpeed + 2: at minSpeed 5
        // and a step of 0.02, each step adds 0.4 until 7 is reached.
        if (!increaseSpeed) {
            curSpeed -= 15 * step;
            if (curSpeed > minSpeed) setCropAnimationSpeeds();
        } else if (curSpeed < minSpeed + 2) {
            curSpeed += 20 * step;
            setCropAnimationSpeeds();
        }
        // A speed step above maxSpeed crosses the bounds: the lower one wins.
        curSpeed = clampLowerFirst(curSpeed, minSpeed, maxSpeed);
    }

    // Slower feedback at low speed: 3 at rest, falling to 1 at maxSpeed.
    if (Harvester_GameManager* driver = Harvester_GameManager::Instance.get())
        if (FeedbackPlayer* feedback = driver->MoneyGainFeedbacks.get()) {
            // With maxSpeed 20, speed 10 gives ratio 1.5 and multiplier 2.5. Up to a third of
            // maxSpeed the ratio stays at 1, so the multiplier stays at 3.
            const float ratio = clampLowerFirst(3 * curSpeed / maxSpeed, 1.0f, 3.0f);
            feedback->durationMultiplier = clampLowerFirst(std::fabs(4 - ratio), 1.0f, 3.0f);
        }

    if (!Finish) {
        if (SceneObject* plane = fillPlane.get(); plane && fillMap) {
            // The indicator only rises, at 0.5 of its height a second.
            const float target = fillMap->value() / fillMap->maxValue;
            // The height is kept in the plane's own scale, with no separate field. The last rise
            // may pass the target by less than one step, and a falling target never lowers it.
            float height = plane->localScale().y;
            if (height < target) height += 0.5f * step;
            plane->setLocalScale(Vec3(1, height, 1));
        }
        // The fr:: qualifier is needed because the member named distance hides the free function
        // here.
        if (SceneObject* end = posEnd.get()) distance = fr::distance(self.position(), end->position());
    }

    if (isHarvesting)
        if (SceneObject* reel = rotatives.get()) {
            // Incomes 0 to 2 share the factor 7; from 3 on it is three times the income, so 3
            // gives 9 and 5 gives 15.
            const float factor = currentIncome < 3 ? 7.0f : 3.0f * static_cast<float>(currentIncome);
            reel->rotate(Vec3(speedRotative * factor * step, 0, 0), Space::Self);
        }
    if (isHarvesting && !Finish) harvestPaymentStep(step);
}

// Level 0 gives 4, level 2 gives 64 and level 14 gives 2^30, the largest result. The level is
// widened before 1 is added, so the highest 32-bit level cannot overflow.
std::int32_t HarvesterMovement::loaderFactor(std::int32_t level) {
    // Shifting a 32-bit 1 left by two, L + 1 times, leaves 0 once the bit has passed bit 31.
    const std::int64_t shifts = static_cast<std::int64_t>(level) + 1;
    if (shifts < 1) return 1;
    // Returned explicitly because shifting a 32-bit value by 32 or more is undefined in C++.
    if (shifts > 15) return 0;
    return std::int32_t{1} << (2 * shifts);
}

// The cruising speed is added to the current one, so a bought speed step shortens the interval
// twice over. With maxSpeed 20, a sum of 10 gives 0.4, cut to 0.3; a sum of 14 gives 0.2; a sum of
// 18 gives 0, raised to 0.1.
float HarvesterMovement::harvestInterval(float curSpeed, float minSpeed, float maxSpeed) {
    const float speed = clampLowerFirst(curSpeed + minSpeed, 0.0f, maxSpeed);
    return clampLowerFirst(0.9f - speed / maxSpeed, 0.1f, 0.3f);
}

// Earned money 50, income 2 and level 1 give 50 × 3 + 16 / 4 = 154. The level part is added, not
// multiplied. Below level 0 it is 1 / 4, which is 0 in integers, and the total saturates to 32
// bits.
std::int32_t HarvesterMovement::harvestPayment(std::int32_t earnedMoney, std::int32_t income, std::int32_t level) {
    return saturate32(mul64(earnedMoney, static_cast<std::int64_t>(income) + 1) + loaderFactor(level) / 4);
}

// Here the level multiplies: 50, income 2 and level 1 give 16 × 50 × 3 / 4 = 600, where
// harvestPayment gives 154. The division comes last, because dividing the factor 1 of a level
// below 0 first would give 0.
std::int64_t HarvesterMovement::riseLabelFigure(std::int32_t earnedMoney, std::int32_t income, std::int32_t level) {
    // 4^11 × 50 × 11 passes 2^31: the whole product in 64 bits.
    return mul64(mul64(loaderFactor(level), earnedMoney), static_cast<std::int64_t>(income) + 1) / 4;
}

// A payment of 154 at curSpeed 5, minSpeed 5 and maxSpeed 20 gives 154000 × 1.5 = 231000. maxSpeed
// must not be 0.
float HarvesterMovement::estimateInKM(std::int32_t lastAmount, float curSpeed, float minSpeed, float maxSpeed) {
    // In floats from the start: a late-game amount × 1000 passes 2^31.
    return static_cast<float>(lastAmount) * 1000.0f * ((curSpeed + minSpeed) / maxSpeed + 1);
}

std::string HarvesterMovement::estimateText(float estimate) {
    return moneyText(truncFloat(estimate)) + "/Km";
}

// The step that finds the interval used up pays and adds no time. With an interval of 0.3 and
// steps of 0.125, three calls bring the time to 0.375 and the fourth pays.
void HarvesterMovement::harvestPaymentStep(float step) {
    if (time < harvestInterval(curSpeed, minSpeed, maxSpeed)) {
        time += step;
        return;
    }
    time = 0;  // nothing carries over
    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    const HarvesterMovement* driven = driver ? driver->harvesterMovement.get() : nullptr;
    // The income comes from the driver's harvester when there is one, else from this one. Without
    // a driver the earned money falls back to 50 and no wallet is paid, yet the estimate is still
    // worked out.
    const std::int32_t income = driven ? driven->currentIncome : currentIncome;
    const std::int32_t earned = driver ? driver->earnedMoney : 50;
    TouchManager* wallet = driver ? driver->touch.get() : nullptr;
    std::int32_t amount = 0;
    for (const Handle<Loader>& l : loaders) {
        const Loader* loader = l.get();
        if (!loader) continue;
        amount = harvestPayment(earned, income, loader->level);
        if (wallet) wallet->AddMoney(static_cast<float>(amount));
    }
    // amount now holds the payment of the last live loader, not the sum of the train, so the
    // estimate follows that loader alone.
    estimatedGainInKM = loaders.empty() ? 0.0f : estimateInKM(amount, curSpeed, minSpeed, maxSpeed);
    if (Label* label = labelEstimatedMoneyInKM.get()) label->setText(estimateText(estimatedGainInKM));
}

// Endless loop started once by start(). platformIndex and isHarvesting are read anew on each pass,
// so a change shows within about a second. Effect i belongs to loader i of the train.
Sequence HarvesterMovement::PlayFeedbacks() {
    for (;;) {
        if (platformIndex >= 0 && platformIndex < count(platforms)) {
            // A copy: the list may change while an effect plays.
            const std::vector<Handle<FeedbackPlayer>> rises =
                platforms[static_cast<std::size_t>(platformIndex)].moneyRise;
            if (isHarvesting) {
                Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
                const HarvesterMovement* driven = driver ? driver->harvesterMovement.get() : this;
                if (!driven) driven = this;
                const std::int32_t earned = driver ? driver->earnedMoney : 50;
                for (std::size_t i = 0; i < rises.size(); ++i) {
                    // An effect beyond the train has no loader to show: skipped.
                    const Loader* loader = i < driven->loaders.size() ? driven->loaders[i].get() : nullptr;
                    FeedbackPlayer* rise = rises[i].get();
                    if (!loader || !rise) continue;
                    rise->play();
                    if (SceneObject* holder = rise->object().find("label"))
                        if (Label* label = holder->getComponent<Label>())
                            label->setText(
                                "$" + std::to_string(riseLabelFigure(earned, driven->currentIncome, loader->level)));
                }
            } else {
                for (const Handle<FeedbackPlayer>& rise : rises)
                    if (FeedbackPlayer* f = rise.get()) f->stop();
            }
        }
        // Outside the range check on purpose: a pass with a platformIndex out of range must still
        // wait, or the loop would never give control back.
        co_await waitSeconds(1);
    }
}

// Handles each kind of contact in turn, told apart by tag or component. Nothing is handled after
// the finish, so the win runs only once.
void HarvesterMovement::onTriggerEnter(Collider& other) {
    if (Finish) return;
    SceneObject& touched = other.object();
    if (touched.compareTag("EndLine")) {
        if (myPositionRace == 1) {
            minSpeed = 0;
            // The speed update stops once Finish is set, so the speed has to be zeroed here or the
            // harvester would keep rolling.
            curSpeed = 0;
            if (GameManager* flow = GameManager::Instance.get()) flow->WinPhase();
            Finish = true;
            if (Animator* body = harvestBodyAnim.get()) body->setEnabled(false);
            // Cleared before the next call, which hides every header crop and shows one again only
            // while harvesting.
            isHarvesting = false;
            SetCultureHarvestAnim();  // the grain trails stay as they are
            keys::erase(engine().settings(), keys::LastRandomLevel);
            if (ParticleSystem* grain = particleGrainFall.get()) grain->stop();
            for (const Handle<Loader>& l : loaders)
                if (Loader* loader = l.get())
                    if (FeedbackPlayer* f = loader->feedbackHarvest.get()) f->stop();
            if (Harvester_GameManager* driver = Harvester_GameManager::Instance.get()) driver->ResetPositions();
        } else if (HarvestNew* grid = createCulture.get()) {
            // Not leading: the field goes on one block further.
            if (SceneObject* pivot = grid->culturePivot.get())
                pivot->setPosition(pivot->position() + Vec3(0, 0, grid->blockLength()));
        }
        // Reached for each end line contact, whether the harvester leads or not.
        for (const Handle<Loader>& l : loaders)
            if (Loader* loader = l.get())
                if (FeedbackPlayer* f = loader->feedbackStart.get()) f->stop();
    }
    if (touched.compareTag("Maize")) {
        touched.setRotation(eulerToQuat(Vec3(324, 106, 68)));  // lies cut
        CheckHarvestCultureDestroyAnimator();
    }
    // A rival ahead of the player (a smaller position) that is in the race is overtaken.
    if (AIMovement* rival = touched.getComponent<AIMovement>()) OvertakeRival(*rival);
}

void HarvesterMovement::RotateWheels() {
    // A speed of 10 turns the wheels by 600 a second, or 12 in a step of 0.02.
    const float degrees = curSpeed * 60 * engine().time().deltaTime;
    for (const ObjectRef& wheel : wheels)
        if (SceneObject* w = wheel.get()) w->rotate(Vec3(degrees, 0, 0), Space::Self);
}

void HarvesterMovement::SetPositionRND() {
    if (Label* label = labelPositionHUD.get()) label->setText(positionText(myPositionRace));
    if (Label* label = labelPositionTractor.get()) label->setText(positionText(myPositionRace));
}

// Speed 5 gives 4.5, while 4 and anything below give 2. The result jumps at the limit: just above
// 4 it is already about 3.5.
float HarvesterMovement::rivalSpeedAfterPurchase(float speed) {
    return speed - 2 > 2 ? speed - 0.5f : 2.0f;
}

// Both branches meet at speed 2, where the result is 1.5, so the playback does not jump there.
float HarvesterMovement::cropAnimationSpeed(float speed) {
    return speed < 2 ? 1.5f : speed - 0.5f;
}

// Raises only the lower bound; during the race the clamp in fixedUpdate() lifts curSpeed to it on
// the next step. The animation speeds set here therefore still use the speed from before the
// purchase.
void HarvesterMovement::IncreaseSpeed(float newSpeed) {
    if (speedUpIndex >= count(speedUps)) return;
    ++speedUpIndex;
    minSpeed = newSpeed;
    if (Animator* a = anim.get()) a->setSpeed(curSpeed / maxSpeed * 2);
    if (AIManager* rivals = AIManager::Instance.get()) rivals->harvestsSpeed = rivalSpeedAfterPurchase(minSpeed);
    setCropAnimationSpeeds();
}

// The entry after the current one is read before IncreaseSpeed() advances the index. With three
// steps, index 0 buys entry 1 and index 2 buys nothing; entry 0 is never bought here.
void HarvesterMovement::BuySpeed() {
    if (speedUpIndex < 0 || speedUpIndex >= count(speedUps) - 1) return;
    IncreaseSpeed(speedUps[static_cast<std::size_t>(speedUpIndex) + 1].speed);
}

void HarvesterMovement::setCropAnimationSpeeds() {
    // A missing entry is ignored: the header lists need not cover every platform.
    const float speed = cropAnimationSpeed(curSpeed);
    if (Animator* a = entry(cultureHarvest, platformIndex)) a->setSpeed(speed);
    // The crop inside the harvester is used only with the first header, so wider platforms leave
    // its speed alone.
    if (platformIndex <= 0)
        if (Animator* a = entry(cultureHarvester, platformIndex)) a->setSpeed(speed);
}

// platformIndex must already hold the new platform when this is called; out of range, nothing
// changes. The trails and crops are refreshed last, since they depend on the same index.
void HarvesterMovement::ChangePlatform() {
    if (platformIndex < 0 || platformIndex >= count(platforms)) return;
    const Platforms& current = platforms[static_cast<std::size_t>(platformIndex)];
    for (const Handle<FeedbackPlayer>& rise : current.moneyRise)
        if (FeedbackPlayer* f = rise.get()) {
            f->stop();
            f->reset();
        }
    // All models are hidden first and the current one shown afterwards, so exactly one remains
    // without knowing which was shown before.
    for (const Platforms& p : platforms)
        if (SceneObject* node = p.platform.get()) node->setActive(false);
    if (SceneObject* node = current.platform.get()) node->setActive(true);
    SetTrailsRenderers();
    SetCultureHarvestAnim();
    CheckHarvestCultureDestroyAnimator();
}

// Hides every crop before showing one, so a platform change leaves no old crop visible. Unlike
// cropAnimationSpeed(), it takes nothing off the speed: at 6 it sets 6, and the next
// setCropAnimationSpeeds() sets 5.5.
void HarvesterMovement::SetCultureHarvestAnim() {
    for (const Handle<Animator>& crop : cultureHarvest)
        if (Animator* a = crop.get()) a->object().setActive(false);
    if (!isHarvesting) return;
    if (Animator* a = entry(cultureHarvest, platformIndex)) {
        a->object().setActive(true);
        a->setSpeed(curSpeed < 2 ? 1.5f : curSpeed);
    }
}

// Does nothing unless playingCultureAnimator is set. Both the plant contact and ChangePlatform()
// call it, so the crop follows the platform and the harvest state.
void HarvesterMovement::CheckHarvestCultureDestroyAnimator() {
    if (!playingCultureAnimator) return;
    if (isHarvesting && platformIndex <= 0) {
        if (Animator* a = entry(cultureHarvester, platformIndex)) {
            a->object().setActive(true);
            a->setSpeed(curSpeed < 2 ? 1.5f : curSpeed);
        }
        return;
    }
    if (Animator* a = entry(cultureHarvester, 0)) a->object().setActive(false);
}

// When not harvesting it returns before touching the trails, so they keep their last state.
// Otherwise all go dark first, and a platform outside 0 to 8 leaves them dark.
void HarvesterMovement::SetTrailsRenderers() {
    if (!isHarvesting) return;
    for (const Handle<TrailRenderer>& trail : trails)
        if (TrailRenderer* t = trail.get()) t->emitting = false;
    if (platformIndex < 0 || platformIndex > 8) return;
    // Platform 3 gives first 2 and last 5, four trails; platform 8 gives 0 to 8. An odd platform
    // has its extra trail on the lower side.
    const std::int32_t first = 4 - (platformIndex + 1) / 2;  // 4 − ⌈p/2⌉
    const std::int32_t last = 4 + platformIndex / 2;         // 4 + ⌊p/2⌋, inclusive
    for (std::int32_t i = first; i <= last; ++i)
        if (TrailRenderer* t = entry(trails, i)) t->emitting = true;
}

// Takes a handle and looks it up only after the wait, because the rival may be gone by then; in
// that case nothing is written.
Sequence HarvesterMovement::SetPosition(std::int32_t pos, Handle<AIMovement> harvest) {
    co_await waitSeconds(0.5);
    AIMovement* rival = harvest.get();
    if (!rival) co_return;
    rival->myPositionRace = pos;
    if (Label* label = rival->rndPos.get()) label->setText(positionText(pos));
    if (FeedbackPlayer* f = rival->labelPositionTractorFeedBack.get()) f->play();
}

Sequence HarvesterMovement::CheckCurrentEndPosLap() {
    // Every half second until the finish: behind, the lap end 3 × the rival coordinator's
    // forwardOffset ahead of the harvester; leading, at the crop grid's pivot.
    for (;;) {
        // The wait comes first so that each continue below still passes through it. Finish is
        // tested after it, which ends the sequence within half a second of the finish.
        co_await waitSeconds(0.5);
        if (Finish) co_return;
        SceneObject* end = posEnd.get();
        if (!end) continue;
        if (myPositionRace >= 2) {
            const AIManager* rivals = AIManager::Instance.get();
            if (!rivals) continue;
            // Sets x and y to 0 and follows only z: at z 100 with an offset of 10 the marker
            // stands at 130.
            end->setPosition(Vec3(0, 0, object().position().z + 3 * rivals->forwardOffset));
        } else if (const HarvestNew* grid = createCulture.get()) {
            if (const SceneObject* pivot = grid->culturePivot.get()) end->setPosition(pivot->position());
        }
    }
}

void HarvesterMovement::startCheckCurrentEndPosLap() {
    startSequence(CheckCurrentEndPosLap());
}

// Registers the set-up fields, the operations callable by name and the set-up checks. Running
// state such as loaders, Finish, isHarvesting and currentIncome is not registered.
void HarvesterMovement::describe(TypeBuilder<HarvesterMovement>& t) {
    t.field("myPositionRace", &HarvesterMovement::myPositionRace)
        .field("labelPositionHUD", &HarvesterMovement::labelPositionHUD)
        .field("labelPositionTractor", &HarvesterMovement::labelPositionTractor)
        .field("labelPositionTractorFeedBack", &HarvesterMovement::labelPositionTractorFeedBack)
        .field("curSpeed", &HarvesterMovement::curSpeed)
        .field("minSpeed", &HarvesterMovement::minSpeed)
        .field("maxSpeed", &HarvesterMovement::maxSpeed)
        .field("fillPlane", &HarvesterMovement::fillPlane)
        .field("anim", &HarvesterMovement::anim)
        .field("wheels", &HarvesterMovement::wheels)
        .field("harvestBodyAnim", &HarvesterMovement::harvestBodyAnim)
        .field("rotatives", &HarvesterMovement::rotatives)
        .field("speedRotative", &HarvesterMovement::speedRotative)
        .field("platforms", &HarvesterMovement::platforms)
        .field("LoaderPrefab", &HarvesterMovement::LoaderPrefab)
        .field("snapeXValue", &HarvesterMovement::snapeXValue)
        .field("trails", &HarvesterMovement::trails)
        .field("trailRoot", &HarvesterMovement::trailRoot)
        .field("cultureHarvest", &HarvesterMovement::cultureHarvest)
        .field("cultureHarvestRootCulture", &HarvesterMovement::cultureHarvestRootCulture)
        .field("cultureHarvester", &HarvesterMovement::cultureHarvester)
        .field("cultureHarvesterRootCulture", &HarvesterMovement::cultureHarvesterRootCulture)
        .field("particles", &HarvesterMovement::particles)
        .field("colorsFillplane", &HarvesterMovement::colorsFillplane)
        .field("speedUps", &HarvesterMovement::speedUps)
        .field("platformIndex", &HarvesterMovement::platformIndex)
        .field("speedUpIndex", &HarvesterMovement::speedUpIndex)
        .field("maxIncome", &HarvesterMovement::maxIncome)
        .field("labelEstimatedMoneyInKM", &HarvesterMovement::labelEstimatedMoneyInKM)
        .field("gainGolden", &HarvesterMovement::gainGolden)
        .field("labelGoldenGain", &HarvesterMovement::labelGoldenGain)
        .field("particleGrainFall", &HarvesterMovement::particleGrainFall)
        .field("genericFeel", &HarvesterMovement::genericFeel)
        .field("goldenIncrease", &HarvesterMovement::goldenIncrease);
    t.op("BuySpeed", &HarvesterMovement::BuySpeed)
        .op("BuyDrawbar", &HarvesterMovement::BuyDrawbar)
        .op("ReorganizeLoaders", &HarvesterMovement::ReorganizeLoaders)
        .op("StopLoaders_Creative", &HarvesterMovement::StopLoaders_Creative)
        .op("SetCultureHarvestAnim", &HarvesterMovement::SetCultureHarvestAnim);
    // The registered name is that of the sequence, but it is bound to the wrapper that starts it.
    t.op("CheckCurrentEndPosLap", &HarvesterMovement::startCheckCurrentEndPosLap);
    // Collects every fault instead of stopping at the first, so one run reports them all.
    t.check([](const HarvesterMovement& h, std::vector<std::string>& faults) {
        if (h.platforms.size() < 2)
            faults.push_back("a harvester needs at least two platforms (a fresh start uses platform 1)");
        for (std::size_t i = 0; i < h.platforms.size(); ++i)
            if (!h.platforms[i].platform || !h.platforms[i].rotativePos)
                faults.push_back(
                    format("platforms[{0}] needs its platform and rotativePos nodes", static_cast<int>(i)));
        if (h.speedUps.empty()) faults.push_back("a harvester needs at least one speed step");
        // maxSpeed divides in the payment interval, the estimate and the feedback pace. The
        // negated test also catches a value that is not a number.
        if (!(h.maxSpeed > 0)) faults.push_back("maxSpeed must be above 0");
        // Matches the last index in SetTrailsRenderers(): five platforms end at platform 4, which
        // lights up to trail 6, so 7 are needed. The cap of 9 holds because platforms above 8
        // light none.
        const std::int64_t trailsNeeded = h.platforms.empty() ? 0 : 4 + (count(h.platforms) - 1) / 2 + 1;
        if (count(h.trails) < std::min<std::int64_t>(trailsNeeded, 9))
            faults.push_back(format("the last platform lights trails up to index {0}: {1} trails are too few",
                                    static_cast<int>(trailsNeeded - 1), static_cast<int>(h.trails.size())));
        if (!h.rotatives) faults.push_back("a harvester needs its reel (rotatives), the parent of the loaders");
        if (!h.LoaderPrefab || !h.LoaderPrefab->getComponent<Loader>())
            faults.push_back("LoaderPrefab must name a loader template (an object with a Loader)");
        // Every level scene of the build list (0 … N − 2) needs its entry in the per-level lists.
        const std::int64_t levels = std::max(0, h.engine().sceneCount() - 1);
        // Only lists that are too short are reported; extra entries pass.
        const auto perLevel = [&](std::string_view name, std::int64_t have) {
            if (have < levels)
                faults.push_back(format("{0} has {1} entries; the build list has {2} level scenes", std::string(name),
                                        static_cast<int>(have), static_cast<int>(levels)));
        };
        perLevel("cultureHarvestRootCulture", count(h.cultureHarvestRootCulture));
        perLevel("cultureHarvesterRootCulture", count(h.cultureHarvesterRootCulture));
        perLevel("particles", count(h.particles));
        perLevel("colorsFillplane", count(h.colorsFillplane));
    });
}

FR_DEFINE_COMPONENT(HarvesterMovement)

}  // namespace fr
