# Killed at any point: a running copy of the program gets SIGKILL (the Wine process itself) at
# points spread over an extraction, a creation, a queue run, the data-file saves and the profile
# ZIP. Each kill is placed by the worker's own answers (before the operation began, while it ran,
# after it answered); most must land while it runs. Afterwards every target is either absent or
# whole, the only other names are ".lumarek-" work names that the program's own clean-up removes,
# the preferences and profile files are exactly one version (the old or a new one), the profile
# lock is gone, and the next copy can save both files, removing a temporary file left under its id.
import os
import re
import time

import archives
from suite import (FORMAT_7Z, FORMAT_TAR_GZ, FORMAT_ZIP, PREFERENCES_FILE, PROFILES_FILE, PROFILES_LOCK,
                   PROFILE_UPDATE_OK, RESULT_OK, Part, Worker, fresh_folder, preferences_version,
                   preferences_version_of, profile_record, profile_sources, profiles_file, read_file,
                   windows_path, work_names, write_file)


class Tally:
    """What the kills found, per operation. Each kill is placed by the worker's own answers: before
    the operation had begun, while it ran, or after it had answered; only the kills while it ran
    are kills "at any point" of it."""

    def __init__(self, label, left_names="work names"):
        self.label, self.left_names = label, left_names
        self.kills = self.before = self.during = self.after = self.died = 0
        self.absent = self.whole = self.torn = self.leftovers = self.stuck = 0

    def place(self, placement):
        self.kills += 1
        if placement == "before":
            self.before += 1
        elif placement == "while":
            self.during += 1
        elif placement == "after":
            self.after += 1
        else:
            self.died += 1

    def text(self):
        return ("%d kills: %d before it began, %d while it ran, %d after it answered%s; outputs: %d absent, %d whole, "
                "%d torn; %d %s left, %d not removable" % (
                    self.kills, self.before, self.during, self.after,
                    ", %d workers dead before the kill" % self.died if self.died else "", self.absent, self.whole,
                    self.torn, self.leftovers, self.left_names, self.stuck))

    def require_placed(self, part):
        """Most kills must land while the operation runs, and no worker may die on its own."""
        part.check(self.died == 0, "%s: %d workers died before they were killed" % (self.label, self.died))
        part.check(self.kills > 0 and 2 * self.during >= self.kills,
                   "%s: only %d of %d kills landed while it ran" % (self.label, self.during, self.kills))


class KillPoints:
    """Delays after the operation began, spread evenly over the first nine tenths of its duration:
    the shortest of the measured runs, and of the killed runs that answered before their kill (a
    kill that came too late shortens the later delays), so that most kills land while it runs."""

    def __init__(self, duration, count):
        self.duration, self.count = duration, count

    def __iter__(self):
        for i in range(self.count):
            yield self.duration * 0.9 * (i + 0.5) / self.count

    def answered(self, answer):
        if answer and isinstance(answer.get("ms"), int) and answer["ms"] > 0:
            self.duration = min(self.duration, answer["ms"] / 1000.0)


def kill_during(part, command, delay, tally, local_data=None, points=None):
    """Starts a fresh copy, begins the command, kills the copy after the delay and places the kill;
    false when no kill could be made."""
    worker = Worker(local_data)
    if not part.check(worker.ready, "a worker started"):
        worker.kill()
        return False
    began = worker.begin(*command)
    part.check(began is not None, "%s began" % command[0])
    if began is not None:
        time.sleep(max(0.0, began + delay - time.monotonic()))
    placement = worker.kill_placed()
    tally.place(placement)
    part.check(placement != "died", "%s: the worker died before the kill at %.2f s" % (command[0], delay))
    if placement == "after" and points is not None:
        points.answered(worker.answer)
    return True


def clean_work_names(part, folder, tally, what):
    """The ".lumarek-" names a kill left are removed by the program's own clean-up (a folder by
    remove_tree, a temporary archive by DeleteFileW); nothing else may be there."""
    names = work_names(folder)
    tally.leftovers += len(names)
    if not names:
        return
    worker = Worker()
    for name in names:
        path = os.path.join(folder, name)
        answer = worker.ask("remove-tree" if os.path.isdir(path) else "delete", windows_path(path))
        if not (answer and answer.get("exists") == 0):
            tally.stuck += 1
            part.check(False, "%s: %s could not be removed" % (what, name))
    worker.close()


