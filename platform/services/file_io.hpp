#pragma once
// The files the game opens itself, read and written one way everywhere.
//
// Reads are bounded and of regular files only. The file is opened without waiting
// (O_NONBLOCK, so a FIFO cannot hang the open) and checked with fstat on the open
// descriptor before one byte is read: a FIFO, a device (/dev/zero), a socket or a folder is
// refused at once, and so is a file larger than the limit. A file that grows while it is
// read is refused as soon as it passes the limit; nothing past limit + 1 bytes is read.
//
// Writes into the data folder never follow a symbolic link (O_NOFOLLOW), never wait on a
// FIFO, and refuse anything but a regular file; temporaries are created exclusively.

#include <cstddef>
#include <string>

namespace fr {

enum class FileReadStatus {
    ok,
    missing,     // no such file
    cannotOpen,  // it exists but cannot be opened (`error`)
    notRegular,  // a folder, FIFO, device, socket or (where refused) a symbolic link: `kind`
    tooLarge,    // more than the limit: `size`
    failed,      // a read failed (`error`)
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::ok;
    int error = 0;          // errno of a failed open or read
    std::size_t size = 0;   // the bytes read; tooLarge: the size found (more than the limit)
    const char* kind = "";  // notRegular: "a folder", "a FIFO", "a character device", ...

    bool ok() const { return status == FileReadStatus::ok; }
    // One phrase for a message: "missing", "not a regular file (a FIFO)",
    // "larger than 4194304 bytes (5242880)", "cannot be read: Input/output error".
    std::string reason(std::size_t maxBytes) const;
};

enum class Links { follow, refuse };

// Reads the whole regular file at `path` into `out`, at most `maxBytes`. `out` is empty
// unless the result is ok. Links::refuse treats a symbolic link at `path` as not a regular
// file (its target is never opened).
FileReadResult readFileWithin(const std::string& path, std::size_t maxBytes, std::string& out,
                              Links links = Links::follow);

// The same with one message. False, and `fault` = "PATH: REASON" with the path as given:
//   /dev/zero: not a regular file (a character device)
//   scenes/big.json: larger than 4194304 bytes (5242880)
bool readBoundedFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& fault);

enum class WriteMode {
    append,     // create if missing, add at the end
    truncate,   // create if missing, start empty
    exclusive,  // a new file: whatever stands at the path (a stale temporary, a link) is
                // removed first, never written through
};

// Opens `path` for writing, never through a symbolic link at it, never waiting on a FIFO,
// and only if what it opens is a regular file. Returns the descriptor (close-on-exec), or -1
// with errno set: ELOOP for a link, EINVAL for another kind of file.
int openForWriting(const std::string& path, WriteMode mode);

// errno as a phrase, saying plainly what openForWriting refused.
std::string fileErrorText(int error);

}  // namespace fr
