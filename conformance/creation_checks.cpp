/*
 * Builds source trees on disk, packs them with create_archive in each format and strength, and
 * reads each archive back with extract_archive to compare the tree byte for byte through
 * files_below. check_creation writes the plain set once and shares that tree with check_levels and
 * check_aes, while check_names writes its own set with names outside ASCII. The AES check also
 * parses the ZIP's central directory to see the encryption in the bytes themselves. Every verdict
 * goes through ok or note.
 */
#include "conformance/creation_checks.h"

#include <windows.h>

#include <string>
#include <vector>

#include "conformance/report.h"
#include "conformance/support.h"
#include "operations/archive_format.h"
#include "operations/create.h"
#include "operations/extract.h"

// One file of a source set: its name relative to the written folder, with "/" between components,
// and its exact contents.
struct SourceFile {
    const wchar_t* name;
    std::string bytes;
};

// These tables are indexed by the format value from FORMAT_ZIP to FORMAT_TAR_GZ, so those values
// must be 0, 1 and 2 in this order.
static const wchar_t* const FORMAT_NAMES[] = {L"ZIP", L"7z", L"TAR.GZ"};
static const wchar_t* const FORMAT_EXTENSIONS[] = {L".zip", L".7z", L".tar.gz"};
// Indexed by the choice 0..2 that is handed to compression_level_for.
static const wchar_t* const LEVEL_NAMES[] = {L"Fast", L"Normal", L"Maximum"};

// Text that compresses, and bytes that do not: the three strengths then give different sizes.
static std::vector<SourceFile> plain_sources() {
    std::string text, noise;
    // 3000 numbered lines of mostly repeated text.
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of a text that repeats itself\r\n";
    uint32_t state = 12345;
    for (int i = 0; i < 40000; ++i) {
        // The fixed seed makes the pseudo-random bytes the same on every run.
        state = state * 1103515245u + 12345u;
        noise += (char)((state >> 16) & 0xFF);
        // An 'a' after every fifth byte (i = 0, 5, 10, ...) gives 40,000 + 8,000 = 48,000 bytes.
        if (i % 5 == 0) noise += 'a';
    }
    // empty.txt checks that a zero-byte file survives. Every name starts with folder/, and that
    // component becomes the source.
    return {{L"folder/readme.txt", "A new archive of the conformance program.\r\n"},
            {L"folder/text.txt", text},
            {L"folder/inner/noise.bin", noise},
            {L"folder/empty.txt", ""}};
}

static std::vector<SourceFile> named_sources() {
    // Names with units outside ASCII; the second one also has such units in a folder name.
    return {{L"nazwy/za\x017C\x00F3\x0142\x0107 g\x0119\x015Bl\x0105 ja\x017A\x0144.txt", "Polish letters.\r\n"},
            {L"nazwy/\x0141\x00F3\x0064\x017A/\x0107ma \x20AC.txt", "A Polish folder, the euro sign.\r\n"},
            {L"nazwy/\x65E5\x672C\x8A9E.txt", "CJK.\r\n"}};
}

// Writes the files below the folder; the source given to the program is the first component.
static std::wstring write_sources(const std::wstring& folder, const std::vector<SourceFile>& files) {
    for (const SourceFile& file : files) {
        // file.name still uses "/" here. Each "/" after the folder's own part becomes "\", and the
        // folder up to it is created, parents before children.
        std::wstring path = folder + L"\\" + file.name;
        for (size_t at = folder.size() + 1; at < path.size(); ++at) {
            if (path[at] != L'/') continue;
            path[at] = L'\\';
            // On an existing folder CreateDirectoryW just fails and the failure is ignored, so
            // shared parents cause no trouble.
            CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
        }
        write_file(path, file.bytes);
    }
    // The plain set's empty folder, which has no file of its own. For a set without a folder/
    // component the parent is missing, and nothing is created.
    CreateDirectoryW((folder + L"\\folder\\empty folder").c_str(), nullptr);
    std::wstring first = files[0].name;
    // For "folder/readme.txt" the source is <folder>\folder, so all files of a set must share that
    // first component.
    return folder + L"\\" + first.substr(0, first.find(L'/'));
}

// The extracted tree holds exactly the sources, byte for byte (and the empty folder for the plain set).
static std::wstring compare_tree(const std::wstring& root, const std::vector<SourceFile>& files,
                                 bool with_empty_folder) {
    // Names from files_below are compared directly with the "/" names of the set.
    std::vector<FoundFile> found = files_below(root);
    std::wstring wrong;
    uint32_t matched = 0;
    for (const SourceFile& file : files) {
        bool same = false;
        // The last item with the name decides, and a folder found under a file's name counts as
        // wrong.
        for (const FoundFile& item : found)
            if (item.name == file.name) same = !item.directory && item.bytes == file.bytes;
        if (same)
            ++matched;
        else
            wrong += std::wstring(L" ") + file.name;
    }
    uint32_t folders = 0;
    for (const FoundFile& item : found) folders += item.directory ? 1 : 0;
    // Only files are counted, so extra folder entries are allowed, while extra files are not.
    if (found.size() - folders != files.size()) wrong += L" (other files present)";
    if (with_empty_folder) {
        bool empty_folder = false;
        for (const FoundFile& item : found) empty_folder |= item.directory && item.name == L"folder/empty folder";
        if (!empty_folder) wrong += L" folder/empty folder";
    }
    return wrong;
}

