// Every place that meets what Windows 11 users have: synchronised folders and files, the hidden
// system junctions of the user's folders, files held for a moment by another program, and deep paths,
// each through the real operation body. Wine shows a host symbolic link as a folder reparse point;
// what it cannot make comes through the test's script of the file system (file_system_seam.h).
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "common/file_move.h"
#include "common/long_path.h"
#include "common/path.h"
#include "common/reparse.h"
#include "common/text.h"
#include "engine/safe_paths.h"
#include "file_system_seam.h"
#include "operations/archive_format.h"
#include "operations/create.h"
#include "operations/entry_list.h"
#include "operations/extract.h"
#include "profiles/profile_scan.h"
#include "profiles/profile_store.h"
#include "profiles/profile_zip.h"
#include "test_support.h"

namespace {

const DWORD RP = FILE_ATTRIBUTE_REPARSE_POINT;
const DWORD CLOUD = 0x9000001A;
const DWORD CLOUD_3 = 0x9000301A;
const DWORD HIDDEN_SYSTEM = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

typedef std::vector<std::wstring> Names;

class Sites : public testing::Test {
protected:
    void SetUp() override {
        folder_ = make_scratch_folder(L"sites ł");
        ASSERT_FALSE(folder_.empty());
        out_ = folder_ + L"\\out";
        ASSERT_TRUE(CreateDirectoryW(out_.c_str(), nullptr));
        reset();
    }
    void TearDown() override {
        release();
        for (const std::wstring& link : links_) run_unix("rm -f " + shell_quote(unix_path(link)));
        remove_folder_tree(folder_);
    }

    void reset() {
        cancel_ = 0;
        result_ = OperationResult();
        result_.cancel_flag = &cancel_;
        result_.context = this;
        result_.on_items = [](void* context, uint32_t count) {
            Sites* self = (Sites*)context;
            if (self->on_items_) self->on_items_(count);
            return true;
        };
    }

    // The work folder or temporary archive beside the output, if there is one.
    std::wstring work_item() {
        for (const std::wstring& name : folder_names(out_))
            if (name.compare(0, 9, WORK_PREFIX) == 0) return out_ + L"\\" + name;
        return L"";
    }

