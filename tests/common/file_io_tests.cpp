/*
 * Tests replace_file_atomically and write_all against real files in a scratch folder. Each
 * AtomicReplace test gets a fresh folder from SetUp, with a target path inside it, and TearDown
 * removes the folder. A test writes the starting file with write_bytes, runs the replace, and
 * reads the result back with read_bytes. It then checks that no file named after the target plus
 * the process id remains. One test points the global flush hook g_flush_file at a function that
 * always fails, then sets it back to FlushFileBuffers.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/file_io.h"
#include "common/text.h"
#include "test_support.h"

// Name the tests expect for the temporary file: the target path, a dot and the decimal process id,
// so "Dane.dat" in process 4321 gives "Dane.dat.4321".
static std::wstring temporary_name_of(const std::wstring& target) {
    return target + L"." + std::to_wstring(GetCurrentProcessId());
}

class AtomicReplace : public testing::Test {
protected:
    void SetUp() override {
        folder_ = make_scratch_folder(L"replace");
        // An empty name means no folder was made; the assertion stops the test before any path is
        // built under it.
        ASSERT_FALSE(folder_.empty());
        target_ = folder_ + L"\\Dane.dat";
    }
    void TearDown() override { remove_folder_tree(folder_); }
    std::wstring folder_;
    std::wstring target_;
};

TEST_F(AtomicReplace, WritesEveryBlockInOrderAndReplacesTheTarget) {
    ASSERT_TRUE(write_bytes(target_, "old contents", 12));
    const char first[] = "LMP1";
    const unsigned char second[3] = {0, 1, 2};
    // The empty third block checks that a zero-length block is accepted and adds nothing: 4 + 3 +
    // 0 gives the 7 bytes expected.
    ByteBlock blocks[] = {{first, 4}, {second, 3}, {"", 0}};
    // The second pass replaces the file written by the first, so both flag values run against an
    // existing target.
    for (bool flush : {true, false}) {
        ASSERT_TRUE(replace_file_atomically(target_.c_str(), blocks, 3, flush));
        std::vector<unsigned char> bytes = read_bytes(target_);
        ASSERT_EQ(7u, bytes.size());
        // The escapes give the bytes L, M, P, 1, 0, 1, 2: the first block and then the second.
        EXPECT_EQ(0, memcmp(bytes.data(), "LMP1\0\1\2", 7));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(temporary_name_of(target_).c_str()))
            << "no temporary file is left";
    }
}

TEST_F(AtomicReplace, CreatesAMissingTarget) {
    ByteBlock block = {"abc", 3};
    ASSERT_TRUE(replace_file_atomically(target_.c_str(), &block, 1, false));
    EXPECT_EQ(3u, read_bytes(target_).size());
}

TEST_F(AtomicReplace, LeftoverTemporaryFileOfADeadCopyIsReplaced) {
    // Only a copy that died can have left a file named with this process's id.
    ASSERT_TRUE(write_bytes(target_, "target", 6));
    std::wstring leftover = temporary_name_of(target_);
    // The leftover is 25 bytes, longer than the 3 new ones, so a target of exactly "new" shows the
    // leftover was not written over in place and then moved with its old tail.
    ASSERT_TRUE(write_bytes(leftover, "leftover of a longer file", 25));
    ByteBlock block = {"new", 3};
    EXPECT_TRUE(replace_file_atomically(target_.c_str(), &block, 1, true));
    std::vector<unsigned char> target_bytes = read_bytes(target_);
    EXPECT_EQ(std::string("new"), std::string(target_bytes.begin(), target_bytes.end()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(leftover.c_str())) << "no temporary file is left";
}

static int g_flushes = 0;
// Counts each call made through the hook and fails as FlushFileBuffers does, with FALSE and a last
// error set.
static BOOL WINAPI failing_flush(HANDLE) {
    ++g_flushes;
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
}

TEST_F(AtomicReplace, AFailedFlushKeepsTheTargetAndLosesTheTemporaryFile) {
    ASSERT_TRUE(write_bytes(target_, "target", 6));
    ByteBlock block = {"new", 3};
    g_flushes = 0;
    // The hook is global, so it is set back before the checks run and cannot affect later tests.
    g_flush_file = failing_flush;
    bool flushed_replace = replace_file_atomically(target_.c_str(), &block, 1, true);
    int flushes_with_flag = g_flushes;
    // With the flag off the hook must not be called, so the count must still be 1 after this
    // replace.
    bool unflushed_replace = replace_file_atomically((folder_ + L"\\other.dat").c_str(), &block, 1, false);
    g_flush_file = FlushFileBuffers;
    EXPECT_FALSE(flushed_replace);
    EXPECT_EQ(1, flushes_with_flag);
    EXPECT_TRUE(unflushed_replace) << "without the flag nothing is flushed";
    EXPECT_EQ(1, g_flushes);
    std::vector<unsigned char> target_bytes = read_bytes(target_);
    EXPECT_EQ(std::string("target"), std::string(target_bytes.begin(), target_bytes.end()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(temporary_name_of(target_).c_str()));
}

TEST_F(AtomicReplace, TargetThatCannotBeReplacedKeepsItsContentsAndLosesTheTemporaryFile) {
    // A folder of the target's name cannot be replaced by a file.
    ASSERT_TRUE(CreateDirectoryW(target_.c_str(), nullptr));
    ByteBlock block = {"new", 3};
    EXPECT_FALSE(replace_file_atomically(target_.c_str(), &block, 1, false));
    // The failed replace must leave the folder in place.
    EXPECT_TRUE(GetFileAttributesW(target_.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(temporary_name_of(target_).c_str()));
}

TEST_F(AtomicReplace, TargetPathTooLongForTheTemporaryName) {
    // The target path is 4090 units, under the 4096 the next line asserts, and the call is still
    // expected to fail once the temporary name is built from it.
    std::wstring too_long = folder_ + L"\\" + std::wstring(4090 - folder_.size(), L'a');
    ASSERT_LT(too_long.size(), 4096u);
    ByteBlock block = {"x", 1};
    EXPECT_FALSE(replace_file_atomically(too_long.c_str(), &block, 1, false));
}

TEST(WriteAll, ReportsOnlyCompleteWrites) {
    std::wstring folder = make_scratch_folder(L"write");
    std::wstring path = folder + L"\\out.bin";
    // CREATE_NEW with no sharing gives a fresh file that only this handle can use.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // Static keeps 70000 bytes off the stack; the cast fills each byte with i modulo 256.
    static unsigned char data[70000];
    for (size_t i = 0; i < sizeof(data); ++i) data[i] = (unsigned char)i;
    EXPECT_TRUE(write_all(file, data, sizeof(data)));
    // A zero-length write counts as complete.
    EXPECT_TRUE(write_all(file, data, 0));
    CloseHandle(file);
    EXPECT_EQ(sizeof(data), read_bytes(path).size());

    // A handle opened for reading only cannot be written.
    file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // WriteFile fails on this handle, and write_all must pass that failure on as false.
    EXPECT_FALSE(write_all(file, data, 10));
    CloseHandle(file);
    remove_folder_tree(folder);
}
