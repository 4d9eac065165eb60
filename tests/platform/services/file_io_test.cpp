/*
 * Checks bounded reads and link-refusing opens against real files. Each test gets its own
 * temporary folder from the fixture, which fills it through put() and removes it with its contents
 * at the end.
 */
#include "platform/services/file_io.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fr {
namespace {

namespace fs = std::filesystem;

struct FileIoTest : ::testing::Test {
    fs::path dir;
    FileIoTest() {
        std::string pattern = (fs::temp_directory_path() / "fr-file-io-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer it is given, so the pattern must be a
        // writable string and holds the real folder name afterwards.
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~FileIoTest() override { fs::remove_all(dir); }
    void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(FileIoTest, BoundedReadsNameThePathAsGiven) {
    put(dir / "eight", "12345678");
    put(dir / "nine", "123456789");
    fs::create_directory(dir / "folder");
    struct Row {
        std::string path;
        const char* fault;  // after "PATH: "; null: read
    };
    const Row rows[] = {
        {(dir / "eight").string(), nullptr},           {(dir / "nine").string(), "larger than 8 bytes (9)"},
        {(dir / "none").string(), "missing"},          {(dir / "folder").string(), "not a regular file (a folder)"},
        {(dir / "folder/../eight").string(), nullptr}, {"/dev/zero", "not a regular file (a character device)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // The text starts as "old" to prove that a failed read empties it instead of leaving
        // earlier content.
        std::string text = "old", fault;
        // The limit is inclusive: eight bytes are read whole, nine are refused rather than cut to
        // eight.
        const bool read = readBoundedFile(row.path, 8, text, fault);
        EXPECT_EQ(read, row.fault == nullptr);
        EXPECT_EQ(text, read ? "12345678" : "");
        if (row.fault) {
            EXPECT_EQ(fault, row.path + ": " + row.fault);
        }
    }
}

TEST_F(FileIoTest, WritesNeverGoThroughALink) {
    put(dir / "target", "kept");
    fs::create_symlink(dir / "target", dir / "link");
    EXPECT_EQ(openForWriting((dir / "link").string(), WriteMode::append), -1);
    // errno belongs to the latest failing call, so it is read before the next open can overwrite
    // it.
    EXPECT_EQ(fileErrorText(errno), "it is a symbolic link, which is not followed");
    EXPECT_EQ(openForWriting((dir / "link").string(), WriteMode::truncate), -1);

    // A new file replaces what stands at its name: a link, a stale file.
    put(dir / "stale", "stale");
    for (const char* name : {"link", "stale"}) {
        const int fd = openForWriting((dir / name).string(), WriteMode::exclusive);
        ASSERT_GE(fd, 0) << name;
        EXPECT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
        // symlink_status looks at the name itself. Plain status would follow a link and report a
        // regular file even if the link were still there.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name)));
        std::string text, fault;
        EXPECT_TRUE(readBoundedFile((dir / name).string(), 100, text, fault)) << fault;
        EXPECT_EQ(text, "new");
    }
    // The target keeps its text although "link" was opened in three modes and written once: the
    // exclusive open replaced the link, not the file behind it.
    std::string text, fault;
    EXPECT_TRUE(readBoundedFile((dir / "target").string(), 100, text, fault));
    EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace fr
