// Runs the listing, the test and the extraction of archives through the program's own bodies and
// prints what each gave, one line per archive, so that two engines can be compared (scripts/
// engine_differences.sh runs it in each engine's prefix). Output lines, tab-separated, in UTF-8:
//   <archive> list=<code> entries=<n> encrypted=<n> dirs=<n> names=<name|name|...> detail=<text>
//             test=<code> detail=<text> extract=<code> files=<n> detail=<text>
//   engine_probe.exe <output file> <scratch folder> <password or -> <archive>...
#include <windows.h>

#include <stdio.h>

#include <string>

#include "common/operation_result.h"
#include "common/text.h"
#include "engine/engine_api.h"
#include "engine/safe_paths.h"
#include "operations/entry_list.h"
#include "operations/extract.h"
#include "operations/listing.h"

namespace {

std::string utf8(const wchar_t* text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes - 1 : 0, ' ');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    // Tabs and line ends would break the line.
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

uint32_t count_files(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    uint32_t files = 0;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            files += count_files(folder + L"\\" + name);
        else
            ++files;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

std::string probe(const wchar_t* archive, const wchar_t* password, const std::wstring& scratch) {
    std::string line = utf8(archive);
    OperationResult result = {};
    EntryList list = {};
    list_archive(archive, password, &list, &result);
    uint32_t encrypted = 0, folders = 0;
    std::string names;
    for (uint32_t i = 0; i < list.count; ++i) {
        encrypted += list.items[i].is_encrypted;
        folders += list.items[i].is_directory;
        if (i < 12) names += (i ? "|" : "") + utf8(list.items[i].name);
    }
    line += "\tlist=" + std::to_string(result.code) + "\tentries=" + std::to_string(list.count) +
            "\tencrypted=" + std::to_string(encrypted) + "\tdirs=" + std::to_string(folders) + "\tnames=" + names +
            "\tdetail=" + utf8(result.detail);
    entry_list_free(&list);

    result = OperationResult();
    test_archive(archive, password, &result);
    line += "\ttest=" + std::to_string(result.code) + "\tdetail=" + utf8(result.detail);

    result = OperationResult();
    std::wstring target = scratch + L"\\out";
    bool extracted = extract_archive(archive, password, target.c_str(), nullptr, nullptr, &result);
    line += "\textract=" + std::to_string(result.code) +
            "\tfiles=" + std::to_string(extracted ? count_files(target) : 0) + "\tdetail=" + utf8(result.detail);
    if (extracted) remove_tree(target.c_str(), 0);
    return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: engine_probe.exe <output file> <scratch folder> <password or -> <archive>...\n");
        return 2;
    }
    if (!engine_bind()) {
        fprintf(stderr, "no archive engine\n");
        return 1;
    }
    FILE* out = _wfopen(argv[1], L"wb");
    if (out == nullptr) return 1;
    const wchar_t* password = wcscmp(argv[3], L"-") == 0 ? L"" : argv[3];
    for (int i = 4; i < argc; ++i) {
        std::string line = probe(argv[i], password, argv[2]);
        fprintf(out, "%s\n", line.c_str());
        fflush(out);
    }
    fclose(out);
    return 0;
}
