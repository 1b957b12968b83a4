// The thin layer through which both programs reach the file system. Every path is handed over as
// extended_path makes it (the extended form when it is long), so that long paths work without the
// machine's long-path policy. Shell functions (ShellExecuteW, the folder browser, shell links) take
// plain paths and do not come through here.
#pragma once

#include <windows.h>

HANDLE fs_create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
bool fs_create_directory(const wchar_t* path);
bool fs_delete_file(const wchar_t* path);
bool fs_remove_directory(const wchar_t* path);
// INVALID_FILE_ATTRIBUTES when absent.
DWORD fs_attributes(const wchar_t* path);
bool fs_set_attributes(const wchar_t* path, DWORD attributes);
// A listing: FindFirstFileW on the pattern, then fs_find_next and FindClose.
HANDLE fs_find_first(const wchar_t* pattern, WIN32_FIND_DATAW* found);
bool fs_find_next(HANDLE search, WIN32_FIND_DATAW* found);
// One MoveFileExW.
bool fs_move(const wchar_t* from, const wchar_t* to, DWORD flags);
// CopyFileW.
bool fs_copy_file(const wchar_t* from, const wchar_t* to, bool fail_if_exists);
// Attributes and reparse tag (0 when there is no reparse point) of the path itself, not following it.
bool fs_attribute_tag(const wchar_t* path, DWORD* attributes, DWORD* tag);
// The same through an open handle.
bool fs_handle_attribute_tag(HANDLE handle, DWORD* attributes, DWORD* tag);

// What the file system reports, seen by a test before the program sees it, so that a test can present
// what Windows reports where this platform cannot make it (cloud placeholders, folders that cannot be
// listed, moves held up by another program) and see the paths handed over. Null in the programs;
// each hook may be null.
struct FileSystemSeam {
    void* context;
    // Every path as it is handed to the file system, with the name of the layer's function.
    void (*handed)(void* context, const char* call, const wchar_t* path);
    // Before a listing; a non-zero result makes it fail with that error.
    DWORD (*listing)(void* context, const wchar_t* pattern);
    // Each entry a listing found; may change it.
    void (*found)(void* context, WIN32_FIND_DATAW* found);
    // Attributes (and tag, when asked for one; tag is null otherwise) read for a path, which for a
    // handle is the path the handle reports; may change them.
    void (*attributes)(void* context, const wchar_t* path, DWORD* attributes, DWORD* tag);
    // After each move, with its outcome and error.
    void (*moved)(void* context, const wchar_t* from, const wchar_t* to, bool ok, DWORD error);
};
extern FileSystemSeam* volatile g_file_system_seam;
