// Paths for a Windows whose long-path policy is off (the default): the helper's table, and the file
// layer handing deep paths over in the extended form.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/file_system.h"
#include "common/long_path.h"
#include "common/text.h"
#include "file_system_seam.h"
#include "test_support.h"

namespace {

// The first unit is set to '#' so that a failing call must still leave an empty string, since
// every failing case in the table expects "".
std::wstring extended(const std::wstring& path, bool* ok) {
    wchar_t out[PATH_CAPACITY];
    out[0] = L'#';
    *ok = extended_path(out, path.c_str());
    return out;
}

// A drive path of exactly `length` units: C:\ and names of 100 units.
std::wstring drive_path(size_t length) {
    std::wstring path = L"C:\\";
    while (path.size() < length) {
        if (path.back() != L'\\') path += L'\\';
        path += std::wstring(std::min<size_t>(100, length - path.size()), L'd');
    }
    return path.substr(0, length);
}

}  // namespace

TEST(ExtendedPath, Table) {
    const std::wstring at_limit = drive_path(SHORT_PATH_LIMIT);
    const std::wstring below = drive_path(SHORT_PATH_LIMIT - 1);
    const std::wstring unc_long = L"\\\\server\\share\\" + std::wstring(250, L'u');
    const std::wstring most = drive_path(PATH_CAPACITY - 1 - 4);  // with \\?\ it fills the buffer
    const std::wstring unc_most = L"\\\\server\\share\\" + std::wstring(PATH_CAPACITY - 1 - 6 - 15, L'u');
    const struct {
        std::wstring path;
        bool ok;
        std::wstring expected;
        const char* what;
    } cases[] = {
        {L"C:\\Out\\a.txt", true, L"C:\\Out\\a.txt", "a short drive path stays plain"},
        {L"c:/Out/./x/../a.txt", true, L"c:\\Out\\a.txt", "separators, \".\" and \"..\" normalised"},
        {L"C:\\Out\\a.txt. ", true, L"C:\\Out\\a.txt", "trailing dots and spaces go, as Windows takes them"},
        {below, true, below, "247 units: plain"},
        {at_limit, true, L"\\\\?\\" + at_limit, "248 units: extended (a folder there could not take an 8.3 name)"},
        {at_limit + L"\\..\\x", true, drive_path(SHORT_PATH_LIMIT - 44) + L"\\x", "\"..\" first, then the length"},
        {L"C:\\" + std::wstring(300, L'a') + L"\\..\\b", true, L"C:\\b", "a long text naming a short path"},
        {most, true, L"\\\\?\\" + most, "4,091 units: the extended form fills the buffer"},
        {most + L"x", false, L"", "one unit more does not fit"},
        {L"\\\\server\\share\\dir\\..\\a.txt", true, L"\\\\server\\share\\a.txt", "a short UNC path stays plain"},
        {L"//server/share/a.txt", true, L"\\\\server\\share\\a.txt", "a UNC path written with slashes"},
        {unc_long, true, L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'u'), "a long UNC path"},
        {unc_most, true, L"\\\\?\\UNC" + unc_most.substr(1), "a UNC path that just fits extended"},
        {unc_most + L"u", false, L"", "and one unit more"},
        {L"\\\\?\\C:\\x\\..\\y", true, L"\\\\?\\C:\\x\\..\\y", "already extended: passed through untouched"},
        {L"\\\\?\\UNC\\server\\share\\a", true, L"\\\\?\\UNC\\server\\share\\a", "already extended UNC"},
        {L"\\\\.\\pipe\\name", true, L"\\\\.\\pipe\\name", "a device path"},
        {L"a\\b.txt", false, L"", "relative"},
        {L"..\\b.txt", false, L"", "relative with \"..\""},
        {L"\\Out\\a.txt", false, L"", "relative to the current drive"},
        {L"C:a.txt", false, L"", "relative to the drive's current folder"},
        {L"", false, L"", "empty"},
    };
    // Each case checks both the returned flag and the buffer text, labelled by what.
    for (const auto& c : cases) {
        bool ok = false;
        std::wstring out = extended(c.path, &ok);
        EXPECT_EQ(c.ok, ok) << c.what;
        EXPECT_EQ(c.expected, out) << c.what;
    }
}

