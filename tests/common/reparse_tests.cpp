// The reparse rule: what Windows 11 reports for links, sync placeholders and files kept in another
// form, and the rule read from real paths and listings (Wine shows a host symbolic link as a reparse
// point; the values Wine cannot make come through the test's script of the file system).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/file_system.h"
#include "common/path.h"
#include "common/reparse.h"
#include "file_system_seam.h"
#include "test_support.h"

namespace {

// Short names for the bits the table combines; FILE_ is the archive bit an ordinary file carries.
const DWORD DIR = FILE_ATTRIBUTE_DIRECTORY;
const DWORD FILE_ = FILE_ATTRIBUTE_ARCHIVE;
const DWORD RP = FILE_ATTRIBUTE_REPARSE_POINT;
const DWORD ON_DATA = ATTRIBUTE_RECALL_ON_DATA_ACCESS;  // 0x400000
const DWORD ON_OPEN = ATTRIBUTE_RECALL_ON_OPEN;         // 0x40000
const DWORD OFFLINE = FILE_ATTRIBUTE_OFFLINE;           // 0x1000

// Names the kind so that failure messages show words; any value other than plain or link prints as
// "not on disk".
const char* kind_name(ReparseKind kind) {
    return kind == REPARSE_PLAIN ? "plain" : kind == REPARSE_LINK ? "link" : "not on disk";
}

}  // namespace

// reparse_kind decides from the attributes and the tag alone. Without the reparse-point bit the
// tag is ignored. Link tags and unknown tags give a link, deduplicated and WOF tags give plain,
// and the HSM tag with the offline bit gives not on disk.
TEST(ReparseRule, RealWindowsValues) {
    const struct {
        DWORD attributes;
        DWORD tag;
        ReparseKind kind;
        const char* what;
    } cases[] = {
        {DIR, 0, REPARSE_PLAIN, "folder"},
        {FILE_, 0, REPARSE_PLAIN, "file"},
        {FILE_ | OFFLINE, 0xA000000C, REPARSE_PLAIN, "offline file without a reparse point: the tag is not read"},
        {DIR | RP, 0xA000000C, REPARSE_LINK, "folder symbolic link"},
        {FILE_ | RP, 0xA000000C, REPARSE_LINK, "file symbolic link"},
        {DIR | RP, 0xA0000003, REPARSE_LINK, "junction or mount point"},
        {DIR | RP | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0xA0000003, REPARSE_LINK, "My Music junction"},
        {FILE_ | RP, 0xA000001D, REPARSE_LINK, "WSL link"},
        {DIR | RP, 0xA000001D, REPARSE_LINK, "WSL link to a folder"},
        {FILE_ | RP, 0x8000001B, REPARSE_LINK, "app execution alias"},
        {FILE_ | RP | ON_DATA, 0xA000000C, REPARSE_LINK, "a link stays a link whatever else is set"},
        {FILE_ | RP, 0x80000013, REPARSE_PLAIN, "deduplicated file"},
        {FILE_ | RP, 0x80000017, REPARSE_PLAIN, "compressed system file (WOF)"},
        {FILE_ | RP, 0, REPARSE_LINK, "a reparse point whose tag is unknown"},
        {DIR | RP, 0, REPARSE_LINK, "a folder reparse point whose tag is unknown"},
        {FILE_ | RP | OFFLINE, 0xC0000004, REPARSE_NOT_ON_DISK, "offline file of a storage manager (HSM)"},
    };
    // Comparing names rather than enum values makes a mismatch readable.
    for (const auto& c : cases) EXPECT_STREQ(kind_name(c.kind), kind_name(reparse_kind(c.attributes, c.tag))) << c.what;

    // OneDrive and other sync clients: IO_REPARSE_TAG_CLOUD and CLOUD_1 ... CLOUD_F.
    for (DWORD n = 0; n <= 0xF; ++n) {
        // Sets the nibble at bits 12 to 15 of the cloud tag, so n = 3 gives 0x9000301A, the value
        // the path tests below present.
        DWORD tag = 0x9000001A | (n << 12);
        SCOPED_TRACE(testing::Message() << std::hex << "tag 0x" << tag);
        // 0ul gives the list one type with the DWORD constants, which are unsigned long.
        for (DWORD extra : {0ul, ON_DATA, ON_OPEN, OFFLINE, ON_DATA | ON_OPEN | OFFLINE}) {
            SCOPED_TRACE(testing::Message() << std::hex << "attributes added 0x" << extra);
            EXPECT_EQ(REPARSE_PLAIN, reparse_kind(DIR | RP | extra, tag)) << "a synchronised folder is a folder";
            // A folder with a sync tag stays plain whatever is added, but a file becomes not on
            // disk once any recall or offline bit is set.
            EXPECT_EQ(extra == 0 ? REPARSE_PLAIN : REPARSE_NOT_ON_DISK, reparse_kind(FILE_ | RP | extra, tag))
                << "a synchronised file is on the disk unless it is recalled or offline";
            EXPECT_EQ(REPARSE_PLAIN, reparse_kind(FILE_ | (extra & ~RP), 0)) << "no reparse point: the tag is not read";
        }
        EXPECT_EQ(REPARSE_PLAIN, reparse_kind(FILE_ | RP | 0x00080000, tag)) << "pinned: always kept on the disk";
    }
}