def kills_of(part, command, duration, kills, out, tally, label):
    """Kills a fresh copy at each point of the operation and cleans up the work names it left;
    yields each point's description for the checks of what is left."""
    points = KillPoints(duration, kills)
    for delay in points:
        if not kill_during(part, command, delay, tally, points=points):
            continue
        what = "%s killed at %.2f s" % (label, delay)
        clean_work_names(part, out, tally, what)
        yield what


def measure(part, command, clean=None):
    """The operation's duration in seconds, uninterrupted, as the worker measured it: the shorter of
    two runs in fresh copies (clean() removes the first run's output)."""
    durations = []
    for run in range(2):
        worker = Worker()
        answer = worker.ask(*command)
        worker.close()
        part.check(answer is not None and answer.get("code") == RESULT_OK, "uninterrupted %s: %s" % (command[0], answer))
        durations.append((answer or {}).get("ms", 1000) / 1000.0)
        if run == 0 and clean is not None:
            clean()
    return min(durations)


def extraction(part, scratch, kills, long_form):
    # The tree that every operation here works on (the quick form's is smaller: the kills are placed
    # by the measured durations either way).
    small, large = (1500, 4) if long_form else (500, 2)
    source = archives.make_tree(os.path.join(scratch, "tree"), dict(
        [("many/%04d.txt" % i, 2000 + i) for i in range(small)] + [("big/%d.bin" % i, 4 << 20) for i in range(large)]))
    expected = archives.tree_files(source)
    archive = archives.zip_of(os.path.join(scratch, "tree.zip"), expected)
    out = os.path.join(scratch, "extract-out")
    os.makedirs(out)
    target = os.path.join(out, "tree")
    command = ("extract", windows_path(archive), windows_path(target))
    duration = measure(part, command, lambda: os.system("rm -rf '%s'" % target))
    part.check(archives.tree_files(target) == expected, "uninterrupted extraction whole")
    os.system("rm -rf '%s'" % target)
    tally = Tally("extraction")
    for what in kills_of(part, command, duration, kills, out, tally, "extraction"):
        if os.path.exists(target):
            whole = archives.tree_files(target) == expected
            tally.whole += whole
            tally.torn += not whole
            part.check(whole, what + ": the target is not whole")
            os.system("rm -rf '%s'" % target)
        else:
            tally.absent += 1
        part.check(os.listdir(out) == [], "%s: left %s" % (what, os.listdir(out)))
    tally.require_placed(part)
    part.figure("extraction (%.2f s uninterrupted): %s" % (duration, tally.text()))
    return tally


def archive_kills(part, command, output, kills, tally, label):
    """Kills while the command writes the archive at output: afterwards it is absent or whole (the
    uninterrupted run's listing, and it tests), and nothing else but removable work names is there."""
    out = os.path.dirname(output)
    duration = measure(part, command, lambda: os.remove(output))
    checker = Worker()
    reference = checker.ask("open", windows_path(output))
    os.remove(output)
    part.check(reference and reference.get("code") == RESULT_OK, "uninterrupted %s lists" % label)
    for what in kills_of(part, command, duration, kills, out, tally, label):
        if os.path.exists(output):
            listed = checker.ask("open", windows_path(output))
            tested = checker.ask("test", windows_path(output))
            whole = (listed and tested and listed.get("sizes") == reference.get("sizes") and
                     tested.get("code") == RESULT_OK)
            tally.whole += bool(whole)
            tally.torn += not whole
            part.check(whole, what + ": the archive is not whole")
            os.remove(output)
        else:
            tally.absent += 1
        part.check(os.listdir(out) == [], "%s: left %s" % (what, os.listdir(out)))
    checker.close()


