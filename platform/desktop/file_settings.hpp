#pragma once
// The desktop backend of the stored settings: the file settings.json in the data folder,
// replaced atomically by a writer thread so that the frame never waits on the disk.
//
// Files in the data folder (no other path is ever built; stored keys and texts never
// become one):
//   settings.json                    the settings
//   settings.json.tmp                the next settings while they are written
//   settings.last-good.json          copy of the last settings.json that loaded cleanly
//   settings.last-good.json.tmp      the next last good copy while it is written
//   settings.json.unreadable-N       a damaged settings.json set aside (N = 1, 2, ...)
// Nothing in the folder is followed: a symbolic link, FIFO or device at settings.json or
// the last good copy is refused unread and set aside like a damaged file, and temporaries
// are created anew (O_EXCL), never written through what stands at their name.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/file_io.hpp"
#include "platform/services/settings.hpp"

namespace fr {

class Log;

// The file operations of the backend, as thin POSIX calls. Each returns 0 or an errno
// value. A test derives from it to make chosen calls fail.
class SettingsFiles {
public:
    virtual ~SettingsFiles() = default;
    // Reads the whole regular file, at most maxBytes; a link or any other kind of file is
    // refused unread (readFileWithin with Links::refuse).
    virtual FileReadResult readFile(const std::string& path, std::size_t maxBytes, std::string& contents);
    // Creates a new file for writing, removing what stood at `path` first (a stale
    // temporary, a link), never writing through it.
    virtual int create(const std::string& path, int& fd);
    // Writes all of `size` bytes (retrying short writes).
    virtual int write(int fd, const char* data, std::size_t size);
    virtual int sync(int fd);
    virtual int close(int fd);
    // Replaces `to` atomically.
    virtual int rename(const std::string& from, const std::string& to);
    // Renames only if `to` does not exist yet (EEXIST otherwise).
    virtual int renameNoReplace(const std::string& from, const std::string& to);
    virtual int syncFolder(const std::string& folder);
    virtual int remove(const std::string& path);
};

class FileSettingsBackend final : public SettingsBackend {
public:
    // `dataDir` is created if missing. Faults of the writer thread reach `log` (stderr if
    // null) on the game's thread, in poll(), save() or waitIdle(); a save that keeps failing
    // is reported as SaveFailureReport says, timed by `clock` (seconds; default: a steady clock).
    explicit FileSettingsBackend(std::string dataDir, Log* log = nullptr,
                                 std::shared_ptr<SettingsFiles> files = nullptr, std::function<double()> clock = {});
    ~FileSettingsBackend() override;  // finishes every save handed over
    FileSettingsBackend(const FileSettingsBackend&) = delete;
    FileSettingsBackend& operator=(const FileSettingsBackend&) = delete;

    // Reads settings.json; a missing one gives the last good copy or nothing, a damaged one
    // is set aside and gives the same. Logs one line saying what it did.
    SettingsMap load(Log& log) override;
    // Hands the document to the writer thread; costs a move and a lock, never disk time.
    void save(std::string document) override;
    bool waitIdle() override;
    void poll() override;

    const std::string& settingsPath() const { return settingsPath_; }
    const std::string& lastGoodPath() const { return lastGoodPath_; }

private:
    void writerLoop();
    // tmp file, write, fsync, close, rename over `path`, fsync of the folder. On failure
    // `fault` says which step failed and the file at `path` is as it was.
    bool replaceFile(const std::string& path, const std::string& document, std::string& fault);
    // Moves a damaged file to the first free PATH.unreadable-N; the new name or nothing.
    std::optional<std::string> setAside(const std::string& path, std::string& fault);
    void deliver(std::vector<std::string> lines);

    std::string dataDir_;
    std::string settingsPath_;
    std::string lastGoodPath_;
    Log* log_;
    std::shared_ptr<SettingsFiles> files_;
    std::function<double()> clock_;
    SaveFailureReport saveFailures_;  // the writer thread's
    bool keepDamaged_ = false;        // a damaged settings.json could not be set aside: never save over it

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::string> pending_;
    std::optional<std::string> pendingLastGood_;
    bool busy_ = false;
    bool stop_ = false;
    bool lastSaveOk_ = true;
    std::vector<std::string> messages_;
    std::thread writer_;
};

// The data folder when none is given on the command line: $XDG_DATA_HOME/fieldrace (if
// that is an absolute path), else $HOME/.local/share/fieldrace; created if missing. Empty,
// with a log line, if there is no such place or it cannot be made.
std::string defaultDataDir(Log* log);
// Creates `path` and its missing parents; false (and `fault` set) if it cannot.
bool makeFolders(const std::string& path, std::string* fault);

}  // namespace fr
