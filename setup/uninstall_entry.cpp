/*
 * Writes and removes the per-user uninstall registration under HKEY_CURRENT_USER.
 * register_uninstall_entry builds the quoted uninstall command and the icon path in fixed buffers,
 * creates or opens the key, and writes a table of EntryValue records through set_value, which
 * chooses REG_SZ or REG_DWORD for each record. delete_uninstall_entry removes the key with
 * everything under it.
 */
#include "setup/uninstall_entry.h"

#include <windows.h>

#include "common/text.h"
#include "lumarek_version.h"
#include "setup/setup_paths.h"

// register_uninstall_entry writes this key and delete_uninstall_entry removes it.
const wchar_t UNINSTALL_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumarek";

// A REG_SZ value when text is given, otherwise a REG_DWORD value.
struct EntryValue {
    const wchar_t* name;
    const wchar_t* text;
    // Read only when text is null.
    DWORD number;
};

static bool set_value(HKEY key, const EntryValue& value) {
    if (value.text != nullptr) {
        // The terminating zero unit is counted in the data size.
        DWORD bytes = (text_length(value.text) + 1) * (DWORD)sizeof(wchar_t);
        return RegSetValueExW(key, value.name, 0, REG_SZ, (const BYTE*)value.text, bytes) == ERROR_SUCCESS;
    }
    return RegSetValueExW(key, value.name, 0, REG_DWORD, (const BYTE*)&value.number, sizeof(DWORD)) == ERROR_SUCCESS;
}

bool register_uninstall_entry(const wchar_t* maintenance_path) {
    wchar_t uninstall_string[PATH_CAPACITY];
    wchar_t display_icon[PATH_CAPACITY];
    // The maintenance path is quoted so that a path with spaces stays one argument: C:\My
    // Apps\m.exe gives "C:\My Apps\m.exe" --uninstall. Any false return here stops before the key
    // is opened, so nothing is written.
    if (!text_copy(uninstall_string, PATH_CAPACITY, L"\"") ||
        !text_append(uninstall_string, PATH_CAPACITY, maintenance_path) ||
        !text_append(uninstall_string, PATH_CAPACITY, L"\" --uninstall") ||
        !text_copy(display_icon, PATH_CAPACITY, g_setup_paths.program_path))
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, UNINSTALL_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    const EntryValue values[] = {
        {L"DisplayName", L"Lumarek", 0},
        {L"DisplayVersion", L"" LUMAREK_VERSION_TEXT, 0},
        {L"InstallLocation", g_setup_paths.install_folder, 0},
        {L"DisplayIcon", display_icon, 0},
        {L"UninstallString", uninstall_string, 0},
        {L"NoModify", nullptr, 1},
        {L"NoRepair", nullptr, 1},
    };
    bool ok = true;
    // Stops at the first value that fails to write; values already written stay in the key, which
    // is closed either way.
    for (const EntryValue& value : values) {
        ok = set_value(key, value);
        if (!ok) break;
    }
    RegCloseKey(key);
    return ok;
}

bool delete_uninstall_entry() {
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, UNINSTALL_KEY);
    // A key that is already gone counts as removed, so a second delete also returns true.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