// Each test gets a plain file, a plain folder and a host symbolic link to a second scratch folder.
class ReparsePaths : public testing::Test {
protected:
    void SetUp() override {
        folder_ = make_scratch_folder(L"reparse");
        elsewhere_ = make_scratch_folder(L"reparse-target");
        ASSERT_TRUE(write_bytes(folder_ + L"\\plik.txt", "x", 1));
        ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\Folder").c_str(), nullptr));
        // Wine shows a host symbolic link to a folder as a directory reparse point (0x410).
        ASSERT_EQ(0, run_unix("ln -s " + shell_quote(unix_path(elsewhere_)) + " " +
                              shell_quote(unix_path(folder_ + L"\\Link"))));
        // Without both bits the link tests would not exercise a reparse point at all.
        ASSERT_EQ(DIR | RP, GetFileAttributesW((folder_ + L"\\Link").c_str()) & (DIR | RP));
    }
    void TearDown() override {
        // The link is removed from the host side, where it was made, before the folders are
        // removed.
        run_unix("rm -f " + shell_quote(unix_path(folder_ + L"\\Link")));
        remove_folder_tree(folder_);
        remove_folder_tree(elsewhere_);
    }

    // Reads the kind from the listing entry, not from a path query. If the name is never listed,
    // the result stays REPARSE_NOT_ON_DISK and the expectation below reports it.
    ReparseKind listed_kind(const std::wstring& name) {
        WIN32_FIND_DATAW found;
        HANDLE search = fs_find_first((folder_ + L"\\*").c_str(), &found);
        EXPECT_NE(INVALID_HANDLE_VALUE, search);
        ReparseKind kind = REPARSE_NOT_ON_DISK;
        bool seen = false;
        do {
            if (name == found.cFileName) {
                kind = found_reparse_kind(&found);
                seen = true;
            }
        } while (fs_find_next(search, &found));
        FindClose(search);
        EXPECT_TRUE(seen) << "listed";
        return kind;
    }

    std::wstring folder_, elsewhere_;
};

TEST_F(ReparsePaths, RealLinkAndPlainItems) {
    ReparseKind kind = REPARSE_NOT_ON_DISK;
    DWORD attributes = 0;
    // The attributes pointer is optional, as the later calls with nullptr show. A missing path
    // makes the call return false.
    ASSERT_TRUE(path_reparse_kind((folder_ + L"\\Link").c_str(), &kind, &attributes));
    EXPECT_EQ(REPARSE_LINK, kind);
    EXPECT_EQ(DIR | RP, attributes & (DIR | RP)) << "the link itself, not its target";
    ASSERT_TRUE(path_reparse_kind((folder_ + L"\\Folder").c_str(), &kind, nullptr));
    EXPECT_EQ(REPARSE_PLAIN, kind);
    ASSERT_TRUE(path_reparse_kind((folder_ + L"\\plik.txt").c_str(), &kind, nullptr));
    EXPECT_EQ(REPARSE_PLAIN, kind);
    EXPECT_FALSE(path_reparse_kind((folder_ + L"\\brak").c_str(), &kind, nullptr));

    EXPECT_EQ(REPARSE_LINK, listed_kind(L"Link"));
    EXPECT_EQ(REPARSE_PLAIN, listed_kind(L"Folder"));
    EXPECT_EQ(REPARSE_PLAIN, listed_kind(L"plik.txt"));
}

// What a folder and files synchronised by a sync client report on Windows, read where the program
// reads them: the listing's dwReserved0 and the handle's FileAttributeTagInfo.
TEST_F(ReparsePaths, SynchronisedItemsAsWindowsReportsThem) {
    // present sets the attributes and tag reported for a name, both in listings and to path and
    // handle queries.
    FileSystemScript script;
    script.present(L"Folder", RP | ON_OPEN, 0x9000301A);
    script.present(L"plik.txt", RP, 0x9000001A);
    EXPECT_EQ(REPARSE_PLAIN, listed_kind(L"Folder"));
    EXPECT_EQ(REPARSE_PLAIN, listed_kind(L"plik.txt"));
    ReparseKind kind = REPARSE_LINK;
    ASSERT_TRUE(path_reparse_kind((folder_ + L"\\Folder").c_str(), &kind, nullptr));
    EXPECT_EQ(REPARSE_PLAIN, kind);
    EXPECT_TRUE(path_is_plain_directory((folder_ + L"\\Folder").c_str())) << "an install folder kept in sync";
    EXPECT_TRUE(path_is_directory((folder_ + L"\\Folder").c_str()));

    // Adding recall on data access turns the same file into not on disk, and the listing, the path
    // query and an open handle must all agree.
    script.present(L"plik.txt", RP | ON_DATA, 0x9000001A);
    EXPECT_EQ(REPARSE_NOT_ON_DISK, listed_kind(L"plik.txt"));
    ASSERT_TRUE(path_reparse_kind((folder_ + L"\\plik.txt").c_str(), &kind, nullptr));
    EXPECT_EQ(REPARSE_NOT_ON_DISK, kind);
    // FILE_FLAG_OPEN_REPARSE_POINT opens the placeholder itself, so the handle's own tag
    // information is read.
    HANDLE handle = fs_create_file((folder_ + L"\\plik.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    EXPECT_TRUE(handle_reparse_kind(handle, &kind, nullptr));
    EXPECT_EQ(REPARSE_NOT_ON_DISK, kind);
    CloseHandle(handle);

    // The same folder reported with the junction tag becomes a link, and so no longer counts as a
    // plain directory.
    script.present(L"Folder", RP, 0xA0000003);
    EXPECT_EQ(REPARSE_LINK, listed_kind(L"Folder"));
    EXPECT_FALSE(path_is_plain_directory((folder_ + L"\\Folder").c_str())) << "a junction";
}