    // Holds the item open as a scanner does: sharing read and write, not delete.
    void hold(const std::wstring& path) {
        held_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, held_) << path;
    }
    void release() {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

    void link(const std::wstring& at, const std::wstring& to) {
        ASSERT_EQ(0, run_unix("ln -s " + shell_quote(unix_path(to)) + " " + shell_quote(unix_path(at))));
        links_.push_back(at);
    }

    bool extract(const std::wstring& archive, const std::wstring& target) {
        return extract_archive(archive.c_str(), L"", target.c_str(), nullptr, nullptr, &result_);
    }

    bool create(const std::wstring& output, const std::vector<std::wstring>& sources) {
        std::vector<wchar_t*> list;
        for (const std::wstring& source : sources) list.push_back(const_cast<wchar_t*>(source.c_str()));
        return create_archive(output.c_str(), list.data(), (uint32_t)list.size(), FORMAT_ZIP, 6, L"", &result_);
    }

    Names preview(const std::wstring& source, const wchar_t* extensions, const wchar_t* skip_folders = L"") {
        Profile profile = {};
        text_copy(profile.name, PROFILE_NAME_CAPACITY, L"p");
        text_copy(profile.name_pattern, PROFILE_PATTERN_CAPACITY, L"{folder}");
        text_copy(profile.extensions, PROFILE_EXTENSIONS_CAPACITY, extensions);
        text_copy(profile.skip_folders, PROFILE_SKIP_FOLDERS_CAPACITY, skip_folders);
        text_copy(profile.source_folder, PATH_CAPACITY, source.c_str());
        text_copy(profile.destination_folder, PATH_CAPACITY, out_.c_str());
        std::wstring zip = out_ + L"\\p.zip";
        EntryList list = {};
        Names names;
        if (preview_profile_files(&profile, zip.c_str(), &list, &result_))
            for (uint32_t i = 0; i < list.count; ++i) names.push_back(list.items[i].name);
        entry_list_free(&list);
        return names;
    }

    std::wstring folder_, out_;
    std::vector<std::wstring> links_;
    volatile LONG cancel_;
    OperationResult result_;
    std::function<void(uint32_t)> on_items_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

bool write_tree(const std::wstring& root, const Names& files) {
    CreateDirectoryW(root.c_str(), nullptr);
    for (const std::wstring& name : files) {
        std::wstring path = root + L"\\" + name;
        for (size_t at = root.size() + 1; (at = path.find(L'\\', at)) != std::wstring::npos; ++at)
            CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
        std::string data(name.begin(), name.end());
        if (!write_bytes(path, data.data(), data.size())) return false;
    }
    return true;
}

}  // namespace

// ---- synchronised folders and files -----------------------------------------------------------

// Documents kept by a sync client: the folder, its subfolders and its files on the disk are reparse
// points with the cloud tags; a file whose data is only in the cloud is recalled on data access.
TEST_F(Sites, ProfileOfASynchronisedFolder) {
    std::wstring docs = folder_ + L"\\Documents";
    ASSERT_TRUE(write_tree(docs, {L"a.pdf", L"Sub\\c.pdf", L"Sub\\online.pdf", L"notes.txt"}));
    FileSystemScript script;
    script.present(L"Documents", RP, CLOUD);
    script.present(L"Sub", RP | ATTRIBUTE_RECALL_ON_OPEN, CLOUD_3);
    script.present(L"a.pdf", RP, CLOUD);
    script.present(L"c.pdf", RP | 0x00080000, CLOUD_3);  // pinned: kept on the disk
    script.present(L"online.pdf", RP | ATTRIBUTE_RECALL_ON_DATA_ACCESS, CLOUD_3);
    EXPECT_EQ(Names{}, preview(docs, L"pdf"));
    EXPECT_EQ(RESULT_LINK_OR_CLOUD_SOURCE, result_.code);
    EXPECT_EQ(docs + L"\\Sub\\online.pdf", result_.detail) << "a file whose data is elsewhere is not packed";
    reset();
    script.present(L"online.pdf", RP | FILE_ATTRIBUTE_OFFLINE, CLOUD_3);
    EXPECT_EQ((Names{L"notes.txt"}), preview(docs, L"txt"));
    EXPECT_EQ(RESULT_OK, result_.code) << "skipped by the rules: no error";
    reset();
    EXPECT_EQ((Names{L"a.pdf"}), preview(docs, L"pdf", L"Sub")) << "skipped by the rules: no error";
    reset();
    script.present(L"online.pdf", RP, CLOUD_3);
    EXPECT_EQ((Names{L"a.pdf", L"Sub\\c.pdf", L"Sub\\online.pdf"}), preview(docs, L"pdf"));
    EXPECT_EQ(RESULT_OK, result_.code);
}

TEST_F(Sites, NewArchiveOfSynchronisedItems) {
    std::wstring docs = folder_ + L"\\Documents";
    ASSERT_TRUE(write_tree(docs, {L"a.pdf", L"Sub\\c.pdf"}));
    FileSystemScript script;
    script.present(L"Documents", RP, CLOUD);
    script.present(L"Sub", RP, CLOUD_3);
    script.present(L"a.pdf", RP, CLOUD);
    std::wstring zip = out_ + L"\\docs.zip";
    ASSERT_TRUE(create(zip, {docs})) << result_.code << " " << result_.detail;
    // The synchronised file's data is read (through an ordinary handle, the same file).
    reset();
    ASSERT_TRUE(extract(zip, out_ + L"\\back"));
    EXPECT_EQ((Names{L"Documents/", L"Documents/Sub/", L"Documents/Sub/c.pdf", L"Documents/a.pdf"}),
              folder_tree(out_ + L"\\back"));
    EXPECT_EQ("a.pdf", file_text(out_ + L"\\back\\Documents\\a.pdf"));

    // Not on the disk, a link by its tag, an app execution alias: refused, nothing left.
    const struct {
        DWORD attributes;
        DWORD tag;
    } refused[] = {{RP | ATTRIBUTE_RECALL_ON_DATA_ACCESS, CLOUD},
                   {RP | ATTRIBUTE_RECALL_ON_OPEN, CLOUD_3},
                   {RP | FILE_ATTRIBUTE_OFFLINE, CLOUD},
                   {RP, 0xA000000C},
                   {RP, 0x8000001B}};
    for (const auto& c : refused) {
        reset();
        script.present(L"a.pdf", c.attributes, c.tag);
        EXPECT_FALSE(create(out_ + L"\\again.zip", {docs}));
        EXPECT_EQ(RESULT_LINK_OR_CLOUD_SOURCE, result_.code) << std::hex << c.attributes << " " << c.tag;
        EXPECT_EQ(docs + L"\\a.pdf", result_.detail);
        EXPECT_EQ((Names{L"back", L"docs.zip"}), folder_names(out_));
    }
    // Deduplicated and compressed system files keep their data on the disk.
    for (DWORD tag : {REPARSE_TAG_DEDUP, REPARSE_TAG_WOF}) {
        reset();
        script.present(L"a.pdf", RP, tag);
        EXPECT_TRUE(create(out_ + L"\\kept.zip", {docs})) << std::hex << tag;
        DeleteFileW((out_ + L"\\kept.zip").c_str());
    }
}

// The sync client converts a folder the extraction has just made into a placeholder: the next entry
// in it must still go there, and a failure must still remove the whole work folder.
TEST_F(Sites, ExtractionIntoAFolderTheSyncClientConverts) {
    std::wstring archive = folder_ + L"\\a.zip";
    ASSERT_TRUE(write_zip_with_engine(
        archive, {{L"a/one.txt", "one", false}, {L"a/b/two.txt", "two", false}, {L"a/b/three.txt", "three", false}}));
    FileSystemScript script;
    script.present(L"a", RP, CLOUD);
    script.present(L"b", RP | ATTRIBUTE_RECALL_ON_OPEN, CLOUD_3);
    ASSERT_TRUE(extract(archive, out_ + L"\\a")) << result_.code << " " << result_.detail;
    EXPECT_EQ((Names{L"a/", L"a/b/", L"a/b/three.txt", L"a/b/two.txt", L"a/one.txt"}), folder_tree(out_ + L"\\a"));

    // A link entry at the end fails the extraction: remove_tree empties the converted folders too.
    std::wstring bad = folder_ + L"\\bad.tar";
    ASSERT_TRUE(python(R"(
import sys, tarfile, io
with tarfile.open(sys.argv[1], 'w') as t:
    for name, data in (('a/one.txt', b'1'), ('a/b/two.txt', b'2')):
        info = tarfile.TarInfo(name); info.size = len(data); t.addfile(info, io.BytesIO(data))
    info = tarfile.TarInfo('evil'); info.type = tarfile.SYMTYPE; info.linkname = '..'; t.addfile(info)
)",
                       {bad}));
    reset();
    EXPECT_FALSE(extract(bad, out_ + L"\\bad"));
    EXPECT_EQ(RESULT_UNSAFE_PATH, result_.code);
    EXPECT_EQ((Names{L"a"}), folder_names(out_)) << "no work folder left";
}

