# The target appears while the operation runs: the target is checked once when an operation starts,
# and its output (a work folder, a temporary archive) is moved onto the target's name at the end.
# Here another program makes the target in between: as soon as the work folder or temporary archive
# is there, the suite creates the target (an empty folder for an extraction and a queue item, a file
# for a new archive and a profile ZIP). The operation must end with RESULT_OUTPUT_EXISTS (a queue
# item failed with it), the appeared target exactly as it was made, and nothing of the work left.
import os
import shutil
import threading
import time

import archives
from suite import (FORMAT_7Z, FORMAT_ZIP, RESULT_OK, Part, Worker, code_name, fresh_folder, snapshot,
                   snapshot_difference, windows_path, work_names)

RESULT_OUTPUT_EXISTS = 8
QUEUE_EXTRACTED, QUEUE_FAILED = 1, 2
APPEARED_FILE = b"made by another program while the operation ran\r\n"


class Appearance:
    """Watches the folder until the condition holds (a work name is there), then makes the target;
    records whether the work name was still there after the target had been made, that is, whether
    the target appeared while the operation ran."""

    def __init__(self, folder, target, as_folder, ready=None):
        self.folder, self.target, self.as_folder = folder, target, as_folder
        self.ready = ready or (lambda: bool(work_names(folder)))
        self.made = self.while_running = False
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        while not self.stop.is_set():
            if self.ready():
                if self.as_folder:
                    os.mkdir(self.target)
                else:
                    with open(self.target, "xb") as f:
                        f.write(APPEARED_FILE)
                self.made = True
                self.while_running = bool(work_names(self.folder))
                return
            self.stop.wait(0.002)

    def end(self):
        self.stop.set()
        self.thread.join()
        return self.made and self.while_running


def appears_while(part, worker, label, command, folder, target, as_folder, ready=None, timeout=600):
    """Runs the command while the target appears; checks the target untouched and no work left.
    The worker's answer, or None."""
    appearance = Appearance(folder, target, as_folder, ready)
    answer = worker.ask(*command, timeout=timeout)
    placed = appearance.end()
    if not part.check(placed, "%s: the target did not appear while it ran (made %s)" % (label, appearance.made)):
        return None
    if as_folder:
        expected = {"./": None}
        after = snapshot(target) if os.path.isdir(target) else {"(not a folder)": None}
        part.check(after == expected, "%s: the appeared folder changed: %s" % (
            label, snapshot_difference(expected, after)))
    else:
        content = open(target, "rb").read() if os.path.isfile(target) else None
        part.check(content == APPEARED_FILE, "%s: the appeared file changed" % label)
    part.check(work_names(folder) == [], "%s: work left: %s" % (label, work_names(folder)))
    return answer


def ends_output_exists(part, label, answer):
    code = answer.get("code") if answer else None
    return part.check(code == RESULT_OUTPUT_EXISTS, "%s: ended %s, not OUTPUT_EXISTS (%s)" % (
        label, code_name(code), answer))


def run(long_form):
    part = Part("target-appears")
    scratch = fresh_folder("target-appears")
    # Long enough to run for a while: many small files and a few incompressible large ones.
    files = dict([("many/%04d.txt" % i, 2000 + i) for i in range(300)] + [("big/%d.bin" % i, 2 << 20) for i in range(2)])
    source = archives.make_tree(os.path.join(scratch, "tree"), files)
    expected = archives.tree_files(source)
    archive = archives.zip_of(os.path.join(scratch, "tree.zip"), expected)
    rounds = 3 if long_form else 1
    outcomes = {}
    worker = Worker()
    part.check(worker.ready, "the worker started")

    for round_ in range(rounds):
        # An extraction: an empty folder of the target's name appears.
        out = fresh_folder("target-appears", "extract-out")
        target = os.path.join(out, "tree")
        answer = appears_while(part, worker, "extraction", ("extract", windows_path(archive), windows_path(target)),
                               out, target, True)
        if answer is not None:
            ends_output_exists(part, "extraction", answer)
            part.check(sorted(os.listdir(out)) == ["tree"], "extraction: left %s" % os.listdir(out))
            outcomes.setdefault("extraction", []).append("%s in %s ms" % (code_name(answer.get("code")), answer.get("ms")))

        # A queue of two archives: the second item's folder appears while it is extracted; the first
        # item is whole, the second fails with OUTPUT_EXISTS.
        out = fresh_folder("target-appears", "queue-out")
        first_archive = shutil.copyfile(archive, os.path.join(scratch, "first.zip"))
        second_archive = shutil.copyfile(archive, os.path.join(scratch, "second.zip"))
        first, second = os.path.join(out, "first"), os.path.join(out, "second")
        answer = appears_while(part, worker, "queue item",
                               ("queue", windows_path(out), windows_path(first_archive), windows_path(second_archive)),
                               out, second, True, ready=lambda: os.path.isdir(first) and bool(work_names(out)))
        if answer is not None:
            statuses = [tuple(int(n) for n in s.split("/")) for s in str(answer.get("statuses", "")).split(",") if s]
            part.check(statuses == [(QUEUE_EXTRACTED, RESULT_OK), (QUEUE_FAILED, RESULT_OUTPUT_EXISTS)],
                       "queue item: statuses %s, not extracted then failed with OUTPUT_EXISTS" % statuses)
            part.check(archives.tree_files(first) == expected, "queue item: the first item is not whole")
            part.check(sorted(os.listdir(out)) == ["first", "second"], "queue item: left %s" % os.listdir(out))
            outcomes.setdefault("queue item", []).append(
                "/".join("%s %s" % ({1: "extracted", 2: "failed"}.get(s, s), code_name(r)) for s, r in statuses) +
                " in %s ms" % answer.get("ms"))

        # A new archive (ZIP and 7z) and a profile ZIP: a file of the output's name appears.
        for label, name, command in (
                ("creation of new.zip", "new.zip", ("create", FORMAT_ZIP, 6)),
                ("creation of new.7z", "new.7z", ("create", FORMAT_7Z, 6)),
                ("profile ZIP", "profile.zip", ("profile-zip",))):
            out = fresh_folder("target-appears", "create-out")
            output = os.path.join(out, name)
            if command[0] == "create":
                command = command + (windows_path(output), windows_path(source))
            else:
                command = command + (windows_path(source), windows_path(output), 6)
            answer = appears_while(part, worker, label, command, out, output, False)
            if answer is not None:
                ends_output_exists(part, label, answer)
                part.check(sorted(os.listdir(out)) == [name], "%s: left %s" % (label, os.listdir(out)))
                outcomes.setdefault(label, []).append("%s in %s ms" % (code_name(answer.get("code")), answer.get("ms")))
    code = worker.close()
    part.check(code == 0, "the worker ended with exit code %s" % code)
    for label, codes in outcomes.items():
        part.figure("%s, its target made while it ran: %s" % (label, ", ".join(codes)))
    return part.end()
