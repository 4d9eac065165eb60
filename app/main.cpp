/*
 * Turns the command line into options and hands them to the runner, whose result becomes the exit
 * code; a bad argument gives 2, and help prints without a run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "options.hpp"
#include "runner.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = fr::app::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "fieldrace: %s\n%s", error.c_str(), fr::app::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(fr::app::usage(), stdout);
        std::fputs(fr::app::catalogueHelp(*options).c_str(), stdout);
        return 0;
    }
    return fr::app::run(*options);
}