TEST_F(Sites, RemoveTreeEntersSynchronisedFoldersButNoLink) {
    std::wstring tree = folder_ + L"\\tree", outside = folder_ + L"\\outside";
    ASSERT_TRUE(write_tree(tree, {L"synced\\deeper\\x.txt", L"synced\\y.txt", L"z.txt"}));
    ASSERT_TRUE(write_tree(outside, {L"keep.txt"}));
    link(tree + L"\\link", outside);
    FileSystemScript script;
    script.present(L"synced", RP, CLOUD);
    script.present(L"deeper", RP | ATTRIBUTE_RECALL_ON_OPEN, CLOUD_3);
    remove_tree(tree.c_str(), 0);
    // Windows removes the link with RemoveDirectoryW; Wine cannot remove a host link so, and keeps it
    // (and with it the tree's folder). Everything else is gone, the synchronised folders included.
    EXPECT_TRUE(folder_names(tree) == Names{L"link"} || !path_exists(tree.c_str())) << folder_names(tree).size();
    EXPECT_EQ((Names{L"keep.txt"}), folder_names(outside));
}

// ---- hidden system folders of the user's folders -------------------------------------------

// Documents holds hidden+system junctions ("My Music", ...); a drive root holds "System Volume
// Information", which a user cannot list. Wine keeps the attributes set on a host link; root may list
// every folder here, so the refusal comes through the script.
TEST_F(Sites, ProfileSkipsHiddenSystemJunctionsAndUnlistableFolders) {
    std::wstring docs = folder_ + L"\\Documents", music = folder_ + L"\\Music";
    ASSERT_TRUE(write_tree(docs, {L"a.pdf", L"Sub\\b.pdf"}));
    // Each link has a target of its own: Wine keeps a host link's attributes on its target.
    ASSERT_TRUE(CreateDirectoryW(music.c_str(), nullptr));
    for (const wchar_t* name : {L"My Music", L"My Pictures", L"Application Data", L"Linked"})
        ASSERT_TRUE(write_tree(music + L"\\" + name, {L"song.pdf"}));
    for (const wchar_t* name : {L"My Music", L"My Pictures", L"Application Data"}) {
        link(docs + L"\\" + name, music + L"\\" + name);
        ASSERT_TRUE(SetFileAttributesW((docs + L"\\" + name).c_str(), HIDDEN_SYSTEM));
        ASSERT_EQ(HIDDEN_SYSTEM | RP | FILE_ATTRIBUTE_DIRECTORY,
                  GetFileAttributesW((docs + L"\\" + name).c_str()) & (HIDDEN_SYSTEM | RP | FILE_ATTRIBUTE_DIRECTORY));
    }
    std::wstring volume_info = docs + L"\\System Volume Information";
    ASSERT_TRUE(write_tree(volume_info, {L"tracking.pdf"}));
    ASSERT_TRUE(SetFileAttributesW(volume_info.c_str(), HIDDEN_SYSTEM));
    FileSystemScript script;
    script.refuse_listing(L"System Volume Information");
    EXPECT_EQ((Names{L"a.pdf", L"Sub\\b.pdf"}), preview(docs, L"pdf"));
    EXPECT_EQ(RESULT_OK, result_.code) << result_.detail;

    // Only hidden, or only system: still a link, still a failure.
    for (DWORD attributes : {(DWORD)FILE_ATTRIBUTE_HIDDEN, (DWORD)FILE_ATTRIBUTE_SYSTEM}) {
        ASSERT_TRUE(SetFileAttributesW((docs + L"\\My Music").c_str(), attributes));
        reset();
        EXPECT_EQ(Names{}, preview(docs, L"pdf"));
        EXPECT_EQ(RESULT_LINK_OR_CLOUD_SOURCE, result_.code);
        EXPECT_EQ(docs + L"\\My Music", result_.detail);
    }
    ASSERT_TRUE(SetFileAttributesW((docs + L"\\My Music").c_str(), HIDDEN_SYSTEM));
    // A visible link fails as before.
    link(docs + L"\\Linked", music + L"\\Linked");
    reset();
    EXPECT_EQ(Names{}, preview(docs, L"pdf"));
    EXPECT_EQ(RESULT_LINK_OR_CLOUD_SOURCE, result_.code);
    EXPECT_EQ(docs + L"\\Linked", result_.detail);
    run_unix("rm -f " + shell_quote(unix_path(docs + L"\\Linked")));
    // An ordinary folder that cannot be listed fails as before.
    script.refuse_listing(L"Sub");
    reset();
    EXPECT_EQ(Names{}, preview(docs, L"pdf"));
    EXPECT_EQ(RESULT_IO_ERROR, result_.code);
    EXPECT_EQ(docs + L"\\Sub", result_.detail);
    // And so does a hidden+system source folder that cannot be listed: the source is never skipped.
    reset();
    EXPECT_EQ(Names{}, preview(volume_info, L"pdf"));
    EXPECT_EQ(RESULT_IO_ERROR, result_.code);
}

