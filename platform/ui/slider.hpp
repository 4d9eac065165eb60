#pragma once
// A slider (the race progress bar): a value between minValue and maxValue that places a
// fill rect and a handle. The fill's UIRect spans the slider from its start to the value
// (anchorMin … anchorMax along the direction); the handle's anchors sit at the value.
// Write the value through setValue, which clamps (lower bound first) and lays out.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr const char* typeName = "SliderDirection";
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public Component {
    FR_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;  // values are truncated toward zero
    SliderDirection direction = SliderDirection::LeftToRight;
    ObjectRef fillRect;  // an object with a UIRect
    ObjectRef handle;    // an object with a UIRect

    float value() const { return value_; }
    void setValue(float value);
    // 0 … 1 between minValue and maxValue (0 when they are equal).
    float normalizedValue() const;
    void setNormalizedValue(float t);
    void awake() override { setValue(value_); }
    static void describe(TypeBuilder<Slider>& t);

private:
    void layoutParts();
    float value_ = 0;
};

}  // namespace fr
