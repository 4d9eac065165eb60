/*
 * Finds the culture that money texts are written with, from a fixed table, from the parts of a
 * formatted negative amount, or from the system. resolveCulture is the entry for a requested name:
 * it searches the table through findCulture, calls the system reader only when the name is empty,
 * and otherwise falls back to the table's first entry. cultureFromFormatParts works apart from the
 * table, deducing symbol place, spacing, grouping and minus position from the order of the parts.
 * The table is constant, so lookups share no changing state.
 */
#include "platform/services/culture.hpp"

#include "platform/services/log.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace fr {

namespace {

// Plain ASCII spaces throughout (no U+00A0 or U+202F), so texts compare the same everywhere.
const std::array<Culture, 7> kBuiltIn = {{
    {"en-US", "$", true, false, ",", ".", 3, 2, NegativeForm::MinusFirst},
    {"en-GB", "\xC2\xA3", true, false, ",", ".", 3, 2, NegativeForm::MinusFirst},
    {"pt-BR", "R$", true, true, ".", ",", 3, 2, NegativeForm::MinusFirst},
    {"de-DE", "\xE2\x82\xAC", false, true, ".", ",", 3, 2, NegativeForm::MinusFirst},
    {"fr-FR", "\xE2\x82\xAC", false, true, " ", ",", 3, 2, NegativeForm::MinusFirst},
    {"es-ES", "\xE2\x82\xAC", false, true, ".", ",", 3, 2, NegativeForm::MinusFirst},
    {"ja-JP", "\xC2\xA5", true, false, ",", ".", 3, 0, NegativeForm::MinusFirst},
}};

char folded(char c) {
    if (c == '_') return '-';
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// Lengths must match before the loop, which indexes both names by the same position. "pt_br" and
// "pt-BR" both fold to "pt-br" and so match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

}  // namespace

const Culture& defaultCulture() {
    return kBuiltIn[0];
}

std::span<const Culture> builtInCultures() {
    return kBuiltIn;
}

std::optional<Culture> findCulture(std::string_view name) {
    for (const Culture& culture : kBuiltIn)
        if (sameName(culture.name, name)) return culture;
    return std::nullopt;
}

// Works on UTF-8 bytes: U+00A0 takes two and U+202F three, so each becomes one space and the text
// may shrink. A sequence cut off at the end matches neither and is copied byte by byte.
std::string plainSpaces(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, 2) == "\xC2\xA0") {
            out += ' ';
            i += 2;
        } else if (text.substr(i, 3) == "\xE2\x80\xAF") {
            out += ' ';
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::optional<Culture> cultureFromFormatParts(std::string_view name, std::string_view parts) {
    struct Part {
        std::string type, text;
    };
    std::vector<Part> list;
    for (std::size_t start = 0; start < parts.size();) {
        std::size_t end = parts.find('\n', start);
        if (end == std::string_view::npos) end = parts.size();
        const std::string_view line = parts.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        // A line without a tab is skipped, so it takes no index in the list and does not affect
        // the position comparisons below.
        if (tab != std::string_view::npos)
            list.push_back(Part{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
        start = end + 1;
    }
    int currency = -1, firstInteger = -1, lastNumber = -1, minus = -1;
    Culture culture;
    culture.name = std::string(name);
    // Clears the en-US defaults that absent parts would otherwise leave behind: an amount with no
    // fraction must give 0 decimals, not 2.
    culture.groupSeparator.clear();
    culture.groupSize = 0;
    culture.currencyDecimals = 0;
    std::string lastGroup;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const Part& p = list[static_cast<std::size_t>(i)];
        if (p.type == "currency") {
            currency = i;
            culture.currencySymbol = plainSpaces(p.text);
        } else if (p.type == "integer") {
            if (firstInteger < 0) firstInteger = i;
            lastNumber = i;
            // Overwritten at each integer part, so "1", "234" leaves "234" and a group size of 3;
            // the leading group may be shorter.
            lastGroup = p.text;
        } else if (p.type == "group") {
            culture.groupSeparator = plainSpaces(p.text);
        } else if (p.type == "decimal") {
            culture.decimalSeparator = plainSpaces(p.text);
            lastNumber = i;
        } else if (p.type == "fraction") {
            culture.currencyDecimals = std::min(static_cast<int>(p.text.size()), 6);
            lastNumber = i;
        } else if (p.type == "minusSign") {
            minus = i;
        }
    }
    if (currency < 0 || firstInteger < 0 || culture.currencySymbol.empty()) return std::nullopt;
    if (!culture.groupSeparator.empty()) culture.groupSize = static_cast<int>(lastGroup.size());
    culture.symbolFirst = currency < firstInteger;
    // A literal space between the symbol and the number.
    const int from = culture.symbolFirst ? currency + 1 : lastNumber + 1;
    // Only the gap between symbol and number is searched. For "-1.234,57 €" the fraction is part
    // 5, a literal 6 and the currency 7, so just part 6 is checked.
    const int to = culture.symbolFirst ? firstInteger : currency;
    culture.symbolSpaced = false;
    for (int i = from; i < to; ++i)
        if (list[static_cast<std::size_t>(i)].type == "literal" &&
            plainSpaces(list[static_cast<std::size_t>(i)].text).find(' ') != std::string::npos)
            culture.symbolSpaced = true;
    // The amount is negative, so a missing minus part is taken as parentheses. The tests run from
    // left to right and depend on that order: in "$-1.00" the minus is 1, past the currency at 0
    // but before the integer at 2, giving MinusBeforeNumber.
    if (minus < 0)
        culture.negativeForm = NegativeForm::Parentheses;
    else if (minus < std::min(currency, firstInteger))
        culture.negativeForm = NegativeForm::MinusFirst;
    else if (minus < firstInteger)
        culture.negativeForm = NegativeForm::MinusBeforeNumber;
    else if (minus < currency)
        culture.negativeForm = NegativeForm::MinusAfterNumber;
    else
        culture.negativeForm = NegativeForm::MinusLast;
    return culture;
}

Culture resolveCulture(std::string_view requestedName, Log& log, SystemCulture system) {
    if (requestedName.empty()) return system ? system(log) : defaultCulture();
    if (auto culture = findCulture(requestedName)) return *culture;
    log.write("culture: unknown culture \"" + std::string(requestedName) + "\", using en-US");
    return defaultCulture();
}

}  // namespace fr
