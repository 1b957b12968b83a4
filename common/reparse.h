// What a reparse point is to this program: a link that is never followed or packed, a file whose
// data is not on this disk, or a file or folder that is used like any other (a synchronised
// folder, a file whose data the file system keeps on the disk in another form).
#pragma once

#include <windows.h>

enum ReparseKind { REPARSE_PLAIN, REPARSE_LINK, REPARSE_NOT_ON_DISK };

// The reparse tags named here, as Windows defines them.
const DWORD REPARSE_TAG_MOUNT_POINT = 0xA0000003;  // junctions and mounted volumes
const DWORD REPARSE_TAG_SYMLINK = 0xA000000C;
const DWORD REPARSE_TAG_DEDUP = 0x80000013;
const DWORD REPARSE_TAG_WOF = 0x80000017;    // compressed system files
const DWORD REPARSE_TAG_CLOUD = 0x9000001A;  // CLOUD_1 ... CLOUD_F: 0x9000101A ... 0x9000F01A
const DWORD REPARSE_TAG_APPEXECLINK = 0x8000001B;
const DWORD REPARSE_TAG_LX_SYMLINK = 0xA000001D;
const DWORD REPARSE_TAG_NAME_SURROGATE_BIT = 0x20000000;
const DWORD ATTRIBUTE_RECALL_ON_OPEN = 0x00040000;
const DWORD ATTRIBUTE_RECALL_ON_DATA_ACCESS = 0x00400000;

// The one rule, from a file's attributes and (when FILE_ATTRIBUTE_REPARSE_POINT is set) its tag:
// - no reparse point: plain;
// - a name surrogate (symbolic link, junction, mount point, WSL link), an app execution alias, or a
//   tag that could not be read (0): a link;
// - any other tag on a folder (a synchronised folder, for one): plain;
// - any other tag on a file: not on this disk when it is offline or recalled on open or on data
//   access (a cloud placeholder whose data is elsewhere), plain otherwise.
ReparseKind reparse_kind(DWORD attributes, DWORD reparse_tag);

// Attributes and tag of the path itself, never following it: the path's attributes and, when they
// show a reparse point, the tag from FileAttributeTagInfo on a handle opened with
// FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS. False when they cannot be read.
// attributes (may be null) receives the path's attributes.
bool path_reparse_kind(const wchar_t* path, ReparseKind* kind, DWORD* attributes);

// The same for a file already open (opened with FILE_FLAG_OPEN_REPARSE_POINT, so that it is the item
// itself). attributes may be null.
bool handle_reparse_kind(HANDLE handle, ReparseKind* kind, DWORD* attributes);

// For an entry of a folder listing: its attributes and, when the attribute is set, the tag the
// listing reports in dwReserved0.
ReparseKind found_reparse_kind(const WIN32_FIND_DATAW* found);
