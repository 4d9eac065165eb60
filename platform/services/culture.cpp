/*
 * Resolves a culture name against a small fixed table. An empty name goes to the system callback
 * when there is one, otherwise to the default; an unknown name is logged and also gets the
 * default, so the caller receives a culture in both cases.
 */
#include "platform/services/culture.hpp"

#include "platform/services/log.hpp"

#include <array>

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

// Folds ASCII only, independent of the C locale: "PT_br" becomes "pt-br" and so matches "pt-BR".
char folded(char c) {
    if (c == '_') return '-';
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

bool sameName(std::string_view a, std::string_view b) {
    // Keeps b[i] in range below, and means a bare "en" does not match "en-US".
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

}  // namespace

// The first row is the default; resolveCulture's message spells out en-US, so reordering the table
// means changing that text too.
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

Culture resolveCulture(std::string_view requestedName, Log& log, SystemCulture system) {
    if (requestedName.empty()) return system ? system(log) : defaultCulture();
    if (auto culture = findCulture(requestedName)) return *culture;
    log.write("culture: unknown culture \"" + std::string(requestedName) + "\", using en-US");
    return defaultCulture();
}

}  // namespace fr
