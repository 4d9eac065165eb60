/*
 * Keeps the settings in a file without making the caller of a save wait for the disk. load() reads
 * on the calling thread, falls back to the last good copy and moves damaged files out of the way;
 * save() only leaves the document in pending_, and the writer thread takes it from there through
 * replaceFile(). mutex_ guards the queued documents, the flags the threads share and messages_,
 * which carries the writer's log lines back to poll(), save() or waitIdle(). load() has to come
 * before the first save(), because only it protects a damaged file from being replaced.
 */
#include "platform/desktop/file_settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/services/log.hpp"
#include "platform/services/text.hpp"

namespace fr {
namespace {

std::string errorText(int error) {
    return fileErrorText(error);
}

// An empty folder gives the bare name, which is relative to the working directory; a folder ending
// in a slash gets no second one.
std::string joinPath(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A steady clock, so the timing of repeated failure reports does not jump when the system time is
// set.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileReadResult SettingsFiles::readFile(const std::string& path, std::size_t maxBytes, std::string& contents) {
    return readFileWithin(path, maxBytes, contents, Links::refuse);
}

int SettingsFiles::create(const std::string& path, int& fd) {
    fd = openForWriting(path, WriteMode::exclusive);
    return fd < 0 ? errno : 0;
}

int SettingsFiles::write(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            // Interrupted by a signal before a byte was written, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress and no errno: EIO ends a loop that could otherwise spin for ever.
        if (wrote == 0) return EIO;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return 0;
}

int SettingsFiles::sync(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

int SettingsFiles::close(int fd) {
    return ::close(fd) == 0 ? 0 : errno;
}

int SettingsFiles::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SettingsFiles::renameNoReplace(const std::string& from, const std::string& to) {
    // A hard link fails if `to` exists, so nothing is ever overwritten; a link at `from` is
    // moved as the link (flags 0: not followed).
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    const int error = errno;
    if (error == EEXIST) return EEXIST;
    if (error == ENOENT) return ENOENT;
    // A folder, or a file system without hard links: check, then rename.
    struct stat info {};
    // lstat does not follow links, so even a link to nothing counts as a taken name.
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return rename(from, to);
}

// Flushing the folder is what makes a rename in it last through a power cut; flushing the file
// covers only its contents. The result is taken before close(), which could change errno.
int SettingsFiles::syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int SettingsFiles::remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

bool makeFolders(const std::string& path, std::string* fault) {
    if (path.empty()) {
        if (fault) *fault = "no folder given";
        return false;
    }
    std::size_t at = 0;
    while (at != std::string::npos) {
        // Searching from at + 1 skips a leading slash and yields one prefix at a time: /a/b gives
        // /a, then /a/b, where find returns npos and the loop ends after the whole path.
        at = path.find('/', at + 1);
        const std::string part = path.substr(0, at);
        if (part.empty() || ::mkdir(part.c_str(), 0755) == 0 || errno == EEXIST) continue;
        if (fault) *fault = "cannot create " + part + ": " + errorText(errno);
        return false;
    }
    struct stat info {};
    // mkdir reports EEXIST for a plain file of that name too, so the end of the path is checked.
    // stat follows links, so a link to a folder passes.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (fault) *fault = path + " is not a folder";
        return false;
    }
    return true;
}

// A relative or empty XDG_DATA_HOME falls through to HOME, but an absolute one whose folder cannot
// be created does not: the result is then empty.
std::string defaultDataDir(Log* log) {
    std::string folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/')
        folder = std::string(xdg) + "/fieldrace";
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/share/fieldrace";
    std::string fault = "neither XDG_DATA_HOME nor HOME is set";
    if (!folder.empty() && makeFolders(folder, &fault)) return folder;
    if (log) log->write("settings: no data folder (" + fault + "); settings are kept for this run only");
    return {};
}

FileSettingsBackend::FileSettingsBackend(std::string dataDir, Log* log, std::shared_ptr<SettingsFiles> files,
                                         std::function<double()> clock)
    : dataDir_(std::move(dataDir)),
      settingsPath_(joinPath(dataDir_, "settings.json")),
      lastGoodPath_(joinPath(dataDir_, "settings.last-good.json")),
      log_(log),
      files_(files ? std::move(files) : std::make_shared<SettingsFiles>()),
      clock_(clock ? std::move(clock) : std::function<double()>(steadySeconds)) {
    // Started last, since the loop uses the other members from its first moment.
    writer_ = std::thread([this] { writerLoop(); });
}

// Waiting first lets the writer finish and delivers its messages, so the log has to outlive this
// object. stop_ is set under the lock so that the writer cannot miss it between testing its
// condition and going to sleep.
FileSettingsBackend::~FileSettingsBackend() {
    waitIdle();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

// None of the callers holds mutex_ here, so a slow log does not hold up the writer.
void FileSettingsBackend::deliver(std::vector<std::string> lines) {
    for (const auto& line : lines) {
        if (log_)
            log_->write(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void FileSettingsBackend::poll() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (messages_.empty()) return;
        lines.swap(messages_);
    }
    deliver(std::move(lines));
}

void FileSettingsBackend::save(std::string document) {
    // A refused document counts as a failed save, so waitIdle() returns false.
    if (keepDamaged_) {
        deliver({"settings: not saved: the unreadable " + settingsPath_ + " could not be set aside and is kept"});
        std::lock_guard<std::mutex> lock(mutex_);
        lastSaveOk_ = false;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(document);  // supersedes a document not yet written
    }
    wake_.notify_one();
    poll();
}

bool FileSettingsBackend::waitIdle() {
    bool ok;
    std::vector<std::string> lines;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // busy_ is needed because the writer empties both slots before it starts on the disk;
        // without it this would return during a write. The result is that of the latest save, or
        // true if there was none.
        idle_.wait(lock, [this] { return !pending_ && !pendingLastGood_ && !busy_; });
        ok = lastSaveOk_;
        lines.swap(messages_);
    }
    deliver(std::move(lines));
    return ok;
}

void FileSettingsBackend::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_ || pendingLastGood_; });
        if (!pending_ && !pendingLastGood_) return;  // stopping, nothing left
        std::optional<std::string> lastGood = std::move(pendingLastGood_);
        std::optional<std::string> document = std::move(pending_);
        // Moving from an optional leaves it engaged, so without the resets the loop would see work
        // again and write the moved-from strings.
        pendingLastGood_.reset();
        pending_.reset();
        busy_ = true;
        // The disk work runs unlocked so that save() can queue the next document meanwhile.
        lock.unlock();