// ---- moves held up by another program ------------------------------------------------------

// A scanner opens the finished work folder just before it is moved, for two tries of the move.
TEST_F(Sites, ExtractionMovedOnceTheScannerLetsGo) {
    std::wstring archive = folder_ + L"\\a.zip";
    ASSERT_TRUE(write_zip_with_engine(archive, {{L"one.txt", "one", false}, {L"d/two.txt", "two", false}}));
    FileSystemScript script;
    int failures = 0;
    DWORD first_error = 0;
    on_items_ = [&](uint32_t) {
        if (held_ == INVALID_HANDLE_VALUE && failures == 0 && !work_item().empty()) hold(work_item());
    };
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD error) {
        if (ok) return;
        if (++failures == 1) first_error = error;
        if (failures == 2) release();
    };
    ASSERT_TRUE(extract(archive, out_ + L"\\a")) << result_.code;
    EXPECT_EQ(2, failures);
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, first_error);
    EXPECT_EQ((Names{L"a"}), folder_names(out_));
    EXPECT_EQ((Names{L"d/", L"d/two.txt", L"one.txt"}), folder_tree(out_ + L"\\a"));
}

// Held past the bound: today's error, in bounded time, and nothing left once the program removes its
// work (the scanner lets go when the program starts removing it).
TEST_F(Sites, ExtractionHeldTooLongFailsAndLeavesNothing) {
    std::wstring archive = folder_ + L"\\a.zip";
    ASSERT_TRUE(write_zip_with_engine(archive, {{L"one.txt", "one", false}}));
    FileSystemScript script;
    int failures = 0;
    on_items_ = [&](uint32_t) {
        if (held_ == INVALID_HANDLE_VALUE && failures == 0 && !work_item().empty()) hold(work_item());
    };
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD) { failures += !ok; };
    script.on_handed = [&](const std::string& call, const wchar_t*) {
        if (failures > 0 && call == "fs_find_first") release();  // the program starts removing its work
    };
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(extract(archive, out_ + L"\\a"));
    ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(RESULT_IO_ERROR, result_.code);
    EXPECT_EQ(out_ + L"\\a", result_.detail);
    EXPECT_GE(failures, 3);
    EXPECT_LT(took, MOVE_RETRY_MILLISECONDS + 10000u);
    EXPECT_EQ(Names{}, folder_names(out_));

    // A cancel while the move is held ends as a cancel, at once, nothing left.
    reset();
    failures = 0;
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD) {
        failures += !ok;
        InterlockedExchange(&cancel_, 1);
    };
    EXPECT_FALSE(extract(archive, out_ + L"\\a"));
    EXPECT_EQ(RESULT_CANCELED, result_.code);
    EXPECT_EQ(1, failures);
    EXPECT_EQ(Names{}, folder_names(out_));
}

