#pragma once
// The log console: what the game and the runtime write. Lines go to an echo stream
// (stderr by default), to an optional log file, and to a bounded ring of recent lines that
// tests and the trace read back.

#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace fr {

class Log {
public:
    explicit Log(std::size_t capacity = 2000);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Appends one line (a trailing newline is not needed; embedded newlines are kept).
    void write(std::string_view line);

    // Where lines are echoed; nullptr silences the echo. Default: stderr.
    void setEcho(std::FILE* stream) { echo_ = stream; }
    // Appends lines to a file as well; the file is started anew once it passes maxFileBytes
    // (the previous one is kept as PATH.1). Returns false (and logs why) if it cannot open.
    bool openFile(const std::string& path, std::size_t maxFileBytes = 4u << 20);
    void closeFile();

    // Called for every line after it is stored (the trace listens here).
    void setListener(std::function<void(std::string_view)> listener) { listener_ = std::move(listener); }

    // The most recent lines, oldest first; at most the capacity given at construction.
    const std::deque<std::string>& recent() const { return recent_; }
    // True if a recent line contains the text.
    bool contains(std::string_view text) const;
    void clear() { recent_.clear(); }

private:
    std::size_t capacity_;
    std::deque<std::string> recent_;
    std::FILE* echo_ = stderr;
    std::FILE* file_ = nullptr;
    std::string filePath_;
    std::size_t fileBytes_ = 0;
    std::size_t maxFileBytes_ = 0;
    std::function<void(std::string_view)> listener_;
};

}  // namespace fr
