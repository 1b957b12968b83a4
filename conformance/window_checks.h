// Every caption and label of the program's windows, measured in the font the program really gets
// against the rectangle its layout gives, at the smallest window size, in both languages.
#pragma once

void check_windows();
