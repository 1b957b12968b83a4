/*
 * Each wrapper converts its path with extended_path_resolving into a local buffer, makes its Win32
 * call, and lets g_file_system_seam's hooks see the handed path or change what was reported. With
 * no seam installed the hooks are skipped and each wrapper acts as its plain call. Wrappers that
 * run a hook after the system call save the last error first and restore it afterwards, so callers
 * still read the call's own error.
 */
#include "common/file_system.h"

#include "common/long_path.h"
#include "common/text.h"

// Each wrapper copies it into a local once, so its null checks and the hook call use the same
// seam.
FileSystemSeam* volatile g_file_system_seam = nullptr;

// The path as the file system takes it without the long-path policy; a path that cannot be made so
// (too long even then) is handed over as it is, and fails there as it would have.
static const wchar_t* system_path(wchar_t* buffer, const wchar_t* path, const char* call) {
    const wchar_t* handed = extended_path_resolving(buffer, path) ? buffer : path;
    FileSystemSeam* seam = g_file_system_seam;
    // The handed hook sees the converted path, not the caller's, together with the wrapper's name.
    if (seam != nullptr && seam->handed != nullptr) seam->handed(seam->context, call, handed);
    return handed;
}

HANDLE fs_create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    // The buffer must outlive the call, since system_path may return a pointer into it.
    wchar_t buffer[PATH_CAPACITY];
    return CreateFileW(system_path(buffer, path, "fs_create_file"), access, share, nullptr, disposition, flags,
                       nullptr);
}

bool fs_create_directory(const wchar_t* path) {
    wchar_t buffer[PATH_CAPACITY];
    return CreateDirectoryW(system_path(buffer, path, "fs_create_directory"), nullptr) != 0;
}

bool fs_delete_file(const wchar_t* path) {
    wchar_t buffer[PATH_CAPACITY];
    return DeleteFileW(system_path(buffer, path, "fs_delete_file")) != 0;
}

bool fs_remove_directory(const wchar_t* path) {
    wchar_t buffer[PATH_CAPACITY];
    return RemoveDirectoryW(system_path(buffer, path, "fs_remove_directory")) != 0;
}

static void seam_attributes(const wchar_t* path, DWORD* attributes, DWORD* tag) {
    FileSystemSeam* seam = g_file_system_seam;
    if (seam != nullptr && seam->attributes != nullptr) seam->attributes(seam->context, path, attributes, tag);
}

DWORD fs_attributes(const wchar_t* path) {
    wchar_t buffer[PATH_CAPACITY];
    DWORD attributes = GetFileAttributesW(system_path(buffer, path, "fs_attributes"));
    DWORD error = GetLastError();
    // The hook gets the caller's path, and only for a path that exists; the error is kept so that
    // a caller seeing INVALID_FILE_ATTRIBUTES reads GetFileAttributesW's own error.
    if (attributes != INVALID_FILE_ATTRIBUTES) seam_attributes(path, &attributes, nullptr);
    SetLastError(error);
    return attributes;
}

bool fs_set_attributes(const wchar_t* path, DWORD attributes) {
    wchar_t buffer[PATH_CAPACITY];
    return SetFileAttributesW(system_path(buffer, path, "fs_set_attributes"), attributes) != 0;
}

static void seam_found(HANDLE search, WIN32_FIND_DATAW* found) {
    FileSystemSeam* seam = g_file_system_seam;
    if (search != INVALID_HANDLE_VALUE && seam != nullptr && seam->found != nullptr) seam->found(seam->context, found);
}

HANDLE fs_find_first(const wchar_t* pattern, WIN32_FIND_DATAW* found) {
    wchar_t buffer[PATH_CAPACITY];
    const wchar_t* handed = system_path(buffer, pattern, "fs_find_first");
    FileSystemSeam* seam = g_file_system_seam;
    // The listing hook gets the caller's pattern and can refuse before FindFirstFileW runs; the
    // refusal comes back as an invalid handle with that error.
    DWORD refused = seam != nullptr && seam->listing != nullptr ? seam->listing(seam->context, pattern) : 0;
    if (refused != 0) {
        SetLastError(refused);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE search = FindFirstFileW(handed, found);
    DWORD error = GetLastError();
    // seam_found passes on only entries from a valid handle.
    seam_found(search, found);
    SetLastError(error);
    return search;
}

bool fs_find_next(HANDLE search, WIN32_FIND_DATAW* found) {
    // On failure, for example ERROR_NO_MORE_FILES, the error is left as FindNextFileW set it; on
    // success it is reset after the hook.
    if (!FindNextFileW(search, found)) return false;
    seam_found(search, found);
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool fs_move(const wchar_t* from, const wchar_t* to, DWORD flags) {
    wchar_t from_buffer[PATH_CAPACITY];
    wchar_t to_buffer[PATH_CAPACITY];
    const wchar_t* handed_from = system_path(from_buffer, from, "fs_move");
    bool ok = MoveFileExW(handed_from, system_path(to_buffer, to, "fs_move"), flags) != 0;
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    FileSystemSeam* seam = g_file_system_seam;
    // The moved hook gets the caller's paths and the outcome; the error is then set back
    // (ERROR_SUCCESS on success), which move_retrying reads after a failed try.
    if (seam != nullptr && seam->moved != nullptr) seam->moved(seam->context, from, to, ok, error);
    SetLastError(error);
    return ok;
}

bool fs_copy_file(const wchar_t* from, const wchar_t* to, bool fail_if_exists) {
    wchar_t from_buffer[PATH_CAPACITY];
    wchar_t to_buffer[PATH_CAPACITY];
    const wchar_t* handed_from = system_path(from_buffer, from, "fs_copy_file");
    return CopyFileW(handed_from, system_path(to_buffer, to, "fs_copy_file"), fail_if_exists ? TRUE : FALSE) != 0;
}

static bool read_attribute_tag(HANDLE handle, DWORD* attributes, DWORD* tag) {
    FILE_ATTRIBUTE_TAG_INFO info;
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof(info))) return false;
    *attributes = info.FileAttributes;
    *tag = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? info.ReparseTag : 0;
    return true;
}

bool fs_attribute_tag(const wchar_t* path, DWORD* attributes, DWORD* tag) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target,
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened, and the wide sharing lets the read go
    // ahead while others have the file open.
    HANDLE handle = fs_create_file(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool ok = read_attribute_tag(handle, attributes, tag);
    CloseHandle(handle);
    if (ok) seam_attributes(path, attributes, tag);
    return ok;
}

bool fs_handle_attribute_tag(HANDLE handle, DWORD* attributes, DWORD* tag) {
    if (!read_attribute_tag(handle, attributes, tag)) return false;
    FileSystemSeam* seam = g_file_system_seam;
    if (seam != nullptr && seam->attributes != nullptr) {
        wchar_t path[PATH_CAPACITY];
        // The seam is keyed by path, so the handle's normalized path is fetched; if it cannot be
        // read or does not fit, the hook is skipped and the real values stand.
        DWORD length = GetFinalPathNameByHandleW(handle, path, PATH_CAPACITY, FILE_NAME_NORMALIZED);
        if (length > 0 && length < PATH_CAPACITY) seam->attributes(seam->context, path, attributes, tag);
    }
    return true;
}
