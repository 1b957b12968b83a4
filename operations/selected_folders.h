// The folder rows of a selection, gathered once before an extraction so that finding whether an
// entry lies inside a selected folder costs one look-up per separator of its name, not a pass over
// the whole listing.
#pragma once

#include <stdint.h>
#include <wchar.h>

#include "operations/entry_list.h"

// An open-addressing table of listing rows (row + 1; 0 is a free slot), keyed by the folder's name
// without its trailing separators.
struct SelectedFolders {
    uint32_t* slots;  // owned heap block, none when no folder row is selected
    uint32_t mask;    // slot count - 1 (the slot count is a power of two)
    const EntryList* listing;
};

// Gathers the rows whose selection byte is set and that are folders. False when memory runs out.
bool selected_folders_collect(SelectedFolders* folders, const EntryList* listing, const uint8_t* selection);

// True when the name lies inside a selected folder: for some selected folder row with the name P
// (its trailing "/" and "\" removed) of n units, the name is longer than n units, its unit at n is
// "/" or "\", and its first n units equal P (ordinal, with case).
bool inside_selected_folder(const SelectedFolders* folders, const wchar_t* name);

void selected_folders_free(SelectedFolders* folders);