        std::vector<std::string> lines;
        std::string fault;
        // A fault in refreshing the last good copy is logged but leaves ok alone: the document is
        // still written and judged by itself.
        if (lastGood && !replaceFile(lastGoodPath_, *lastGood, fault))
            lines.push_back("settings: could not refresh the last good copy " + lastGoodPath_ + ": " + fault);
        bool ok = true;
        if (document) {
            ok = replaceFile(settingsPath_, *document, fault);
            std::string line = saveFailures_.after(ok, clock_(), settingsPath_, fault);
            if (!line.empty()) lines.push_back(std::move(line));
        }

        lock.lock();
        busy_ = false;
        // A round that only refreshed the last good copy leaves the save result as it was. The
        // messages go in before the notify, under the same lock, so a waiting waitIdle() picks
        // them up.
        if (document) lastSaveOk_ = ok;
        for (auto& line : lines) messages_.push_back(std::move(line));
        idle_.notify_all();
    }
}

// The temporary stands beside its target, so the rename stays within one folder and a reader finds
// either the old document or the new one. The flush comes before the rename; the other way round,
// a power cut could leave the final name on incomplete data.
bool FileSettingsBackend::replaceFile(const std::string& path, const std::string& document, std::string& fault) {
    const std::string temporary = path + ".tmp";
    const std::string tmpName = baseName(temporary);
    int fd = -1;
    int error = files_->create(temporary, fd);
    if (error != 0) {
        fault = "cannot create " + tmpName + ": " + errorText(error) + "; the stored copy is unchanged";
        return false;
    }
    const char* step = nullptr;
    if ((error = files_->write(fd, document.data(), document.size())) != 0)
        step = "writing";
    else if ((error = files_->sync(fd)) != 0)
        step = "flushing";
    // Closed even after a failed step, so the descriptor is not leaked; an earlier fault keeps its
    // place in the message.
    const int closeError = files_->close(fd);
    if (!step && closeError != 0) {
        step = "closing";
        error = closeError;
    }
    if (!step && (error = files_->rename(temporary, path)) != 0) step = "renaming";
    if (step) {
        files_->remove(temporary);
        fault = std::string(step) + " " + tmpName + " failed: " + errorText(error) + "; the stored copy is unchanged";
        return false;
    }
    // By now the new document stands at `path`; false here means only that the rename may not
    // last. An empty dataDir_ means the working directory, which open() needs spelled as a dot.
    if ((error = files_->syncFolder(dataDir_.empty() ? "." : dataDir_)) != 0) {
        fault = "replaced, but flushing the folder failed: " + errorText(error) +
                "; the change may not survive a power cut";
        return false;
    }
    return true;
}

