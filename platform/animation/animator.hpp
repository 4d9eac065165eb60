#pragma once
// An animation controller's parameters: named triggers, flags, ints and floats, playback
// speed and layer weights. There is no clip playback yet; the renderer and the tests read
// the state, and `record()` lists every write in order ("trigger Accell", "speed 1.5").

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class Animator : public Component {
    FR_COMPONENT(Animator)
public:
    float speed = 1;
    std::vector<float> layerWeights{1};  // layer 0 first
    std::string state;                   // the state last asked for by play()

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
    // Takes a set trigger (a state machine consumes it); false when it was not set.
    bool consumeTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, std::int32_t value);
    std::int32_t getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setSpeed(float value);
    // Grows the list of layers as needed; weights are clamped to 0 … 1.
    void setLayerWeight(std::int32_t layer, float weight);
    float getLayerWeight(std::int32_t layer) const;
    void play(const std::string& stateName);

    // Every write in order: "trigger N", "reset N", "bool N true", "int N 3", "float N 0.5",
    // "speed 1.5", "layer 1 0.5", "play N".
    const std::vector<std::string>& record() const { return record_; }
    void clearRecord() { record_.clear(); }

    static void describe(TypeBuilder<Animator>& t);

private:
    void note(std::string line);

    std::set<std::string, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, std::int32_t, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::vector<std::string> record_;
};

}  // namespace fr
