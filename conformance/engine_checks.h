// The engine as the program binds and drives it: the entry points, and every fixture listed,
// tested and extracted through the program's own operation bodies.
#pragma once

// True when the engine is bound; the checks that need it are skipped otherwise.
bool check_engine_binding();
void check_fixtures();
