#pragma once
// An image: a (rounded) rectangle of one colour, optionally with a named icon the renderer
// draws from shapes ("coin", "gem", ...), filled to `fillAmount` (0 … 1) in its direction.
// Images take pointer hits (and so block what lies under them) unless raycastTarget is off.

#include <cstdint>
#include <string>

#include "platform/runtime/engine.hpp"

namespace fr {

enum class FillDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom, Radial };
template <>
struct EnumNames<FillDirection> {
    static constexpr const char* typeName = "FillDirection";
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom", "Radial"};
};

class FillImage : public Component {
    FR_COMPONENT(FillImage)
public:
    Color color{1, 1, 1, 1};
    FillDirection fillDirection = FillDirection::LeftToRight;
    float cornerRadius = 0;  // canvas units
    std::string icon;        // empty: a plain rectangle
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0 … 1; NaN gives 0.
    void setFillAmount(float amount);
    void setColor(Color c) { color = c; }
    static void describe(TypeBuilder<FillImage>& t);

private:
    float fillAmount_ = 1;
};

}  // namespace fr
