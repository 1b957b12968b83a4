// Installation without installing: the folders the setup program would use, and its engine test.
#pragma once

void check_installation(bool engine_bound);
