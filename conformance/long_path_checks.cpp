/*
 * Checks that paths well past 260 units work. It covers the extended-form helper, whether a plain
 * path behaves as the long-path policy says, and the program's file layer making, writing,
 * listing, moving and deleting a file at the end of a deep tree. With the engine bound, it also
 * runs an extraction into a folder that deep and makes a new archive beside it. deep_path builds
 * the path, make_folders creates it one component at a time, and remove_deep takes it apart from
 * the deepest folder upward.
 */
#include "conformance/long_path_checks.h"

#include <windows.h>

#include <string>

#include "common/file_system.h"
#include "common/long_path.h"
#include "common/text.h"
#include "conformance/fixtures.h"
#include "conformance/platform.h"
#include "conformance/report.h"
#include "conformance/support.h"
#include "operations/archive_format.h"
#include "operations/create.h"
#include "operations/extract.h"

// Folders of 40 units below the base until the path has at least `units` units.
static std::wstring deep_path(const std::wstring& base, size_t units, std::wstring* top) {
    // Levels are added until the path reaches at least units, so the result may overshoot by part
    // of one name. top is set to the first level appended; if base is already long enough, no
    // level is added and top is left as it was.
    std::wstring path = base;
    int level = 0;
    while (path.size() < units) {
        wchar_t name[48];
        _snwprintf(name, 48, L"\\%02d folder of a deep tree \x0142\x00F3\x0064\x017A......x", level++);
        name[47] = 0;
        path += name;
        if (level == 1) *top = path;
    }
    return path;
}

static bool make_folders(const std::wstring& base, const std::wstring& path) {
    // Stops at each backslash after the base, and at the path's end, creating each prefix folder
    // that does not exist yet; base itself must already exist.
    for (size_t at = base.size() + 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != L'\\') continue;
        std::wstring folder = path.substr(0, at);
        if (fs_attributes(folder.c_str()) == INVALID_FILE_ATTRIBUTES && !fs_create_directory(folder.c_str()))
            return false;
    }
    return true;
}

static void remove_deep(const std::wstring& base, const std::wstring& path) {
    // Walks the same prefixes from the longest down, so each folder is removed after the ones
    // inside it. Failures are ignored.
    for (size_t at = path.size(); at > base.size(); --at) {
        if (at != path.size() && path[at] != L'\\') continue;
        fs_remove_directory(path.substr(0, at).c_str());
    }
}

void check_long_paths(bool engine_bound) {
    bool policy = long_path_policy_on();
    std::wstring base = scratch_folder(L"long");
    std::wstring top;
    std::wstring folder = deep_path(base, 560, &top);
    std::wstring file = folder + L"\\a file at the end of a long path.txt";
    note(L"a path of %u units; the long-path policy is %ls", (unsigned)file.size(), policy ? L"on" : L"off");

    wchar_t extended[PATH_CAPACITY];
    bool made = extended_path(extended, file.c_str());
    ok(made && wcsncmp(extended, L"\\\\?\\", 4) == 0 && wcscmp(extended + 4, file.c_str()) == 0,
       L"long paths: the helper gives the %u-unit path in the extended form (\\\\?\\ and the path)",
       (unsigned)file.size());

    // The plain form works past 260 units only with the policy on (the manifest's flag alone is not
    // enough); Wine takes long plain paths always.
    std::wstring plain_folder = folder + L" plain";
    // make_folders builds the tree through the program's layer, so only the final CreateDirectoryW
    // tests the plain form.
    bool plain_worked = make_folders(base, folder) && CreateDirectoryW(plain_folder.c_str(), nullptr) != 0;
    DWORD plain_error = GetLastError();
    ok_todo_wine(plain_worked == policy,
                 L"long paths: a plain %u-unit path %ls without the extended form, as the policy (%ls) says it should",
                 (unsigned)plain_folder.size(),
                 plain_worked ? L"works" : (L"fails (error " + std::to_wstring(plain_error) + L")").c_str(),
                 policy ? L"on" : L"off");
    // Removed through the file layer, whether or not the plain call made it.
    fs_remove_directory(plain_folder.c_str());

    // Through the program's file layer, whatever the policy.
    bool folders = make_folders(base, folder);
    HANDLE handle = folders ? fs_create_file(file.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL)
                            : INVALID_HANDLE_VALUE;
    DWORD written = 0;
    // Success requires all four bytes written, not just a successful call.
    bool wrote = handle != INVALID_HANDLE_VALUE && WriteFile(handle, "deep", 4, &written, nullptr) && written == 4;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    WIN32_FIND_DATAW found;
    HANDLE search = fs_find_first((folder + L"\\*.txt").c_str(), &found);
    bool listed =
        search != INVALID_HANDLE_VALUE && wcscmp(found.cFileName, L"a file at the end of a long path.txt") == 0;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    std::wstring moved = file + L".moved";
    // Each step is confirmed by fs_attributes on disk, not only by its return value.
    bool renamed = fs_move(file.c_str(), moved.c_str(), 0) && fs_attributes(moved.c_str()) != INVALID_FILE_ATTRIBUTES;
    bool deleted = fs_delete_file(moved.c_str()) && fs_attributes(moved.c_str()) == INVALID_FILE_ATTRIBUTES;
    remove_deep(base, folder);
    // top having gone confirms that remove_deep removed the whole tree through the layer. The step
    // flags in the message show which step broke.
    ok(folders && wrote && listed && renamed && deleted && fs_attributes(top.c_str()) == INVALID_FILE_ATTRIBUTES,
       L"long paths: through the program's file layer a %u-unit path is made, written, listed, moved, deleted and "
       L"removed (folders %d, write %d, listing %d, move %d, delete %d)",
       (unsigned)file.size(), folders, wrote, listed, renamed, deleted);

    // An extraction and a new archive that deep, through the program's own bodies.
    if (!engine_bound) {
        skip(L"long paths: a deep extraction and a deep new archive need the engine");
        return;
    }
    // The same naming yields the same folders as before, extended to at least 600 units.
    std::wstring deep = deep_path(base, 600, &top);
    make_folders(base, deep);
    std::wstring archive = base + L"\\deep source.zip";
    write_resource(FIXTURES[0].resource, archive);
    std::wstring target = deep + L"\\extracted";
    OperationResult result = {};
    extract_archive(archive.c_str(), L"", target.c_str(), nullptr, nullptr, &result);
    // Passing needs both a zero result code and the extracted file on disk.
    bool extracted =
        result.code == 0 && fs_attributes((target + L"\\docs\\notes.txt").c_str()) != INVALID_FILE_ATTRIBUTES;
    ok(extracted, L"long paths: an extraction into a %u-unit folder: %ls", (unsigned)target.size(),
       outcome_text(result).c_str());
    std::wstring output = deep + L"\\new archive.zip";
    // The extracted folder is the single source of the new ZIP archive; const_cast is needed
    // because the call takes non-const pointers.
    wchar_t* sources[1] = {const_cast<wchar_t*>(target.c_str())};
    OperationResult created = {};
    create_archive(output.c_str(), sources, 1, FORMAT_ZIP, 6, L"", &created);
    ok(created.code == 0 && fs_attributes(output.c_str()) != INVALID_FILE_ATTRIBUTES,
       L"long paths: a new archive of that folder at %u units: %ls", (unsigned)output.size(),
       outcome_text(created).c_str());
}