TEST(ExtendedPath, RelativePathsResolvedOnlyWhenAsked) {
    std::wstring folder = make_scratch_folder(L"relative");
    wchar_t saved[PATH_CAPACITY];
    // The current directory is process-wide, so it is saved here and restored at the end.
    GetCurrentDirectoryW(PATH_CAPACITY, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    wchar_t out[PATH_CAPACITY];
    // The plain call refuses a relative path. The resolving call normalises a\..\b.txt against the
    // current directory and must match what GetFullPathNameW gives for b.txt.
    EXPECT_FALSE(extended_path(out, L"a\\b.txt"));
    EXPECT_TRUE(extended_path_resolving(out, L"a\\..\\b.txt"));
    wchar_t full[PATH_CAPACITY];
    GetFullPathNameW(L"b.txt", PATH_CAPACITY, full, nullptr);
    EXPECT_STREQ(full, out);
    SetCurrentDirectoryW(saved);
    remove_folder_tree(folder);
}

// Every call of the layer with a path of 600 units and more: each hands the extended form over.
TEST(FileSystemLayer, DeepPathsGoOverExtended) {
    std::wstring folder = make_scratch_folder(L"deep layer");
    FileSystemScript script;
    std::wstring deep = folder;
    // Each level adds 91 units, a backslash and 90 'ł'. Levels are created one at a time because
    // each parent must exist first.
    while (deep.size() < 600) {
        deep += L"\\" + std::wstring(90, L'ł');
        ASSERT_TRUE(fs_create_directory(deep.c_str())) << deep.size();
    }
    std::wstring file = deep + L"\\plik.txt", moved = deep + L"\\przeniesiony.txt";
    HANDLE handle = fs_create_file(file.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    CloseHandle(handle);
    // A newly created file carries the archive bit.
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_ARCHIVE, fs_attributes(file.c_str()) & FILE_ATTRIBUTE_ARCHIVE);
    // Read-only is cleared again so that the file can be deleted later.
    EXPECT_TRUE(fs_set_attributes(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(fs_set_attributes(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    // The tag starts at 1, so a 0 afterwards shows the call wrote it.
    DWORD attributes = 0, tag = 1;
    EXPECT_TRUE(fs_attribute_tag(file.c_str(), &attributes, &tag));
    EXPECT_EQ(0u, tag);
    EXPECT_TRUE(fs_move(file.c_str(), moved.c_str(), 0));
    // Copying back to the first name leaves two files for the listing to find.
    EXPECT_TRUE(fs_copy_file(moved.c_str(), file.c_str(), true));
    EXPECT_FALSE(fs_copy_file(moved.c_str(), file.c_str(), true)) << "no overwriting when told so";
    WIN32_FIND_DATAW found;
    HANDLE search = fs_find_first((deep + L"\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    int files = 0;
    // Only entries without the directory bit are counted, which leaves out "." and "..".
    do files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    while (fs_find_next(search, &found));
    FindClose(search);
    EXPECT_EQ(2, files);
    EXPECT_TRUE(fs_delete_file(file.c_str()));
    EXPECT_TRUE(fs_delete_file(moved.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, fs_attributes(moved.c_str()));
    // Folders are removed deepest first, cutting off the last component each time.
    while (deep.size() > folder.size()) {
        EXPECT_TRUE(fs_remove_directory(deep.c_str())) << deep.size();
        deep.resize(deep.find_last_of(L'\\'));
    }
    EXPECT_GE(script.longest_handed(), 600u + 4);
    EXPECT_TRUE(script.long_plain_paths().empty()) << "a long path handed over in the plain form";
    remove_folder_tree(folder);
}
