// Moves that another program holds up for a moment by having a file open: a folder with a file
// held inside it, and a data file held while it is replaced.
#pragma once

void check_held_moves();
