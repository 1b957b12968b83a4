/*
 * Helpers shared by the checks: a scratch folder in the temporary folder for every file the checks
 * make, reading and writing whole files, writing out embedded resources, SHA-256 as text, a sorted
 * recursive listing, and text for the engine's result codes. scratch_begin sets the root that
 * scratch_root and scratch_folder build on, so it has to succeed before they are used, and
 * scratch_end removes the whole tree again.
 */
#include "conformance/support.h"

#include <windows.h>

#include <bcrypt.h>
#include <shlobj.h>

#include <algorithm>

#include "common/operation_result.h"
#include "engine/safe_paths.h"

static std::wstring g_scratch;

bool scratch_begin() {
    wchar_t temporary[MAX_PATH + 1];
    // GetTempPathW returns the length without the terminator, or the needed size when the buffer
    // is too small, so a length over MAX_PATH means the path did not fit; the path it gives ends
    // with a backslash, so the name is joined directly.
    DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0 || length > MAX_PATH) return false;
    // The process id keeps the name distinct for each run, and the name holds letters outside
    // ASCII, so every scratch path carries them.
    g_scratch = std::wstring(temporary) + L"Lumarek conformance \x0141\x00F3\x0064\x017A " +
                std::to_wstring(GetCurrentProcessId());
    // Creation also fails when the folder is already there, and scratch_begin then returns false.
    return CreateDirectoryW(g_scratch.c_str(), nullptr) != 0;
}

void scratch_end() {
    // Nothing is removed when scratch_begin never set the path.
    if (!g_scratch.empty()) remove_tree(g_scratch.c_str(), 0);
}

const std::wstring& scratch_root() {
    return g_scratch;
}

std::wstring scratch_folder(const wchar_t* name) {
    std::wstring path = g_scratch + L"\\" + name;
    // Failure because the folder already exists is ignored, so repeated calls with one name give
    // the same folder.
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

bool write_file(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Success needs the write call to succeed and every byte to be written; the file is opened
    // with no sharing and replaces any earlier one.
    bool done = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return done;
}

bool read_file(const std::wstring& path, std::string* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes->clear();
    char buffer[65536];
    DWORD got = 0;
    bool done = true;
    while ((done = ReadFile(file, buffer, sizeof(buffer), &got, nullptr) != 0) && got > 0) bytes->append(buffer, got);
    CloseHandle(file);
    return done;
}

bool write_resource(int id, const std::wstring& path) {
    // The resource is looked up in the program's own module as raw data and written out byte for
    // byte with its full size.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), (LPCWSTR)RT_RCDATA);
    if (found == nullptr) return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const char* data = loaded != nullptr ? (const char*)LockResource(loaded) : nullptr;
    if (data == nullptr) return false;
    return write_file(path, std::string(data, SizeofResource(nullptr, found)));
}

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[32] = {};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // An empty string stands for any failure; a real digest is always 64 hex characters.
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return "";
    bool hashed = BCRYPT_SUCCESS(
        BCryptHash(algorithm, nullptr, 0, (PUCHAR)bytes.data(), (ULONG)bytes.size(), digest, sizeof(digest)));
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!hashed) return "";
    static const char hex[] = "0123456789abcdef";
    std::string text;
    // Two lowercase hex digits per byte, high half first: byte 0xAB becomes "ab".
    for (unsigned char byte : digest) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// Names are relative to the starting folder with '/' between parts, such as "a/b.txt"; folders are
// listed with no bytes, and a folder that is a reparse point is listed but not entered, so a link
// is never followed.
static void collect(const std::wstring& folder, const std::wstring& prefix, std::vector<FoundFile>* found) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        FoundFile file;
        file.name = prefix + name;
        file.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::wstring path = folder + L"\\" + name;
        if (!file.directory) read_file(path, &file.bytes);
        found->push_back(file);
        if (file.directory && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            collect(path, file.name + L"/", found);
    } while (FindNextFileW(search, &data));
    FindClose(search);
}

std::vector<FoundFile> files_below(const std::wstring& folder) {
    std::vector<FoundFile> found;
    collect(folder, L"", &found);
    // Names compare unit by unit, and '/' sorts before letters, so "a/b" comes before "ab".
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

bool exists(const std::wstring& path) {
    // True for files and folders alike; false also when the attributes cannot be read.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> work_names_in(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // WORK_PREFIX is joined to the wide literals at compile time; only bare names are returned, in
    // the file system's order.
    HANDLE search = FindFirstFileW((folder + L"\\" WORK_PREFIX L"*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
}

const wchar_t* code_name(int32_t code) {
    // The name is found by indexing with the code, so this list must follow the numbering of the
    // result codes exactly.
    static const wchar_t* const names[] = {L"RESULT_OK",
                                           L"RESULT_ENGINE_MISSING",
                                           L"RESULT_ARCHIVE_ERROR",
                                           L"RESULT_IO_ERROR",
                                           L"RESULT_OUT_OF_MEMORY",
                                           L"RESULT_PASSWORD_REQUIRED",
                                           L"RESULT_UNSUPPORTED_ENCRYPTION",
                                           L"RESULT_UNSAFE_PATH",
                                           L"RESULT_OUTPUT_EXISTS",
                                           L"RESULT_CANCELED",
                                           L"RESULT_DUPLICATE_NAME",
                                           L"RESULT_LINK_OR_CLOUD_SOURCE",
                                           L"RESULT_NO_MATCHING_FILES",
                                           L"RESULT_FILES_CHANGED"};
    // Negative codes and codes past the end of the list get the fallback text.
    if (code < 0 || code >= (int32_t)(sizeof(names) / sizeof(names[0]))) return L"(unknown code)";
    return names[code];
}

std::wstring wide(const char* utf8) {
    // With -1 as the length the count includes the terminator, so the string is sized to it and
    // the terminator is cut off afterwards; an empty string comes back on failure.
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (units <= 0) return L"";
    std::wstring text(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &text[0], units);
    text.resize(units - 1);
    return text;
}

std::wstring outcome_text(const OperationResult& result) {
    std::wstring text = code_name(result.code);
    // The detail is added in quotes only when it is not empty.
    if (result.detail[0] != 0) text += std::wstring(L" \"") + result.detail + L"\"";
    return text;
}

std::wstring known_folder(const GUID& id) {
    PWSTR path = nullptr;
    std::wstring text;
    // An empty path is returned on failure; the returned memory is freed in every case.
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) text = path;
    CoTaskMemFree(path);
    return text;
}
