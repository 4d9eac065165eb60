/*
 * Keeps typed settings in memory and saves them through a backend some time after they change. The
 * constructor loads the values once, and reads are then answered from memory. A setter gets its
 * slot from slotFor, marks the store dirty and tells the write listener. tick, which needs a
 * steadily advancing clock, hands the serialized document to the backend once the delay has
 * passed. SaveFailureReport separately turns save results into log lines without repeating the
 * same fault too often.
 */
#include "platform/services/settings.hpp"

#include <cmath>
#include <string>

#include "platform/services/log.hpp"
#include "platform/services/text.hpp"

namespace fr {

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend, Log* log)
    : backend_(std::move(backend)), log_(log) {
    // Without a backend the store starts empty and works in memory only.
    if (!backend_) return;
    if (log_) {
        values_ = backend_->load(*log_);
    } else {
        // load takes a Log by reference, so a temporary one stands in when the caller gave none.
        Log fallback;
        values_ = backend_->load(fallback);
    }
}

// Pending writes are flushed here while backend_ still exists. The log must outlive the store,
// because this last save may still write to it.
SettingsStore::~SettingsStore() {
    persistAndWait();
}

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // A value stored under another type counts as absent: nothing is converted, so a float read
    // with getInt gives the default.
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void SettingsStore::complain(std::string_view what, std::string_view key) const {
    if (!log_) return;
    // The cut at 64 bytes can split a multi-byte character, and the key may be refused for bad
    // UTF-8 in the first place, so the text is repaired after cutting.
    std::string shown = validUtf8(key.substr(0, 64));
    if (key.size() > 64) shown += "...";
    log_->write(format("settings: write of key \"{0}\" refused: {1}", shown, what));
}

// Returns the value to overwrite, or null once the refusal has been logged. At the key limit
// existing keys can still be written; only new ones are refused.
SettingsValue* SettingsStore::slotFor(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) return &it->second;
    // Only a new key is checked: an existing one passed these checks when it was added.
    if (key.size() > SettingsLimits::maxKeyBytes) {
        complain("key longer than " + toText(SettingsLimits::maxKeyBytes) + " bytes", key);
        return nullptr;
    }
    if (!isValidUtf8(key)) {
        complain("key is not UTF-8", key);
        return nullptr;
    }
    if (values_.size() >= SettingsLimits::maxKeys) {
        complain("more than " + toText(SettingsLimits::maxKeys) + " keys", key);
        return nullptr;
    }
    // The zero is a placeholder that the calling setter replaces at once, so setters check their
    // value before asking for a slot.
    return &values_.try_emplace(std::string(key), std::int32_t{0}).first->second;
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) {
    SettingsValue* slot = slotFor(key);
    if (!slot) return;
    *slot = value;
    markDirty();
    if (writeListener_) writeListener_(key, *slot);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    // Checked before slotFor, so that a refused value neither adds a key nor changes the stored
    // one.
    if (!std::isfinite(value)) {
        complain(std::string(std::isnan(value) ? "NaN" : "an infinite value") + " is not stored", key);
        return;
    }
    SettingsValue* slot = slotFor(key);
    if (!slot) return;
    *slot = value;
    markDirty();
    if (writeListener_) writeListener_(key, *slot);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    if (value.size() > SettingsLimits::maxTextBytes) {
        complain("text longer than " + toText(SettingsLimits::maxTextBytes) + " bytes", key);
        return;
    }
    SettingsValue* slot = slotFor(key);
    if (!slot) return;
    const bool valid = isValidUtf8(value);
    // A new key holds the integer placeholder and takes the other branch, as does a key that last
    // held a number.
    if (auto* text = std::get_if<std::string>(slot)) {
        if (valid)
            text->assign(value);  // keeps the old capacity
        else
            *text = validUtf8(value);
    } else {
        *slot = valid ? std::string(value) : validUtf8(value);
    }
    markDirty();
    // The listener gets the stored value, which for invalid input is the repaired text rather than
    // the caller's.
    if (writeListener_) writeListener_(key, *slot);
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markDirty();
}

void SettingsStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    markDirty();
}

void SettingsStore::markDirty() {
    // Only the first write of a batch resets the time, so a steady stream of writes cannot put the
    // save off forever.
    if (!dirty_) dirtyTimeKnown_ = false;
    dirty_ = true;
}

void SettingsStore::tick(double now) {
    lastNow_ = now;
    if (backend_) backend_->poll();
    if (!dirty_) return;
    // The first tick after a write dates it: a write is at most one frame older than that.
    if (!dirtyTimeKnown_) {
        dirtySince_ = now;
        dirtyTimeKnown_ = true;
    }
    // With a delay of 2 and a first dirty tick at 10, the save starts at the first tick at 12 or
    // later, including writes made meanwhile.
    if (now - dirtySince_ >= writeBehindSeconds_) persist();
}

void SettingsStore::persist() {
    if (!dirty_) return;
    // Cleared before the size check, so an oversized document is logged once per batch of writes
    // and not on every tick.
    dirty_ = false;
    dirtyTimeKnown_ = false;
    if (!backend_) return;
    std::string text = document();
    if (text.size() > SettingsLimits::maxDocumentBytes) {
        // Saving it would leave a file that loading refuses; the stored copy stays as it was.
        if (log_)
            log_->write(format("settings: not saved: the settings take {0} bytes, more than the {1} a file may hold",
                               text.size(), SettingsLimits::maxDocumentBytes));
        return;
    }
    backend_->save(std::move(text));
}

// Waits even when nothing is dirty, since an earlier save may still be running.
bool SettingsStore::persistAndWait() {
    persist();
    return backend_ ? backend_->waitIdle() : true;
}

std::string SettingsStore::document() const {
    return serializeSettings(values_);
}

}  // namespace fr

namespace fr {

// Returns the line to log, or an empty string when there is nothing to say.
std::string SaveFailureReport::after(bool saved, double now, std::string_view where, std::string_view fault) {
    std::string line;
    if (saved) {
        if (failures_ > 0)
            line = format("settings: saved {0} again after {1} failed save{2}", where, failures_,
                          failures_ > 1 ? "s" : "");
        failures_ = unreported_ = 0;
        return line;
    }
    // The count goes up on every failure, reported or not. A first failure or a changed fault is
    // reported at once; a repeat stays silent until kRepeatSeconds after the last reported line.
    if (failures_++ > 0 && fault == lastFault_ && now - lastLine_ < kRepeatSeconds) {
        ++unreported_;
        return line;
    }
    lastFault_ = fault;
    line = format("settings: could not save {0}: {1}", where, fault);
    if (unreported_ > 0) line += format(" ({0} more failed saves since the last report)", unreported_);
    unreported_ = 0;
    lastLine_ = now;
    return line;
}

}  // namespace fr
