#include "runner.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "demo.hpp"
#include "platform/desktop/file_analytics.hpp"
#include "platform/desktop/file_settings.hpp"
#include "platform/engine.hpp"
#include "platform/headless/app_signals.hpp"

namespace fr::app {

int run(const RunOptions& options) {
    Engine engine(EngineConfig{.seed = options.seed});
    Log& log = engine.log();

    std::string dataDir = options.dataDir.empty() ? defaultDataDir(&log) : options.dataDir;
    std::string fault;
    if (!makeFolders(dataDir, &fault)) {
        std::fprintf(stderr, "fieldrace: cannot use the data folder %s: %s\n", dataDir.c_str(), fault.c_str());
        return 2;
    }
    engine.setSettings(std::make_unique<SettingsStore>(std::make_unique<FileSettingsBackend>(dataDir, &log), &log));
    engine.setAnalytics(std::make_unique<FileAnalytics>(dataDir, log, [&engine] { return engine.time().time; }));
    engine.setSocial(std::make_unique<LocalSocialSdk>(log));
    engine.setCulture(resolveCulture(options.culture, log));

    engine.setBuildList(demoBuildList());
    int start = 0;
    if (!options.scene.empty()) {
        start = engine.sceneIndex(options.scene);
        if (start < 0) {
            char* end = nullptr;
            long index = std::strtol(options.scene.c_str(), &end, 10);
            if (end && *end == '\0' && index >= 0 && index < engine.sceneCount()) start = static_cast<int>(index);
        }
        if (start < 0) {
            std::fprintf(stderr, "fieldrace: no scene \"%s\" in the build list\n", options.scene.c_str());
            return 2;
        }
    }
    if (!engine.loadSceneNow(start)) {
        std::fprintf(stderr, "fieldrace: the scene \"%s\" could not be loaded\n", engine.sceneAt(start)->name.c_str());
        return 1;
    }

    installTerminationHandler();
    const double dt = 1.0 / options.fps;
    const double seconds = options.seconds.value_or(6.0);
    const auto frames = static_cast<std::int64_t>(std::llround(seconds * options.fps));
    for (std::int64_t i = 0; i < frames && !engine.hasQuit(); ++i) {
        if (terminationRequested()) {
            log.write("runner: terminated; pausing and saving");
            engine.setPaused(true);
            break;
        }
        engine.frame(dt);
    }
    engine.quit();
    if (options.dumpSettings) std::cout << engine.settings().document() << std::endl;
    return 0;
}

}  // namespace fr::app
