# The project's libraries and the arrows between them, lowest first. A library may include
# its own files and those of the libraries it uses, directly or through one it uses; the
# layer check fails the build, naming the arrow, on any other include. docs/ARCHITECTURE.md
# draws this graph and says what each library holds. A new folder joins a library here.

# The platform: services at the bottom, the runtime on them, then physics and rendering, and
# the backends that only the executables of app/ link.
fr_layer(fr_services FOLDERS platform/services)
fr_layer(fr_runtime
         FOLDERS platform/runtime platform/effects platform/scene_file platform/ui platform/graphics platform/animation
                 platform/audio platform/haptics
         USES fr_services)
fr_layer(fr_physics FOLDERS platform/physics USES fr_runtime)
fr_layer(fr_render FOLDERS platform/render USES fr_runtime)
# Sound through OpenAL: OpenAL Soft natively, the web toolchain's OpenAL over Web Audio.
fr_layer(fr_openal FOLDERS platform/openal USES fr_runtime)
fr_layer(fr_desktop FOLDERS platform/desktop USES fr_runtime)
fr_layer(fr_headless FOLDERS platform/headless USES fr_render fr_openal)
fr_layer(fr_web FOLDERS platform/web USES fr_runtime)

# The game: the economy at the bottom, the tutorials on it, the scenes and kits above. The
# scenes and kits whose components collide, walk or are picked use the physics.
fr_layer(fr_core FOLDERS core USES fr_runtime)
fr_layer(fr_tutorial FOLDERS tutorial USES fr_core)
fr_layer(fr_race FOLDERS race fields rivals scenery USES fr_tutorial fr_physics)
fr_layer(fr_store FOLDERS silos store USES fr_tutorial fr_physics)
fr_layer(fr_cables FOLDERS cables USES fr_core fr_physics)
fr_layer(fr_arena FOLDERS arena USES fr_core fr_physics)

# app/: the whole game without a backend (every type registered, the demo, the bot and the
# scripts), then the runner with the native backends and the browser's entry with its own.
fr_layer(fr_game
         FILES app/game_types.cpp app/game_types.hpp app/demo.cpp app/demo.hpp app/demo_components.cpp
               app/demo_components.hpp app/demo_components_impl.hpp app/bot.cpp app/bot.hpp app/arena_bot.cpp app/arena_bot.hpp app/board_bot.cpp app/board_bot.hpp app/script.cpp app/automation.cpp app/automation.hpp app/recording.cpp app/recording.hpp app/scene_picker.cpp app/scene_picker.hpp
               app/script.hpp
         USES fr_race fr_store fr_cables fr_arena)
fr_layer(fr_app
         FILES app/options.cpp app/options.hpp app/runner.cpp app/runner.hpp
         USES fr_game fr_desktop fr_headless fr_render fr_openal)
fr_layer(fr_web_app FILES app/web_input.cpp app/web_input.hpp app/web_state.cpp app/web_state.hpp
         USES fr_game fr_web fr_render fr_openal)