// The target appears while the extraction runs: before the move, or during it (after the look the
// program takes just before moving), and with the work folder held as well. Always "output exists",
// at once, the folder that appeared untouched, no work folder left.
TEST_F(Sites, TargetThatAppearsMeanwhile) {
    std::wstring archive = folder_ + L"\\a.zip";
    ASSERT_TRUE(write_zip_with_engine(archive, {{L"one.txt", "one", false}}));
    std::wstring target = out_ + L"\\a";
    for (int when = 0; when < 3; ++when) {
        SCOPED_TRACE(when);
        FileSystemScript script;
        reset();
        int tries = 0;
        bool appeared = false;
        auto appear = [&]() {
            appeared = CreateDirectoryW(target.c_str(), nullptr) && write_bytes(target + L"\\mine.txt", "mine", 4);
        };
        on_items_ = [&](uint32_t) {
            if (when == 0 && !appeared) appear();
            if (when == 2 && held_ == INVALID_HANDLE_VALUE && !work_item().empty()) hold(work_item());
        };
        // When the program hands the move its paths, the target is made.
        script.on_handed = [&](const std::string& call, const wchar_t*) {
            if (call == "fs_find_first" && tries > 0) release();  // the program starts removing its work
            if (call == "fs_move" && when > 0 && !appeared) appear();
        };
        script.on_move = [&](const wchar_t*, const wchar_t*, bool, DWORD) { ++tries; };
        EXPECT_FALSE(extract(archive, target));
        release();
        EXPECT_TRUE(appeared);
        EXPECT_EQ(RESULT_OUTPUT_EXISTS, result_.code);
        EXPECT_EQ(target, result_.detail);
        EXPECT_EQ(when == 0 ? 0 : 1, tries) << "no waiting on a name that is taken";
        EXPECT_EQ((Names{L"a"}), folder_names(out_));
        EXPECT_EQ((Names{L"mine.txt"}), folder_names(target));
        remove_folder_tree(target);
    }
}

// The temporary archive held by a scanner for two tries, then for good.
TEST_F(Sites, NewArchiveMovedOnceTheScannerLetsGo) {
    std::wstring source = folder_ + L"\\src";
    ASSERT_TRUE(write_tree(source, {L"a.txt"}));
    FileSystemScript script;
    int failures = 0;
    on_items_ = [&](uint32_t) {
        if (held_ == INVALID_HANDLE_VALUE && failures == 0 && !work_item().empty()) hold(work_item());
    };
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD) {
        if (!ok && ++failures == 2) release();
    };
    ASSERT_TRUE(create(out_ + L"\\new.zip", {source})) << result_.code;
    EXPECT_EQ(2, failures);
    EXPECT_EQ((Names{L"new.zip"}), folder_names(out_));

    reset();
    failures = 0;
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD) { failures += !ok; };
    script.on_handed = [&](const std::string& call, const wchar_t*) {
        if (failures > 0 && call == "fs_delete_file") release();  // the program deletes it
    };
    EXPECT_FALSE(create(out_ + L"\\other.zip", {source}));
    EXPECT_EQ(RESULT_IO_ERROR, result_.code);
    EXPECT_GE(failures, 3);
    EXPECT_EQ((Names{L"new.zip"}), folder_names(out_));
}

