#!/usr/bin/env python3
"""End-to-end tests of many runs at once: the lock on a directory's package
files, lprun --dir, and batches of inputs.

  many_runs_e2e.py --bin-dir DIR --models DIR --examples DIR CASE

CASE is one of
  together:fifty     50 lprun runs at once in one directory (minimum and
                     maximum mixed): every summary, message, exit status,
                     solution file and ranging report equal to the same run
                     alone, and the directory's files those of one run
  together:killed    a run waiting for the lock goes on when the holder is
                     killed with SIGKILL, and its files are those of a run alone
  together:wait      lprun --wait ends with its messages and exit status 2,
                     writing nothing; an interrupted holder removes the lock file
  together:dialogue  a dialogue program waits for the holder, says so once
                     on standard error, and its console is that of a run alone
  dir:single         lprun --dir: the package files in the directory, the
                     paths of the command line as given
  batch:fifty        a batch of 50 models with --jobs 8 against the same runs
                     one by one, file by file and figure by figure
  batch:one_name     inputs of one base name and one NAME card
  batch:failing      a failing input in the middle: the others solved, the
                     exit status of the first failure, its message marked
  batch:interrupt    SIGINT ends every run of a batch cleanly
  batch:killed       a run killed (SIGKILL) or crashed (SIGABRT) in a batch is
                     reported with its signal; the other runs go on
  batch:integer      integer programs in a batch: the search's outcome and
                     its gap, as each run's solution file has them
  batch:terminal     on a terminal the progress line is rewritten in place
  rerun:same_files   a re-run that writes the same files leaves them in place
                     (the same files, their times brought up to date); a run
                     whose files differ replaces them; every file's bytes
                     those of a run alone in a fresh directory

Exit status 0 on success, 1 on a failure (the reason printed).
"""

import argparse
import csv
import io
import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lprun_e2e  # noqa: E402  (its helpers: fail, exe, read)
from lprun_e2e import fail, read  # noqa: E402

ARGS = None
LOCK = "LPPACK.LCK"
WAIT_RE = re.compile(r"^(\w+): ждет конца другого прогона пакета в этом каталоге "
                     r"\(процесс (\d+|не известен)\)$")


def exe(name):
    lprun_e2e.ARGS = ARGS
    return lprun_e2e.exe(name)


def env_utf8():
    e = dict(os.environ)
    e["LP_CONSOLE_CHARSET"] = "UTF-8"
    return e


def lprun_cmd(args):
    return [exe("lprun"), *args]


def lprun(cwd, args):
    return subprocess.run(lprun_cmd(args), cwd=cwd, capture_output=True, env=env_utf8(),
                          timeout=300, stdin=subprocess.DEVNULL)


def snapshot(d):
    """Every file under d (relative path -> bytes)."""
    out = {}
    for root, _, names in os.walk(d):
        for n in names:
            p = os.path.join(root, n)
            out[os.path.relpath(p, d)] = read(p)
    return out


def not_waiting(err):
    """Standard error without the waiting messages, and how many there were."""
    lines = err.decode().splitlines(True)
    kept = [l for l in lines if not WAIT_RE.match(l.rstrip("\n"))]
    return "".join(kept), len(lines) - len(kept)


def shared_inputs():
    """The shared models in the package's own form and as netlib has them."""
    own = [os.path.join(ARGS.models, m + ".MPS") for m in ("AFIRO", "SC50A", "KB2", "ADLITTLE", "BLEND")]
    original = [os.path.join(ARGS.models, "original", m.lower() + ".mps")
                for m in ("AFIRO", "SC50A", "KB2", "ADLITTLE", "BLEND")]
    return own + original


