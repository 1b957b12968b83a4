#!/usr/bin/env python3
"""The built programs carry nothing that changes from one build to the next: no link or resource
time stamps in their PE headers and directories, and no folder of the checkout or of the build in
their bytes (UTF-8 or UTF-16). A cheap check of what makes two builds of one commit byte-identical;
scripts/release.sh shows the identity itself with two builds.

    reproducible_programs.py --folder SOURCE --folder BUILD program.exe...
"""
import struct
import sys


def rva_to_offset(sections, rva):
    for virtual_address, virtual_size, raw_offset, raw_size in sections:
        if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
            return raw_offset + rva - virtual_address
    return None


def time_stamps(data):
    """(where, value) of every time stamp field of the PE file."""
    stamps = []
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    section_count, = struct.unpack_from("<H", data, pe + 6)
    stamps.append(("file header", struct.unpack_from("<I", data, pe + 8)[0]))
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError("not a 64-bit program")
    directory_count, = struct.unpack_from("<I", data, optional + 108)
    directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i) for i in range(directory_count)]
    sections = []
    for i in range(section_count):
        at = optional + optional_size + 40 * i
        virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", data, at + 8)
        sections.append((virtual_address, virtual_size, raw_offset, raw_size))

    def directory(index):
        if index >= len(directories) or directories[index][0] == 0:
            return None, 0
        return rva_to_offset(sections, directories[index][0]), directories[index][1]

    export, _ = directory(0)
    if export is not None:
        stamps.append(("export directory", struct.unpack_from("<I", data, export + 4)[0]))
    resources, _ = directory(2)
    if resources is not None:
        pending = [0]
        while pending:
            at = resources + pending.pop()
            stamps.append(("resource directory", struct.unpack_from("<I", data, at + 4)[0]))
            named, numbered = struct.unpack_from("<HH", data, at + 12)
            for entry in range(named + numbered):
                child, = struct.unpack_from("<I", data, at + 16 + 8 * entry + 4)
                if child & 0x80000000:
                    pending.append(child & 0x7FFFFFFF)
    debug, debug_size = directory(6)
    if debug is not None:
        for entry in range(debug_size // 28):
            stamps.append(("debug directory", struct.unpack_from("<I", data, debug + 28 * entry + 4)[0]))
    return stamps


def main(arguments):
    folders, programs = [], []
    while arguments:
        argument = arguments.pop(0)
        if argument == "--folder":
            folders.append(arguments.pop(0).rstrip("/"))
        else:
            programs.append(argument)
    failures = 0
    for program in programs:
        data = open(program, "rb").read()
        for where, value in time_stamps(data):
            if value != 0:
                print(f"{program}: {where} has the time stamp {value:#x}")
                failures += 1
        for folder in folders:
            for encoding in ("utf-8", "utf-16-le"):
                if folder.encode(encoding) in data:
                    print(f"{program}: holds the folder {folder} ({encoding})")
                    failures += 1
        print(f"{program}: {len(data)} bytes, {len(time_stamps(data))} time stamp fields checked")
    print("reproducible" if failures == 0 else f"{failures} problems")
    return 0 if failures == 0 and programs else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
