/*
 * Sets how much of an image is filled and registers its fields for reflection.
 */
#include "platform/ui/fill_image.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

void FillImage::setFillAmount(float amount) {
    // NaN fails the comparison and becomes 0, while 1.4 becomes 1. The result is finite, as
    // shortestFloatForm requires.
    fillAmount_ = amount >= 0 ? clampLowerFirst(amount, 0.0f, 1.0f) : 0.0f;
    if (engine().trace().detailed())
        engine().traceDetail("fill", &object(), this, "fillAmount", "", shortestFloatForm(fillAmount_));
}

void FillImage::describe(TypeBuilder<FillImage>& t) {
    t.field("color", &FillImage::color)
        .field("fillAmount", &FillImage::fillAmount_)
        .field("fillDirection", &FillImage::fillDirection)
        .field("cornerRadius", &FillImage::cornerRadius)
        .field("icon", &FillImage::icon)
        .field("raycastTarget", &FillImage::raycastTarget);
    // The operation goes through the setter, with its clamp and trace, whereas the field above
    // binds the member directly.
    t.op("setFillAmount", &FillImage::setFillAmount);
}

FR_DEFINE_COMPONENT(FillImage)

}  // namespace fr
