// Paths the file system takes without the machine's long-path policy (off by default on Windows):
// a path of SHORT_PATH_LIMIT units or more is handed over in the extended form, which the file
// functions take up to 32,767 units long.
#pragma once

#include <stdint.h>
#include <wchar.h>

// The plain form is kept below this length: a folder's path must leave room for a 12-unit 8.3 name
// within MAX_PATH (260), so 248 units and more go in the extended form, for files and folders alike.
const uint32_t SHORT_PATH_LIMIT = 248;

// destination (PATH_CAPACITY units) := the path the file system takes without the long-path policy:
// absolute and normalised ("/" as "\", "." and ".." resolved, as Windows normalises a plain path), in
// the extended form (\\?\C:\..., \\?\UNC\server\share\...) when it is SHORT_PATH_LIMIT units or
// longer. Already-extended paths (\\?\, \\.\, \??\) pass through unchanged. A relative path (also
// "\x" and "C:x", which depend on the current drive or folder) is refused, as is one whose result
// does not fit: false with an empty destination.
bool extended_path(wchar_t* destination, const wchar_t* path);

// The same, but a relative path is first resolved against the current folder, as the file system
// would resolve it.
bool extended_path_resolving(wchar_t* destination, const wchar_t* path);
