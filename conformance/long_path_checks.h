// Paths of 600 units, through the program's long-path helper and its file layer, with the
// machine's long-path policy as it is.
#pragma once

void check_long_paths(bool engine_bound);
