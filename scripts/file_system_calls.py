#!/usr/bin/env python3
"""Checks that the programs reach the file system only through common/file_system.cpp.

Every file function that takes a path is called there alone, where the path is given the form the
file system takes without the long-path policy. Shell functions (ShellExecuteW, the folder browser,
shell links) take plain paths and are not file functions in this sense.

Prints every call found elsewhere and exits with 1 when there is one.
Run from anywhere: python3 scripts/file_system_calls.py
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["common", "engine", "operations", "profiles", "settings", "app", "setup"]
LAYER = "common/file_system.cpp"
FUNCTIONS = [
    "CreateFile", "CreateFile2", "OpenFile", "_wfopen", "_wopen", "FindFirstFile", "FindFirstFileEx",
    "FindFirstFileTransacted", "MoveFile", "MoveFileEx", "MoveFileWithProgress", "ReplaceFile", "CopyFile",
    "CopyFileEx", "CopyFile2", "CreateDirectory", "CreateDirectoryEx", "DeleteFile", "RemoveDirectory",
    "GetFileAttributes", "GetFileAttributesEx", "SetFileAttributes", "CreateHardLink", "CreateSymbolicLink",
    "GetCompressedFileSize", "GetDiskFreeSpaceEx", "SetCurrentDirectory", "GetFileSecurity", "SetFileSecurity",
]
CALL = re.compile(r"\b(" + "|".join(FUNCTIONS) + r")[AW]?\s*\(")
COMMENT = re.compile(r"//.*$")


def main():
    problems = []
    for folder in FOLDERS:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h", ".c")):
                    continue
                path = os.path.join(base, name)
                relative = os.path.relpath(path, ROOT).replace(os.sep, "/")
                if relative == LAYER:
                    continue
                with open(path, encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        match = CALL.search(COMMENT.sub("", line))
                        if match:
                            problems.append(f"{relative}:{number}: {match.group(1)} called outside {LAYER}")
    for problem in problems:
        print(problem)
    print(f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
