#include "platform/log.hpp"

int main() {
    fr::Log log;
    log.write("fieldrace: the runtime is being built");
    return 0;
}
