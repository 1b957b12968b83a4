/*
 * Small path helpers over fixed-capacity UTF-16 buffers, built on the text_ routines and
 * fs_attributes. path_is_plain_directory passes reparse points on to path_reparse_kind, so that
 * links are told apart from other reparse folders. The helpers that write return false when the
 * result would not fit.
 */
#include "common/path.h"

#include <windows.h>

#include "common/file_system.h"
#include "common/reparse.h"
#include "common/text.h"

bool path_join(wchar_t* destination, uint32_t capacity, const wchar_t* folder, const wchar_t* name) {
    if (capacity == 0) return false;
    destination[0] = 0;
    if (!text_copy(destination, capacity, folder)) return false;
    uint32_t length = text_length(destination);
    // An empty folder gets no separator, so joining "" and "a.txt" gives "a.txt".
    if (length > 0 && destination[length - 1] != L'\\') {
        // Room is needed for the separator and the terminator, so length + 1 must stay below
        // capacity.
        if (length + 1 >= capacity) return false;
        destination[length] = L'\\';
        destination[length + 1] = 0;
    }
    return text_append(destination, capacity, name);
}

const wchar_t* path_file_name(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != 0; ++p) {
        if (*p == L'\\' || *p == L'/') name = p + 1;
    }
    return name;
}

bool path_parent(wchar_t* destination, uint32_t capacity, const wchar_t* path) {
    // n counts the units up to and including the last separator; 0 means there is no separator and
    // so no parent.
    uint32_t n = (uint32_t)(path_file_name(path) - path);
    if (n == 0 || n >= capacity) return false;
    // "C:\a" gives n = 3 and keeps "C:\", so a root stays a root; "C:\a\b" gives n = 5 and keeps
    // "C:\a", dropping the separator.
    uint32_t keep = n > 3 ? n - 1 : n;
    CopyMemory(destination, path, keep * sizeof(wchar_t));
    destination[keep] = 0;
    return true;
}

bool path_absolute(wchar_t* destination, const wchar_t* path) {
    destination[0] = 0;
    if (path[0] == 0) return false;
    DWORD length = GetFullPathNameW(path, PATH_CAPACITY, destination, nullptr);
    // A result above PATH_CAPACITY - 1 is the size GetFullPathNameW would need, so the full form
    // did not fit.
    if (length == 0 || length > PATH_CAPACITY - 1) {
        destination[0] = 0;
        return false;
    }
    return true;
}

bool path_exists(const wchar_t* path) {
    return fs_attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool path_is_directory(const wchar_t* path) {
    DWORD attributes = fs_attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool path_is_plain_directory(const wchar_t* path) {
    DWORD attributes = fs_attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
    ReparseKind kind;
    // path_reparse_kind reads the attributes again, and the directory bit is checked on that
    // second reading.
    return path_reparse_kind(path, &kind, &attributes) && kind == REPARSE_PLAIN &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool local_data_path(wchar_t* destination, const wchar_t* file_name) {
    wchar_t folder[PATH_CAPACITY];
    DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, PATH_CAPACITY);
    // 0 means the variable is missing; a value above PATH_CAPACITY - 1 is the size it would need.
    if (length < 1 || length > PATH_CAPACITY - 1) {
        destination[0] = 0;
        return false;
    }
    return path_join(destination, PATH_CAPACITY, folder, file_name);
}
