#include "common/long_path.h"

#include <windows.h>

#include "common/text.h"

static bool is_separator(wchar_t unit) {
    return unit == L'\\' || unit == L'/';
}

// \\?\ (no normalisation), \\.\ (devices) and \??\ (the object manager's own form).
static bool is_extended(const wchar_t* path) {
    return is_separator(path[0]) && (is_separator(path[1]) || path[1] == L'?') &&
           (path[2] == L'?' || path[2] == L'.') && is_separator(path[3]);
}

static bool is_drive_absolute(const wchar_t* path) {
    // OR-ing 0x20 folds an ASCII capital to lower case, so 'C' and 'c' both pass, while
    // non-letters stay outside a..z.
    wchar_t letter = path[0] | 0x20;
    return letter >= L'a' && letter <= L'z' && path[1] == L':' && is_separator(path[2]);
}

// \\server\share...: two separators and then a server name.
static bool is_unc(const wchar_t* path) {
    return is_separator(path[0]) && is_separator(path[1]) && path[2] != 0 && !is_separator(path[2]);
}

static bool normalise(wchar_t* destination, const wchar_t* path) {
    destination[0] = 0;
    if (path[0] == 0) return false;
    if (is_extended(path)) return text_copy(destination, PATH_CAPACITY, path);
    // Windows' own normalisation of a plain path: separators, "." and "..", trailing dots and spaces.
    wchar_t full[PATH_CAPACITY];
    DWORD length = GetFullPathNameW(path, PATH_CAPACITY, full, nullptr);
    if (length == 0 || length >= PATH_CAPACITY) return false;
    if (length < SHORT_PATH_LIMIT) return text_copy(destination, PATH_CAPACITY, full);
    // full + 1 drops one of the two leading separators, so \\server\share becomes
    // \\?\UNC\server\share.
    if (is_unc(full))
        return text_copy(destination, PATH_CAPACITY, L"\\\\?\\UNC") &&
               text_append(destination, PATH_CAPACITY, full + 1);
    // A long result that is neither UNC nor drive-absolute has no extended form here and is
    // refused.
    if (!is_drive_absolute(full)) return false;
    return text_copy(destination, PATH_CAPACITY, L"\\\\?\\") && text_append(destination, PATH_CAPACITY, full);
}

bool extended_path(wchar_t* destination, const wchar_t* path) {
    // \x and C:x fail every check: is_drive_absolute needs a separator after the colon, and is_unc
    // needs a second leading separator.
    if (!is_extended(path) && !is_drive_absolute(path) && !is_unc(path)) {
        destination[0] = 0;
        return false;
    }
    if (normalise(destination, path)) return true;
    destination[0] = 0;
    return false;
}

bool extended_path_resolving(wchar_t* destination, const wchar_t* path) {
    if (normalise(destination, path)) return true;
    destination[0] = 0;
    return false;
}
