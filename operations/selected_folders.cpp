#include "operations/selected_folders.h"

#include <windows.h>

#include "common/memory.h"
#include "common/text.h"

static bool is_separator(wchar_t unit) {
    return unit == L'/' || unit == L'\\';
}

// The folder's name without its trailing separators, as a length.
static uint32_t folder_key_length(const wchar_t* name) {
    uint32_t n = text_length(name);
    while (n > 0 && is_separator(name[n - 1])) --n;
    return n;
}

// FNV-1a over the UTF-16 units, one step at a time, so that every prefix of a name has its hash on
// the way.
const uint32_t HASH_START = 2166136261u;
static uint32_t hash_step(uint32_t hash, wchar_t unit) {
    hash = (hash ^ (uint32_t)(unit & 0xFF)) * 16777619u;
    return (hash ^ (uint32_t)(unit >> 8)) * 16777619u;
}

static uint32_t hash_units(const wchar_t* units, uint32_t length) {
    uint32_t hash = HASH_START;
    for (uint32_t i = 0; i < length; ++i) hash = hash_step(hash, units[i]);
    return hash;
}

static bool same_units(const wchar_t* a, const wchar_t* b, uint32_t length) {
    return length == 0 || CompareStringOrdinal(a, (int)length, b, (int)length, FALSE) == CSTR_EQUAL;
}

bool selected_folders_collect(SelectedFolders* folders, const EntryList* listing, const uint8_t* selection) {
    folders->slots = nullptr;
    folders->mask = 0;
    folders->listing = listing;
    uint32_t count = 0;
    for (uint32_t j = 0; j < listing->count; ++j)
        if (selection[j] != 0 && listing->items[j].is_directory) ++count;
    if (count == 0) return true;
    // At most half the slots in use; the listing holds at most 4,194,304 rows, so this fits.
    uint32_t slot_count = 16;
    while (slot_count < 2 * count) slot_count *= 2;
    folders->slots = (uint32_t*)mem_alloc((size_t)slot_count * sizeof(uint32_t));
    if (folders->slots == nullptr) return false;
    folders->mask = slot_count - 1;
    for (uint32_t j = 0; j < listing->count; ++j) {
        if (selection[j] == 0 || !listing->items[j].is_directory) continue;
        const wchar_t* name = listing->items[j].name;
        uint32_t n = folder_key_length(name);
        uint32_t slot = hash_units(name, n) & folders->mask;
        while (folders->slots[slot] != 0) slot = (slot + 1) & folders->mask;
        folders->slots[slot] = j + 1;
    }
    return true;
}

// Whether the first n units of the name are the key of a selected folder.
static bool is_selected_key(const SelectedFolders* folders, const wchar_t* name, uint32_t n, uint32_t hash) {
    for (uint32_t slot = hash & folders->mask; folders->slots[slot] != 0; slot = (slot + 1) & folders->mask) {
        const wchar_t* folder = folders->listing->items[folders->slots[slot] - 1].name;
        if (folder_key_length(folder) == n && same_units(folder, name, n)) return true;
    }
    return false;
}

bool inside_selected_folder(const SelectedFolders* folders, const wchar_t* name) {
    if (folders->slots == nullptr) return false;
    uint32_t hash = HASH_START;
    for (uint32_t n = 0; name[n] != 0; ++n) {
        if (is_separator(name[n]) && is_selected_key(folders, name, n, hash)) return true;
        hash = hash_step(hash, name[n]);
    }
    return false;
}

void selected_folders_free(SelectedFolders* folders) {
    mem_free(folders->slots);
    folders->slots = nullptr;
    folders->mask = 0;
}
