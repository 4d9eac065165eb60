/*
 * Logs one line on the first initialisation and afterwards only counts.
 */
#include "platform/social.hpp"

#include "platform/log.hpp"

namespace fr {

void LocalSocialSdk::initialize() {
    if (initializeCalls_++ == 0) log_.write("social: local SDK initialised (no account, no network)");
}

}  // namespace fr