static int64_t file_size(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    // The two halves form one 64-bit size; -1 on failure shows up in the size note.
    return ((int64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// Every file of the ZIP's central directory is encrypted (flag bit 0) with compression method 99
// (AES) and an AES extra field (0x9901) of strength 3, which is AES-256; folders and empty files
// carry no data to encrypt.
static bool zip_files_are_aes256(const std::string& zip, uint32_t* files) {
    // Little-endian readers, as ZIP stores its numbers. They do not check bounds, so each caller
    // tests the length first.
    auto u16 = [&](size_t at) {
        return (uint32_t)(unsigned char)zip[at] | ((uint32_t)(unsigned char)zip[at + 1] << 8);
    };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    *files = 0;
    // 22 bytes is the shortest end-of-central-directory record.
    if (zip.size() < 22) return false;
    // rfind takes the last signature, the record nearest the end of the data.
    size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > zip.size()) return false;
    // Offset 10 of the record holds the total entry count, and offset 16 holds where the central
    // directory starts.
    uint32_t count = u16(end + 10);
    size_t at = u32(end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        // Each central header is 46 fixed bytes followed by the name, the extra field and the
        // comment; a bad signature or short data ends the check with false.
        if (at + 46 > zip.size() || zip.compare(at, 4, "PK\x01\x02") != 0) return false;
        uint32_t flags = u16(at + 8), method = u16(at + 10), name_length = u16(at + 28);
        uint32_t extra_length = u16(at + 30), comment_length = u16(at + 32);
        if (at + 46 + name_length + extra_length > zip.size()) return false;
        // A name ending in '/' is a folder entry.
        bool folder = name_length > 0 && zip[at + 46 + name_length - 1] == '/';
        // Offset 24 is the uncompressed size, so folders and empty files, which have no data, are
        // skipped.
        if (!folder && u32(at + 24) != 0) {
            bool aes256 = false;
            for (size_t field = at + 46 + name_length; field + 4 <= at + 46 + name_length + extra_length;) {
                uint32_t id = u16(field), size = u16(field + 2);
                // In the AES extra field the strength byte follows the id, size, two-byte version
                // and two-byte vendor id, at field + 8.
                if (id == 0x9901 && size >= 7) aes256 = (unsigned char)zip[field + 8] == 3;
                field += 4 + size;
            }
            // A file needs the encrypted flag, method 99 and strength 3 together, and one file
            // lacking any of them fails the whole archive.
            if (!(flags & 1) || method != 99 || !aes256) return false;
            ++*files;
        }
        at += 46 + name_length + extra_length + comment_length;
    }
    // An archive with no data-carrying file does not count as encrypted.
    return *files > 0;
}

static void check_levels(const std::wstring& source, const std::vector<SourceFile>& files) {
    std::wstring out = scratch_folder(L"created");
    // Each format is written at each of the three strengths under its own file name, so no archive
    // replaces another.
    for (uint32_t format = FORMAT_ZIP; format <= FORMAT_TAR_GZ; ++format) {
        int64_t sizes[3] = {};
        for (uint32_t choice = 0; choice < 3; ++choice) {
            std::wstring archive = out + L"\\level " + std::to_wstring(choice) + FORMAT_EXTENSIONS[format];
            wchar_t* sources[1] = {const_cast<wchar_t*>(source.c_str())};
            OperationResult result = {};
            create_archive(archive.c_str(), sources, 1, format, compression_level_for(choice), L"", &result);
            // A failed creation skips the read-back, and its size stays 0 in the note.
            if (!ok(result.code == 0, L"creation: %ls, %ls (level %d): %ls", FORMAT_NAMES[format], LEVEL_NAMES[choice],
                    compression_level_for(choice), outcome_text(result).c_str()))
                continue;
            sizes[choice] = file_size(archive);
            std::wstring target = out + L"\\read " + std::to_wstring(format) + L"-" + std::to_wstring(choice);
            OperationResult read = {};
            extract_archive(archive.c_str(), L"", target.c_str(), nullptr, nullptr, &read);
            // The tree is compared only after a clean extraction; otherwise wrong stays empty and
            // the code name tells what failed.
            std::wstring wrong = read.code == 0 ? compare_tree(target, files, true) : L"";
            ok(read.code == 0 && wrong.empty(), L"creation: %ls, %ls read back byte for byte (%lld bytes): %ls%ls",
               FORMAT_NAMES[format], LEVEL_NAMES[choice], (long long)sizes[choice], code_name(read.code),
               wrong.c_str());
        }
        // The sizes are only reported: the check does not require them to differ.
        note(L"%ls sizes Fast / Normal / Maximum: %lld / %lld / %lld bytes", FORMAT_NAMES[format], (long long)sizes[0],
             (long long)sizes[1], (long long)sizes[2]);
    }
    // Checked once all formats are done, whatever succeeded: no work file of any creation may
    // remain in the output folder.
    std::vector<std::wstring> left = work_names_in(out);
    ok(left.empty(), L"creation: no temporary file left beside the new archives (%u found)", (unsigned)left.size());
}

static void check_aes(const std::wstring& source, const std::vector<SourceFile>& files) {
    std::wstring out = scratch_folder(L"created aes");
    std::wstring archive = out + L"\\secret.zip";
    // The password has units outside ASCII, and the same text must open the archive again below.
    const wchar_t* password = L"Ha\x0142o \x017C\x00F3\x0142w \x20AC 123";
    wchar_t* sources[1] = {const_cast<wchar_t*>(source.c_str())};
    OperationResult result = {};
    // Level 6 is passed directly rather than through compression_level_for.
    create_archive(archive.c_str(), sources, 1, FORMAT_ZIP, 6, password, &result);
    if (!ok(result.code == 0, L"creation: ZIP with a password: %ls", outcome_text(result).c_str())) return;
    std::string bytes;
    // The raw bytes are read for the central-directory check.
    read_file(archive, &bytes);
    uint32_t encrypted = 0;
    bool aes256 = zip_files_are_aes256(bytes, &encrypted);
    ok(aes256, L"creation: every file of the ZIP is encrypted with AES-256 (method 99, strength 3; %u files)",
       encrypted);
    OperationResult without = {};
    test_archive(archive.c_str(), L"", &without);
    // Testing without the password must end in code 5, RESULT_PASSWORD_REQUIRED, rather than
    // succeed or give another failure.
    ok(without.code == 5, L"creation: the AES-256 ZIP without the password: %ls (expected RESULT_PASSWORD_REQUIRED)",
       outcome_text(without).c_str());
    std::wstring target = out + L"\\read";
    OperationResult read = {};
    extract_archive(archive.c_str(), password, target.c_str(), nullptr, nullptr, &read);
    // This compares against the same plain tree, so the empty folder must come back too.
    std::wstring wrong = read.code == 0 ? compare_tree(target, files, true) : L"";
    ok(read.code == 0 && wrong.empty(), L"creation: the AES-256 ZIP read back byte for byte with the password: %ls%ls",
       code_name(read.code), wrong.c_str());
}

static void check_names() {
    std::wstring folder = scratch_folder(L"named sources");
    std::vector<SourceFile> files = named_sources();
    std::wstring source = write_sources(folder, files);
    std::wstring out = scratch_folder(L"created names");
    for (uint32_t format = FORMAT_ZIP; format <= FORMAT_TAR_GZ; ++format) {
        std::wstring archive = out + L"\\names" + FORMAT_EXTENSIONS[format];
        wchar_t* sources[1] = {const_cast<wchar_t*>(source.c_str())};
        OperationResult result = {};
        create_archive(archive.c_str(), sources, 1, format, 6, L"", &result);
        // Only TAR.GZ may refuse, so a ZIP or 7z failure here fails the check.
        if (result.code != 0) {
            // The engine may refuse such a name in a TAR header: then an engine error, and nothing left.
            bool clean = !exists(archive) && work_names_in(out).empty();
            // A refusal passes only with one of the two accepted codes, and only if neither the
            // archive nor a work file is left.
            ok(format == FORMAT_TAR_GZ && (result.code == 2 || result.code == 3) && clean,
               L"creation: %ls with names outside ASCII refused: %ls%ls", FORMAT_NAMES[format],
               outcome_text(result).c_str(), clean ? L", nothing left behind" : L", something left behind");
            continue;
        }
        std::wstring target = out + L"\\read " + std::to_wstring(format);
        OperationResult read = {};
        extract_archive(archive.c_str(), L"", target.c_str(), nullptr, nullptr, &read);
        // false, because the named set has no empty folder to look for.
        std::wstring wrong = read.code == 0 ? compare_tree(target, files, false) : L"";
        ok(read.code == 0 && wrong.empty(),
           L"creation: %ls with names outside ASCII read back with the same names: %ls%ls", FORMAT_NAMES[format],
           code_name(read.code), wrong.c_str());
    }
}

void check_creation() {
    std::wstring folder = scratch_folder(L"sources");
    std::vector<SourceFile> files = plain_sources();
    // check_levels and check_aes share this one tree and compare against the same list.
    std::wstring source = write_sources(folder, files);
    check_levels(source, files);
    check_aes(source, files);
    check_names();
}
