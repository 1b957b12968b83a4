// How the file system answers the calls the program's safety rests on.
#pragma once

void check_file_system();
