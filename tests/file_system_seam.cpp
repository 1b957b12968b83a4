/*
 * Builds a seam record whose function pointers are the static callbacks below, with this script as
 * their context, and publishes it through the global g_file_system_seam on construction and clears
 * it on destruction. The program's file system layer calls the callbacks with that context, and
 * each one casts it back to the script. Presented names, refused folders and handed-path figures
 * are shared between the test and those calls under one mutex.
 */
#include "file_system_seam.h"

#include "common/file_system.h"
#include "common/long_path.h"

struct FileSystemSeamRecord : FileSystemSeam {};

FileSystemScript::FileSystemScript() {
    seam_ = new FileSystemSeamRecord();
    seam_->context = this;
    seam_->handed = &FileSystemScript::handed;
    seam_->listing = &FileSystemScript::listing;
    seam_->found = &FileSystemScript::found;
    seam_->attributes = &FileSystemScript::attributes;
    seam_->moved = &FileSystemScript::moved;
    // Published last, so the context and every callback are already set when the program first
    // reads the seam.
    g_file_system_seam = seam_;
}

FileSystemScript::~FileSystemScript() {
    // Cleared before the delete, so the program can no longer reach the record once it is freed.
    g_file_system_seam = nullptr;
    delete seam_;
}

// The last component of a path, in lower case; a trailing "\*" of a listing pattern is left out.
std::wstring FileSystemScript::key(const wchar_t* path_or_name) {
    std::wstring text = path_or_name;
    // A listing pattern such as "C:\\a\\Docs\\*" keys as "docs", the same key refuse_listing
    // stores for the folder "Docs".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, L"\\*") == 0) text.resize(text.size() - 2);
    size_t separator = text.find_last_of(L"\\/");
    if (separator != std::wstring::npos) text = text.substr(separator + 1);
    // Lower case makes "C:\\x\\Photo.JPG" and "photo.jpg" the same key, so presented names match
    // regardless of case.
    CharLowerBuffW(&text[0], (DWORD)text.size());
    return text;
}

void FileSystemScript::present(const std::wstring& name, DWORD added_attributes, DWORD tag) {
    std::lock_guard<std::mutex> guard(lock_);
    presented_[key(name.c_str())] = {added_attributes, tag};
}

void FileSystemScript::refuse_listing(const std::wstring& folder_name) {
    std::lock_guard<std::mutex> guard(lock_);
    unlistable_.insert(key(folder_name.c_str()));
}

size_t FileSystemScript::longest_handed() {
    std::lock_guard<std::mutex> guard(lock_);
    return longest_;
}

std::set<std::wstring> FileSystemScript::long_plain_paths() {
    std::lock_guard<std::mutex> guard(lock_);
    return long_plain_;
}

void FileSystemScript::handed(void* context, const char* call, const wchar_t* path) {
    FileSystemScript* self = (FileSystemScript*)context;
    size_t length = wcslen(path);
    {
        std::lock_guard<std::mutex> guard(self->lock_);
        if (length > self->longest_) self->longest_ = length;
        // Only the plain form is recorded; a path starting with "\\?\" is never added, whatever
        // its length.
        if (length >= SHORT_PATH_LIMIT && wcsncmp(path, L"\\\\?\\", 4) != 0) self->long_plain_.insert(path);
    }
    // Called after the guard is released, so the callback can call longest_handed without locking
    // the non-recursive mutex twice.
    if (self->on_handed) self->on_handed(call, path);
}

DWORD FileSystemScript::listing(void* context, const wchar_t* pattern) {
    FileSystemScript* self = (FileSystemScript*)context;
    std::lock_guard<std::mutex> guard(self->lock_);
    return self->unlistable_.count(key(pattern)) != 0 ? ERROR_ACCESS_DENIED : 0;
}

void FileSystemScript::found(void* context, WIN32_FIND_DATAW* found) {
    FileSystemScript* self = (FileSystemScript*)context;
    std::lock_guard<std::mutex> guard(self->lock_);
    auto it = self->presented_.find(key(found->cFileName));
    if (it == self->presented_.end()) return;
    found->dwFileAttributes |= it->second.added;
    // In find data, dwReserved0 carries the reparse tag.
    found->dwReserved0 = it->second.tag;
}

void FileSystemScript::attributes(void* context, const wchar_t* path, DWORD* attributes, DWORD* tag) {
    FileSystemScript* self = (FileSystemScript*)context;
    std::lock_guard<std::mutex> guard(self->lock_);
    auto it = self->presented_.find(key(path));
    if (it == self->presented_.end()) return;
    *attributes |= it->second.added;
    // The caller may pass no tag slot; the attributes are still added.
    if (tag != nullptr) *tag = it->second.tag;
}

void FileSystemScript::moved(void* context, const wchar_t* from, const wchar_t* to, bool ok, DWORD error) {
    FileSystemScript* self = (FileSystemScript*)context;
    if (self->on_move) self->on_move(from, to, ok, error);
}
