// Making a junction (mount point) and a symbolic link in the scratch folder, where the system lets
// an ordinary user.
#pragma once

#include <windows.h>

#include <string>

// A junction at `link` to the folder `target` (both absolute); false with the last error otherwise.
bool make_junction(const std::wstring& link, const std::wstring& target);

// A directory symbolic link; needs Developer Mode or the privilege on Windows.
bool make_directory_symlink(const std::wstring& link, const std::wstring& target);

// The attributes and the reparse tag (0 when it is none) as a folder listing gives them.
bool listed_attributes(const std::wstring& path, DWORD* attributes, DWORD* tag);
