/*
 * Reads whole files up to a limit and opens files for writing, letting only regular files through
 * either way. A read opens without waiting, checks the open descriptor, then loops to the end of
 * the file and reports a status, from which a message is built on demand. An open for writing
 * hands the caller a bare descriptor to close, or -1 with the cause in errno. Nothing is kept
 * between calls.
 */
#include "platform/services/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fr {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    // Only the lstat call in readFileWithin can lead here, since fstat on an opened file describes
    // the link's target.
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a file";
}

// Closes the descriptor on every return path of the read. Copying is deleted because two owners
// would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// `maxBytes` must be the limit the read was given, as the result does not store it.
std::string FileReadResult::reason(std::size_t maxBytes) const {
    switch (status) {
        case FileReadStatus::ok:
            return "read";
        case FileReadStatus::missing:
            return "missing";
        case FileReadStatus::cannotOpen:
            return "cannot be opened: " + fileErrorText(error);
        case FileReadStatus::notRegular:
            return std::string("not a regular file (") + kind + ")";
        case FileReadStatus::tooLarge:
            return "larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(size) + ")";
        case FileReadStatus::failed:
            return "cannot be read: " + fileErrorText(error);
    }
    return "cannot be read";
}

FileReadResult readFileWithin(const std::string& path, std::size_t maxBytes, std::string& out, Links links) {
    out.clear();
    FileReadResult result;
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::refuse) flags |= O_NOFOLLOW;
    Descriptor fd(::open(path.c_str(), flags));
    if (fd.get() < 0) {
        // Saved first, because the lstat below may overwrite errno. That lstat is needed since
        // ELOOP can also come from a loop of links among the folders of the path.
        result.error = errno;
        struct stat info {};
        if (result.error == ENOENT) {
            result.status = FileReadStatus::missing;
        } else if (result.error == ELOOP && links == Links::refuse && ::lstat(path.c_str(), &info) == 0 &&
                   S_ISLNK(info.st_mode)) {
            result.status = FileReadStatus::notRegular;
            result.kind = kindOf(info.st_mode);
        } else {
            result.status = FileReadStatus::cannotOpen;
        }
        return result;
    }
    struct stat info {};
    // Asks about the descriptor and not the path, so what is checked is what gets read even if the
    // path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        result.error = errno;
        result.status = FileReadStatus::failed;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileReadStatus::notRegular;
        result.kind = kindOf(info.st_mode);
        return result;
    }
    const std::size_t stated = static_cast<std::size_t>(info.st_size);
    if (stated > maxBytes) {
        result.status = FileReadStatus::tooLarge;
        result.size = stated;
        return result;
    }
    // The size may change under us: read until the end, never more than one byte past the limit.
    out.resize(std::min(stated, maxBytes) + 1);
    // The spare byte lets the end show without growing the buffer: a 10-byte file gets 11 bytes,
    // reads 10, then asks for 1 and gets 0.
    std::size_t done = 0;
    for (;;) {
        const ssize_t got = ::read(fd.get(), out.data() + done, out.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            result.status = FileReadStatus::failed;
            out.clear();
            return result;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        if (done > maxBytes) {
            result.status = FileReadStatus::tooLarge;
            result.size = done;
            out.clear();
            return result;
        }
        // A full buffer must grow, since a read of zero bytes returns 0 and would pass for the
        // end. A file that states size 0 but has contents goes through 1, 2, 4 bytes and so on, up
        // to the limit plus one.
        if (done == out.size()) out.resize(std::min(done * 2, maxBytes + 1));
    }
    out.resize(done);
    result.size = done;
    return result;
}

bool readBoundedFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& fault) {
    const FileReadResult result = readFileWithin(path, maxBytes, out);
    if (result.ok()) return true;
    fault = path + ": " + result.reason(maxBytes);
    return false;
}

int openForWriting(const std::string& path, WriteMode mode) {
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (mode == WriteMode::append) flags |= O_APPEND;
    if (mode == WriteMode::truncate) flags |= O_TRUNC;
    if (mode == WriteMode::exclusive) flags |= O_EXCL;
    int fd = ::open(path.c_str(), flags, 0644);
    // unlink removes a link itself, not its target. The second open still carries O_EXCL, so it
    // fails if something new has taken the name in between.
    if (fd < 0 && errno == EEXIST && mode == WriteMode::exclusive) {
        // A temporary left by a crash, or something planted: the name is ours, the thing is not.
        if (::unlink(path.c_str()) != 0) return -1;
        fd = ::open(path.c_str(), flags, 0644);
    }
    if (fd < 0) return -1;
    struct stat info {};
    // Kept in a local because close may change errno, which the caller reads.
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    // Back to blocking writes (O_NONBLOCK was only for the open).
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::string fileErrorText(int error) {
    if (error == ELOOP) return "it is a symbolic link, which is not followed";
    if (error == EINVAL || error == ENXIO) return "not a regular file";  // ENXIO: a FIFO nobody reads
    return std::strerror(error);
}

}  // namespace fr
