#include "engine/engine_api.h"

#include <windows.h>

EngineApi g_engine;
EngineExtras g_engine_extras;

const char* const engine_entry_names[ENGINE_ENTRY_COUNT] = {
    "archive_read_new",
    "archive_read_support_filter_all",
    "archive_read_support_format_all",
    "archive_read_add_passphrase",
    "archive_read_open_filename_w",
    "archive_read_next_header",
    "archive_read_data_skip",
    "archive_read_data",
    "archive_read_free",
    "archive_error_string",
    "archive_entry_pathname_w",
    "archive_entry_pathname_utf8",
    "archive_entry_filetype",
    "archive_entry_hardlink_w",
    "archive_entry_hardlink_utf8",
    "archive_entry_size",
    "archive_entry_mtime",
    "archive_entry_mtime_is_set",
    "archive_entry_is_encrypted",
    "archive_write_new",
    "archive_write_set_format_zip",
    "archive_write_set_format_7zip",
    "archive_write_set_format_pax_restricted",
    "archive_write_add_filter_gzip",
    "archive_write_set_options",
    "archive_write_set_passphrase",
    "archive_write_open_filename_w",
    "archive_write_header",
    "archive_write_data",
    "archive_write_close",
    "archive_write_free",
    "archive_entry_new",
    "archive_entry_free",
    "archive_entry_copy_pathname_w",
    "archive_entry_set_filetype",
    "archive_entry_set_perm",
    "archive_entry_set_size",
    "archive_entry_set_mtime",
};

static_assert(sizeof(EngineApi) == ENGINE_ENTRY_COUNT * sizeof(void*), "one slot per entry point");

// Loads the library from the system folder only and looks up every entry point, in table order,
// into the slots. The module, or null (and the library freed again) at the first entry point
// missing.
static HMODULE load_engine(const wchar_t* library_name, FARPROC* slots) {
    HMODULE module = LoadLibraryExW(library_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return nullptr;
    for (int i = 0; i < ENGINE_ENTRY_COUNT; ++i) {
        FARPROC entry = GetProcAddress(module, engine_entry_names[i]);
        if (entry == nullptr) {
            FreeLibrary(module);
            return nullptr;
        }
        slots[i] = entry;
    }
    return module;
}

bool engine_bind_library(const wchar_t* library_name) {
    g_engine_extras = EngineExtras{};
    // The table is a row of function pointers in the order of engine_entry_names.
    HMODULE module = load_engine(library_name, reinterpret_cast<FARPROC*>(&g_engine));
    if (module == nullptr) return false;
    // Optional: without it a cancelled entry is finished before the writer ends, which only takes longer.
    FARPROC write_fail = GetProcAddress(module, "archive_write_fail");
    g_engine_extras.archive_write_fail =
        reinterpret_cast<int (*)(struct archive*)>(reinterpret_cast<void*>(write_fail));
    return true;
}

bool engine_bind() {
    return engine_bind_library(ENGINE_LIBRARY_NAME);
}

bool engine_probe_library(const wchar_t* library_name) {
    EngineApi unused;
    HMODULE module = load_engine(library_name, reinterpret_cast<FARPROC*>(&unused));
    if (module == nullptr) return false;
    FreeLibrary(module);
    return true;
}

bool engine_probe() {
    return engine_probe_library(ENGINE_LIBRARY_NAME);
}
