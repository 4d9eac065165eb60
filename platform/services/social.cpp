/*
 * Counts initialisation calls and logs only the first, so repeats stay quiet.
 */
#include "platform/services/social.hpp"

#include "platform/services/log.hpp"

namespace fr {

void LocalSocialSdk::initialize() {
    if (initializeCalls_++ == 0) log_.write("social: local SDK initialised (no account, no network)");
}

}  // namespace fr
