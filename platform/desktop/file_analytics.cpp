#include "platform/desktop/file_analytics.hpp"

#include "platform/services/log.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fr {

namespace {

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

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
    nlohmann::ordered_json event;
    event["time"] = clock_();
    event["status"] = statusName(status);
    event["text"] = std::string(text);
    // Bytes that are not UTF-8 become U+FFFD instead of throwing.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::FILE* file = std::fopen(path_.c_str(), "ab");
    bool written = file && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    int writeError = errno;
    if (file && std::fclose(file) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written && !reportedFailure_) {
        reportedFailure_ = true;
        log_.write("analytics: cannot write " + path_ + ": " + std::strerror(writeError));
    }
}

}  // namespace fr
