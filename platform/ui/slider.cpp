/*
 * Holds a value within a range and shows it by moving the anchors of a fill and a handle. Both
 * setters end in setValue, which cleans the value, stores it and then calls layoutParts to place
 * the parts from the normalized value.
 */
#include "platform/ui/slider.hpp"

#include <cmath>

#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {

void Slider::setValue(float value) {
    if (std::isnan(value)) value = minValue;
    // Truncation comes before the clamp, so the limits have the last word.
    if (wholeNumbers) value = truncFloat(value);
    value_ = clampLowerFirst(value, minValue, maxValue);
    layoutParts();
    if (engine().trace().detailed())
        engine().traceDetail("slider", &object(), this, "value", "", shortestFloatForm(value_));
}

float Slider::normalizedValue() const {
    // An empty or inverted range gives 0 and avoids dividing by zero.
    if (!(maxValue > minValue)) return 0;
    return clampLowerFirst((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::layoutParts() {
    const float t = normalizedValue();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // At a quarter of the range, RightToLeft gives 0.75: the fill spans 0.75 to 1 and the handle
    // sits at 0.75.
    const float at = reversed ? 1 - t : t;
    if (SceneObject* fill = fillRect.get())
        if (auto* rect = fill->getComponent<UIRect>()) {
            rect->anchorMin[axis] = reversed ? at : 0.0f;
            rect->anchorMax[axis] = reversed ? 1.0f : at;
        }
    // Equal anchors pin the handle to one point along the axis; the other axis is left alone.
    if (SceneObject* h = handle.get())
        if (auto* rect = h->getComponent<UIRect>()) rect->anchorMin[axis] = rect->anchorMax[axis] = at;
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value_)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handle", &Slider::handle);
    t.op("setValue", &Slider::setValue);
}

FR_DEFINE_COMPONENT(Slider)

}  // namespace fr
