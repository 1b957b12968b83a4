// New archives made by the program's own creation body and read back through its extraction.
#pragma once

void check_creation();
