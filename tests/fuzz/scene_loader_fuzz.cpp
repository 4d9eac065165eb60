// libFuzzer target: any bytes as a scene file. The loader must give faults or a scene,
// never a crash, a leak or undefined behaviour. Built by scripts/fuzz-scene-loader.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/components.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "scene_file/scene_probe.hpp"

namespace {
std::string corpusRoot = "tests/fuzz/corpus";  // template files named by inputs are read here
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fr::test::registerSceneProbes();
    fr::registerPlatformComponents(fr::TypeRegistry::global());
    if (const char* root = std::getenv("FR_FUZZ_ASSETS")) corpusRoot = root;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fr::Engine engine;
    engine.log().setEcho(nullptr);
    std::vector<std::string> faults;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool loaded = fr::loadSceneText(engine, fr::AssetFiles(corpusRoot), "fuzz.json", text, faults);
    if (loaded != faults.empty()) __builtin_trap();  // a refused scene always says why
    engine.frame(0.02);
    if (!loaded && engine.objectCount() != 0) __builtin_trap();  // and leaves nothing
    return 0;
}
