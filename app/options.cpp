/*
 * Turns the argument list into a RunOptions, or into an error text and no options. The loop reads
 * from left to right, and an option with a value moves the index past it; of a repeated option the
 * last value stands. Numbers and the player's name are checked here, while file and scene names
 * are stored as they come, for the runner to resolve. The first bad argument ends the parse, even
 * after --help.
 */
#include "options.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "bot.hpp"

namespace fr::app {
namespace {

// The whole text must be a finite number: "1.5" passes, "1.5s" stops at the s, and an empty text
// or "inf" is refused. `out` is written on failure too, so a caller must not use it then.
bool parseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(out);
}

}  // namespace

// Printed for --help and after the message about a bad argument. Nothing ties this text to
// parseOptions(), so a new option needs a line here and a branch there.
const char* usage() {
    return "usage: fieldrace [options]\n"
           "  --headless            run without a window (simulated time, as fast as possible)\n"
           "  --seconds S           stop after S simulated seconds (default: until the game or the script quits)\n"
           "  --seed N              seed of the random numbers (default 1)\n"
           "  --data-dir DIR        folder of the stored settings (default: the user's data folder; for\n"
           "                        --screenshot a scratch folder, a fresh progress)\n"
           "  --culture NAME        culture of the money texts, e.g. en-US, pt-BR, de-DE\n"
           "  --scene NAME|INDEX    scene to start in: of the build list, or of the catalogue (below)\n"
           "  --scene-file PATH     run this scene file alone\n"
           "  --assets DIR          the assets folder\n"
           "  --script FILE         timed inputs (JSON list)\n"
           "  --trace FILE          write what happens as JSON lines\n"
           "  --dump-settings       print the stored settings at the end\n"
           "  --dump-state          print every active object with its components' fields (JSON) at the end\n"
           "  --trace-details       add setting writes, show/hide, animator values, fills, sliders and money to the "
           "trace\n"
           "  --record FILE         write the seed and every input with its frame as a script that replays the run\n"
           "  --fps N               simulated frames per second of a headless run (default 60)\n"
           "  --window-size WxH     size of the window or the screenshot in pixels (default 540x960)\n"
           "  --screenshot FILE     render the frame at --at seconds offscreen into a PNG and stop\n"
           "  --at S                simulated second of the screenshot (default 1)\n"
           "  --audio-out FILE      headless: write the game's sound, mixed frame by frame, to a WAV\n"
           "  --demo                the runtime demo instead of the game\n"
           "  --bot                 a simple player: harvests, boosts, buys the cheapest it can afford\n"
           "  --player MODEL        a simulated player for balancing: idle, casual, optimiser, returning\n"
           "  --away S              how long the returning player is away (default 1800 s)\n"
           "  --help                this text\n";
}

std::optional<RunOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option whatever it looks like: in "--scene --demo" the
        // scene is "--demo". Advancing i keeps the loop from reading the value as an option. At
        // the end of the list the error is set and i stays.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--dump-settings")
            o.dumpSettings = true;
        else if (a == "--dump-state")
            o.dumpState = true;
        else if (a == "--trace-details")
            o.traceDetails = true;
        else if (a == "--bot")
            o.bot = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--seconds") {
            double s;
            if (!value(v)) return std::nullopt;
            // The comma first sets the error and then yields the empty result. Zero is accepted: a
            // headless run then gets no frames.
            if (!parseDouble(v, s) || s < 0)
                return error = "--seconds needs a number of seconds, not \"" + v + "\"", std::nullopt;
            o.seconds = s;
        } else if (a == "--fps") {
            double s;
            if (!value(v)) return std::nullopt;
            // The lower bound also keeps the frame length, 1/fps, finite and at most one second.
            if (!parseDouble(v, s) || s < 1 || s > 1000)
                return error = "--fps needs a number from 1 to 1000, not \"" + v + "\"", std::nullopt;
            o.fps = s;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The seed is unsigned, so "-1" does not parse. A number beyond 64 bits fails by its
            // error code, and "12x" because the pointer stops at the x.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || p != v.data() + v.size())
                return error = "--seed needs a whole number, not \"" + v + "\"", std::nullopt;
        } else if (a == "--window-size") {
            if (!value(v)) return std::nullopt;
            // "540x960"; the multiplication sign of "540×960" is accepted too.
            std::string t = v;
            // Turns the first of each sign into "x", so that the parse below knows one separator:
            // "540X960" becomes "540x960". The length comes from the literal because the
            // multiplication sign takes two bytes.
            for (const char* sign : {"\xC3\x97", "X"})
                if (auto at = t.find(sign); at != std::string::npos)
                    t.replace(at, std::char_traits<char>::length(sign), "x");
            const auto x = t.find('x');
            int w = 0, h = 0;
            // Each number must reach exactly to its end. "540x" still passes this test with h left
            // at 0, and a number too large for an int leaves its side at 0 as well; the range test
            // below refuses both.
            const bool ok = x != std::string::npos && std::from_chars(t.data(), t.data() + x, w).ptr == t.data() + x &&
                            std::from_chars(t.data() + x + 1, t.data() + t.size(), h).ptr == t.data() + t.size();
            if (!ok || w < 16 || h < 16 || w > 8192 || h > 8192)
                return error = "--window-size needs a size like 540x960 (16 to 8192 pixels a side), not \"" + v + "\"",
                       std::nullopt;
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--at") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, o.at) || o.at < 0)
                return error = "--at needs a number of seconds, not \"" + v + "\"", std::nullopt;
        } else if (a == "--player") {
            if (!value(o.player)) return std::nullopt;
            // "bot" is refused here whatever the lookup says: the simple player is chosen with
            // --bot.
            if (!playerModelNamed(o.player) || o.player == "bot")
                return error = "--player needs idle, casual, optimiser or returning, not \"" + o.player + "\"",
                       std::nullopt;
            // A model implies the bot, because the runner lets the player act only when this flag
            // is set.
            o.bot = true;
        } else if (a == "--away") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, o.away) || o.away <= 0 || o.away > 3600)
                return error = "--away needs a number of seconds from 0 to 3600, not \"" + v + "\"", std::nullopt;
        } else if (a == "--audio-out") {
            if (!value(o.audioOut)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--culture") {
            if (!value(o.culture)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--scene-file") {
            if (!value(o.sceneFile)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assets)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace fr::app
