/*
 * Makes the links the checks need and reads back how a folder listing shows them. make_junction
 * makes an empty folder and writes mount-point reparse data into it with FSCTL_SET_REPARSE_POINT,
 * removing the folder again on failure and keeping the last error. make_directory_symlink asks the
 * system directly. listed_attributes takes the attributes and reparse tag from a single find call.
 */
#include "conformance/links.h"

#include <winioctl.h>

// The mount-point form of the system's reparse data (not in the public headers of every toolchain).
struct MountPointData {
    // tag, data_length and reserved make an 8-byte header. data_length counts the bytes after it,
    // which is why the control call's size is 8 plus data_length.
    DWORD tag;
    WORD data_length;
    WORD reserved;
    WORD substitute_offset;
    WORD substitute_length;
    WORD print_offset;
    WORD print_length;
    // The substitute name and the print name are stored here one after the other, each followed by
    // its terminating null.
    WCHAR names[1024];
};

bool make_junction(const std::wstring& link, const std::wstring& target) {
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    HANDLE folder = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        RemoveDirectoryW(link.c_str());
        SetLastError(error);
        return false;
    }
    std::wstring substitute = L"\\??\\" + target;
    MountPointData data = {};
    data.tag = IO_REPARSE_TAG_MOUNT_POINT;
    WORD substitute_bytes = (WORD)(substitute.size() * sizeof(WCHAR));
    WORD print_bytes = (WORD)(target.size() * sizeof(WCHAR));
    data.substitute_offset = 0;
    data.substitute_length = substitute_bytes;
    // The print name starts after the substitute and its null. For example, a 10-unit target gives
    // a 14-unit substitute of 28 bytes, so print_offset is 30 and print_length is 20.
    data.print_offset = substitute_bytes + sizeof(WCHAR);
    data.print_length = print_bytes;
    memcpy(data.names, substitute.c_str(), substitute_bytes + sizeof(WCHAR));
    memcpy((char*)data.names + data.print_offset, target.c_str(), print_bytes + sizeof(WCHAR));
    // Four WORDs of offsets and lengths, then both names and both nulls. For the example above
    // that is 8 + 30 + 20 + 2 = 60 bytes.
    data.data_length = (WORD)(4 * sizeof(WORD) + data.print_offset + print_bytes + sizeof(WCHAR));
    DWORD returned = 0;
    BOOL done =
        DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, &data, 8 + data.data_length, nullptr, 0, &returned, nullptr);
    DWORD error = GetLastError();
    CloseHandle(folder);
    // On failure the empty folder is removed, and the control call's error is put back because
    // RemoveDirectoryW may change it.
    if (!done) {
        RemoveDirectoryW(link.c_str());
        SetLastError(error);
    }
    return done != 0;
}

bool make_directory_symlink(const std::wstring& link, const std::wstring& target) {
    return CreateSymbolicLinkW(link.c_str(), target.c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

bool listed_attributes(const std::wstring& path, DWORD* attributes, DWORD* tag) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    // The found data is kept in data, so closing the search first is fine. dwReserved0 carries the
    // reparse tag only when the reparse-point attribute is set, so the tag reads 0 otherwise.
    FindClose(search);
    *attributes = data.dwFileAttributes;
    *tag = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
    return true;
}