TEST_F(Sites, ProfileZipMovedOnceTheScannerLetsGo) {
    std::wstring source = folder_ + L"\\Docs";
    ASSERT_TRUE(write_tree(source, {L"a.pdf", L"Sub\\b.pdf"}));
    Profile record = {};
    text_copy(record.source_folder, PATH_CAPACITY, source.c_str());
    EntryList list = {};
    text_copy(record.name, PROFILE_NAME_CAPACITY, L"p");
    text_copy(record.extensions, PROFILE_EXTENSIONS_CAPACITY, L"pdf");
    std::wstring zip = out_ + L"\\Docs.zip";
    ASSERT_TRUE(preview_profile_files(&record, zip.c_str(), &list, &result_));
    FileSystemScript script;
    int failures = 0;
    on_items_ = [&](uint32_t) {
        if (held_ == INVALID_HANDLE_VALUE && failures == 0 && !work_item().empty()) hold(work_item());
    };
    script.on_move = [&](const wchar_t*, const wchar_t*, bool ok, DWORD) {
        if (!ok && ++failures == 2) release();
    };
    EXPECT_TRUE(create_profile_zip(zip.c_str(), source.c_str(), &list, 6, &result_)) << result_.code;
    EXPECT_EQ(2, failures);
    EXPECT_EQ((Names{L"Docs.zip"}), folder_names(out_));
    entry_list_free(&list);
}

// ---- deep paths ----------------------------------------------------------------------------

// Paths of 600 units and more, as an archive with deep folders gives them: every path reaches the file
// system in the extended form (Windows refuses a plain one of 260 units and more without the policy).
TEST_F(Sites, DeepExtractionCreationAndScan) {
    std::wstring deep_name;
    for (int i = 0; i < 6; ++i) deep_name += std::wstring(90, L'ż') + L"/";
    deep_name += L"plik.txt";
    std::wstring archive = folder_ + L"\\deep.zip";
    ASSERT_TRUE(write_zip_with_engine(archive, {{deep_name, "deep", false}, {L"top.txt", "top", false}}));
    FileSystemScript script;
    std::wstring target = out_ + L"\\deep";
    ASSERT_TRUE(extract(archive, target)) << result_.code << " " << result_.detail;
    std::wstring deep_file = target + L"\\" + deep_name;
    for (wchar_t& unit : deep_file)
        if (unit == L'/') unit = L'\\';
    ASSERT_GE(deep_file.size(), 600u);
    EXPECT_EQ("deep", file_text(L"\\\\?\\" + deep_file));
    EXPECT_GE(script.longest_handed(), deep_file.size());

    // A new archive of the deep tree, written into another deep folder.
    std::wstring zip_folder = out_ + L"\\archiwa";
    ASSERT_TRUE(CreateDirectoryW(zip_folder.c_str(), nullptr));
    for (int i = 0; i < 6; ++i) {
        zip_folder += L"\\" + std::wstring(90, L'ą');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + zip_folder).c_str(), nullptr));
    }
    std::wstring zip = zip_folder + L"\\nowe archiwum.zip";
    reset();
    ASSERT_TRUE(create(zip, {target})) << result_.code << " " << result_.detail;
    reset();
    std::wstring back = zip_folder + L"\\z powrotem";
    ASSERT_TRUE(extract(zip, back)) << result_.code;
    std::wstring relative = deep_file.substr(target.size() + 1);
    EXPECT_EQ("deep", file_text(L"\\\\?\\" + back + L"\\deep\\" + relative));

    // A profile over the deep tree.
    reset();
    EXPECT_EQ((Names{L"top.txt", relative}), preview(target, L"txt")) << result_.code << " " << result_.detail;

    EXPECT_GE(script.longest_handed(), back.size() + 500);
    EXPECT_EQ(std::set<std::wstring>{}, script.long_plain_paths());
    remove_tree(target.c_str(), 0);
    remove_tree((out_ + L"\\archiwa").c_str(), 0);
    EXPECT_EQ(Names{}, folder_names(out_));
}
