// A test's hand in what the file system reports to the program (common/file_system.h): values that
// Windows reports and Wine cannot make (cloud placeholders, folders a user cannot list), presented by
// file name; the program's moves, seen with their outcome; and every path handed to the file system.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

class FileSystemScript {
public:
    FileSystemScript();   // installs itself
    ~FileSystemScript();  // and goes again

    // Whatever has this name (ignoring case) shows these attributes added, and this reparse tag.
    void present(const std::wstring& name, DWORD added_attributes, DWORD tag);
    // Listing the folder of this name fails with ERROR_ACCESS_DENIED.
    void refuse_listing(const std::wstring& folder_name);
    // Called after each move the program makes, with its outcome.
    std::function<void(const wchar_t* from, const wchar_t* to, bool ok, DWORD error)> on_move;
    // Called with each path handed to the file system and the layer's function ("fs_move", ...).
    std::function<void(const std::string& call, const wchar_t* path)> on_handed;

    // The longest path handed over, and the paths of SHORT_PATH_LIMIT units or more handed over in the
    // plain form (which Windows refuses without the long-path policy).
    size_t longest_handed();
    std::set<std::wstring> long_plain_paths();

private:
    static std::wstring key(const wchar_t* path_or_name);
    static void handed(void* context, const char* call, const wchar_t* path);
    static DWORD listing(void* context, const wchar_t* pattern);
    static void found(void* context, WIN32_FIND_DATAW* found);
    static void attributes(void* context, const wchar_t* path, DWORD* attributes, DWORD* tag);
    static void moved(void* context, const wchar_t* from, const wchar_t* to, bool ok, DWORD error);

    struct Presented {
        DWORD added;
        DWORD tag;
    };
    std::mutex lock_;
    std::map<std::wstring, Presented> presented_;
    std::set<std::wstring> unlistable_;
    size_t longest_ = 0;
    std::set<std::wstring> long_plain_;
    struct FileSystemSeamRecord* seam_;
};
