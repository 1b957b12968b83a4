/*
 * Undoes an installation by deleting the installed program, its shortcuts and the installed-apps
 * entry. The running maintenance copy is handled separately: a hidden PowerShell command is built
 * and started that waits for this process to end and then deletes that copy.
 */
#include "setup/removal.h"

#include <shellapi.h>

#include "common/file_system.h"
#include "common/path.h"
#include "common/text.h"
#include "setup/setup_paths.h"
#include "setup/uninstall_entry.h"

// Deletes the file if it is there; an empty path names nothing.
static bool delete_if_present(const wchar_t* path) {
    return path[0] == 0 || !path_exists(path) || fs_delete_file(path);
}

bool remove_installation() {
    const SetupPaths* paths = &g_setup_paths;
    if (path_exists(paths->install_folder)) {
        // A folder that exists but is not a plain folder fails before anything is deleted; the
        // program file is only looked for when the folder exists.
        if (!path_is_plain_directory(paths->install_folder)) return false;
        if (!delete_if_present(paths->program_path)) return false;
    }
    if (!delete_if_present(paths->start_menu_shortcut)) return false;
    if (!delete_if_present(paths->desktop_shortcut)) return false;
    return delete_uninstall_entry();
}

// The command text is split around the process id, so id 4242 yields "...-Id 4242; $folder=...".
// The folder is deleted only when Get-ChildItem, hidden items included, finds nothing in it.
static const wchar_t kCleanupBefore[] =
    L"-NoLogo -NoProfile -NonInteractive -WindowStyle Hidden -Command \"Wait-Process -ErrorAction SilentlyContinue "
    L"-Id ";
static const wchar_t kCleanupAfter[] =
    L"; $folder=Join-Path $env:LOCALAPPDATA 'Lumarek'; Remove-Item -ErrorAction SilentlyContinue -LiteralPath "
    L"(Join-Path $folder 'Lumarek-Maintenance.exe'); if ((Test-Path -LiteralPath $folder) -and !(Get-ChildItem "
    L"-LiteralPath $folder -Force)) { [IO.Directory]::Delete($folder) }\"";

bool cleanup_parameters(wchar_t* destination, uint32_t capacity, uint64_t process_id) {
    wchar_t digits[DECIMAL_CAPACITY];
    format_decimal(digits, process_id);
    // False when the whole text does not fit in capacity.
    return text_copy(destination, capacity, kCleanupBefore) && text_append(destination, capacity, digits) &&
           text_append(destination, capacity, kCleanupAfter);
}

void schedule_self_cleanup(HWND owner) {
    wchar_t system[PATH_CAPACITY];
    // A length at or above the capacity means the path did not fit. PowerShell is taken from the
    // system folder, not looked up on the search path.
    UINT length = GetSystemDirectoryW(system, PATH_CAPACITY);
    if (length == 0 || length >= PATH_CAPACITY) return;
    wchar_t powershell[PATH_CAPACITY];
    if (!path_join(powershell, PATH_CAPACITY, system, L"WindowsPowerShell\\v1.0\\powershell.exe")) return;
    wchar_t parameters[CLEANUP_PARAMETERS_CAPACITY];
    if (!cleanup_parameters(parameters, CLEANUP_PARAMETERS_CAPACITY, GetCurrentProcessId())) return;
    // The launch result is not checked.
    ShellExecuteW(owner, L"open", powershell, parameters, nullptr, SW_HIDE);
}
