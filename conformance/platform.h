// What the report says about the machine: Windows version and build, the engine's own version text,
// the long-path policy.
#pragma once

// The policy that lets the file system take paths over 260 units without the extended form
// (LongPathsEnabled); the manifest's flag works only when it is on.
bool long_path_policy_on();

// Notes the Windows version and build (and Wine's version under Wine), the engine's version text
// (archive_version_details, bound optionally: its absence is reported) and the long-path policy.
void report_platform();
