#pragma once
// An engine with probe components that log their callbacks, for the runtime's frame-order
// tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"
#include "probe.hpp"

namespace fr::test {

struct EngineTest : ::testing::Test {
    std::vector<std::string> log;
    Engine engine;
    EngineTest() {
        Probe::log = &log;
        engine.log().setEcho(nullptr);
    }
    ~EngineTest() override { Probe::log = nullptr; }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

using Lines = std::vector<std::string>;

}  // namespace fr::test
