// The program's reparse rule on the places of this machine that have reparse points.
#pragma once

void check_reparse_places();
