/*
 * Keeps the latest lines in memory and passes each new one to an echo stream, a size-limited file
 * and a listener, in that order. The listener runs last, so it finds the line already stored. File
 * streams are built on descriptors from openForWriting, whose refusals therefore hold here too.
 */
#include "platform/services/log.hpp"

#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "platform/services/file_io.hpp"

namespace fr {
namespace {

// Never through a link planted at the log's name, never into a FIFO.
std::FILE* openStream(const std::string& path, WriteMode mode) {
    const int fd = openForWriting(path, mode);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode == WriteMode::append ? "a" : "w");
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

// At least 1, because write() makes room before it adds and would otherwise pop from an empty
// deque.
Log::Log(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

Log::~Log() {
    closeFile();
}

void Log::write(std::string_view line) {
    if (recent_.size() >= capacity_) recent_.pop_front();
    recent_.emplace_back(line);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), echo_);
        std::fputc('\n', echo_);
    }
    if (file_) {
        // The 1 is the newline. With a limit of 100 and 95 bytes written, a line of 4 still fits
        // and a line of 5 starts a new file. A limit of 0 means no limit.
        if (maxFileBytes_ && fileBytes_ + line.size() + 1 > maxFileBytes_) {
            std::fclose(file_);
            std::rename(filePath_.c_str(), (filePath_ + ".1").c_str());
            file_ = openStream(filePath_, WriteMode::truncate);
            fileBytes_ = 0;
        }
        if (file_) {
            std::fwrite(line.data(), 1, line.size(), file_);
            std::fputc('\n', file_);
            std::fflush(file_);
            fileBytes_ += line.size() + 1;
        }
    }
    if (listener_) listener_(line);
}

bool Log::openFile(const std::string& path, std::size_t maxFileBytes) {
    closeFile();
    file_ = openStream(path, WriteMode::append);
    if (!file_) {
        write("log: cannot open log file " + path + ": " + fileErrorText(errno));
        return false;
    }
    filePath_ = path;
    maxFileBytes_ = maxFileBytes;
    // Counts what earlier runs left, so the limit covers the whole file and not just this run's
    // lines.
    std::fseek(file_, 0, SEEK_END);
    long size = std::ftell(file_);
    fileBytes_ = size > 0 ? static_cast<std::size_t>(size) : 0;
    return true;
}

void Log::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool Log::contains(std::string_view text) const {
    for (const auto& line : recent_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace fr
