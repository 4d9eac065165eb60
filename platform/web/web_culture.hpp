#pragma once
// The web's system culture: the browser's language (navigator.languages[0], else
// navigator.language) mapped onto the built-in cultures.

#include <string_view>

#include "platform/services/culture.hpp"

namespace fr {

class Log;

// A BCP 47 language tag onto a built-in culture: the built-in of that name ("pt-BR",
// "de-de"), else the built-in of the same language ("de-AT" -> de-DE, "en" -> en-US), else
// en-US with a log line. An empty tag gives en-US silently.
Culture cultureForLanguage(std::string_view tag, Log& log);
// The browser's language as a culture (cultureForLanguage of the first language).
Culture systemCulture(Log& log);

}  // namespace fr
