// Installing Lumarek for the current user: the carried program, the maintenance copy, the shortcuts
// and the installed-apps entry.
#pragma once

#include <stdint.h>
#include <wchar.h>

// The complete Lumarek program, carried by the setup program as an RT_RCDATA resource.
const int PROGRAM_RESOURCE_ID = 101;

// The platform's archive engine is there with every entry point the program binds, so the installed
// program will be able to use it (probed, never called).
bool archive_engine_present();

// Steps 2 to 4 of an installation are all attempted once the files are in place; *complete tells
// whether every shortcut and the installed-apps entry were made too. False when the files failed.
bool install(bool desktop_shortcut_wanted, bool* complete);

// The install folder (a plain folder, created when missing), the program written from the resource
// and the maintenance copy.
bool install_files();

// The largest setup program whose own file is copied into the install folder.
const uint32_t MAX_SETUP_PROGRAM_BYTES = 256u * 1024 * 1024;

// Writes the running program's own bytes over the target through a flushed temporary sibling (a new
// plain file: no attributes or streams of the source come along). When the target already is the
// running file (under any spelling of its path) nothing is written.
bool copy_self_atomically(const wchar_t* target);

// Clears the read-only attribute of an installed file that is about to be replaced (an older
// installation may have copied it from a read-only download); a missing file needs nothing.
bool make_replaceable(const wchar_t* path);