def run_args(k, inputs):
    """The k-th run of a mixed set: every model, minimum and maximum, some with a larger pool."""
    model = inputs[k % len(inputs)]
    args = [model, "--solution", "../s%02d.json" % k]
    if (k // len(inputs)) % 2 == 1:
        args.append("--max")
    if k % 3 == 0:
        args += ["--pool", "20000"]
    if k % 4 == 0:
        args += ["--ranges", "../r%02d.txt" % k]
    return args


def holder(d):
    """lpread started in d, waiting at its first question with the lock held.

    It is returned once it holds the lock and has made its INP.LOG (under a
    temporary name until its end), so that the directory's files do not
    change under a snapshot taken after this."""
    p = subprocess.Popen([exe("lpread")], cwd=d, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
    lock = os.path.join(d, LOCK)
    for _ in range(500):
        if (os.path.exists(lock) and read(lock) == b"%d\n" % p.pid and
                any(n.startswith("INP.LOG.tmp") for n in os.listdir(d))):
            return p
        time.sleep(0.01)
    p.kill()
    fail("lpread did not take the lock: %r" % (read(lock) if os.path.exists(lock) else None))


def wait_for_message(p, pattern, encoding="utf-8"):
    """Reads standard error of a running process until a line matches."""
    seen = b""
    deadline = time.time() + 30
    while time.time() < deadline:
        line = p.stderr.readline()
        if not line:
            break
        seen += line
        if re.search(pattern, line.decode(encoding)):
            return seen
    fail("no line %r on standard error: %r" % (pattern, seen))


def together_fifty():
    inputs = shared_inputs()
    with tempfile.TemporaryDirectory() as t:
        # Each run alone, in a directory of its own.
        alone = []
        for k in range(50):
            d = os.path.join(t, "alone%02d" % k, "work")
            os.makedirs(d)
            r = lprun(d, run_args(k, inputs))
            alone.append((r, snapshot(os.path.dirname(d))))
        # The same 50 at once in one directory.
        d = os.path.join(t, "together", "work")
        os.makedirs(d)
        procs = [subprocess.Popen(lprun_cmd(run_args(k, inputs)), cwd=d, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, env=env_utf8(), stdin=subprocess.DEVNULL)
                 for k in range(50)]
        results = [(p.communicate(timeout=300), p.returncode) for p in procs]
        waited = 0
        together = snapshot(os.path.dirname(d))
        statuses = set()
        for k, ((out, err), status) in enumerate(results):
            r, files = alone[k]
            statuses.add(status)
            kept, waits = not_waiting(err)
            if waits > 1:
                fail("run %d said %d times that it waits" % (k, waits))
            waited += waits
            if status != r.returncode or out != r.stdout or kept != r.stderr.decode():
                fail("run %d (%s): status %d/%d\n%s%s\nalone:\n%s%s" % (
                    k, " ".join(run_args(k, inputs)), status, r.returncode, out.decode(), kept,
                    r.stdout.decode(), r.stderr.decode()))
            for name in ("s%02d.json" % k, "r%02d.txt" % k):
                if files.get(name) != together.get(name):
                    fail("run %d: %s differs from the run alone" % (k, name))
        if LOCK in os.listdir(d):
            fail("the lock file is left")
        # The directory's files are those of one run, whole.
        trio = ("work/LPTEMP.DAT", "work/LPOUT.DAT", "work/BASIS.DAT")
        final = tuple(together.get(n) for n in trio)
        if not any(tuple(files.get(n) for n in trio) == final for _, files in alone):
            fail("LPTEMP.DAT, LPOUT.DAT and BASIS.DAT of the directory are not of one run")
        if len(statuses) < 2:
            fail("the mix gave one exit status only: %s" % statuses)
        print("50 runs, %d waited, statuses %s" % (waited, sorted(statuses)))


def together_killed():
    plan = os.path.join(ARGS.examples, "PLAN.MPS")
    with tempfile.TemporaryDirectory() as t:
        ref = os.path.join(t, "ref")
        os.mkdir(ref)
        r = lprun(ref, [plan, "--solution", "plan.json"])
        d = os.path.join(t, "work")
        os.mkdir(d)
        h = holder(d)
        p = subprocess.Popen(lprun_cmd([plan, "--solution", "plan.json"]), cwd=d,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env_utf8(),
                             stdin=subprocess.DEVNULL)
        seen = wait_for_message(p, r"ждет конца")
        want = "lprun: ждет конца другого прогона пакета в этом каталоге (процесс %d)\n" % h.pid
        if seen.decode() != want:
            fail("the waiting message: %r, expected %r" % (seen.decode(), want))
        h.send_signal(signal.SIGKILL)
        h.wait()
        out, err = p.communicate(timeout=60)
        if p.returncode != 0 or out != r.stdout or err != r.stderr:
            fail("after the kill: status %d\n%s%s" % (p.returncode, out.decode(), err.decode()))
        # What the holder left, killed outright, is its own: the temporary
        # file of the INP.LOG it had begun.
        got = {n: b for n, b in snapshot(d).items() if not n.startswith("INP.LOG.tmp")}
        if len(got) + 1 < len(snapshot(d)):
            fail("temporary files left: %s" % sorted(snapshot(d)))
        if got != snapshot(ref):
            fail("the files differ from the run alone: %s" % sorted(got))


def together_wait():
    plan = os.path.join(ARGS.examples, "PLAN.MPS")
    with tempfile.TemporaryDirectory() as d:
        shutil.copy(plan, os.path.join(d, "PLAN.MPS"))
        h = holder(d)
        before = snapshot(d)
        start = time.time()
        r = lprun(d, ["--wait", "1", "PLAN.MPS"])
        took = time.time() - start
        want = ("lprun: ждет конца другого прогона пакета в этом каталоге (процесс %d)\n"
                "lprun: другой прогон пакета в этом каталоге не закончился за 1 с: "
                "ожидание прекращено\n" % h.pid)
        if r.returncode != 2 or r.stdout or r.stderr.decode() != want:
            fail("status %d, %r %r" % (r.returncode, r.stdout, r.stderr.decode()))
        if took < 1.0:
            fail("gave up after %.2f s" % took)
        if snapshot(d) != before:
            fail("files written: %s" % sorted(snapshot(d)))
        # --quiet: only the end of the wait is told.
        r = lprun(d, ["-q", "--wait", "0", "PLAN.MPS"])
        if r.returncode != 2 or r.stdout or r.stderr.decode() != want.splitlines(True)[1].replace(
                "за 1 с", "за 0 с"):
            fail("--quiet: status %d, %r" % (r.returncode, r.stderr.decode()))
        # --wait 0: no wait at all.
        r = lprun(d, ["--wait", "0", "PLAN.MPS"])
        if r.returncode != 2 or "за 0 с" not in r.stderr.decode():
            fail("--wait 0: status %d %r" % (r.returncode, r.stderr.decode()))
        # The holder interrupted: it removes the lock file as it ends.
        h.send_signal(signal.SIGINT)
        h.wait()
        if h.returncode != 130 or LOCK in os.listdir(d):
            fail("interrupted holder: status %d, files %s" % (h.returncode, os.listdir(d)))
        r = lprun(d, ["--wait", "0", "PLAN.MPS"])
        if r.returncode != 0 or LOCK in os.listdir(d):
            fail("after the holder: status %d, files %s" % (r.returncode, os.listdir(d)))


def together_dialogue():
    plan = os.path.join(ARGS.examples, "PLAN.MPS")
    typed_lpread = "PLAN.MPS\n80\n".encode("cp866")
    typed_lpstart = "PLAN.DAT\n\nHET\n\n\n\nHET\nHET\n".encode("cp866")
    with tempfile.TemporaryDirectory() as t:
        ref = os.path.join(t, "ref")
        os.mkdir(ref)
        shutil.copy(plan, ref)
        a = subprocess.run([exe("lpread")], cwd=ref, input=typed_lpread, capture_output=True)
        b = subprocess.run([exe("lpstart")], cwd=ref, input=typed_lpstart, capture_output=True)
        if a.returncode != 0 or b.returncode != 0 or a.stderr or b.stderr:
            fail("the runs alone: %d %d %r %r" % (a.returncode, b.returncode, a.stderr, b.stderr))
        d = os.path.join(t, "work")
        os.mkdir(d)
        shutil.copy(plan, d)
        h = holder(d)
        p = subprocess.Popen([exe("lpstart")], cwd=d, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        seen = wait_for_message(p, r"ждет конца", "cp866")
        want = "lpstart: ждет конца другого прогона пакета в этом каталоге (процесс %d)\n" % h.pid
        if seen.decode("cp866") != want:
            fail("the waiting message: %r" % seen.decode("cp866"))
        # lpread goes on with its typed answers; lpstart then has the model file.
        h_out, h_err = h.communicate(typed_lpread, timeout=60)
        p_out, p_err = p.communicate(typed_lpstart, timeout=60)
        if h.returncode != 0 or h_out != a.stdout or h_err:
            fail("lpread: status %d, console differs: %r" % (h.returncode, h_err))
        if p.returncode != 0 or p_out != b.stdout or p_err:
            fail("lpstart: status %d, console differs, more on standard error: %r" % (
                p.returncode, p_err))
        if snapshot(d) != snapshot(ref):
            fail("the files differ from the runs alone")


def dir_single():
    plan = os.path.join(ARGS.examples, "PLAN.MPS")
    with tempfile.TemporaryDirectory() as t:
        ref = os.path.join(t, "ref")
        os.mkdir(ref)
        shutil.copy(plan, os.path.join(t, "PLAN.MPS"))
        # --keep: every file of the run, the converted PLAN.LPM among them.
        r0 = lprun(ref, ["--keep", "../PLAN.MPS", "--ranges", "ranges.txt"])
        work = os.path.join(t, "work")
        os.mkdir(work)
        r = lprun(work, ["--keep", "--dir", "out/plan", "../PLAN.MPS", "--solution", "plan.csv",
                         "--ranges", "ranges.txt"])
        if r.returncode != 0 or r.stderr:
            fail("status %d: %s" % (r.returncode, r.stderr.decode()))
        here = sorted(os.listdir(work))
        if here != ["out", "plan.csv", "ranges.txt"]:
            fail("files beside the run: %s" % here)
        got = snapshot(os.path.join(work, "out", "plan"))
        want = snapshot(ref)
        want.pop("ranges.txt")
        if got != want:
            fail("the directory holds %s, a run alone %s" % (sorted(got), sorted(want)))
        if read(os.path.join(work, "ranges.txt")) != read(os.path.join(ref, "ranges.txt")):
            fail("the ranging report differs")
        summary = r.stdout.decode()
        if os.path.join(work, "plan.csv") not in summary or "PLAN.LPM" not in summary:
            fail("the summary: %s" % summary)
        # --basis taken where lprun started: the final basis of the first run.
        r = lprun(work, ["--dir", "out/again", "--basis", "out/plan/BASIS.DAT", "../PLAN.MPS"])
        if r.returncode != 0 or "итераций: 0" not in r.stdout.decode():
            fail("--basis with --dir: status %d\n%s%s" % (r.returncode, r.stdout.decode(),
                                                          r.stderr.decode()))
        # A directory that cannot be made.
        r = lprun(work, ["--dir", "plan.csv/x", "../PLAN.MPS"])
        if r.returncode != 2 or "--dir" not in r.stderr.decode():
            fail("--dir under a file: status %d %r" % (r.returncode, r.stderr.decode()))


def summary_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


OBJECTIVE_RE = re.compile(r"^целевая функция .* \((?:минимум|максимум)\): (\S+)$", re.M)
ITERATIONS_RE = re.compile(r"^итераций: (\d+)$", re.M)


def check_against_alone(t, batch_dir, names, inputs, options, rows):
    """Each run of the batch against the same run alone with --dir."""
    for k, (name, src) in enumerate(zip(names, inputs)):
        alone = os.path.join(t, "alone", name)
        args = ["--dir", alone, *options, src]
        if "--solution" in options:
            i = options.index("--solution")
            args[2 + i + 1] = os.path.join(alone, options[i + 1])
        r = lprun(t, args)
        got, want = snapshot(os.path.join(batch_dir, name)), snapshot(alone)
        if got != want:
            diff = sorted(n for n in set(got) | set(want) if got.get(n) != want.get(n))
            fail("%s: files differ from the run alone: %s" % (name, diff))
        row = rows[k]
        if row["input"] != src or row["directory"] != os.path.join(batch_dir, name) \
                or int(row["exit_status"]) != r.returncode:
            fail("%s: row %s, the run alone ended %d" % (name, row, r.returncode))
        m = OBJECTIVE_RE.search(r.stdout.decode())
        if (m is None) != (row["objective"] == ""):
            fail("%s: objective %r, the run alone %s" % (name, row["objective"], m))
        # The summary shows the digits that are right: ten from an ordinary
        # file's own values, six from the package's 4-byte reals.
        if m and m.group(1) not in ("%.10g" % float(row["objective"]),
                                    "%.6g" % float(row["objective"])):
            fail("%s: objective %s, the run alone %s" % (name, row["objective"], m.group(1)))
        m = ITERATIONS_RE.search(r.stdout.decode())
        if m and row["iterations"] != m.group(1):
            fail("%s: iterations %s, the run alone %s" % (name, row["iterations"], m.group(1)))


def batch_fifty():
    with tempfile.TemporaryDirectory() as t:
        src = os.path.join(t, "in")
        os.mkdir(src)
        inputs, names = [], []
        for k in range(50):
            model = shared_inputs()[k % 10]
            p = os.path.join(src, "m%02d%s" % (k, os.path.splitext(model)[1]))
            shutil.copy(model, p)
            inputs.append(p)
            names.append("m%02d" % k)
        batch_dir = os.path.join(t, "batch")
        options = ["--solution", "s.json", "--pool", "20000"]
        r = lprun(t, ["--jobs", "8", "--dir", batch_dir, "--summary", "runs.csv", *options,
                      *inputs])
        if r.returncode != 0:
            fail("status %d: %s" % (r.returncode, r.stderr.decode()))
        err = r.stderr.decode().splitlines()
        if not err or not re.match(r"^lprun: готово 50 из 50, идет 0, с ошибкой 0, прошло [\d.]+ с$",
                                   err[-1]):
            fail("the last progress line: %r" % err[-1:])
        table = r.stdout.decode().splitlines()
        if len(table) != 51 or table[0].split() != ["вход", "каталог", "модель", "исход",
                                                    "целевая", "функция", "итераций",
                                                    "секунд", "код"]:
            fail("the table: %s" % table[:2])
        rows = summary_rows(os.path.join(t, "runs.csv"))
        if len(rows) != 50:
            fail("%d rows in the summary" % len(rows))
        check_against_alone(t, batch_dir, names, inputs, options, rows)


def batch_one_name():
    own = ("EXAMPLE\n\nROWS\n N  COST\n G  NEED\nCOLUMNS\n"
           + "    %-8s  %-8s  %12s   %-8s  %12s\n" % ("X", "COST", "%s", "NEED", "1.")
           + "RHS\n" + "    %-8s  %-8s  %12s\n" % ("RHS", "NEED", "%s") + "ENDATA\n")
    with tempfile.TemporaryDirectory() as t:
        inputs = []
        for sub, cost, need in (("a", "2.", "3."), ("b", "5.", "7."), ("c", "1.", "4.")):
            os.mkdir(os.path.join(t, sub))
            p = os.path.join(t, sub, "EXAMPLE.MPS" if sub != "c" else "OTHER.MPS")
            with open(p, "w") as f:
                f.write(own % (cost, need))
            inputs.append(p)
        r = lprun(t, ["--summary", "runs.json", *inputs])
        if r.returncode != 0:
            fail("status %d: %s" % (r.returncode, r.stderr.decode()))
        with open(os.path.join(t, "runs.json"), encoding="utf-8") as f:
            runs = json.load(f)
        got = [(x["directory"], x["model"], x["outcome"], x["objective"]) for x in runs["runs"]]
        if got != [("EXAMPLE", "EXAMPLE", "optimal", 6), ("EXAMPLE-2", "EXAMPLE", "optimal", 35),
                   ("OTHER", "EXAMPLE", "optimal", 4)] or runs["exit_status"] != 0:
            fail("the summary: %s" % runs)
        rows = [{"input": x["input"], "directory": x["directory"], "objective":
                 "" if x["objective"] is None else repr(x["objective"]),
                 "iterations": str(x["iterations"]), "exit_status": x["exit_status"]}
                for x in runs["runs"]]
        for row in rows:
            row["directory"] = os.path.join(t, row["directory"])
        check_against_alone(t, t, ["EXAMPLE", "EXAMPLE-2", "OTHER"], inputs, [], rows)


def batch_failing():
    with tempfile.TemporaryDirectory() as t:
        good = os.path.join(ARGS.models, "AFIRO.MPS")
        bad = os.path.join(t, "BAD.MPS")
        with open(bad, "w") as f:
            f.write("BAD\n\nROWS\n N  COST\nCOLUMNS\n    X         NOROW        1.\nENDATA\n")
        blend = os.path.join(ARGS.models, "BLEND.MPS")
        inputs = [good, bad, blend, os.path.join(t, "MISSING.MPS"), good]
        r = lprun(t, ["-j", "2", "--summary", "runs.csv", *inputs])
        # BAD's status (2) comes first in the order given; BLEND, without
        # room in 7000 words, is solved again in the smallest pool that has
        # room.
        if r.returncode != 2:
            fail("status %d: %s" % (r.returncode, r.stderr.decode()))
        rows = summary_rows(os.path.join(t, "runs.csv"))
        got = [(x["directory"], x["model"], x["outcome"], x["exit_status"]) for x in rows]
        want = [("AFIRO", "AFIRO", "optimal", "0"), ("BAD", "BAD", "error", "2"),
                ("BLEND", "BLEND", "optimal", "0"), ("MISSING", "", "error", "2"),
                ("AFIRO-2", "AFIRO", "optimal", "0")]
        if got != want:
            fail("the summary: %s" % got)
        with open(os.path.join(t, "runs.csv"), encoding="utf-8") as f:
            head = f.readline()
        if head != "input,directory,model,outcome,objective,iterations,seconds,exit_status\n":
            fail("the head line: %r" % head)
        err = r.stderr.decode()
        for want_line in ("BAD: lprun: модель не переведена: сообщения в листинге BAD.LSM",
                          "MISSING: lprun: файла %s нет" % inputs[3]):
            if want_line not in err.splitlines():
                fail("%r not on standard error:\n%s" % (want_line, err))
        if rows[0]["objective"] != rows[4]["objective"] or not rows[0]["objective"]:
            fail("the two AFIRO runs: %s %s" % (rows[0], rows[4]))
        for x in rows:
            x["directory"] = os.path.join(t, x["directory"])
        check_against_alone(t, t, ["AFIRO", "BAD", "BLEND", "MISSING", "AFIRO-2"], inputs, [],
                            rows)
        # Every run succeeded: 0.
        r = lprun(t, ["-q", good, good])
        if r.returncode != 0 or r.stdout or r.stderr:
            fail("-q: status %d %r %r" % (r.returncode, r.stdout, r.stderr))


def batch_interrupt():
    with tempfile.TemporaryDirectory() as t:
        good = os.path.join(ARGS.models, "AFIRO.MPS")
        kb2 = os.path.join(ARGS.models, "KB2.MPS")
        # KB2's run waits for the lock of its directory, held by lpread.
        os.makedirs(os.path.join(t, "b", "KB2"))
        h = holder(os.path.join(t, "b", "KB2"))
        p = subprocess.Popen(lprun_cmd(["-j", "1", "--dir", "b", "--summary", "runs.json", good,
                                        kb2, good]),
                             cwd=t, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=env_utf8(), stdin=subprocess.DEVNULL)
        wait_for_message(p, r"^b/KB2: lprun: ждет конца")
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=60)
        h.send_signal(signal.SIGINT)
        h.wait()
        if p.returncode != 130:
            fail("status %d: %s" % (p.returncode, err.decode()))
        with open(os.path.join(t, "runs.json"), encoding="utf-8") as f:
            runs = json.load(f)
        got = [(x["outcome"], x["exit_status"]) for x in runs["runs"]]
        if got != [("optimal", 0), ("interrupted", 130), ("not_run", None)] or \
                runs["exit_status"] != 130:
            fail("the summary: %s" % runs)
        if os.path.exists(os.path.join(t, "b", "AFIRO-2")):
            fail("a run started after the interrupt")
        left = [n for n in snapshot(os.path.join(t, "b")) if ".tmp" in n or LOCK in n]
        if left:
            fail("temporary files left: %s" % left)
        if "прервана" not in out.decode() or "не начата" not in out.decode():
            fail("the table:\n%s" % out.decode())


def pid_in(d, other):
    """The process other than `other` whose current directory is d (a batch's run there)."""
    for _ in range(3000):
        for n in os.listdir("/proc"):
            if not n.isdigit() or int(n) == other:
                continue
            try:
                if os.readlink("/proc/%s/cwd" % n) == d:
                    return int(n)
            except OSError:
                pass
        time.sleep(0.01)
    fail("no process in %s" % d)


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def batch_killed():
    good = os.path.join(ARGS.models, "AFIRO.MPS")
    kb2 = os.path.join(ARGS.models, "KB2.MPS")
    # SIGABRT: what a failed check or an uncaught exception ends a run with
    # (a sanitizer takes a SIGSEGV over and ends the run itself).
    for sig in (signal.SIGKILL, signal.SIGABRT):
        with tempfile.TemporaryDirectory() as t:
            t = os.path.realpath(t)
            # KB2's run waits for the lock of its directory, held by lpread,
            # while the other runs go on beside it.
            os.makedirs(os.path.join(t, "b", "KB2"))
            h = holder(os.path.join(t, "b", "KB2"))
            p = subprocess.Popen(lprun_cmd(["-j", "2", "--dir", "b", "--summary", "runs.csv",
                                            good, kb2, good, good]),
                                 cwd=t, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 env=env_utf8(), stdin=subprocess.DEVNULL,
                                 preexec_fn=no_core)
            wait_for_message(p, r"^b/KB2: lprun: ждет конца")
            os.kill(pid_in(os.path.join(t, "b", "KB2"), h.pid), sig)
            out, err = p.communicate(timeout=60)
            h.send_signal(signal.SIGINT)
            h.wait()
            name = signal.Signals(sig).name
            if p.returncode != 128 + sig:
                fail("%s: status %d: %s" % (name, p.returncode, err.decode()))
            got = [(x["directory"], x["outcome"], x["exit_status"])
                   for x in summary_rows(os.path.join(t, "runs.csv"))]
            want = [("b/AFIRO", "optimal", "0"), ("b/KB2", "interrupted", str(128 + sig)),
                    ("b/AFIRO-2", "optimal", "0"), ("b/AFIRO-3", "optimal", "0")]
            if got != want:
                fail("%s: the summary %s" % (name, got))
            if not re.search(r"^lprun: готово 4 из 4, идет 0, с ошибкой 1, прошло [\d.]+ с$",
                             err.decode(), re.M):
                fail("%s: the progress lines %r" % (name, err.decode()))


def batch_integer():
    mip = os.path.join(ARGS.models, "mip")
    inputs = [os.path.join(mip, "p0033.mps"), os.path.join(ARGS.models, "AFIRO.MPS"),
              os.path.join(mip, "flugpl.mps")]
    names = ["p0033", "AFIRO", "flugpl"]
    # With 60 nodes p0033 stops with a solution (14), flugpl without one
    # (15); without a bound both searches end at their optimum.
    cases = [(["--nodes", "60"], [("node_limit", "14", True), ("optimal", "0", False),
                                  ("node_limit", "15", False)],
              ["предел узлов", "оптимум", "предел узлов"]),
             ([], [("integer_optimal", "0", True), ("optimal", "0", False),
                   ("integer_optimal", "0", True)],
              ["целочисленный оптимум", "оптимум", "целочисленный оптимум"])]
    for options, want, words in cases:
        with tempfile.TemporaryDirectory() as t:
            options = [*options, "--solution", "s.json"]
            r = lprun(t, ["--summary", "runs.csv", *options, *inputs])
            # The status of the first run that did not end with 0.
            if r.returncode != next((int(w[1]) for w in want if w[1] != "0"), 0):
                fail("%s: status %d: %s" % (options, r.returncode, r.stderr.decode()))
            rows = summary_rows(os.path.join(t, "runs.csv"))
            for row, (outcome, status, has_gap), name in zip(rows, want, names):
                with open(os.path.join(t, name, "s.json"), encoding="utf-8") as f:
                    sol = json.load(f)
                gap = sol.get("gap")
                if (row["outcome"], row["exit_status"]) != (outcome, status) or \
                        sol["outcome"] != outcome or (gap is not None) != has_gap or \
                        (row["gap"] != "" and float(row["gap"]) != gap) or \
                        (row["gap"] == "") == has_gap:
                    fail("%s %s: the row %s, the solution file %s %s" % (
                        options, name, row, sol["outcome"], gap))
            table = r.stdout.decode().splitlines()
            if "разрыв" not in table[0].split():
                fail("%s: the table's head %r" % (options, table[0]))
            for line, word, row in zip(table[1:], words, rows):
                gap = "%.6g%%" % (100 * float(row["gap"])) if row["gap"] else ""
                if word not in line or (gap and not line.endswith("  " + gap)) or \
                        (not gap and line.endswith("%")):
                    fail("%s: the table's line %r" % (options, line))
            for x in rows:
                x["directory"] = os.path.join(t, x["directory"])
            check_against_alone(t, t, names, inputs, options, rows)


def batch_terminal():
    import pty
    with tempfile.TemporaryDirectory() as t:
        good = os.path.join(ARGS.models, "AFIRO.MPS")
        bad = os.path.join(t, "MISSING.MPS")
        master, slave = pty.openpty()
        p = subprocess.Popen(lprun_cmd(["-j", "1", good, bad]), cwd=t, stdout=subprocess.PIPE,
                             stderr=slave, env=env_utf8(), stdin=subprocess.DEVNULL)
        os.close(slave)
        shown = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        out, _ = p.communicate(timeout=60)
        os.close(master)
        text = shown.decode()
        # The terminal turns each line end into CR LF.
        lines = text.replace("\r\n", "\n").split("\n")
        if p.returncode != 2 or not re.fullmatch(
                r"\rlprun: готово 2 из 2, идет 0, с ошибкой 1, прошло [\d.]+ с\x1b\[K", lines[-2]):
            fail("status %d, the last line %r" % (p.returncode, lines[-2:]))
        # A run's message clears the progress line first.
        if "\r\x1b[KMISSING: lprun: файла %s нет\n" % bad not in text.replace("\r\n", "\n"):
            fail("the message of the run: %r" % text)
        if text.count("\n") != 2 or len(out.decode().splitlines()) != 3:
            fail("more lines than the message and the last progress line: %r" % text)


def rerun_same_files():
    model = os.path.join(ARGS.models, "ADLITTLE.MPS")
    outputs = ("LPOUT.DAT", "BASIS.DAT")
    with tempfile.TemporaryDirectory() as t:
        alone = {}
        for sense in ("--min", "--max"):
            d = os.path.join(t, "alone" + sense)
            os.mkdir(d)
            lprun(d, [sense, model])
            alone[sense] = snapshot(d)
        work = os.path.join(t, "work")
        os.mkdir(work)

        def files():
            return {n: os.stat(os.path.join(work, n)) for n in outputs}

        before = None
        # The minimum twice, then the maximum, then the minimum again.
        for k, (sense, same) in enumerate((("--min", False), ("--min", True), ("--max", False),
                                           ("--min", False))):
            if before is not None:
                # An old time on every file, so that an update shows.
                for n in outputs:
                    os.utime(os.path.join(work, n), (1000000000, 1000000000))
                before = files()
            r = lprun(work, [sense, model])
            if r.returncode not in (0, 11) or r.stderr:
                fail("run %d %s: status %d %s" % (k, sense, r.returncode, r.stderr.decode()))
            got = snapshot(work)
            if got != alone[sense]:
                fail("run %d %s: the directory holds %s, not the files of a run alone"
                     % (k, sense, sorted(got)))
            after = files()
            if before is not None:
                for n in outputs:
                    kept = after[n].st_ino == before[n].st_ino
                    if kept != same:
                        fail("run %d %s: %s %s" % (k, sense, n, "left in place" if kept else
                                                     "replaced, though its bytes were the same"))
                    if after[n].st_mtime <= 1000000000:
                        fail("run %d %s: the time of %s was not brought up to date" % (k, sense, n))
            before = after


CASES = {
    "together:fifty": together_fifty,
    "together:killed": together_killed,
    "together:wait": together_wait,
    "together:dialogue": together_dialogue,
    "dir:single": dir_single,
    "batch:fifty": batch_fifty,
    "batch:one_name": batch_one_name,
    "batch:failing": batch_failing,
    "batch:interrupt": batch_interrupt,
    "batch:killed": batch_killed,
    "batch:integer": batch_integer,
    "batch:terminal": batch_terminal,
    "rerun:same_files": rerun_same_files,
}


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin-dir", required=True)
    ap.add_argument("--models", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("case", choices=sorted(CASES))
    ARGS = ap.parse_args()
    CASES[ARGS.case]()
    print("ok " + ARGS.case)


if __name__ == "__main__":
    main()
