# Resource use over time: one process opens, extracts, tests and creates (ZIP, 7z and TAR.GZ in
# turn) 1,000 times in a row through the operation runner; its handle count, private bytes, heap
# bytes in use and GDI/USER objects after the third round (each format has been written once, and
# the engine has made what it keeps) and at the end must not grow beyond noise; a counter that reads
# zero or cannot be read fails the part.
import os

import archives
from suite import Part, Worker, fresh_folder, parse_answer, windows_path

KIB = 1 << 10


def kib(value):
    return value // KIB if isinstance(value, int) else value


def run(long_form):
    part = Part("resources")
    rounds = 1000 if long_form else 200
    folder = fresh_folder("resources")
    files = dict([("tree/%02d.txt" % i, b"line %d\r\n" % i * 200) for i in range(20)] + [("tree/r.bin", 50000)])
    tree = archives.make_tree(os.path.join(folder, "source"), files)
    archive = archives.zip_of(os.path.join(folder, "soak.zip"), archives.tree_files(tree), ("tree/",))
    work = os.path.join(folder, "work")
    os.makedirs(work)
    worker = Worker()
    part.check(worker.ready, "the worker started")
    samples = []
    if worker.send("soak", rounds, windows_path(archive), windows_path(work)):
        while True:
            line = worker.read(3600)
            if not line or line == "done":
                break
            samples.append(parse_answer(line))
    code = worker.close()
    part.check(code == 0, "the worker ended with exit code %s" % code)
    if not part.check(len(samples) >= 3 and samples[-1].get("round") == rounds, "all %d rounds ran" % rounds):
        return part.end()
    first, last = next((s for s in samples if s.get("round") == 3), {}), samples[-1]
    part.check(last.get("failures") == 0, "every operation of every round succeeded (%s failed)" % last.get("failures"))
    limits = {"handles": 2, "private": 1024 * KIB, "heap": 64 * KIB, "gdi": 0, "user": 0, "windows": 0}
    # GetGuiResources answers 0 under Wine: GDI and USER objects are compared where they can be read,
    # and the window count (which must read) stands for them otherwise. Every counter compared must
    # have been read, above zero, at both ends: a comparison of zeros proves nothing.
    compared = [c for c in limits if c not in ("gdi", "user") or first.get(c, 0) > 0 or last.get(c, 0) > 0]
    for counter in compared:
        readable = all(isinstance(s.get(counter), int) and s.get(counter) > 0 for s in (first, last))
        if not part.check(readable, "%s could not be read, or read 0 (%s at round 3, %s at the end)" % (
                counter, first.get(counter), last.get(counter))):
            continue
        growth = last[counter] - first[counter]
        part.check(growth <= limits[counter], "%s grew by %d (limit %d)" % (
            counter, growth, limits[counter]))
    part.figure("counters compared (each read above 0 at round 3 and at the end): %s" % ", ".join(compared))
    part.figure("%d rounds of open, extract, test and create (%d operations)" % (rounds, 4 * rounds))
    for sample in samples:
        part.figure("after round %4s: handles %s, private %s KiB, heap in use %s KiB, GDI %s, USER %s, windows %s" % (
            sample.get("round"), sample.get("handles"), kib(sample.get("private")), kib(sample.get("heap")),
            sample.get("gdi"), sample.get("user"), sample.get("windows")))
    if first.get("gdi") == 0 and first.get("user") == 0:
        part.figure("GDI and USER objects: GetGuiResources answers 0 under Wine; the window count stands for them")
    return part.end()
