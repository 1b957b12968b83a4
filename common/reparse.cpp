/*
 * Applies one classification, reparse_kind, to attributes and tags gathered three ways: from a
 * path through fs_attributes and fs_attribute_tag, from an open handle, and from a folder-listing
 * entry. When the reparse-point attribute is absent the tag is passed as 0, and reparse_kind
 * returns before reading it.
 */
#include "common/reparse.h"

#include "common/file_system.h"

ReparseKind reparse_kind(DWORD attributes, DWORD reparse_tag) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return REPARSE_PLAIN;
    // Tag 0 stands for a tag that could not be read, and it counts as a link like any name
    // surrogate.
    if ((reparse_tag & REPARSE_TAG_NAME_SURROGATE_BIT) != 0 || reparse_tag == REPARSE_TAG_APPEXECLINK ||
        reparse_tag == 0)
        return REPARSE_LINK;
    // Links are sorted out before this point, so a folder reaching here carries some other tag and
    // is used like any folder. Only files go on to the offline and recall test.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return REPARSE_PLAIN;
    const DWORD elsewhere = ATTRIBUTE_RECALL_ON_DATA_ACCESS | ATTRIBUTE_RECALL_ON_OPEN | FILE_ATTRIBUTE_OFFLINE;
    return (attributes & elsewhere) != 0 ? REPARSE_NOT_ON_DISK : REPARSE_PLAIN;
}

bool path_reparse_kind(const wchar_t* path, ReparseKind* kind, DWORD* attributes) {
    DWORD path_attributes = fs_attributes(path);
    if (path_attributes == INVALID_FILE_ATTRIBUTES) return false;
    DWORD tag = 0;
    if (path_attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        DWORD handle_attributes = 0;
        if (!fs_attribute_tag(path, &handle_attributes, &tag)) return false;
        // A handle that shows no reparse point has reached something else than the path itself (a
        // file system that follows links even then): the tag is unknown, and the path counts as a link.
        if ((handle_attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) tag = 0;
    }
    *kind = reparse_kind(path_attributes, tag);
    if (attributes != nullptr) *attributes = path_attributes;
    return true;
}

bool handle_reparse_kind(HANDLE handle, ReparseKind* kind, DWORD* attributes) {
    DWORD found_attributes = 0, tag = 0;
    if (!fs_handle_attribute_tag(handle, &found_attributes, &tag)) return false;
    *kind = reparse_kind(found_attributes, tag);
    if (attributes != nullptr) *attributes = found_attributes;
    return true;
}

ReparseKind found_reparse_kind(const WIN32_FIND_DATAW* found) {
    DWORD attributes = found->dwFileAttributes;
    return reparse_kind(attributes, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found->dwReserved0 : 0);
}
