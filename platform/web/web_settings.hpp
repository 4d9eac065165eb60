#pragma once
// The web backend of the stored settings: the settings document (the desktop file's format)
// in the browser's localStorage. Items, for the key prefix P (default "fieldrace"):
//   P.settings                  the settings
//   P.settings.last-good        copy of the last P.settings that loaded cleanly
//   P.settings.unreadable-N     a damaged P.settings set aside (N = 1, 2, ...)
// A localStorage write replaces the item as a whole, so a save is atomic and done when
// save() returns. Setting aside is a copy: where the storage cannot hold a second copy of a
// damaged item (one that takes most of the quota), only its first kExcerptBytes are kept,
// or nothing, and the item is removed all the same, so that saving is never blocked.

#include <cstddef>
#include <string>

#include "platform/services/settings.hpp"

namespace fr {

class Log;

class WebSettingsBackend final : public SettingsBackend {
public:
    static constexpr std::size_t kExcerptBytes = 16384;

    // Failed saves reach `log` (stderr if null).
    explicit WebSettingsBackend(std::string prefix = "fieldrace", Log* log = nullptr);

    // Reads P.settings; a missing one gives the last good copy or nothing, a damaged one is
    // set aside and gives the same. Logs one line saying what it did.
    SettingsMap load(Log& log) override;
    void save(std::string document) override;
    bool waitIdle() override { return lastSaveOk_; }

    const std::string& settingsKey() const { return settingsKey_; }
    const std::string& lastGoodKey() const { return lastGoodKey_; }

private:
    struct Aside {
        std::string target;  // KEY.unreadable-N, or empty if nothing was kept
        std::string note;    // what became of the text, for the log line
        bool removed = false;
    };
    // Moves a damaged item to the first free KEY.unreadable-N, or an excerpt of it where the
    // whole does not fit.
    Aside setAside(const std::string& key, const std::string& contents);
    void report(const std::string& line);

    std::string settingsKey_;
    std::string lastGoodKey_;
    Log* log_;
    SaveFailureReport saveFailures_;
    bool keepDamaged_ = false;  // a damaged P.settings could not be set aside: never save over it
    bool lastSaveOk_ = true;
};

}  // namespace fr
