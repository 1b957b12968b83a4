/*
 * Tests the program's reparse rule, which reads a kind both from a directory listing and from the
 * entry's own handle, on real places of this machine. These are the compatibility junctions in
 * Documents, in the user folder and at the root of the system drive, System Volume Information,
 * each OneDrive folder named in the environment, and a junction and a symbolic link made in the
 * scratch folder. Each check expects both readings to agree on the expected kind, and a place
 * absent here becomes a skip rather than a failure. check_reparse_places runs them in that order,
 * and because the last step makes a scratch folder, it must run while the scratch root exists.
 */
#include "conformance/reparse_checks.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "common/reparse.h"
#include "conformance/links.h"
#include "conformance/report.h"
#include "conformance/support.h"

// Any kind other than the two named ones prints as plain.
static const wchar_t* kind_name(ReparseKind kind) {
    return kind == REPARSE_LINK ? L"a link" : kind == REPARSE_NOT_ON_DISK ? L"not on this disk" : L"plain";
}

// With a path holding no wildcard, the single match is the entry itself, so data gets the entry's
// attributes and reparse tag as its parent's listing shows them; false when the entry cannot be
// found.
static bool listed(const std::wstring& path, WIN32_FIND_DATAW* data) {
    HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// A compatibility junction: hidden, system, a reparse point with the mount-point tag, which the rule
// takes for a link by its listing and by its own handle alike (the profile scan then skips it as
// hidden and system).
static bool check_junction_place(const wchar_t* where, const std::wstring& path) {
    WIN32_FIND_DATAW data;
    if (!listed(path, &data)) return false;
    // dwReserved0 holds the reparse tag only when the reparse attribute is set; otherwise the tag
    // is shown as 0.
    DWORD tag = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
    ReparseKind by_listing = found_reparse_kind(&data);
    ReparseKind by_handle = REPARSE_PLAIN;
    DWORD attributes = 0;
    // A false return means the handle could not be opened or read; the line then shows "unread"
    // and the check fails.
    bool read = path_reparse_kind(path.c_str(), &by_handle, &attributes);
    const DWORD hidden_system = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ok(by_listing == REPARSE_LINK && read && by_handle == REPARSE_LINK &&
           (data.dwFileAttributes & hidden_system) == hidden_system,
       L"reparse: %ls \"%ls\" (attributes 0x%lX, tag 0x%08lX) is %ls by its listing and %ls by its handle; hidden and "
       L"system: %ls",
       where, data.cFileName, data.dwFileAttributes, tag, kind_name(by_listing),
       read ? kind_name(by_handle) : L"unread",
       (data.dwFileAttributes & hidden_system) == hidden_system ? L"yes" : L"no");
    // True means the place exists here and a line was written, pass or fail; false leaves found
    // unchanged in check_junctions.
    return true;
}

static void check_junctions(const wchar_t* where, const std::wstring& folder, const wchar_t* const* names,
                            const wchar_t* none) {
    // known_folder gives an empty path when the folder cannot be resolved.
    if (folder.empty()) {
        skip(L"reparse: %ls: the folder is unknown here", where);
        return;
    }
    int found = 0;
    // The names list ends with a null entry.
    for (const wchar_t* const* name = names; *name != nullptr; ++name)
        found += check_junction_place(where, folder + L"\\" + *name) ? 1 : 0;
    // A single skip is written only when none of the names exists; every existing one has already
    // had its own line.
    if (found == 0) skip(L"reparse: %ls", none);
}

// A folder no user can list: hidden and system, its listing refused with access denied.
static void check_unlistable_root(const std::wstring& drive) {
    // drive ends with a backslash, for example "C:\", so the name is joined directly.
    std::wstring path = drive + L"System Volume Information";
    WIN32_FIND_DATAW data;
    if (!listed(path, &data)) {
        skip(L"reparse: no \"System Volume Information\" on %ls here", drive.c_str());
        return;
    }
    HANDLE inside = FindFirstFileW((path + L"\\*").c_str(), &data);
    // The error is taken straight after the listing attempt, before FindClose or
    // GetFileAttributesW can replace it.
    DWORD error = GetLastError();
    if (inside != INVALID_HANDLE_VALUE) FindClose(inside);
    DWORD attributes = GetFileAttributesW(path.c_str());
    const DWORD hidden_system = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // All three conditions are required: the listing is refused, the reason is access denied, and
    // both attribute bits are set; a listing that succeeds shows error 0.
    ok(inside == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED && (attributes & hidden_system) == hidden_system,
       L"reparse: %ls is hidden and system (attributes 0x%lX) and cannot be listed (error %lu)", path.c_str(),
       attributes, inside == INVALID_HANDLE_VALUE ? error : 0);
}

// The synchronised folder itself is plain; its entries are judged alike by their listing and their
// own handle.
static void check_onedrive(const wchar_t* variable) {
    wchar_t folder[MAX_PATH] = L"";
    // GetEnvironmentVariableW returns 0 for an unset variable and the needed size when the value
    // does not fit, so a length of MAX_PATH or more means a path too long for the buffer; that
    // case returns with no line at all.
    DWORD length = GetEnvironmentVariableW(variable, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    DWORD attributes = 0, tag = 0;
    if (!listed_attributes(folder, &attributes, &tag)) {
        skip(L"reparse: %%%ls%% names %ls, which is not there", variable, folder);
        return;
    }
    // The folder itself is judged from its listed attributes and tag alone, not from a handle.
    ReparseKind kind = reparse_kind(attributes, tag);
    ok(kind == REPARSE_PLAIN, L"reparse: the OneDrive folder %ls (attributes 0x%lX, tag 0x%08lX) is %ls", folder,
       attributes, tag, kind_name(kind));
    // counts has one slot per kind and is indexed by the kind's value; disagree counts entries
    // whose handle reading failed or gave another kind.
    uint32_t counts[3] = {}, disagree = 0, seen = 0;
    std::wstring tags;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &data);
    // When the folder's contents cannot be listed, only the line about the folder itself is
    // written.
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
        // "." and ".." are left out before counting; at most 500 entries are examined, and the
        // 501st ends the walk before it is counted.
        if (++seen > 500) break;
        ReparseKind by_listing = found_reparse_kind(&data);
        ReparseKind by_handle = by_listing;
        // A failed handle reading counts as a disagreement even though by_handle was preset to the
        // listing's kind.
        if (!path_reparse_kind((std::wstring(folder) + L"\\" + data.cFileName).c_str(), &by_handle, nullptr) ||
            by_handle != by_listing)
            ++disagree;
        ++counts[by_listing];
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            wchar_t text[16];
            // Sixteen units hold "0x", eight hex digits and the terminator; each distinct tag is
            // added once, with a space between tags.
            _snwprintf(text, 16, L"0x%08lX", data.dwReserved0);
            text[15] = 0;
            if (tags.find(text) == std::wstring::npos) tags += std::wstring(tags.empty() ? L"" : L" ") + text;
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
    ok(disagree == 0,
       L"reparse: the OneDrive folder's entries: %u plain, %u links, %u not on this disk (tags %ls); listing and "
       L"handle agree (%u differ)",
       counts[REPARSE_PLAIN], counts[REPARSE_LINK], counts[REPARSE_NOT_ON_DISK], tags.empty() ? L"none" : tags.c_str(),
       disagree);
}

// A junction and a symbolic link made here: links by both readings.
static void check_made_links() {
    // scratch_folder creates the "reparse" folder under the scratch root; the target folder is
    // made inside it for both links.
    std::wstring folder = scratch_folder(L"reparse");
    std::wstring target = folder + L"\\target";
    CreateDirectoryW(target.c_str(), nullptr);
    struct {
        const wchar_t* what;
        std::wstring path;
        bool made;
        DWORD error;
    } links[2] = {{L"junction", folder + L"\\junction", false, 0}, {L"symbolic link", folder + L"\\symlink", false, 0}};
    // Each error is read right after its own attempt, before another call can overwrite it; it
    // matters only when that attempt failed.
    links[0].made = make_junction(links[0].path, target);
    links[0].error = GetLastError();
    bool reported = make_directory_symlink(links[1].path, target);
    links[1].error = GetLastError();
    // The symbolic link counts as made only when the call reports success and the path then
    // exists, so a reported success that leaves no entry is told apart in the skip below.
    links[1].made = reported && exists(links[1].path);
    for (auto& link : links) {
        if (!link.made) {
            if (reported && &link == &links[1])
                skip(L"reparse: the system reports a symbolic link made, but there is none (Wine's stand-in)");
            else
                skip(L"reparse: no %ls can be made here (error %lu)", link.what, link.error);
            continue;
        }
        WIN32_FIND_DATAW data;
        // An entry the listing cannot find is taken as plain, so its check fails.
        ReparseKind by_listing = listed(link.path, &data) ? found_reparse_kind(&data) : REPARSE_PLAIN;
        ReparseKind by_handle = REPARSE_PLAIN;
        bool read = path_reparse_kind(link.path.c_str(), &by_handle, nullptr);
        ok(by_listing == REPARSE_LINK && read && by_handle == REPARSE_LINK,
           L"reparse: a %ls made here is %ls by its listing and %ls by its handle", link.what, kind_name(by_listing),
           read ? kind_name(by_handle) : L"unread");
    }
}

void check_reparse_places() {
    // Each list ends with a null entry, as check_junctions requires.
    static const wchar_t* const documents[] = {L"My Music", L"My Pictures", L"My Videos", nullptr};
    static const wchar_t* const profile[] = {
        L"Application Data", L"Cookies", L"Local Settings", L"My Documents", L"NetHood", L"PrintHood",
        L"Recent",           L"SendTo",  L"Start Menu",     L"Templates",    nullptr};
    static const wchar_t* const root[] = {L"Documents and Settings", nullptr};
    check_junctions(L"Documents", known_folder(FOLDERID_Documents), documents, L"no Documents junctions here");
    check_junctions(L"the user folder", known_folder(FOLDERID_Profile), profile, L"no user-folder junctions here");
    wchar_t windows[MAX_PATH] = L"";
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first three units of the Windows directory, such as "C:\" from "C:\Windows"; the folder
    // passed on is "C:" because check_junctions adds the backslash itself.
    std::wstring drive = std::wstring(windows).substr(0, 3);
    check_junctions(drive.c_str(), drive.substr(0, 2), root, L"no \"Documents and Settings\" junction here");
    check_unlistable_root(drive);
    bool any = false;
    for (const wchar_t* variable : {L"OneDrive", L"OneDriveConsumer", L"OneDriveCommercial"}) {
        wchar_t value[8];
        // The short buffer only tests whether the variable is set, since a value too long for it
        // still gives a nonzero length; check_onedrive reads the full value itself.
        if (GetEnvironmentVariableW(variable, value, 8) == 0) continue;
        any = true;
        check_onedrive(variable);
    }
    // One skip is written only when none of the three variables is set.
    if (!any) skip(L"reparse: no OneDrive folder here");
    check_made_links();
}
