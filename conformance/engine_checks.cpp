/*
 * Checks the archive engine at two levels: that engine_bind finds every entry point in the system
 * folder's library, and that each built-in fixture lists, tests and extracts as its table says.
 * Each fixture is written from a program resource into a scratch folder, then passed in turn
 * through list_archive, test_archive and extract_archive, with fixture.codes[0], [1] and [2] as
 * the expected codes. A failure must carry the fixture's fragment in its detail. A failed
 * extraction must leave neither the target nor a work folder.
 */
#include "conformance/engine_checks.h"

#include <windows.h>

#include <string>
#include <vector>

#include "conformance/fixtures.h"
#include "conformance/report.h"
#include "conformance/support.h"
#include "engine/engine_api.h"
#include "operations/entry_list.h"
#include "operations/extract.h"
#include "operations/listing.h"

bool check_engine_binding() {
    // The load below takes its own reference and frees it again, leaving this binding as it was.
    bool bound = engine_bind();
    // Which entry points the system's library lacks, when the binding fails.
    HMODULE module = LoadLibraryExW(ENGINE_LIBRARY_NAME, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    int found = 0;
    std::wstring missing;
    if (module != nullptr) {
        for (int i = 0; i < ENGINE_ENTRY_COUNT; ++i) {
            // Each missing name is added to a comma-separated list for the report.
            if (GetProcAddress(module, engine_entry_names[i]) != nullptr)
                ++found;
            else
                missing += (missing.empty() ? L"" : L", ") + wide(engine_entry_names[i]);
        }
        FreeLibrary(module);
    }
    // Without the library the entry points cannot be counted, so the only verdict is whether
    // binding worked.
    if (module == nullptr) {
        ok(bound, L"engine: %ls loads from the system folder", ENGINE_LIBRARY_NAME);
        return bound;
    }
    ok(bound, L"engine: the program binds all %d entry points (%d found%ls%ls)", ENGINE_ENTRY_COUNT, found,
       missing.empty() ? L"" : L"; missing: ", missing.c_str());
    if (!bound) return false;
    wchar_t loaded[MAX_PATH] = L"", system[MAX_PATH] = L"";
    // GetModuleHandleW finds the copy the binding loaded, so its file name shows where that copy
    // came from.
    GetModuleFileNameW(GetModuleHandleW(ENGINE_LIBRARY_NAME), loaded, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring expected = std::wstring(system) + L"\\" ENGINE_LIBRARY_NAME;
    // The comparison is ordinal and ignores case, since file names in the system folder may differ
    // in case only.
    ok(CompareStringOrdinal(loaded, -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL,
       L"engine: the bound library is the system folder's (%ls)", loaded);
    // Not required: without it a cancel inside a large entry waits for the engine to finish the entry.
    note(L"engine: archive_write_fail (optional) is %ls", g_engine_extras.archive_write_fail != nullptr
                                                              ? L"there: a cancel inside an entry ends at once"
                                                              : L"absent: a cancel inside an entry finishes it first");
    return true;
}

// A listing name as a relative path with "/" (no "./" in front, no "/" at the end).
static std::wstring plain_name(const wchar_t* name) {
    // Backslashes become "/". The loops strip every leading "./" ("././a" gives "a") and every
    // trailing "/" of a folder entry, so names compare directly with the fixture table.
    std::wstring text = name;
    for (wchar_t& unit : text)
        if (unit == L'\\') unit = L'/';
    while (text.compare(0, 2, L"./") == 0) text.erase(0, 2);
    while (!text.empty() && text.back() == L'/') text.pop_back();
    return text;
}

static bool carries_fragment(const Fixture& fixture, const OperationResult& result) {
    // An empty fragment in the table accepts any detail text.
    if (fixture.fragment[0] == 0) return true;
    return wcsstr(result.detail, wide(fixture.fragment).c_str()) != nullptr;
}

static void check_listing(const Fixture& fixture, const wchar_t* label, const std::wstring& path) {
    EntryList list = {};
    OperationResult result = {};
    list_archive(path.c_str(), fixture.password, &list, &result);
    bool code_right = result.code == fixture.codes[0];
    // Both a wrong code and an expected failure end here with one verdict, without comparing
    // entries.
    if (!code_right || result.code != 0) {
        ok(code_right && carries_fragment(fixture, result), L"%ls: listed: %ls (expected %ls)", label,
           outcome_text(result).c_str(), code_name(fixture.codes[0]));
        entry_list_free(&list);
        return;
    }
    // Every expected name once, with its kind and size; nothing else.
    uint32_t expected_count = 0;
    std::wstring wrong;
    for (const ExpectedFile* file = fixture.files; file->name != nullptr; ++file) {
        ++expected_count;
        bool seen = false;
        for (uint32_t i = 0; i < list.count; ++i) {
            const ListEntry& entry = list.items[i];
            if (plain_name(entry.name) != file->name) continue;
            // A negative size in the table marks a folder, and a file must match its size exactly;
            // the last entry with the name decides.
            seen = (file->size < 0) ? entry.is_directory != 0 : (!entry.is_directory && entry.size == file->size);
        }
        if (!seen) wrong += std::wstring(L" ") + file->name;
    }
    // Equal counts rule out extra or repeated entries, which the name loop alone would not catch.
    ok(wrong.empty() && list.count == expected_count, L"%ls: listed %u entries with the expected names and sizes%ls%ls",
       label, list.count, wrong.empty() ? L"" : L"; not as expected:", wrong.c_str());
    entry_list_free(&list);
}

static void check_test(const Fixture& fixture, const wchar_t* label, const std::wstring& path) {
    OperationResult result = {};
    test_archive(path.c_str(), fixture.password, &result);
    // A successful test needs no fragment, and a failure must carry it. The quoted fragment is
    // printed only for a failure with a fragment; %hs takes the narrow string.
    ok(result.code == fixture.codes[1] && (result.code == 0 || carries_fragment(fixture, result)),
       L"%ls: tested: %ls (expected %ls%ls%hs%ls)", label, outcome_text(result).c_str(), code_name(fixture.codes[1]),
       fixture.fragment[0] != 0 && result.code != 0 ? L" with \"" : L"", result.code != 0 ? fixture.fragment : "",
       fixture.fragment[0] != 0 && result.code != 0 ? L"\"" : L"");
}

static void check_extraction(const Fixture& fixture, const wchar_t* label, const std::wstring& path,
                             const std::wstring& parent) {
    std::wstring target = parent + L"\\out";
    OperationResult result = {};
    extract_archive(path.c_str(), fixture.password, target.c_str(), nullptr, nullptr, &result);
    // Read after every extraction, successful or not, so any work name left in parent counts.
    std::vector<std::wstring> left = work_names_in(parent);
    // Same shape as check_listing: a wrong code or an expected failure ends here.
    if (result.code != fixture.codes[2] || result.code != 0) {
        bool clean = !exists(target) && left.empty();
        ok(result.code == fixture.codes[2] && carries_fragment(fixture, result) && clean,
           L"%ls: extracted: %ls (expected %ls)%ls", label, outcome_text(result).c_str(), code_name(fixture.codes[2]),
           clean ? L", nothing left behind" : L", but the target or a work folder was left behind");
        return;
    }
    std::vector<FoundFile> found = files_below(target);
    std::wstring wrong;
    uint32_t files = 0, folders = 0;
    for (const ExpectedFile* file = fixture.files; file->name != nullptr; ++file) {
        bool same = false;
        for (const FoundFile& item : found) {
            if (item.name != file->name) continue;
            // A file must match both its size and the table's SHA-256 hex digest.
            if (file->size < 0)
                same = item.directory;
            else
                same = !item.directory && (int64_t)item.bytes.size() == file->size &&
                       sha256_hex(item.bytes) == file->sha256;
        }
        if (!same) wrong += std::wstring(L" ") + file->name;
        if (file->size < 0)
            ++folders;
        else
            ++files;
    }
    // Nothing else, but the folders an archive without folder entries implies.
    for (const FoundFile& item : found) {
        bool known = false;
        // A found folder is also known when it is a strict prefix of an expected name at a "/"
        // boundary. For "a/b/c.txt", folders "a" and "a/b" are known, but "a/b/c" is not.
        for (const ExpectedFile* file = fixture.files; file->name != nullptr && !known; ++file) {
            std::wstring name = file->name;
            known = item.name == name ||
                    (item.directory && name.size() > item.name.size() &&
                     name.compare(0, item.name.size(), item.name) == 0 && name[item.name.size()] == L'/');
        }
        if (!known) wrong += L" (also " + item.name + L")";
    }
    ok(wrong.empty() && left.empty(), L"%ls: extracted %u files with their sizes and SHA-256 and %u folders%ls%ls%ls",
       label, files, folders, left.empty() ? L"" : L"; a work folder was left",
       wrong.empty() ? L"" : L"; not as expected:", wrong.c_str());
}

void check_fixtures() {
    std::wstring archives = scratch_folder(L"fixtures");
    for (uint32_t i = 0; i < FIXTURE_COUNT; ++i) {
        const Fixture& fixture = FIXTURES[i];
        wchar_t label[300];
        // _snwprintf leaves a truncated result without a terminator, hence the explicit zero in
        // the last unit.
        _snwprintf(label, 300, L"%ls (%ls)", fixture.file, fixture.what);
        label[299] = 0;
        std::wstring path = archives + L"\\" + fixture.file;
        // An archive already in the folder is reused; otherwise it is written from the program's
        // resource, and a failure to write it skips the fixture.
        if (!exists(path) && !write_resource(fixture.resource, path)) {
            ok(false, L"%ls: the fixture is carried by the program", label);
            continue;
        }
        check_listing(fixture, label, path);
        check_test(fixture, label, path);
        // Each fixture extracts into its own scratch folder, so a leftover in parent belongs to
        // this fixture only.
        std::wstring parent = scratch_folder((L"extract " + std::to_wstring(i)).c_str());
        check_extraction(fixture, label, path, parent);
    }
}
