// The shell link to the installed program.
#pragma once

#include <wchar.h>

// Writes a shell link at the path (replacing one of that name): target the program path, working
// folder the install folder, nothing else. Needs COM on the calling thread.
bool create_shortcut(const wchar_t* link_path);

// The file at the path is a shell link whose target is the installed program (read through the
// link object, in its stored and its resolved-from-the-item-list spelling). Anything else, a link
// to another program or a file that is no link, is not ours. Needs COM on the calling thread.
bool shortcut_points_at_program(const wchar_t* link_path);
