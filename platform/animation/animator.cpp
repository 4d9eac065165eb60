#include "platform/animation/animator.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

void Animator::note(std::string line) {
    record_.push_back(std::move(line));
}

void Animator::setTrigger(const std::string& name) {
    triggers_.insert(name);
    note("trigger " + name);
}

void Animator::resetTrigger(const std::string& name) {
    triggers_.erase(name);
    note("reset " + name);
}

bool Animator::consumeTrigger(const std::string& name) {
    return triggers_.erase(name) != 0;
}

void Animator::setBool(const std::string& name, bool value) {
    bools_[name] = value;
    note("bool " + name + (value ? " true" : " false"));
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setInteger(const std::string& name, std::int32_t value) {
    ints_[name] = value;
    note("int " + name + " " + toText(value));
}

std::int32_t Animator::getInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::setFloat(const std::string& name, float value) {
    floats_[name] = value;
    note("float " + name + " " + toText(value));
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::setSpeed(float value) {
    speed = value;
    note("speed " + toText(value));
}

void Animator::setLayerWeight(std::int32_t layer, float weight) {
    if (layer < 0 || layer > 31) return;
    if (static_cast<std::size_t>(layer) >= layerWeights.size())
        layerWeights.resize(static_cast<std::size_t>(layer) + 1, 0.0f);
    layerWeights[static_cast<std::size_t>(layer)] = clampLowerFirst(weight, 0.0f, 1.0f);
    note("layer " + toText(layer) + " " + toText(layerWeights[static_cast<std::size_t>(layer)]));
}

float Animator::getLayerWeight(std::int32_t layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerWeights.size()) return 0;
    return layerWeights[static_cast<std::size_t>(layer)];
}

void Animator::play(const std::string& stateName) {
    state = stateName;
    note("play " + stateName);
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("speed", &Animator::speed).field("layerWeights", &Animator::layerWeights).field("state", &Animator::state);
    t.op("setTrigger", &Animator::setTrigger)
        .op("resetTrigger", &Animator::resetTrigger)
        .op("setBool", &Animator::setBool)
        .op("setInteger", &Animator::setInteger)
        .op("setFloat", &Animator::setFloat)
        .op("setSpeed", &Animator::setSpeed)
        .op("setLayerWeight", &Animator::setLayerWeight)
        .op("play", &Animator::play);
}

FR_DEFINE_COMPONENT(Animator)

}  // namespace fr
