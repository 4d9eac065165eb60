/*
 * Keeps the settings document in localStorage and falls back when the stored text cannot be used.
 * load() tries the main item, then the last good copy, then returns an empty map; a damaged item
 * is first moved out of the way through setAside(). If that fails for the main item, keepDamaged_
 * makes each later save() refuse, so load() has to run before the first save(). save() records its
 * result in lastSaveOk_, which waitIdle() returns.
 */
#include "platform/web/web_settings.hpp"

#include <algorithm>
#include <chrono>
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

WebSettingsBackend::Aside WebSettingsBackend::setAside(const std::string& key, const std::string& contents) {
    for (int n = 1; n <= 1000; ++n) {
        // Names already taken are skipped, so an earlier damaged copy is not overwritten.
        // `removed` stays false only when all 1000 names are in use.
        const std::string target = key + ".unreadable-" + toText(n);
        if (web::storageRead(target)) continue;
        std::string fault;
        if (web::storageWrite(target, contents, &fault)) {
            web::storageRemove(key);
            return {target, "", true};
        }
        // No room for a second copy: the player's progress matters more than the damaged
        // bytes. The item goes; its start stays for whoever wants to know what it was.
        web::storageRemove(key);
        // The loop below steps back while the cut falls on a UTF-8 continuation byte, so the
        // excerpt ends on a whole character. If a three-byte character starts at byte 16383, the
        // cut moves from 16384 to 16383 and leaves it out.
        std::size_t cut = std::min(contents.size(), kExcerptBytes);
        while (cut > 0 && cut < contents.size() && (static_cast<unsigned char>(contents[cut]) & 0xC0) == 0x80) --cut;
        if (cut > 0 && web::storageWrite(target, contents.substr(0, cut), nullptr))
            return {target,
                    " (its first " + toText(cut) + " bytes only: the storage cannot hold a copy: " + fault + ")", true};
        return {"", "; it could not be set aside (" + fault + ") and is dropped", true};
    }
    return {"", "", false};
}

SettingsMap WebSettingsBackend::load(Log& log) {
    // Why an item could not be used; empty if it was used or is missing.
    enum class Outcome { Loaded, Missing, Damaged };
    // `contents` is filled even for a damaged item, because setAside() needs the text afterwards.
    auto read = [](const std::string& key, SettingsMap& values, std::string& contents, std::string& fault) {
        std::optional<std::string> item = web::storageRead(key);
        if (!item) return Outcome::Missing;
        contents = std::move(*item);
        // The size is checked before parsing, so an oversized document never reaches the parser.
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
        // The copy is refreshed only after the main item has parsed, so damaged text cannot
        // replace it. A failed refresh is logged and the loaded values still count.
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
        const Aside aside = setAside(settingsKey_, contents);
        if (!aside.target.empty()) line += "; set aside as \"" + aside.target + "\"";
        line += aside.note;
        if (!aside.removed) {
            keepDamaged_ = true;
            line += "; could not set it aside, so it is kept and not saved over";
        }
    }

    // The same variables serve the second read, so what the first attempt left in them is cleared.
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
        // Unlike for the main item, a failure here does not block saving: save() never writes to
        // this key.
        const Aside aside = setAside(lastGoodKey_, contents);
        if (!aside.target.empty()) line += " and set aside as \"" + aside.target + "\"";
        line += aside.note + "; starting from defaults";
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
    // A steady clock keeps the intervals between failures right when the system time is changed.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const std::string line = saveFailures_.after(lastSaveOk_, now, "localStorage \"" + settingsKey_ + "\"",
                                                 fault + "; the stored copy is unchanged");
    if (!line.empty()) report(line);
}

}  // namespace fr
