/*
 * Creates and checks shell links through the COM shell-link object. create_shortcut fills a new
 * link with the program path and install folder from g_setup_paths and saves it through the link's
 * IPersistFile interface. shortcut_points_at_program loads an existing file through the same
 * interface and compares the link's target with the program path. Both release each interface they
 * obtain and report any failure as false.
 */
#include "setup/shortcut.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "common/text.h"
#include "setup/setup_paths.h"

bool create_shortcut(const wchar_t* link_path) {
    IShellLinkW* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link);
    if (FAILED(result)) return false;
    result = link->SetPath(g_setup_paths.program_path);
    // Each step runs only if the one before succeeded, so result carries the first failure to the
    // return value.
    if (SUCCEEDED(result)) result = link->SetWorkingDirectory(g_setup_paths.install_folder);
    if (SUCCEEDED(result)) {
        IPersistFile* file = nullptr;
        result = link->QueryInterface(IID_IPersistFile, (void**)&file);
        if (SUCCEEDED(result)) {
            result = file->Save(link_path, TRUE);
            file->Release();
        }
    }
    link->Release();
    return SUCCEEDED(result);
}

bool shortcut_points_at_program(const wchar_t* link_path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**)&link)))
        return false;
    IPersistFile* file = nullptr;
    bool loaded = SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file));
    if (loaded) {
        loaded = SUCCEEDED(file->Load(link_path, STGM_READ));
        file->Release();
    }
    bool ours = false;
    const DWORD spellings[] = {SLGP_RAWPATH, 0};
    for (DWORD flags : spellings) {
        // A failed load skips both reads, and a match on the raw spelling skips the second read.
        if (!loaded || ours) break;
        wchar_t target[PATH_CAPACITY] = {};
        // S_FALSE: the link has no file-system target.
        ours = link->GetPath(target, PATH_CAPACITY, nullptr, flags) == S_OK &&
               text_equal_nocase(target, g_setup_paths.program_path);
    }
    link->Release();
    return ours;
}
