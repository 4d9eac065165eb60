#pragma once
// Stored settings: the game's persistent key-value store of 32-bit ints, 32-bit floats and
// texts. A key holds one value of one type; writing it with another type replaces it.
//
// Writes land in memory at once (a hash-map update on the frame path) and reach storage
// behind the frame: tick() persists once the oldest unsaved write is writeBehindSeconds
// old; persist() does it now (quit, application pause, before a scene switch). What
// "persist" means is the backend's: the desktop backend replaces a file atomically, the web
// backend writes localStorage, a store without a backend keeps everything in memory only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace fr {

class Log;

struct SettingsKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// One value: exactly one of int, float, text.
using SettingsValue = std::variant<std::int32_t, float, std::string>;
using SettingsMap = std::unordered_map<std::string, SettingsValue, SettingsKeyHash, std::equal_to<>>;

// Where a store's contents live between runs.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // Reads the stored contents. Never fails: a missing, unreadable or damaged copy gives the
    // last good copy or an empty map, and the backend says so in the log.
    virtual SettingsMap load(Log& log) = 0;
    // Replaces the stored contents by `document` (the file format text) durably. May finish
    // asynchronously; a later save supersedes an earlier one that has not been written yet.
    virtual void save(std::string document) = 0;
    // Blocks until every save handed over so far has reached storage (or failed and been
    // logged). Returns false if the last save failed.
    virtual bool waitIdle() = 0;
    // Called on the game's thread once a frame: writes news from storage that arrived
    // since (a failed write) to the log. Backends that finish saves inside save() need not.
    virtual void poll() {}
};

class SettingsStore {
public:
    // Without a backend the store lives in memory only (tests, tools).
    explicit SettingsStore(std::unique_ptr<SettingsBackend> backend = nullptr, Log* log = nullptr);
    ~SettingsStore();  // persists pending writes and waits for them
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads: the default when the key is absent or holds another type.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    // Writes. A non-finite float is refused with a log line and the key keeps what it holds
    // (it could not be read back). Writing an existing key with a number allocates nothing. A new key that breaks
    // SettingsLimits (too long, not UTF-8, one too many) or a text that is too long is
    // refused with a log line: it could not be read back. Invalid UTF-8 in a text is
    // replaced by U+FFFD.
    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    // Sees every write that lands (key and the value now held), for the trace.
    void setWriteListener(std::function<void(std::string_view key, const SettingsValue& value)> listener) {
        writeListener_ = std::move(listener);
    }
    void deleteKey(std::string_view key);
    void deleteAll();

    // Write-behind: persists when the oldest unsaved write is at least writeBehindSeconds old.
    // `now` is any monotonic clock in seconds (the engine passes its own).
    void tick(double now);
    // Persists now if anything changed since the last persist. Does not wait for storage.
    void persist();
    // persist(), then waits until storage has it. Returns false if the write failed.
    bool persistAndWait();
    bool dirty() const { return dirty_; }

    void setWriteBehindSeconds(double seconds) { writeBehindSeconds_ = seconds; }
    const SettingsMap& values() const { return values_; }
    // The contents in the file format, keys sorted.
    std::string document() const;

private:
    void markDirty();
    // Finds the slot for a write, inserting it if the key is new and allowed; null if refused.
    SettingsValue* slotFor(std::string_view key);
    void complain(std::string_view what, std::string_view key) const;

    std::unique_ptr<SettingsBackend> backend_;
    Log* log_;
    SettingsMap values_;
    bool dirty_ = false;
    bool dirtyTimeKnown_ = false;
    double dirtySince_ = 0;
    double lastNow_ = 0;
    double writeBehindSeconds_ = 0.25;
    std::function<void(std::string_view, const SettingsValue&)> writeListener_;
};

// The file format, shared by every backend:
//   {"ints": {"Golden": 5}, "floats": {"Money": 12.5}, "texts": {"harvestID": "Harvester_A"}}
// Keys are sorted; floats are written in the shortest form that reads back as the same
// 32-bit value; non-finite floats are left out. Parsing never throws; on any fault it
// returns nothing and sets `error` (one line, no newline) when `error` is not null.
// A float outside the 32-bit range reads as absent; a document outside SettingsLimits, of
// another shape, or with one key in two sections is refused as a whole.
std::string serializeSettings(const SettingsMap& values);
std::optional<SettingsMap> parseSettings(std::string_view document, std::string* error);

// Tells of a save that keeps failing (a full disk, a full quota) without a log line at every
// write-behind: the first failure at once, the same failure again at most once a minute with
// the number of failures since the last line, another failure at once, and the first save
// that works again once.
class SaveFailureReport {
public:
    static constexpr double kRepeatSeconds = 60;
    // The line to log after one save to `where` (empty: nothing to log now). `fault` is why a
    // failed save failed; `now` is any monotonic clock in seconds.
    std::string after(bool saved, double now, std::string_view where, std::string_view fault);

private:
    int failures_ = 0;    // in a row
    int unreported_ = 0;  // failures since the last line
    double lastLine_ = 0;
    std::string lastFault_;
};

// Limits beyond which a document is refused as damaged rather than loaded.
struct SettingsLimits {
    static constexpr std::size_t maxDocumentBytes = 8u << 20;
    static constexpr std::size_t maxKeys = 100000;
    static constexpr std::size_t maxKeyBytes = 1024;
    static constexpr std::size_t maxTextBytes = 1u << 20;
};

// `text` with every invalid UTF-8 sequence replaced by U+FFFD (JSON texts are UTF-8).
std::string validUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);

}  // namespace fr
