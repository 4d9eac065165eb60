#include "platform/web/web_settings.hpp"

#include <cstdio>
#include <optional>

#include "platform/services/log.hpp"
#include "platform/services/text.hpp"
#include "platform/web/web_storage.hpp"

namespace fr {

WebSettingsBackend::WebSettingsBackend(std::string prefix, Log* log)
    : settingsKey_(prefix + ".settings"), lastGoodKey_(prefix + ".settings.last-good"), log_(log) {}

void WebSettingsBackend::report(const std::string& line) {
    if (log_)
        log_->write(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::string WebSettingsBackend::setAside(const std::string& key, const std::string& contents) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = key + ".unreadable-" + toText(n);
        if (web::storageRead(target)) continue;
        if (!web::storageWrite(target, contents, nullptr)) return {};
        web::storageRemove(key);
        return target;
    }
    return {};
}

SettingsMap WebSettingsBackend::load(Log& log) {
    // Why an item could not be used; empty if it was used or is missing.
    enum class Outcome { Loaded, Missing, Damaged };
    auto read = [](const std::string& key, SettingsMap& values, std::string& contents, std::string& fault) {
        std::optional<std::string> item = web::storageRead(key);
        if (!item) return Outcome::Missing;
        contents = std::move(*item);
        if (contents.size() > SettingsLimits::maxDocumentBytes) {
            fault = "it is " + toText(contents.size()) + " bytes, more than the " +
                    toText(SettingsLimits::maxDocumentBytes) + " allowed";
            return Outcome::Damaged;
        }
        auto parsed = parseSettings(contents, &fault);
        if (!parsed) return Outcome::Damaged;
        values = std::move(*parsed);
        return Outcome::Loaded;
    };

    SettingsMap values;
    std::string contents;
    std::string fault;
    const Outcome main = read(settingsKey_, values, contents, fault);
    if (main == Outcome::Loaded) {
        std::string writeFault;
        if (!web::storageWrite(lastGoodKey_, contents, &writeFault))
            log.write("settings: could not refresh the last good copy " + lastGoodKey_ + ": " + writeFault);
        log.write("settings: loaded " + toText(values.size()) + " keys from localStorage \"" + settingsKey_ + "\"");
        return values;
    }

    std::string line;
    if (main == Outcome::Missing) {
        line = "settings: no localStorage \"" + settingsKey_ + "\" yet";
    } else {
        line = "settings: localStorage \"" + settingsKey_ + "\" is unreadable (" + fault + ")";
        const std::string aside = setAside(settingsKey_, contents);
        if (!aside.empty()) {
            line += "; set aside as \"" + aside + "\"";
        } else {
            keepDamaged_ = true;
            line += "; could not set it aside, so it is kept and not saved over";
        }
    }

    values.clear();
    fault.clear();
    const Outcome lastGood = read(lastGoodKey_, values, contents, fault);
    if (lastGood == Outcome::Loaded) {
        line += "; starting from the last good copy \"" + lastGoodKey_ + "\" (" + toText(values.size()) + " keys)";
    } else if (lastGood == Outcome::Missing) {
        line += "; starting from defaults";
    } else {
        values.clear();
        line += "; the last good copy \"" + lastGoodKey_ + "\" is unreadable too (" + fault + ")";
        const std::string aside = setAside(lastGoodKey_, contents);
        if (!aside.empty()) line += " and set aside as \"" + aside + "\"";
        line += "; starting from defaults";
    }
    log.write(line);
    return values;
}

void WebSettingsBackend::save(std::string document) {
    if (keepDamaged_) {
        report("settings: not saved: the unreadable localStorage \"" + settingsKey_ +
               "\" could not be set aside and is kept");
        lastSaveOk_ = false;
        return;
    }
    std::string fault;
    lastSaveOk_ = web::storageWrite(settingsKey_, document, &fault);
    if (!lastSaveOk_)
        report("settings: could not save localStorage \"" + settingsKey_ + "\": " + fault +
               "; the stored copy is unchanged");
}

}  // namespace fr
