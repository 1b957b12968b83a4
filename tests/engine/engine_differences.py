# Makes a varied set of archives on the host (7z, zip, bsdtar, Python's zipfile and tarfile, the
# reliability suite's RAR5 writer; every format and filter the engine reads, encrypted, damaged and
# truncated ones, names beyond ASCII), runs engine_probe.exe (the listing, test and extraction
# through the program's own bodies) on them in the prefix of each engine, and prints a table of
# every archive whose result codes, entries, names or engine texts differ between the engines.
#   python3 engine_differences.py <build folder> <work folder> <engine cache folder>
import os
import shutil
import subprocess
import struct
import sys
import tarfile
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reliability"))
import archives  # noqa: E402

PASSWORD = "secret"
NAMES = {"plain.txt": b"hello\n" * 200, "docs/zażółć gęślą jaźń.txt": b"polish\n" * 100,
         "docs/日本語.txt": b"cjk\n" * 50, "big.bin": 300000, "empty.txt": b""}
ASCII = {"plain.txt": b"hello\n" * 200, "docs/note.txt": b"note\n" * 300, "big.bin": 300000}


def run(command, cwd=None):
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_archives(work):
    out = os.path.join(work, "archives")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    tree = archives.make_tree(os.path.join(work, "tree"), NAMES)
    plain = archives.make_tree(os.path.join(work, "plain"), ASCII, seed=2)
    made = {}  # name -> (path, encrypted)

    def add(name, encrypted=False):
        made[name] = (os.path.join(out, name), encrypted)
        return made[name][0]

    # bsdtar: every format it writes, every filter.
    for fmt, ext in [("pax", "tar"), ("ustar", "ustar.tar"), ("gnutar", "gnu.tar"), ("v7tar", "v7.tar"),
                     ("cpio", "cpio"), ("newc", "newc.cpio"), ("odc", "odc.cpio"), ("ar", "a"),
                     ("iso9660", "iso"), ("xar", "xar"), ("7zip", "bsdtar.7z"), ("zip", "bsdtar.zip"),
                     ("warc", "warc"), ("mtree", "mtree")]:
        try:
            src = plain if fmt in ("ustar", "v7tar", "ar", "iso9660", "cpio", "odc", "newc") else tree
            run(["bsdtar", "--format", fmt, "-cf", add("fmt-" + ext), "."], cwd=src)
        except subprocess.CalledProcessError:
            made.pop("fmt-" + ext, None)
    for flag, ext in [("-z", "gz"), ("-j", "bz2"), ("-J", "xz"), ("--lzma", "lzma"), ("--zstd", "zst"),
                      ("-Z", "Z"), ("--lz4", "lz4"), ("--uuencode", "uu"), ("--b64encode", "b64"),
                      ("--lzip", "lz"), ("--grzip", "grz"), ("--lrzip", "lrz"), ("--lzop", "lzo")]:
        try:
            run(["bsdtar", "--format", "pax", flag, "-cf", add("filter-tar." + ext), "."], cwd=tree)
        except subprocess.CalledProcessError:
            made.pop("filter-tar." + ext, None)
    run(["bsdtar", "--format", "zip", "--options", "zip:compression=store", "-cf", add("bsdtar-store.zip"), "."],
        cwd=tree)
    run(["bsdtar", "--format", "zip", "--options", "zip:encryption=aes256", "--passphrase", PASSWORD, "-cf",
         add("bsdtar-aes.zip", True), "."], cwd=plain)
    run(["bsdtar", "--format", "zip", "--options", "zip:encryption=zipcrypt", "--passphrase", PASSWORD, "-cf",
         add("bsdtar-zipcrypto.zip", True), "."], cwd=plain)
    # A tar with a symbolic link, a hard link and a device-less oddity: extraction refuses links.
    links = os.path.join(work, "links")
    shutil.rmtree(links, ignore_errors=True)
    os.makedirs(links)
    with open(os.path.join(links, "a.txt"), "w") as f:
        f.write("a")
    os.symlink("a.txt", os.path.join(links, "link"))
    os.link(os.path.join(links, "a.txt"), os.path.join(links, "hard.txt"))
    run(["bsdtar", "--format", "pax", "-cf", add("links.tar"), "."], cwd=links)

    # 7z: methods, filters, solid, encryption, its zip.
    for method in ["LZMA", "LZMA2", "PPMd", "BZip2", "Deflate", "Copy", "Deflate64"]:
        run(["7z", "a", "-bd", "-y", "-t7z", "-m0=" + method, add("7z-" + method.lower() + ".7z"), "."], cwd=tree)
    run(["7z", "a", "-bd", "-y", "-t7z", "-mf=BCJ", "-m0=LZMA2", add("7z-bcj.7z"), "."], cwd=tree)
    run(["7z", "a", "-bd", "-y", "-t7z", "-mf=Delta:4", "-m0=LZMA", add("7z-delta.7z"), "."], cwd=tree)
    run(["7z", "a", "-bd", "-y", "-t7z", "-ms=off", add("7z-nonsolid.7z"), "."], cwd=tree)
    run(["7z", "a", "-bd", "-y", "-t7z", "-p" + PASSWORD, "-mhe=off", add("7z-aes-content.7z", True), "."], cwd=plain)
    run(["7z", "a", "-bd", "-y", "-t7z", "-p" + PASSWORD, "-mhe=on", add("7z-aes-headers.7z", True), "."], cwd=plain)
    for method in ["Deflate", "Deflate64", "BZip2", "LZMA", "PPMd", "Copy"]:
        run(["7z", "a", "-bd", "-y", "-tzip", "-mm=" + method, add("7zip-" + method.lower() + ".zip"), "."], cwd=tree)
    run(["7z", "a", "-bd", "-y", "-tzip", "-p" + PASSWORD, "-mem=AES256", add("7zip-aes256.zip", True), "."], cwd=plain)
    run(["7z", "a", "-bd", "-y", "-tzip", "-p" + PASSWORD, "-mem=ZipCrypto", add("7zip-zipcrypto.zip", True), "."],
        cwd=plain)
    for fmt, ext in [("tar", "7zip.tar"), ("gzip", "7zip.gz"), ("bzip2", "7zip.bz2"), ("xz", "7zip.xz"),
                     ("wim", "7zip.wim")]:
        try:
            target = add("7zip-" + ext if fmt not in ("tar", "wim") else ext)
            source = "big.bin" if fmt in ("gzip", "bzip2", "xz") else "."
            run(["7z", "a", "-bd", "-y", "-t" + fmt, target, source], cwd=tree)
        except subprocess.CalledProcessError:
            pass
    # Info-ZIP: its names, its encryption, a zip64 stream from a pipe.
    run(["zip", "-q", "-r", add("infozip.zip"), "."], cwd=tree)
    run(["zip", "-q", "-r", "-P", PASSWORD, add("infozip-zipcrypto.zip", True), "."], cwd=plain)
    with open(os.path.join(plain, "big.bin"), "rb") as source, open(add("infozip-stream.zip"), "wb") as target:
        subprocess.run(["zip", "-q", "-", "-"], stdin=source, stdout=target, check=True)
    # Python's zipfile and tarfile: LZMA in zip, tar formats.
    archives.zip_of(add("python-lzma.zip"), archives.tree_files(tree), compression=zipfile.ZIP_LZMA)
    archives.zip_of(add("python-bzip2.zip"), archives.tree_files(tree), compression=zipfile.ZIP_BZIP2)
    with tarfile.open(add("python-gnu.tar"), "w", format=tarfile.GNU_FORMAT) as t:
        t.add(tree, arcname=".")
    with tarfile.open(add("python-pax.tar.xz"), "w:xz", format=tarfile.PAX_FORMAT) as t:
        t.add(tree, arcname=".")
    # ZIP methods by number: zstd (93) and xz (95).
    def external(command):
        return lambda data: subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout
    zip_with_method(add("zip-zstd.zip"), 93, {"plain.txt": b"hello\n" * 500, "zażółć.txt": b"pl" * 900},
                    external(["zstd", "-q", "-c"]))
    zip_with_method(add("zip-xz.zip"), 95, {"plain.txt": b"hello\n" * 500}, external(["xz", "-c"]))
    # RAR5 (stored), names beyond ASCII.
    archives.rar5_of(add("rar5.rar"), {"plain.txt": b"hello\n" * 200, "zażółć.txt": b"pl" * 500})
    rar5_encrypted(add("rar5-encrypted.rar", True), "secret.txt", os.urandom(4096))
    # Names longer than a path may be (4105 units; the RAR5 reader refuses names over 2047 bytes
    # itself), and a RAR5 name that is not valid UTF-8.
    long_name = "ą" + "a" * 4100 + ".txt"
    archives.rar5_of(add("rar5-long-name.rar"), {"short.txt": b"s", long_name: b"long"})
    archives.zip_of(add("zip-long-name.zip"), {"short.txt": b"s", long_name: b"long"})
    rar5_bytes_names(add("rar5-bad-utf8.rar"), [(b"first.txt", b"f"), (b"bad\xff.txt", b"b")])
    # Empty archives.
    run(["bsdtar", "--format", "zip", "-cf", add("empty.zip"), "-T", "/dev/null"])
    run(["bsdtar", "--format", "pax", "-czf", add("empty.tar.gz"), "-T", "/dev/null"])

    # Damaged: cut in half, and one byte flipped in the middle of the data.
    for name in ["7z-lzma2.7z", "7z-ppmd.7z", "7zip-deflate.zip", "infozip.zip", "filter-tar.gz", "filter-tar.xz",
                 "filter-tar.bz2", "filter-tar.zst", "rar5.rar", "fmt-tar", "fmt-cpio", "fmt-iso", "7z-aes-content.7z",
                 "bsdtar-aes.zip", "fmt-xar", "fmt-bsdtar.7z"]:
        if name not in made:
            continue
        path, encrypted = made[name]
        with open(path, "rb") as f:
            data = f.read()
        with open(add("cut-" + name, encrypted), "wb") as f:
            f.write(data[: len(data) // 2])
        flipped = bytearray(data)
        flipped[len(data) // 2] ^= 0x55
        with open(add("flip-" + name, encrypted), "wb") as f:
            f.write(bytes(flipped))
    # A tar whose second header's checksum is wrong, and a file that is no archive.
    path, _ = made["fmt-ustar.tar"]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data[512 * 3 + 148] ^= 0x01  # in the checksum field of a later header (or its data)
    with open(add("bad-checksum.tar"), "wb") as f:
        f.write(bytes(data))
    with open(add("not-an-archive.txt"), "wb") as f:
        f.write(b"just some text, no archive at all\n" * 50)
    return made


def rar5_encrypted(path, name, data):
    """A RAR5 archive of one stored file whose header carries a file encryption record (AES-256,
    salt and IV), its data random: an archive with an encrypted entry as RAR 5 writes it."""
    out = bytearray(b"Rar!\x1a\x07\x01\x00") + archives._rar_block(archives._vint(1) + archives._vint(0) +
                                                                   archives._vint(0))
    v = archives._vint
    record = v(1) + v(0) + v(0) + bytes([15]) + bytes(range(16)) + bytes(range(16, 32))
    extra = v(len(record)) + record
    raw = name.encode("utf-8")
    head = (v(2) + v(3) + v(len(extra)) + v(len(data)) + v(4) + v(len(data)) + v(0x20) +
            struct.pack("<I", zlib.crc32(data) & 0xFFFFFFFF) + v(0) + v(0) + v(len(raw)) + raw + extra)
    out += archives._rar_block(head) + data
    out += archives._rar_block(v(5) + v(0) + v(0))
    with open(path, "wb") as f:
        f.write(out)


def rar5_bytes_names(path, files):
    """The reliability suite's RAR5 of stored files, with names given as bytes (any bytes)."""
    v = archives._vint
    out = bytearray(b"Rar!\x1a\x07\x01\x00") + archives._rar_block(v(1) + v(0) + v(0))
    for raw, data in files:
        head = (v(2) + v(2) + v(len(data)) + v(4) + v(len(data)) + v(0x20) +
                struct.pack("<I", zlib.crc32(data) & 0xFFFFFFFF) + v(0) + v(0))
        out += archives._rar_block(head + v(len(raw)) + raw) + data
    out += archives._rar_block(v(5) + v(0) + v(0))
    with open(path, "wb") as f:
        f.write(out)


def zip_with_method(path, method, files, compress):
    """A ZIP whose entries use the given method number (93 zstd, 95 xz, 14 LZMA...), the data
    compressed by the given function: methods Python's zipfile does not write."""
    out, central = bytearray(), bytearray()
    for name, data in files.items():
        raw, packed, crc = name.encode("utf-8"), compress(data), zlib.crc32(data) & 0xFFFFFFFF
        offset = len(out)
        fields = struct.pack("<HHHHHIIIHH", 63, 0x800, method, 0, 0x21, crc, len(packed), len(data), len(raw), 0)
        out += b"PK\x03\x04" + fields + raw + packed
        central += (b"PK\x01\x02" + struct.pack("<H", 63) + fields + struct.pack("<HHHII", 0, 0, 0, 0, offset) + raw)
    end = struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, len(files), len(files), len(central), len(out), 0)
    with open(path, "wb") as f:
        f.write(bytes(out + central + end))


def windows(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def probe(build, engine, paths, password, scratch):
    env = dict(os.environ)
    env["WINEPREFIX"] = os.path.join(build, "wineprefix-" + engine)
    env.setdefault("WINEDEBUG", "-all")
    report = os.path.join(scratch, "probe-%s-%s.txt" % (engine, "none" if password == "-" else password))
    folder = os.path.join(scratch, "scratch-" + engine)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run(["wine", os.path.join(build, "bin", "engine_probe.exe"), windows(report), windows(folder), password]
                   + [windows(p) for p in paths], env=env, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rows = {}
    with open(report, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            rows[os.path.basename(fields[0].replace("\\", "/"))] = fields[1:]
    return rows


def engine_made(build, cache, work, made):
    """Archives written by each engine itself (its bsdtar.exe, with the writer options the program
    uses), so that each engine reads the other's: ZIP (UTF-8 names, and AES-256), 7z, TAR.GZ."""
    for engine in ("3.6", "3.7"):
        prefix = os.path.join(build, "wineprefix-" + engine)
        dll = os.path.join(prefix, "drive_c", "windows", "system32", "archiveint.dll")
        with open(dll, "rb") as f:
            engine_bytes = f.read()
        bsdtar = None
        for folder in sorted(os.listdir(cache)):
            candidate = os.path.join(cache, folder)
            if os.path.isfile(os.path.join(candidate, "bsdtar.exe")):
                with open(os.path.join(candidate, "archiveint.dll"), "rb") as f:
                    if f.read() == engine_bytes:
                        bsdtar = os.path.join(candidate, "bsdtar.exe")
        if bsdtar is None:
            continue
        env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        tree = os.path.join(work, "tree")
        for name, options, encrypted in [
                ("zip", ["--format", "zip", "--options", "zip:hdrcharset=UTF-8,compression-level=6"], False),
                ("aes.zip", ["--format", "zip", "--options", "zip:encryption=aes256", "--passphrase", PASSWORD], True),
                ("7z", ["--format", "7zip", "--options", "compression-level=6"], False),
                ("tar.gz", ["--format", "pax", "-z", "--options", "compression-level=6"], False)]:
            path = os.path.join(work, "archives", "engine%s.%s" % (engine, name))
            source = tree if name in ("zip", "7z") else os.path.join(work, "plain")
            subprocess.run(["wine", bsdtar, "-cf", windows(path)] + options + ["-C", windows(source), "."], env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if os.path.isfile(path):
                made["engine%s.%s" % (engine, name)] = (path, encrypted)


def main():
    build, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    made = make_archives(work)
    engine_made(build, sys.argv[3], work, made)
    paths = [path for path, _ in made.values()]
    encrypted = [path for path, enc in made.values() if enc]
    runs = [("-", paths), (PASSWORD, encrypted), ("wrong", encrypted)]
    results = {}
    for engine in ("3.6", "3.7"):
        for password, subset in runs:
            for name, fields in probe(build, engine, subset, password, work).items():
                results.setdefault((name, password), {})[engine] = fields
    different = 0
    lines = ["| archive | password | 3.6.2 | 3.7.4 |", "|---|---|---|---|"]
    everything = []
    for (name, password), by_engine in sorted(results.items()):
        old, new = by_engine.get("3.6"), by_engine.get("3.7")
        everything.append("%s\t%s\t3.6: %s\n\t\t3.7: %s" % (name, password, " ".join(old or []), " ".join(new or [])))
        if old == new:
            continue
        different += 1
        changed_old = [a for a, b in zip(old, new) if a != b]
        changed_new = [b for a, b in zip(old, new) if a != b]
        lines.append("| %s | %s | %s | %s |" % (name, "none" if password == "-" else password,
                                                "<br>".join(changed_old), "<br>".join(changed_new)))
    with open(os.path.join(work, "all-results.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(everything) + "\n")
    print("%d archives, %d probe runs per engine; %d differ" % (len(made), len(results), different))
    print("\n".join(lines))
    print("every result: %s" % os.path.join(work, "all-results.txt"))


main()
