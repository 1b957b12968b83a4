/*
 * Checks, without installing anything, the folders the setup program would use.
 * compute_setup_paths fills g_setup_paths. The install folder's parent must be the existing Local
 * AppData known folder, and the shortcuts' folders must be the existing Programs and Desktop known
 * folders. The check also resolves the program's data file path and compares the setup program's
 * engine test with whether the program bound the engine.
 */
#include "conformance/install_checks.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "common/path.h"
#include "conformance/report.h"
#include "conformance/support.h"
#include "setup/install.h"
#include "setup/setup_paths.h"

static bool is_plain_folder(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static std::wstring folder_of(const wchar_t* path) {
    wchar_t parent[PATH_CAPACITY];
    // An empty string comes back when path_parent cannot give a parent.
    if (!path_parent(parent, PATH_CAPACITY, path)) return L"";
    return parent;
}

void check_installation(bool engine_bound) {
    // Nothing else is checked when the paths do not resolve, since every later check reads
    // g_setup_paths.
    if (!ok(compute_setup_paths(), L"installation: the setup program's paths resolve (LOCALAPPDATA is set)")) return;
    const SetupPaths* paths = &g_setup_paths;
    std::wstring data = folder_of(paths->install_folder);
    ok(is_plain_folder(data.c_str()), L"installation: the local application-data folder exists: %ls", data.c_str());
    std::wstring known = known_folder(FOLDERID_LocalAppData);
    // The comparison is ordinal and ignores case, so paths differing only in case count as equal.
    ok(CompareStringOrdinal(known.c_str(), -1, data.c_str(), -1, TRUE) == CSTR_EQUAL,
       L"installation: LOCALAPPDATA is the known folder Local AppData (%ls)", known.c_str());
    note(L"install folder: %ls (%ls)", paths->install_folder,
         GetFileAttributesW(paths->install_folder) == INVALID_FILE_ATTRIBUTES ? L"not installed"
                                                                              : L"present: Lumarek is installed");
    std::wstring programs = folder_of(paths->start_menu_shortcut);
    // An empty shortcut path fails outright instead of being judged by the parent of an empty
    // path.
    ok(paths->start_menu_shortcut[0] != 0 && is_plain_folder(programs.c_str()),
       L"installation: the Start menu's Programs folder resolves and exists: %ls", programs.c_str());
    std::wstring desktop = folder_of(paths->desktop_shortcut);
    ok(paths->desktop_shortcut[0] != 0 && is_plain_folder(desktop.c_str()),
       L"installation: the desktop folder resolves and exists: %ls", desktop.c_str());
    ok(CompareStringOrdinal(known_folder(FOLDERID_Programs).c_str(), -1, programs.c_str(), -1, TRUE) == CSTR_EQUAL &&
           CompareStringOrdinal(known_folder(FOLDERID_Desktop).c_str(), -1, desktop.c_str(), -1, TRUE) == CSTR_EQUAL,
       L"installation: the shortcut folders are the known folders Programs and Desktop");
    wchar_t preferences[PATH_CAPACITY];
    ok(local_data_path(preferences, L"LumarekPreferences.dat"), L"installation: the program's data files resolve: %ls",
       preferences);
    bool probe = archive_engine_present();
    // Either probe result is acceptable on its own; only a disagreement between the probe and the
    // binding fails.
    ok(probe == engine_bound,
       L"installation: the setup program's engine test (%ls) agrees with the program's binding (%ls)",
       probe ? L"engine present" : L"no engine", engine_bound ? L"bound" : L"not bound");
}
