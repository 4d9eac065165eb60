/*
 * Turns the two signals into a flag for the main program to poll.
 */
#include "platform/headless/app_signals.hpp"

#include <csignal>

namespace fr {
namespace {
// A type that a signal handler may write; volatile makes each poll read it again.
volatile std::sig_atomic_t requested = 0;
extern "C" void onTerminate(int) {
    requested = 1;
}
}  // namespace

void installTerminationHandler() {
    std::signal(SIGTERM, onTerminate);
    std::signal(SIGINT, onTerminate);
}

bool terminationRequested() {
    return requested != 0;
}

}  // namespace fr