def creation(part, scratch, kills):
    source = os.path.join(scratch, "tree")  # made by extraction()
    tally = Tally("creation")
    out = os.path.join(scratch, "create-out")
    os.makedirs(out)
    for format_, name in ((FORMAT_ZIP, "new.zip"), (FORMAT_7Z, "new.7z"), (FORMAT_TAR_GZ, "new.tar.gz")):
        output = os.path.join(out, name)
        per_format = max(1, kills // 3 + (1 if format_ < kills % 3 else 0))
        archive_kills(part, ("create", format_, 6, windows_path(output), windows_path(source)), output, per_format,
                      tally, "creation of " + name)
    tally.require_placed(part)
    part.figure("creation (ZIP, 7z, TAR.GZ): %s" % tally.text())
    return tally


def queue_run(part, scratch, kills, long_form):
    names = ["q%d" % i for i in range(3)]
    expected = {}
    paths = []
    small, large = (400, 4 << 20) if long_form else (150, 2 << 20)
    for i, name in enumerate(names):
        files = dict([("%s/%03d.txt" % (name, j), 3000 + j) for j in range(small)] + [("%s/big.bin" % name, large)])
        root = archives.make_tree(os.path.join(scratch, "queue-src", name), files, seed=10 + i)
        expected[name] = archives.tree_files(root)
        paths.append(windows_path(archives.tar_of(os.path.join(scratch, name + ".tar.gz"), expected[name])))
    out = os.path.join(scratch, "queue-out")
    os.makedirs(out)
    command = ("queue", windows_path(out)) + tuple(paths)
    duration = measure(part, command, lambda: os.system("rm -rf '%s'/*" % out))
    part.check(all(archives.tree_files(os.path.join(out, n)) == expected[n] for n in names),
               "uninterrupted queue whole")
    os.system("rm -rf '%s'/*" % out)
    tally = Tally("queue")
    for what in kills_of(part, command, duration, kills, out, tally, "queue"):
        present = [n for n in names if os.path.exists(os.path.join(out, n))]
        for name in present:
            whole = archives.tree_files(os.path.join(out, name)) == expected[name]
            tally.whole += whole
            tally.torn += not whole
            part.check(whole, "%s: %s not whole" % (what, name))
        tally.absent += len(names) - len(present)
        part.check(present == names[:len(present)], "%s: the archives were extracted in order: %s" % (what, present))
        part.check(sorted(os.listdir(out)) == present, "%s: left %s" % (what, os.listdir(out)))
        os.system("rm -rf '%s'/*" % out)
    tally.require_placed(part)
    part.figure("queue of 3 archives (%.2f s uninterrupted): %s" % (duration, tally.text()))
    return tally


def leftover_temporaries(folder, file_name):
    return [n for n in os.listdir(folder) if re.fullmatch(re.escape(file_name) + r"\.\d+", n)]


def data_file_saves(part, scratch, kills, which):
    """Kills during a loop of saves: the file must be exactly one version, and a later copy must
    still save. A kill between the temporary file's creation and its move leaves it
    ("<file>.<process id>"); Windows soon gives that id to another process, so the next copy gets
    the leftover under its own id, and its save must remove it and succeed."""
    data = os.path.join(scratch, "data-" + which)
    os.makedirs(data)
    if which == "preferences":
        file_name, command = PREFERENCES_FILE, ("prefs-loop", 3, 1)
        write_file(os.path.join(data, file_name), preferences_version(3, 0))
    else:
        file_name, command = PROFILES_FILE, ("profile-loop", 1)
        write_file(os.path.join(data, file_name), profiles_file([
            profile_record("alpha", "C:\\a"), profile_record("beta", "C:\\b"), profile_record("kill", "C:\\kill\\0")]))
    tally = Tally(which + " saves", "temporary files")
    versions = set()
    known = set()
    later_refused = 0
    for i, delay in enumerate(KillPoints(0.4, kills)):
        if not kill_during(part, command, delay, tally, local_data=data):
            continue
        what = "%s save killed at %.3f s" % (which, delay)
        content = read_file(os.path.join(data, file_name))
        if which == "preferences":
            version = preferences_version_of(content) if content else None
            whole = version is not None and version[0] == 3
        else:
            profiles = profile_sources(content) if content else None
            source = profiles.get("kill", ("",))[0] if profiles else ""
            number = source[len("C:\\kill\\"):]
            whole = profiles is not None and number.isdigit() and content == profiles_file([
                profile_record("alpha", "C:\\a"), profile_record("beta", "C:\\b"), profile_record("kill", source)])
            version = number
        tally.whole += whole
        tally.torn += not whole
        part.check(whole, "%s: the file is not one whole version" % what)
        versions.add(version)
        part.check(not os.path.exists(os.path.join(data, PROFILES_LOCK)) or wait_gone(
            os.path.join(data, PROFILES_LOCK)), "%s: the lock went with the process" % what)
        # The next copy of the program saves normally, whatever the kill left, also when it has the
        # id of the killed copy.
        worker = Worker(local_data=data)
        left = sorted(set(leftover_temporaries(data, file_name)) - known)
        tally.leftovers += len(left)
        part.check(len(left) <= 1, "%s: one kill left %d temporary files: %s" % (what, len(left), left))
        own_temporary = "%s.%s" % (file_name, worker.windows_pid)
        if left and worker.windows_pid is not None:
            os.rename(os.path.join(data, left[0]), os.path.join(data, own_temporary))
        if which == "preferences":
            answer = worker.ask("prefs-save", 3, 100000 + i)
            saved = answer is not None and answer.get("saved") == 1
        else:
            answer = worker.ask("profile-save", 100000 + i)
            saved = answer is not None and answer.get("result") == PROFILE_UPDATE_OK
        worker.close()
        later_refused += not saved
        part.check(saved, "%s: the next copy could not save (%s); left: %s" % (what, answer, left))
        if left:
            stayed = os.path.exists(os.path.join(data, own_temporary))
            if stayed:
                known.add(own_temporary)
            tally.stuck += stayed
            part.check(not stayed, "%s: the next save left the temporary file %s" % (what, own_temporary))
    tally.require_placed(part)
    remaining = leftover_temporaries(data, file_name)
    part.check(remaining == [], "%s saves: temporary files remain: %s" % (which, remaining))
    part.figure("%s saves: %s" % (which, tally.text()))
    part.figure("%s saves: each kill left one whole version (%d different ones); %d temporary files left "
                "(%s.<process id>), each given to the next copy under its own id: %d removed by its save, %d "
                "stayed; %d later saves refused" % (which, len(versions), tally.leftovers, file_name,
                                                    tally.leftovers - tally.stuck, tally.stuck, later_refused))
    return tally


def wait_gone(path, seconds=10):
    until = time.monotonic() + seconds
    while os.path.exists(path) and time.monotonic() < until:
        time.sleep(0.05)
    return not os.path.exists(path)


def profile_zip(part, scratch, kills):
    """The ZIP of a profile that takes every file of the extraction's tree, killed as it is written."""
    tally = Tally("profile ZIP")
    out = os.path.join(scratch, "profile-zip-out")
    os.makedirs(out)
    output = os.path.join(out, "profile.zip")
    archive_kills(part, ("profile-zip", windows_path(os.path.join(scratch, "tree")), windows_path(output), 6), output,
                  kills, tally, "profile ZIP")
    tally.require_placed(part)
    part.figure("profile ZIP: %s" % tally.text())
    return tally


def run(long_form):
    part = Part("killed")
    kills = 50 if long_form else 10
    scratch = fresh_folder("killed")
    tallies = [extraction(part, scratch, kills, long_form), creation(part, scratch, kills),
               queue_run(part, scratch, kills, long_form),
               data_file_saves(part, scratch, kills, "preferences"), data_file_saves(part, scratch, kills, "profiles"),
               profile_zip(part, scratch, kills)]
    part.figure("in all: %d kills while the operations ran (killed at any point), %d before they began, %d after "
                "they answered; %d torn outputs or files, %d work names and temporary data files left (%d not "
                "removable)" % (sum(t.during for t in tallies), sum(t.before for t in tallies),
                                 sum(t.after for t in tallies), sum(t.torn for t in tallies),
                                 sum(t.leftovers for t in tallies), sum(t.stuck for t in tallies)))
    return part.end()
