#include "core/money_format.hpp"

#include <cmath>

#include "platform/runtime/engine.hpp"
#include "platform/services/number_text.hpp"

namespace fr {

std::string moneyText(float num) {
    // Rows tested in single precision, first match wins. Figures above 10^15 are not divided
    // further; NaN fails every test and takes the plain row, +infinity the first.
    float value = num;
    int decimals = 0;
    const char* suffix = "";
    if (num >= 1e15f)
        value = num / 1e15f, decimals = 6, suffix = "Q";
    else if (num >= 1e12f)
        value = num / 1e12f, decimals = 5, suffix = "T";
    else if (num >= 1e9f)
        value = num / 1e9f, decimals = 4, suffix = "B";
    else if (num >= 1e6f)
        value = num / 1e6f, decimals = 3, suffix = "M";
    else if (num >= 100000.0f)
        value = num / 1000.0f, decimals = -1, suffix = "K";
    std::string text = formatCurrency(value, runningCulture(), decimals);
    for (char& c : text)
        if (c == ',') c = '.';
    text += suffix;
    for (std::size_t at; (at = text.find("R$")) != std::string::npos;) text.erase(at, 2);
    return text;
}

}  // namespace fr
