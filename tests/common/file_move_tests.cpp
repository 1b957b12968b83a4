// Moves held up by another program for a moment (an antivirus scanner, the indexer, another running
// copy reading a data file): the file is really held open by the test, without FILE_SHARE_DELETE,
// and released on a condition seen by the test's script of the file system.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/file_io.h"
#include "common/file_move.h"
#include "common/file_system.h"
#include "common/path.h"
#include "file_system_seam.h"
#include "test_support.h"

namespace {

class HeldMoves : public testing::Test {
protected:
    void SetUp() override {
        folder_ = make_scratch_folder(L"held moves");
        from_ = folder_ + L"\\źródło.tmp";
        to_ = folder_ + L"\\cel.zip";
        ASSERT_TRUE(write_bytes(from_, "new", 3));
    }
    void TearDown() override {
        release();
        remove_folder_tree(folder_);
    }

    // Opens the file as a scanner does: reading, sharing read and write but not delete.
    void hold(const std::wstring& path) {
        held_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held_);
    }
    void release() {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

    std::wstring folder_, from_, to_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

}  // namespace

TEST_F(HeldMoves, HeldTwiceThenMoved) {
    FileSystemScript script;
    int failures = 0;
    DWORD first_error = 0;
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD error) {
        if (ok) return;
        if (++failures == 1) first_error = error;
        if (failures == 2) release();
    };
    hold(from_);
    EXPECT_TRUE(move_retrying(from_.c_str(), to_.c_str(), 0, nullptr));
    EXPECT_EQ(2, failures);
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, first_error);
    EXPECT_EQ("new", file_text(to_));
    EXPECT_FALSE(path_exists(from_.c_str()));
}

TEST_F(HeldMoves, HeldLongerFailsWithinTheBound) {
    FileSystemScript script;
    int failures = 0;
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD) { failures += !ok; };
    hold(from_);
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(move_retrying(from_.c_str(), to_.c_str(), 0, nullptr));
    DWORD error = GetLastError();
    ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, error) << "the last try's error";
    EXPECT_GE(failures, 3);
    EXPECT_GE(took, MOVE_RETRY_MILLISECONDS - 20);  // GetTickCount64 moves in steps of about 16 ms
    EXPECT_LT(took, MOVE_RETRY_MILLISECONDS + 10000u) << "bounded (generously, for a loaded machine)";
    EXPECT_FALSE(path_exists(to_.c_str()));
    EXPECT_TRUE(path_exists(from_.c_str()));
}

TEST_F(HeldMoves, StopsAtOnce) {
    FileSystemScript script;
    int tries = 0;
    volatile LONG cancel = 0;
    script.on_move = [&](const wchar_t*, const wchar_t*, bool, DWORD) {
        ++tries;
        InterlockedExchange(&cancel, 1);
    };
    hold(from_);
    EXPECT_FALSE(move_retrying(from_.c_str(), to_.c_str(), 0, &cancel));
    EXPECT_EQ(1, tries) << "a cancel stops the tries";

    cancel = 0;
    tries = 0;
    ASSERT_TRUE(write_bytes(to_, "old", 3));
    script.on_move = [&](const wchar_t*, const wchar_t*, bool, DWORD) { ++tries; };
    EXPECT_FALSE(move_retrying(from_.c_str(), to_.c_str(), 0, &cancel));
    EXPECT_EQ(1, tries) << "the target exists: no wait makes this move succeed";
    EXPECT_EQ("old", file_text(to_));
    release();

    tries = 0;
    EXPECT_FALSE(move_retrying((folder_ + L"\\brak").c_str(), (folder_ + L"\\x").c_str(), 0, nullptr));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(1, tries) << "any other error fails at once";

    tries = 0;
    EXPECT_FALSE(move_retrying(from_.c_str(), to_.c_str(), 0, nullptr));
    EXPECT_EQ(1, tries);
    EXPECT_EQ("old", file_text(to_)) << "never replaced";
}

// Another running copy reading the data file (share read only) while this one saves it.
TEST_F(HeldMoves, DataFileReplacedOnceTheReaderLetsGo) {
    std::wstring data = folder_ + L"\\LumarekPreferences.dat";
    ASSERT_TRUE(write_bytes(data, "old", 3));
    FileSystemScript script;
    int failures = 0;
    DWORD first_error = 0;
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD error) {
        if (ok) return;
        if (++failures == 1) first_error = error;
        if (failures == 2) release();
    };
    held_ = CreateFileW(data.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held_);
    ByteBlock block = {"new", 3};
    EXPECT_TRUE(replace_file_atomically(data.c_str(), &block, 1, false));
    EXPECT_EQ(2, failures);
    EXPECT_TRUE(first_error == ERROR_ACCESS_DENIED || first_error == ERROR_SHARING_VIOLATION) << first_error;
    EXPECT_EQ("new", file_text(data));

    // Held for good: the save fails as before, the old file and no temporary file left.
    ULONGLONG first_failure = 0;
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD) {
        // Let go once the bound has passed since the first try: no try follows then, and the
        // temporary file can be deleted.
        if (ok) return;
        if (first_failure == 0) first_failure = GetTickCount64();
        if (GetTickCount64() - first_failure >= MOVE_RETRY_MILLISECONDS) release();
    };
    held_ = CreateFileW(data.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held_);
    ByteBlock newer = {"newer", 5};
    EXPECT_FALSE(replace_file_atomically(data.c_str(), &newer, 1, false));
    release();
    EXPECT_EQ("new", file_text(data));
    EXPECT_EQ((std::vector<std::wstring>{L"LumarekPreferences.dat", L"źródło.tmp"}), folder_names(folder_));
}
