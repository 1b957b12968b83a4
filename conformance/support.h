// Helpers of the checks: the scratch folder, the fixtures carried as resources, file contents and
// their SHA-256, and the files below a folder.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

// The folder every check works in (in the user's temporary folder, with a space and Polish letters
// in its name), made by scratch_begin and removed with everything below it by scratch_end.
bool scratch_begin();
void scratch_end();
const std::wstring& scratch_root();

// A new, empty folder below the scratch folder; its path.
std::wstring scratch_folder(const wchar_t* name);

// Writes the program's RCDATA resource with the id to the path; false when it is missing.
bool write_resource(int id, const std::wstring& path);

bool write_file(const std::wstring& path, const std::string& bytes);
bool read_file(const std::wstring& path, std::string* bytes);

// Lower-case hexadecimal SHA-256 of the bytes (the system's own hash provider).
std::string sha256_hex(const std::string& bytes);

struct FoundFile {
    std::wstring name;  // relative, with "/" between the components
    bool directory;
    std::string bytes;  // a file's contents
};

// Everything below the folder, sorted by name; links are listed, never followed.
std::vector<FoundFile> files_below(const std::wstring& folder);

bool exists(const std::wstring& path);

// The path of a known folder (SHGetKnownFolderPath), empty when the system has none.
std::wstring known_folder(const GUID& id);

// Names of the folder's entries that begin with the work prefix (".lumarek-"): left-over work.
std::vector<std::wstring> work_names_in(const std::wstring& folder);

// The name of a result code, e.g. RESULT_PASSWORD_REQUIRED.
const wchar_t* code_name(int32_t code);

// An outcome's words: its code, and the detail (the engine's text, a path) in quotes when there is one.
struct OperationResult;
std::wstring outcome_text(const OperationResult& result);

// UTF-16 from UTF-8.
std::wstring wide(const char* utf8);
