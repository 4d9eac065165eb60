/*
 * Appends progression events to a local file as JSON lines. The constructor fixes the path,
 * initialize() makes the folder, and progressionEvent() builds a line, opens the file, writes and
 * closes it. Faults of the folder or the file go to the log, not to the caller, and both share
 * reportedFailure_, so the first one silences the rest.
 */
#include "platform/desktop/file_analytics.hpp"

#include "platform/services/file_io.hpp"
#include "platform/services/log.hpp"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace fr {

namespace {

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// path_ is built from folder_, not from the parameter, which has already been moved from; this
// relies on folder_ being declared first.
FileAnalytics::FileAnalytics(std::string dataFolder, Log& log, std::function<double()> clock)
    : folder_(std::move(dataFolder)),
      path_((std::filesystem::path(folder_) / "analytics.jsonl").string()),
      log_(log),
      clock_(clock ? std::move(clock) : std::function<double()>(systemSeconds)) {}

void FileAnalytics::initialize() {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error && !reportedFailure_) {
        reportedFailure_ = true;
        log_.write("analytics: cannot create " + folder_ + ": " + error.message());
    }
}

void FileAnalytics::progressionEvent(ProgressionStatus status, std::string_view text) {
    // ordered_json keeps the keys in the order they are added; the plain json type would sort them
    // by name.
    nlohmann::ordered_json event;
    event["time"] = clock_();
    event["status"] = statusName(status);
    event["text"] = std::string(text);
    // Bytes that are not UTF-8 become U+FFFD instead of throwing.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // Never through a link planted at the file's name, never into a FIFO.
    const int fd = openForWriting(path_, WriteMode::append);
    int writeError = errno;
    bool written = false;
    if (fd >= 0) {
        const ssize_t wrote = ::write(fd, line.data(), line.size());
        written = wrote == static_cast<ssize_t>(line.size());
        writeError = wrote < 0 ? errno : ENOSPC;  // a short write: the disk is full
    }
    // close() runs whatever the write did, but its error counts only if the write succeeded, so
    // the first cause is the one logged.
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written && !reportedFailure_) {
        reportedFailure_ = true;
        log_.write("analytics: cannot write " + path_ + ": " + fileErrorText(writeError));
    }
}

}  // namespace fr
