/*
 * Gathers what the report notes about the machine before any check runs: the Windows version,
 * build and update revision, the display language and ANSI code page, the engine library's path
 * and version text, and the long-path policy. Each optional entry point is looked up by name at
 * run time in ntdll or in the engine, so a missing function leads to a fallback or a note rather
 * than a failure to start. report_platform calls the two reporters in turn and then
 * long_path_policy_on, and it writes notes only, never a check line.
 */
#include "conformance/platform.h"

#include <windows.h>

#include "conformance/report.h"
#include "engine/engine_api.h"

typedef LONG(WINAPI* GetVersionFunction)(OSVERSIONINFOEXW*);
typedef BOOLEAN(WINAPI* LongPathsFunction)();
typedef const char*(__cdecl* TextFunction)();

// RegGetValueW takes the buffer size in bytes, hence the multiply by the unit size; the last unit
// is then forced to zero so the text is terminated even when it fills the whole buffer. Callers
// preset a default for the case where the value is absent.
static bool registry_text(HKEY root, const wchar_t* key, const wchar_t* name, wchar_t* value, DWORD capacity) {
    DWORD bytes = capacity * sizeof(wchar_t);
    if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS) return false;
    value[capacity - 1] = 0;
    return true;
}

// Only a REG_DWORD value is accepted; an absent value or one of another type gives false, so
// callers preset zero.
static bool registry_number(HKEY root, const wchar_t* key, const wchar_t* name, DWORD* value) {
    DWORD bytes = sizeof(*value);
    return RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, value, &bytes) == ERROR_SUCCESS;
}

bool long_path_policy_on() {
    // The system's own answer where it has one (Windows 10 1607 and later), else the policy value.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // RtlAreLongPathsEnabled is looked up by name rather than linked, so the program still starts
    // where ntdll lacks it; then the registry value decides, and an absent value counts as off.
    LongPathsFunction enabled =
        ntdll != nullptr ? (LongPathsFunction)(void*)GetProcAddress(ntdll, "RtlAreLongPathsEnabled") : nullptr;
    if (enabled != nullptr) return enabled() != 0;
    DWORD value = 0;
    return registry_number(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\FileSystem", L"LongPathsEnabled",
                           &value) &&
           value != 0;
}

static void report_windows() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    // RtlGetVersion reports the real version whatever the program's manifest says; where it is
    // absent, the zero-initialised structure prints as 0.0 build 0.
    GetVersionFunction get_version =
        ntdll != nullptr ? (GetVersionFunction)(void*)GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    if (get_version != nullptr) get_version(&version);
    const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    wchar_t product[256] = L"?", display[64] = L"";
    DWORD revision = 0;
    registry_text(HKEY_LOCAL_MACHINE, key, L"ProductName", product, 256);
    // DisplayVersion is read first and ReleaseId only when it is absent; with neither, display
    // stays empty and the note leaves out the comma before it.
    if (!registry_text(HKEY_LOCAL_MACHINE, key, L"DisplayVersion", display, 64))
        registry_text(HKEY_LOCAL_MACHINE, key, L"ReleaseId", display, 64);
    // UBR is the update revision printed after the build number; it stays 0 when absent.
    registry_number(HKEY_LOCAL_MACHINE, key, L"UBR", &revision);
    // Windows 11 still names itself "Windows 10" in ProductName; build 22000 and later is 11.
    note(L"Windows: %u.%u build %u.%u%ls%ls (%ls)%ls", version.dwMajorVersion, version.dwMinorVersion,
         version.dwBuildNumber, revision, display[0] ? L", " : L"", display, product,
         version.dwBuildNumber >= 22000 ? L", Windows 11" : L"");
    // wine_get_version exists only in Wine's ntdll, so finding it is the same test for Wine that
    // running_under_wine makes.
    TextFunction wine_version =
        ntdll != nullptr ? (TextFunction)(void*)GetProcAddress(ntdll, "wine_get_version") : nullptr;
    if (wine_version != nullptr) note(L"Running under Wine %hs: a stand-in, not Windows", wine_version());
    wchar_t language[LOCALE_NAME_MAX_LENGTH] = L"";
    LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), language, LOCALE_NAME_MAX_LENGTH, 0);
    note(L"Display language: %ls (0x%04X); ANSI code page %u", language, GetUserDefaultUILanguage(), GetACP());
}

static void report_engine() {
    wchar_t system[MAX_PATH] = L"";
    GetSystemDirectoryW(system, MAX_PATH);
    // LOAD_LIBRARY_SEARCH_SYSTEM32 limits the search to the system directory, which is why the
    // failure note names that directory; the library is freed at the end, after both version
    // functions have been called.
    HMODULE engine = LoadLibraryExW(ENGINE_LIBRARY_NAME, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (engine == nullptr) {
        note(L"Engine: %ls\\%ls cannot be loaded (error %lu)", system, ENGINE_LIBRARY_NAME, GetLastError());
        return;
    }
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(engine, path, MAX_PATH);
    note(L"Engine: %ls", path);
    // Not one of the entry points the program binds: looked up on its own, absent is no failure.
    TextFunction details = (TextFunction)(void*)GetProcAddress(engine, "archive_version_details");
    TextFunction version = (TextFunction)(void*)GetProcAddress(engine, "archive_version_string");
    // The detailed text is preferred; the plain version string is used only when it is absent.
    if (details != nullptr)
        note(L"Engine version: %hs", details());
    else if (version != nullptr)
        note(L"Engine version: %hs (archive_version_details is absent)", version());
    else
        note(L"Engine version: unknown (archive_version_details and archive_version_string are absent)");
    FreeLibrary(engine);
}

void report_platform() {
    report_windows();
    report_engine();
    note(L"Long-path policy (LongPathsEnabled): %ls", long_path_policy_on() ? L"on" : L"off");
}