std::optional<std::string> FileSettingsBackend::setAside(const std::string& path, std::string& fault) {
    // Takes the lowest free number: with -1 and -2 present, the file becomes -3. Only EEXIST moves
    // on to the next number; another error ends the search.
    for (int n = 1; n <= 100000; ++n) {
        const std::string target = path + ".unreadable-" + toText(n);
        const int error = files_->renameNoReplace(path, target);
        if (error == 0) {
            files_->syncFolder(dataDir_.empty() ? "." : dataDir_);
            return target;
        }
        if (error != EEXIST) {
            fault = errorText(error);
            return std::nullopt;
        }
    }
    fault = "too many set-aside files";
    return std::nullopt;
}

SettingsMap FileSettingsBackend::load(Log& log) {
    std::string folderFault;
    if (!dataDir_.empty() && !makeFolders(dataDir_, &folderFault))
        log.write("settings: " + folderFault + "; settings cannot be stored");

    // Why a file could not be used; empty if it was used.
    auto readSettings = [this](const std::string& path, SettingsMap& values, std::string& fault) -> int {
        std::string contents;
        const FileReadResult read = files_->readFile(path, SettingsLimits::maxDocumentBytes, contents);
        switch (read.status) {
            case FileReadStatus::ok:
                break;
            case FileReadStatus::missing:
                return ENOENT;
            case FileReadStatus::tooLarge:
                fault = "it is " + toText(read.size) + " bytes, more than the " +
                        toText(SettingsLimits::maxDocumentBytes) + " allowed";
                return EFBIG;
            case FileReadStatus::notRegular:
                fault = std::string("it is ") + read.kind + ", not a regular file";
                return EINVAL;
            case FileReadStatus::cannotOpen:
            case FileReadStatus::failed:
                fault = "cannot read it: " + errorText(read.error);
                return read.error;
        }
        std::string parseFault;
        auto parsed = parseSettings(contents, &parseFault);
        if (!parsed) {
            fault = parseFault;
            return EINVAL;
        }
        values = std::move(*parsed);
        // Only a settings.json that parsed becomes the next last good copy; reading that copy does
        // not queue it again. The lock is needed because the writer is already running.
        if (path == settingsPath_) {
            std::lock_guard<std::mutex> lock(mutex_);
            pendingLastGood_ = std::move(contents);
        }
        return 0;
    };

    SettingsMap values;
    std::string fault;
    const int mainError = readSettings(settingsPath_, values, fault);
    if (mainError == 0) {
        wake_.notify_one();
        log.write("settings: loaded " + toText(values.size()) + " keys from " + settingsPath_);
        return values;
    }

    std::string line;
    if (mainError == ENOENT) {
        line = "settings: no " + settingsPath_ + " yet";
    } else {
        line = "settings: " + settingsPath_ + " is unreadable (" + fault + ")";
        std::string asideFault;
        if (auto aside = setAside(settingsPath_, asideFault)) {
            line += "; set aside as " + baseName(*aside);
        } else {
            // From here on save() refuses, since its rename would destroy the file that could not
            // be moved.
            keepDamaged_ = true;
            line += "; could not set it aside (" + asideFault + "), so it is kept and not saved over";
        }
    }

    fault.clear();
    values.clear();
    // Tried for a missing settings.json as well as a damaged one. settings.json is not rebuilt
    // from the copy here; that takes a save().
    const int lastGoodError = readSettings(lastGoodPath_, values, fault);
    if (lastGoodError == 0) {
        line +=
            "; starting from the last good copy " + baseName(lastGoodPath_) + " (" + toText(values.size()) + " keys)";
    } else if (lastGoodError == ENOENT) {
        line += "; starting from defaults";
    } else {
        values.clear();
        line += "; the last good copy " + baseName(lastGoodPath_) + " is unreadable too (" + fault + ")";
        std::string asideFault;
        // Unlike with settings.json, a failed move does not block saving, since save() does not
        // write to this file.
        if (auto aside = setAside(lastGoodPath_, asideFault)) line += " and set aside as " + baseName(*aside);
        line += "; starting from defaults";
    }
    log.write(line);
    return values;
}

}  // namespace fr
