#pragma once
// The desktop's system culture: the environment's monetary locale.

#include "platform/services/culture.hpp"

namespace fr {

class Log;

// The environment's monetary locale (LC_ALL, LC_MONETARY, LANG in that order of precedence).
// A name that matches a built-in gives the built-in; an empty, "C" or "POSIX" locale gives
// en-US. Reads the process locale, so call it from the main thread at start-up.
Culture systemCulture(Log& log);

}  // namespace fr
