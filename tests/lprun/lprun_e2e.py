#!/usr/bin/env python3
"""End-to-end tests of lprun: the real programs in temporary directories.

  lprun_e2e.py --bin-dir DIR --models DIR --examples DIR CASE

CASE is one of
  equiv:MODEL:OPTIONS   lprun and the interactive pipeline (lpread, lpstart,
                        lpsolve with the typed answers a user gives) leave
                        the same LPOUT.DAT and BASIS.DAT bytes; OPTIONS is
                        one of the option sets of OPTION_SETS
  status:NAME           the exit status of one situation (STATUS_CASES)
  optimum:MODEL:FORM    a shared model, in the package's form (own), as a
                        free MPS rewrite (free) or as the netlib original
                        (original), solves to its known optimum
  solution:NAME:FORM    the CSV or JSON solution of a fixture against
                        glpsol's solution of the same model, value by value
                        and sign by sign (exit 77 without glpsol)
  files:NAME            what is written where, and what is never replaced

Exit status 0 on success, 1 on a failure (the reason printed), 77 skipped.
"""

import argparse
import csv
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glpk_ranging  # noqa: E402

ARGS = None

# The 50-iteration questions: lprun answers yes up to 10000 iterations by
# default, that is 199 times, then no.
FIFTY = ["DA"] * 199 + ["HET"] * 20


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def exe(name):
    p = os.path.join(ARGS.bin_dir, name, name)
    if not os.path.exists(p):
        fail("program not built: " + p)
    return p


def run(prog, answers, cwd, args=(), env=None):
    e = dict(os.environ)
    e.pop("LP_CONSOLE_CHARSET", None)
    if env:
        e.update(env)
    r = subprocess.run([exe(prog), *args], input="".join(a + "\n" for a in answers).encode("cp866"),
                       cwd=cwd, capture_output=True, env=e, timeout=300)
    return r


def lprun(cwd, args, env=None):
    e = dict(os.environ)
    e["LP_CONSOLE_CHARSET"] = "UTF-8"
    if env:
        e.update(env)
    r = subprocess.run([exe("lprun"), *args], cwd=cwd, capture_output=True, env=e, timeout=300,
                       stdin=subprocess.DEVNULL)
    return r


def read(path):
    with open(path, "rb") as f:
        return f.read()


def model_counts(model_file):
    """NRHSV, NRNGV, NBNDV of a model file (header record, bytes 12 to 17)."""
    data = read(model_file)
    n, = struct.unpack_from("<I", data, 0)
    if n != 52:
        fail("model file header of %d bytes" % n)
    return struct.unpack_from("<hhh", data, 4 + 12)


def model_name(mps):
    return read(mps).split(b"\n")[0][:8].decode("cp866").rstrip()


# ---------------------------------------------------------------------------
# Equivalence with the interactive pipeline

# Each option set: lprun's options, and the answers of lpstart and lpsolve
# that a user types for the same run (functions of the model's counts).
def lpstart_answers(model_dat, counts, obj="", maximize=False, rhs="", rng="", bnd="",
                    dual=False, tol_line=None, log_line=None):
    a = [model_dat, obj, "DA" if maximize else "N"]
    if counts[0] > 0:
        a.append(rhs)
    if counts[1] > 0:
        a.append(rng)
    if counts[2] > 0:
        a.append(bnd)
    a.append("DA" if dual else "N")
    if tol_line is None and log_line is None:
        a.append("N")
    else:
        a += ["DA", tol_line or "", log_line or ""]
    return a


OPTION_SETS = {
    "defaults": ([], {}),
    "max": (["--max"], {"maximize": True}),
    "dual": (["--dual"], {"dual": True}),
    "dual_max": (["--dual", "--max"], {"dual": True, "maximize": True}),
    # TOLP and TOLPIV by position, TOLZ by name; log every 3 iterations.
    "tolerances": (["--tol", "2E-5,,1E-7", "--tol", "TOLZ=1E-9", "--log", "3"],
                   {"tol_line": "%12s%12s%12s%12s%12s" % ("0.00002", "", "0.0000001", "", "1.0E-9"),
                    "log_line": "    3"}),
    "tolchk": (["--tol", "TOLCHK=1E-3"], {"tol_line": "%36s%12s" % ("", ".001")}),
}

# Vectors by name, for the models that have them.
NAMED = {
    "PLAN": (["--rhs", "RHS1", "--bounds", "BND", "--obj", "PROFIT"],
             {"rhs": "RHS1", "bnd": "BND", "obj": "PROFIT"}),
    "PARAM": (["--rhs", "RHS2", "--bounds", "BND", "--obj", "PROFIT"],
              {"rhs": "RHS2", "bnd": "BND", "obj": "PROFIT"}),
    "AFIRO": (["--rhs", "B"], {"rhs": "B"}),
    "KB2": (["--bounds", "77BOUND"], {"bnd": "77BOUND"}),
}


def model_path(model):
    if model == "PLAN":
        return os.path.join(ARGS.examples, "PLAN.MPS")
    if model == "PARAM":
        return os.path.join(ARGS.examples, "param.mps")
    return os.path.join(ARGS.models, model + ".MPS")


def interactive(d, mps, start, basis=""):
    """lpread, lpstart, lpsolve as a user runs them in directory d."""
    base = os.path.basename(mps)
    shutil.copy(mps, os.path.join(d, base))
    r = run("lpread", [base, "80"], d)
    if r.returncode != 0:
        fail("lpread: status %d" % r.returncode)
    name = model_name(mps)
    counts = model_counts(os.path.join(d, name + ".DAT"))
    r = run("lpstart", lpstart_answers(name + ".DAT", counts, **start), d)
    if r.returncode != 0:
        fail("lpstart: status %d\n%s" % (r.returncode, r.stdout.decode("cp866")))
    r = run("lpsolve", ["DA", basis, "N"] + FIFTY, d)
    return r.returncode


def equiv(model, options):
    mps = model_path(model)
    if options == "named":
        if model not in NAMED:
            fail("no named vectors for " + model)
        lp_opts, start = NAMED[model]
    elif options in ("basis", "basis_path"):
        lp_opts, start = [], {}
    else:
        lp_opts, start = OPTION_SETS[options]
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b, \
            tempfile.TemporaryDirectory() as c:
        basis = ""
        if options in ("basis", "basis_path"):
            # An earlier run's basis, then a run from it.
            interactive(a, mps, {})
            old = read(os.path.join(a, "BASIS.DAT"))
            for d in (a, b):
                with open(os.path.join(d, "OLD.BAS"), "wb") as f:
                    f.write(old)
            basis = "OLD.BAS"
            if options == "basis":
                lp_opts = ["--basis", "OLD.BAS"]
            else:
                # A path longer than lpsolve's 13 characters.
                lp_opts = ["--basis", os.path.join(b, "OLD.BAS")]
            os.remove(os.path.join(a, "BASIS.DAT"))
        status = interactive(a, mps, start, basis)
        # BLEND has no room in the package's 7000 words: lprun is held to
        # exactly that pool, as the interactive run is (without it, lprun
        # would solve again in a larger one).
        if model == "BLEND":
            lp_opts = [*lp_opts, "--pool", "7000"]
        if status != 0:
            fail("lpsolve: status %d" % status)
        # By default (b) and with --keep (c), which leaves every file of the
        # dialogues: the model file and the start file too are the
        # interactive run's.
        name = model_name(mps)
        for d, keep in ((b, []), (c, ["--keep"])):
            if basis and d != b:
                shutil.copy(os.path.join(b, "OLD.BAS"), os.path.join(d, "OLD.BAS"))
            before = set(os.listdir(d))
            opts = [o.replace(b, d) for o in lp_opts]
            r = lprun(d, [*keep, *opts, mps])
            # Optimal, infeasible, unbounded or no room: the files are compared all the same.
            if r.returncode not in (0, 10, 11, 12):
                fail("lprun %s: status %d\n%s" % (keep, r.returncode, r.stderr.decode()))
            compared = ["LPOUT.DAT", "BASIS.DAT"] + ([name + ".DAT", "LPTEMP.DAT"] if keep else [])
            for f in compared:
                pa, pb = os.path.join(a, f), os.path.join(d, f)
                if os.path.exists(pa) != os.path.exists(pb):
                    fail("%s written by one run only (lprun %s)" % (f, keep))
                if os.path.exists(pa) and read(pa) != read(pb):
                    fail("%s differs (lprun %s)" % (f, keep))
            left = set(os.listdir(d)) - before
            # The listing of the converted file MODEL.LPM is MODEL.LSM.
            want = {"LPOUT.DAT", "BASIS.DAT"} & set(os.listdir(a))
            if keep:
                want |= {"INP.LOG", name + ".LPM", name + ".LSM", name + ".DAT", "LPTEMP.DAT"}
            if left != want:
                fail("lprun %s left %s, expected %s" % (keep, sorted(left), sorted(want)))


# One reading: by default lprun takes the converter's own model file and
# start file of an ordinary file; with --keep lpread and lpstart read them
# from the files they leave. Every option set, both ways: the same status,
# console and files.
ONE_READING_OPTIONS = [
    [],
    ["--max", "--dual"],
    ["--solution", "s.json", "--ranges", "r.txt"],
    ["--tol", "TOLZ=1E-9", "--log", "3", "--solution", "s.csv"],
    ["--iterations", "20", "--relax"],
    ["--pool", "7000", "--relax", "--solution", "s.json"],
]


def one_reading(model):
    mps = None
    for sub in ("original", "mip"):
        p = os.path.join(ARGS.models, sub, model + ".mps")
        if os.path.exists(p):
            mps = p
    if mps is None:
        fail("no ordinary MPS file " + model)
    for opts in ONE_READING_OPTIONS:
        runs = []
        for keep in ([], ["--keep"]):
            with tempfile.TemporaryDirectory() as d:
                shutil.copy(mps, os.path.join(d, "in.mps"))
                r = lprun(d, [*keep, *opts, "in.mps"])
                # The summary's last line names the files left, which --keep
                # makes more of.
                out = [l for l in r.stdout.decode().splitlines() if not l.startswith("файлы:")]
                # The integer search's progress lines tell the seconds it took.
                err = [l for l in r.stderr.decode().splitlines()
                       if not re.match(r"lprun: [* ] [0-9.]+ с: узлов", l)]
                left = {f: read(os.path.join(d, f)) for f in os.listdir(d)}
                runs.append((r.returncode, out, err, left))
        (sa, oa, ea, fa), (sb, ob, eb, fb) = runs
        what = "%s %s" % (model, " ".join(opts))
        if (sa, oa, ea) != (sb, ob, eb):
            fail("%s: status, summary or messages differ from --keep:\n%s\n%s" % (what, ea, eb))
        for f, data in fa.items():
            if fb.get(f) != data:
                fail("%s: %s differs from --keep's" % (what, f))
        if sa == 0 and not opts and ("in.mps" not in fb or "LPTEMP.DAT" not in fb):
            fail("%s: --keep did not leave the dialogues' files" % what)


def equiv_parametric(model):
    """The parametric runs and their pictures: lprhs, lpobj and lpplot typed
    as a user does, against lprun's --param-rhs, --param-obj and --plot."""
    vec, row, row_number = {"PLAN": ("DELTA", "COST2", 2), "PARAM": ("RHS2", "PROFIT", 2)}[model]
    mps = model_path(model)
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        if interactive(a, mps, {}) != 0:
            fail("lpsolve did not end normally")
        # Values typed with and without a decimal point, as a user may.
        for prog, answers in (("lprhs", [vec, "0", "10", "2"] + FIFTY),
                              ("lpobj", ["%3d" % row_number, "0.0", "3.0", "1.0"] + FIFTY),
                              ("lpplot", [""]), ("lpplot", ["PLPOUT.DAT"])):
            r = run(prog, answers, a)
            if r.returncode != 0:
                fail("%s: status %d" % (prog, r.returncode))
        r = lprun(b, ["--param-rhs", vec, "0", "10", "2", "--param-obj", row, "0", "3", "1",
                      "--plot", mps])
        if r.returncode != 0:
            fail("lprun: status %d: %s" % (r.returncode, r.stderr.decode()))
        for f in ("LPOUT.DAT", "BASIS.DAT", "RLPOUT.DAT", "PLPOUT.DAT", "RLPOUT.SVG",
                  "PLPOUT.SVG"):
            if read(os.path.join(a, f)) != read(os.path.join(b, f)):
                fail("%s differs" % f)


# ---------------------------------------------------------------------------
# Exit statuses

def card(name="", row1="", val1=None, row2="", val2=None):
    """A fixed-column card of the COLUMNS, RHS or RANGES section."""
    s = "    %-8s  %-8s  %12s" % (name, row1, "%.1f" % val1)
    if row2:
        s += "   %-8s  %12s" % (row2, "%.1f" % val2)
    return s


def own_form(name, rows, columns, rhs=(), ranges=(), bounds=()):
    """A model in the package's own form (model name, blank command line)."""
    lines = [name, "", "ROWS"]
    lines += [" %s  %s" % (t, n) for t, n in rows]
    lines.append("COLUMNS")
    lines += [card(*c) for c in columns]
    lines.append("RHS")
    lines += [card(*c) for c in rhs]
    if ranges:
        lines.append("RANGES")
        lines += [card(*c) for c in ranges]
    if bounds:
        lines.append("BOUNDS")
        lines += [" %s %-8s  %-8s  %12s" % (t, s, c, "%.1f" % v) for t, s, c, v in bounds]
    lines.append("ENDATA")
    return "\n".join(lines) + "\n"


INFEASIBLE = own_form("INFEAS", [("N", "OBJ"), ("L", "R1"), ("G", "R2")],
                      [("X", "OBJ", 1.0, "R1", 1.0), ("X", "R2", 1.0)],
                      [("RHS", "R1", 1.0, "R2", 2.0)])
UNBOUNDED = own_form("UNBND", [("N", "OBJ"), ("L", "R1")],
                     [("X", "OBJ", -1.0, "R1", 1.0), ("Y", "R1", -1.0)],
                     [("RHS", "R1", 1.0)])

# min 2x1 + 3x2 - 2x3 + x4 + x5: an L, a G, an E and a ranged row; an upper
# bound, a free column, a column with lower and upper bounds. Optimal and
# not degenerate both as a minimum and as a maximum.
MIXED_ROWS = [("N", "COST"), ("L", "CAP"), ("G", "NEED"), ("E", "LINK"), ("L", "BAL")]
MIXED_COLS = [("X1", "COST", 2.0, "CAP", 1.0), ("X1", "NEED", 1.0, "BAL", 1.0),
              ("X2", "COST", 3.0, "CAP", 1.0), ("X2", "NEED", 2.0, "BAL", -1.0),
              ("X3", "COST", -2.0, "CAP", 1.0), ("X3", "LINK", 1.0),
              ("X4", "COST", 1.0, "LINK", -1.0),
              ("X5", "COST", 1.0, "CAP", 1.0)]
MIXED_RHS = [("RHS", "CAP", 10.0, "NEED", 4.0), ("RHS", "LINK", 1.0, "BAL", 3.0)]
MIXED_RANGES = [("RNG", "BAL", 6.0)]
MIXED_BOUNDS = [("UP", "BND", "X3", 6.0), ("FR", "BND", "X4", 0.0), ("LO", "BND", "X5", 1.0),
                ("UP", "BND", "X5", 3.0)]
MIXED = own_form("MIXED", MIXED_ROWS, MIXED_COLS, MIXED_RHS, MIXED_RANGES, MIXED_BOUNDS)


def free_mps(name, rows, columns, rhs=(), ranges=(), bounds=()):
    """The same model as a free MPS file for glpsol."""
    lines = ["NAME " + name, "ROWS"]
    lines += [" %s %s" % r for r in rows]
    lines.append("COLUMNS")
    for c in columns:
        lines.append(" " + " ".join(str(x) for x in c))
    lines.append("RHS")
    for c in rhs:
        lines.append(" " + " ".join(str(x) for x in c))
    if ranges:
        lines.append("RANGES")
        for c in ranges:
            lines.append(" " + " ".join(str(x) for x in c))
    if bounds:
        lines.append("BOUNDS")
        for t, s, c, v in bounds:
            lines.append(" %s %s %s %s" % (t, s, c, v) if t != "FR" else " FR %s %s" % (s, c))
    lines.append("ENDATA")
    return "\n".join(lines) + "\n"


def wide_model():
    """A model lpread takes whose start file does not fit the working
    storage of 7000 words: 98 rows, 248 columns with an upper bound each."""
    s = "WIDE\n\nROWS\n N  COST\n" + "".join(" L  R%03d\n" % i for i in range(98))
    s += "COLUMNS\n"
    for j in range(248):
        s += "    X%03d      COST             1.\n" % j
        s += "".join("    X%03d      R%03d             1.\n" % (j, (j * 3 + k) % 98)
                     for k in range(3))
    s += "RHS\n    RHS       R000            10.\nBOUNDS\n"
    s += "".join(" UP BND       X%03d             5.\n" % j for j in range(248))
    return s + "ENDATA\n"


def klee_minty(n):
    """The Klee-Minty cube of n dimensions as a free MPS file: from the
    origin the most negative reduced cost visits all its 2**n corners,
    2**n - 1 iterations (65535 for 16)."""
    lines = ["NAME KM%d" % n, "ROWS", " N OBJ"] + [" L C%d" % i for i in range(1, n + 1)]
    lines.append("COLUMNS")
    for j in range(1, n + 1):
        lines.append(" X%d OBJ %d" % (j, 2 ** (n - j)))
        lines += [" X%d C%d %d" % (j, i, 1 if i == j else 2 ** (i - j + 1))
                  for i in range(j, n + 1)]
    lines.append("RHS")
    lines += [" RHS C%d %d" % (i, 5 ** i) for i in range(1, n + 1)]
    return "\n".join(lines + ["ENDATA"]) + "\n"


# What a status case must show (out: standard output, err: standard
# error), and what it must never show (a bare stop code, a question).
STATUS_SHOWN = {
    "no_room": [("out", "BLEND: недостаточно памяти (попробуйте --pool)")],
    "pool_search": [("err", "lprun: в 7000 словах рабочей памяти не хватило места; решено "
                            "заново в "), ("out", "BLEND: оптимальное решение")],
    "start_too_large": [("err", "lprun: модель не помещается в рабочую память (попробуйте "
                                "--pool)"),
                        ("err", "lpstart: Модель не помещается в рабочую память ***"),
                        ("err", "lpstart: остановлен с кодом 399: ответ или модель отвергнуты")],
    "start_searched": [("err", "решено заново в "), ("out", "WIDE: оптимальное решение")],
    "no_decimal_point_refused": [
        ("err", "NOPOINT.MPS:21: число \"5\" без десятичной точки: в форме пакета оно читается "
                "с пятью подразумеваемыми десятичными знаками, как 0.00005; напишите \"5.\", "
                "если имелось в виду целое, или дайте --implied-decimals"),
        ("err", "lprun: числа без десятичной точки: задача не решалась")],
    "section_small_letters": [
        ("err", "ROWS.MPS:3: слово раздела \"rows\" написано малыми буквами: в форме пакета "
                "(первая строка - имя модели) lpread читает только ROWS заглавными буквами с "
                "первой колонки, без табуляций; файл, первая строка которого - карта NAME, "
                "читается как обычный файл MPS, где регистр слов и табуляции не важны")],
    "section_tab": [("err", "TAB.MPS:10: слово раздела \"COLUMNS\\t\" написано с табуляцией")],
    "long_run": [("out", "итераций: 65535\n"), ("out", "KM16: оптимальное решение")],
    "basis_other_model": [
        ("err", "lpsolve: *** Базис не для этой модели ***\n"
                "lpsolve: остановлен с кодом 399: старый базис не для этой модели")],
    "iteration_limit": [("out", "ADLITTLE: остановлено на вопросе")],
    "digits_ordinary": [("out", "целевая функция OBJ (минимум): -70\n")],
    "digits_own": [("out", "целевая функция OBJ (минимум): -70\n")],
}
NEVER_SHOWN = ["ВВЕДИТЕ", "ПРОДОЛЖАТЬ?", "lpsolve: 399", "lprun: 399", "lpread: 80"]


STATUS_CASES = {
    # name: (fixture text or model, extra options, expected status)
    "optimal": ("PLAN", [], 0),
    "infeasible": (INFEASIBLE, [], 10),
    "unbounded": (UNBOUNDED, [], 11),
    "no_room": ("BLEND", ["--pool", "7000"], 12),
    "pool_search": ("BLEND", [], 0),
    "start_too_large": (wide_model(), ["--pool", "7000"], 12),
    "start_searched": (wide_model(), [], 0),
    "iteration_limit": ("ADLITTLE", ["--iterations", "50"], 13),
    "bad_option": ("PLAN", ["--bogus"], 2),
    "bad_value": ("PLAN", ["--log", "0"], 2),
    "missing_file": (None, [], 2),
    "basis_missing": ("PLAN", ["--basis", "NOFILE.BAS"], 2),
    "basis_other_model": ("PLAN", ["--basis", "OTHER.BAS"], 2),
    "pool_finds_room": ("BLEND", ["--pool", "20000"], 0),
    "not_a_file": ("/dev/zero", [], 2),
    "unknown_vector": ("PLAN", ["--rhs", "NONE"], 2),
    "objective_not_free": ("PLAN", ["--obj", "LABOUR"], 2),
    "param_own_vector": ("PLAN", ["--param-rhs", "RHS1", "0", "1", "1"], 2),
    "param_rhs_optimal": ("PLAN", ["--param-rhs", "DELTA", "0", "10", "2"], 0),
    "param_obj_by_number": ("PLAN", ["--param-obj", "2", "0", "3", "1"], 0),
    "param_obj_by_name": ("PLAN", ["--param-obj", "COST2", "0", "3", "1"], 0),
    "mps_errors": ("PLAN_BAD", [], 2),
    "no_decimal_point": ("PLAN_NOPOINT", ["--implied-decimals"], 10),
    "no_decimal_point_refused": ("PLAN_NOPOINT", [], 2),
    "section_small_letters": ("PLAN_ROWS_SMALL", [], 2),
    "section_tab": ("PLAN_COLUMNS_TAB", [], 2),
    "long_run": (klee_minty(16), ["--max", "--iterations", "100000"], 0),
    # 0.3 is no 4-byte real: the package's optimum is -69.99999722; the
    # summary shows the digits that are right, the solution file the
    # file's own -70 when the file is an ordinary one.
    "digits_ordinary": ("NAME SEVENTY\nROWS\n N OBJ\n L R\nCOLUMNS\n X OBJ -1 R 0.3\nRHS\n"
                        " B R 21\nENDATA\n", ["--solution", "s.json"], 0),
    "digits_own": ("SEVENTY\n\nROWS\n N  OBJ\n L  R\nCOLUMNS\n" +
                   card("X", "OBJ", -1.0, "R", 0.3) + "\nRHS\n" + card("B", "R", 21.0) +
                   "\nENDATA\n", ["--solution", "s.json"], 0),
    "long_run_limit": (klee_minty(16), ["--max", "--iterations", "40000"], 13),
    "check_only": ("PLAN", ["--check"], 0),
}


kPoolWords = 7000


def fixture_path(d, what):
    """A fixture's text written to in/FIX.MPS under d, or a shared model's
    path."""
    if "\n" not in what:
        return model_path(what)
    path = os.path.join(d, "in", "FIX.MPS")
    os.mkdir(os.path.dirname(path))
    with open(path, "w") as f:
        f.write(what)
    return path


def status(name):
    what, opts, want = STATUS_CASES[name]
    with tempfile.TemporaryDirectory() as d:
        if what is None:
            path = os.path.join(d, "NOFILE.MPS")
        elif what.startswith("/"):
            path = what
        elif what == "PLAN_BAD":
            path = os.path.join(d, "in", "BAD.MPS")
            os.mkdir(os.path.dirname(path))
            text = read(model_path("PLAN")).decode("cp866").replace("ROWS", "ROWZ")
            with open(path, "w", encoding="cp866") as f:
                f.write(text)
        elif what in ("PLAN_ROWS_SMALL", "PLAN_COLUMNS_TAB"):
            # A section word in small letters, or followed by a tab.
            path = os.path.join(d, "in", "ROWS.MPS" if what == "PLAN_ROWS_SMALL" else "TAB.MPS")
            os.mkdir(os.path.dirname(path))
            text = read(model_path("PLAN")).decode("cp866")
            text = (text.replace("\nROWS", "\nrows", 1) if what == "PLAN_ROWS_SMALL" else
                    text.replace("\nCOLUMNS", "\nCOLUMNS\t", 1))
            with open(path, "w", encoding="cp866") as f:
                f.write(text)
        elif what == "PLAN_NOPOINT":
            # LABOUR's right-hand side written "5" instead of "5.": lpread
            # reads it as 0.00005, the model becomes infeasible, and the
            # listing's warning must reach standard error.
            path = os.path.join(d, "in", "NOPOINT.MPS")
            os.mkdir(os.path.dirname(path))
            text = read(model_path("PLAN")).decode("cp866").replace(
                "LABOUR              5.", "LABOUR              5 ")
            with open(path, "w", encoding="cp866") as f:
                f.write(text)
        else:
            path = fixture_path(d, what)
        # A basis file of a model of one row and one column.
        with open(os.path.join(d, "OTHER.BAS"), "wb") as f:
            f.write(struct.pack("<I4hI", 8, 1, 1, 0, -1, 8))
        r = lprun(d, [*opts, path])
        out, err = r.stdout.decode(), r.stderr.decode()
        if r.returncode != want:
            fail("status %d, expected %d\nstdout:\n%s\nstderr:\n%s" % (r.returncode, want, out, err))
        if want == 2 and "lprun:" not in err:
            fail("no message on standard error")
        if name in ("bad_option", "bad_value") and "Вызов: lprun" not in err:
            fail("no usage line after a bad option")
        if name == "bad_option" and "--bogus" not in err:
            fail("the message does not name the option")
        if name == "start_too_large" and "модель не помещается в рабочую память" not in err:
            fail("no message that the model does not fit\nstderr:\n" + err)
        if name == "param_rhs_optimal":
            if not os.path.exists(os.path.join(d, "RLPOUT.DAT")):
                fail("RLPOUT.DAT not written")
            if "lprhs" not in out:
                fail("the summary does not tell the parametric run")
        if name.startswith("param_obj") and not os.path.exists(os.path.join(d, "PLPOUT.DAT")):
            fail("PLPOUT.DAT not written")
        if name == "check_only":
            names = set(os.listdir(d))
            if "PLAN.DAT" not in names or "LPTEMP.DAT" in names or "LPOUT.DAT" in names:
                fail("--check wrote %s" % sorted(names))
        if name == "mps_errors" and "PLAN.LSM" not in err:
            fail("the message does not name the listing: " + err)
        for stream, text in STATUS_SHOWN.get(name, ()):
            if text not in (out if stream == "out" else err):
                fail("%s lacks %r\nstdout:\n%s\nstderr:\n%s" % (stream, text, out, err))
        for text in NEVER_SHOWN:
            if text in out + err:
                fail("%r shown:\n%s%s" % (text, out, err))
        if want == 2 and name in ("no_decimal_point_refused", "section_small_letters",
                                  "section_tab"):
            # Refused before anything is written.
            if [n for n in os.listdir(d) if n.endswith(".DAT")]:
                fail("files written: %s" % sorted(os.listdir(d)))
        if name.startswith("digits_"):
            sol = json.load(open(os.path.join(d, "s.json")))
            if name == "digits_ordinary" and (sol["objective"] != -70 or sol["file_digits"] !=
                                              "optimal" or sol["columns"][0]["value"] != 70):
                fail("the file's digits: %r" % sol)
            if name == "digits_own" and not (abs(sol["objective"] + 70) < 1e-5 and
                                             sol["file_digits"] == "not_computed"):
                fail("the package's digits: %r" % sol)
        if name == "long_run_limit":
            count = int(out.split("итераций: ")[1].split()[0])
            if not 40000 <= count < 40050:
                fail("iterations %d after 40000 asked for" % count)
        if name in ("pool_search", "start_searched"):
            # The pool found is the smallest: one word less has no room.
            words = int(err.split("решено заново в ")[1].split()[0])
            if not kPoolWords < words <= 32767:
                fail("pool of %d words" % words)
            for pool, status_want in ((words - 1, 12), (words, 0)):
                r = lprun(d, ["--pool", str(pool), path])
                if r.returncode != status_want:
                    fail("--pool %d: status %d, expected %d" % (pool, r.returncode, status_want))
        if name in ("mps_errors", "no_decimal_point"):
            # The listing has messages to show: it is left, the other
            # files of the dialogues are not (no --keep).
            left = sorted(set(os.listdir(d)) - {"in", "OTHER.BAS"})
            want_left = ["PLAN.LSM"] if name == "mps_errors" else [
                "BASIS.DAT", "LPOUT.DAT", "PLAN.LSM"]
            if left != want_left:
                fail("files left: %s, expected %s" % (left, want_left))
            if b"***" not in read(os.path.join(d, "PLAN.LSM")) and name == "mps_errors":
                fail("the listing left holds no message")
        if name == "no_decimal_point":
            want_line = ("lprun: PLAN.LSM:11: предупреждение lpread: Число без десятичной точки:"
                         "           5  =        .00005")
            if want_line not in err.splitlines():
                fail("no warning of the number without a point: %r" % err)
            q = lprun(d, ["--quiet", *opts, path])
            if q.returncode != want or q.stderr:
                fail("--quiet: status %d, stderr %r" % (q.returncode, q.stderr))


# ---------------------------------------------------------------------------
# The solution against glpsol

def glpsol_solution(d, text, maximize):
    """glpsol's rows (without the objective) and columns: lists of
    (status, primal, dual) in order, and the objective."""
    path = os.path.join(d, "model.mps")
    with open(path, "w") as f:
        f.write(text)
    sol = os.path.join(d, "glpk.sol")
    cmd = ["glpsol", "--freemps", path, "-w", sol]
    if maximize:
        cmd.append("--max")
    subprocess.run(cmd, capture_output=True, check=True)
    rows, cols, obj = [], [], None
    for line in open(sol):
        f = line.split()
        if not f:
            continue
        if f[0] == "s":
            obj = float(f[-1])
        elif f[0] == "i":
            rows.append((f[2], float(f[3]), float(f[4])))
        elif f[0] == "j":
            cols.append((f[2], float(f[3]), float(f[4])))
    return rows, cols, obj


def clp_solution(d, text, maximize):
    """clp's rows (without the objective) and columns: lists of (name,
    primal, dual) in order, and the objective."""
    path = os.path.join(d, "clp.mps")
    with open(path, "w") as f:
        f.write(text)
    sol = os.path.join(d, "clp.sol")
    subprocess.run(["clp", path] + (["-max"] if maximize else []) +
                   ["-solve", "-printingOptions", "all", "-solution", sol],
                   capture_output=True, check=True)
    lines = open(sol).read().split("\n")
    obj = float(lines[0].split()[-1])
    blocks, last = [[]], None
    for line in lines[1:]:
        f = line.split()
        if len(f) < 4:
            continue
        idx = int(f[0])
        if last is not None and idx <= last:
            blocks.append([])
        blocks[-1].append((f[1], float(f[2]), float(f[3])))
        last = idx
    return blocks[0], blocks[1], obj


GLPK_STATE = {"b": "basic", "l": "lower", "u": "upper", "f": "free", "s": "fixed"}


def close(a, b):
    return abs(a - b) <= 1e-5 * max(1.0, abs(b))


def solution(name, form):
    if shutil.which("glpsol") is None:
        print("glpsol missing: skipped")
        sys.exit(77)
    maximize = name == "MIXED_max"
    text = MIXED
    free = free_mps("MIXED", MIXED_ROWS, MIXED_COLS, MIXED_RHS, MIXED_RANGES, MIXED_BOUNDS)
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "MIXED.MPS"), "w") as f:
            f.write(text)
        out = "sol." + form
        r = lprun(d, (["--max"] if maximize else []) + ["--solution", out, "MIXED.MPS"])
        if r.returncode != 0:
            fail("lprun: status %d\n%s" % (r.returncode, r.stderr.decode()))
        raw = read(os.path.join(d, out)).decode()
        if form == "json":
            s = json.loads(raw)
            head = s
            rows = [(e["name"], e["state"], e["value"], e["lower"], e["upper"], e["dual"])
                    for e in s["rows"]]
            cols = [(e["name"], e["state"], e["value"], e["lower"], e["upper"], e["reduced_cost"])
                    for e in s["columns"]]
        else:
            head_text, table = raw.split("\n\n", 1)
            head = next(csv.DictReader(io.StringIO(head_text)))
            head["objective"] = float(head["objective"])
            head["iterations"] = int(head["iterations"])
            rows, cols = [], []

            def lim(v):
                return None if v in ("-inf", "inf") else float(v)

            for e in csv.DictReader(io.StringIO(table)):
                if e["kind"] == "row":
                    rows.append((e["name"], e["state"], float(e["value"]), lim(e["lower"]),
                                 lim(e["upper"]), float(e["dual"])))
                    if e["reduced_cost"] != "":
                        fail("a row with a reduced cost")
                else:
                    cols.append((e["name"], e["state"], float(e["value"]), lim(e["lower"]),
                                 lim(e["upper"]), float(e["reduced_cost"])))
                    if e["dual"] != "":
                        fail("a column with a dual value")
        g_rows, g_cols, g_obj = glpsol_solution(d, free, maximize)
        if head["outcome"] != "optimal" or head["sense"] != ("max" if maximize else "min"):
            fail("outcome %s, sense %s" % (head["outcome"], head["sense"]))
        if not close(head["objective"], g_obj):
            fail("objective %r, glpsol %r" % (head["objective"], g_obj))
        if head["iterations"] < 1:
            fail("iterations %r" % head["iterations"])
        # The objective row first: free, no dual value; glpsol leaves it out.
        obj = rows[0]
        if obj[0] != "COST" or obj[3] is not None or obj[4] is not None or obj[5] != 0:
            fail("objective row %r" % (obj,))
        if not close(obj[2], g_obj):
            fail("objective row value %r, glpsol %r" % (obj[2], g_obj))
        want_limits = {"CAP": (None, 10.0), "NEED": (4.0, None), "LINK": (1.0, 1.0),
                       "BAL": (-3.0, 3.0), "X1": (0.0, None), "X2": (0.0, None),
                       "X3": (0.0, 6.0), "X4": (None, None), "X5": (1.0, 3.0)}
        for mine, theirs in list(zip(rows[1:], g_rows)) + list(zip(cols, g_cols)):
            nm, state, value, lo, up, marginal = mine
            g_state, g_value, g_marginal = theirs
            if state != GLPK_STATE[g_state]:
                fail("%s: state %s, glpsol %s" % (nm, state, g_state))
            if not close(value, g_value):
                fail("%s: value %r, glpsol %r" % (nm, value, g_value))
            if not close(marginal, g_marginal):
                fail("%s: dual %r, glpsol %r" % (nm, marginal, g_marginal))
            if (lo, up) != want_limits[nm]:
                fail("%s: limits %r, expected %r" % (nm, (lo, up), want_limits[nm]))
        if len(rows) != len(g_rows) + 1 or len(cols) != len(g_cols):
            fail("counts of rows and columns differ from glpsol's")
        # clp, where installed, gives the same values and signs.
        if shutil.which("clp"):
            c_rows, c_cols, c_obj = clp_solution(d, free, maximize)
            if not close(head["objective"], c_obj):
                fail("objective %r, clp %r" % (head["objective"], c_obj))
            for mine, theirs in list(zip(rows[1:], c_rows)) + list(zip(cols, c_cols)):
                if mine[0] != theirs[0] or not close(mine[2], theirs[1]) or \
                        not close(mine[5], theirs[2]):
                    fail("%r against clp %r" % (mine, theirs))


# ---------------------------------------------------------------------------
# The shared models solve to their known optima

OPTIMA = {"AFIRO": -464.7531428571, "SC50A": -64.575077059, "KB2": -1749.9001299,
          "ADLITTLE": 225494.96316, "BLEND": -30.812149846}


def free_rewrite(package_text, name):
    """A package-form (fixed-column) model rewritten as a free MPS file: a
    NAME card, blank-separated fields; a blank vector name becomes RHS."""
    out = ["NAME " + name]
    section = None
    for line in package_text.split("\n")[2:]:
        if not line.strip() or line.startswith("*"):
            continue
        if line[0] != " ":
            section = line.split()[0]
            out.append(section)
            continue
        if section == "ROWS":
            out.append(" %s %s" % (line[1:3].strip(), line[4:12].strip()))
            continue
        if section == "BOUNDS":
            kind, vec, col, val = line[1:3].strip(), line[4:12].strip(), line[14:22].strip(), \
                line[24:36].strip()
            out.append(" %s %s %s %s" % (kind, vec or "BND", col, val))
            continue
        vec = line[4:12].strip() or ("RHS" if section == "RHS" else "RNG")
        fields = [vec, line[14:22].strip(), line[24:36].strip()]
        if line[39:47].strip():
            fields += [line[39:47].strip(), line[49:61].strip()]
        out.append(" " + " ".join(fields))
    return "\n".join(out) + "\n"


def optimum(model, form):
    with tempfile.TemporaryDirectory() as d:
        own = read(model_path(model)).decode("cp866")
        if form == "own":
            path = model_path(model)
        elif form == "free":
            path = os.path.join(d, model.lower() + ".mps")
            with open(path, "w") as f:
                f.write(free_rewrite(own, model))
        else:  # the netlib original
            path = os.path.join(ARGS.models, "original", model.lower() + ".mps")
        # BLEND needs more than the default pool for its inverse.
        opts = ["--pool", "20000"] if model == "BLEND" else []
        r = lprun(d, [*opts, "--solution", "s.json", path])
        if r.returncode != 0:
            fail("status %d: %s" % (r.returncode, r.stderr.decode()))
        s = json.load(open(os.path.join(d, "s.json")))
        want = OPTIMA[model]
        if abs(s["objective"] - want) > 1e-6 * abs(want):
            fail("objective %r, known optimum %r" % (s["objective"], want))
        # The summary shows the same objective, to the digits that are
        # right: ten from the file's own values, six from the package's
        # 4-byte reals (a file of the package's own form).
        summary = r.stdout.decode()
        shown = ("%.6g" if form == "own" else "%.10g") % s["objective"]
        want_digits = "not_computed" if form == "own" else "optimal"
        if s.get("file_digits") != want_digits:
            fail("file_digits %r, expected %r" % (s.get("file_digits"), want_digits))
        if "оптимальное решение" not in summary or shown not in summary:
            fail("summary: %s" % summary)


# ---------------------------------------------------------------------------
# The solution in the file's own digits against glpsol on the same basis

SOLUTION_STATE = {"basic": "b", "lower": "l", "upper": "u", "free": "f", "fixed": "s"}


def same_basis(model):
    """A netlib original through lprun, then glpsol started from lprun's
    final basis (--ini: glpsol's own solution file with lprun's states):
    glpsol stays on that basis, and every value, dual value and reduced
    cost agrees within 1e-9 relative (1e-9 absolute near zero)."""
    if shutil.which("glpsol") is None:
        sys.exit(77)
    path = os.path.join(ARGS.models, "original", model.lower() + ".mps")
    with tempfile.TemporaryDirectory() as d:
        r = lprun(d, ["--solution", "s.json", "--ranges", "r.txt", path])
        if r.returncode != 0:
            fail("status %d: %s" % (r.returncode, r.stderr.decode()))
        sol = json.load(open(os.path.join(d, "s.json")))
        if sol["file_digits"] != "optimal":
            fail("file_digits " + sol["file_digits"])
        # glpsol keeps the objective row out of its rows.
        entries = [e for e in sol["rows"] if e["name"] != sol["objective_row"]] + sol["columns"]
        own, ini, again = (os.path.join(d, n) for n in ("glpk.sol", "lprun.ini", "again.sol"))
        subprocess.run(["glpsol", "--mps", path, "--min", "-w", own], capture_output=True,
                       check=True)
        lines, k = [], 0
        for line in open(own):
            p = line.split()
            if p and p[0] in ("i", "j"):
                if k == len(entries):
                    fail("glpsol has more rows and columns than lprun")
                p[2] = SOLUTION_STATE[entries[k]["state"]]
                k += 1
                line = " ".join(p) + "\n"
            lines.append(line)
        if k != len(entries):
            fail("glpsol has %d rows and columns, lprun %d" % (k, len(entries)))
        with open(ini, "w") as f:
            f.writelines(lines)
        subprocess.run(["glpsol", "--mps", path, "--min", "--nopresol", "--ini", ini, "-w", again,
                        "--ranges", os.path.join(d, "glpk.ranges")],
                       capture_output=True, check=True)
        got = [l.split() for l in open(again) if l.startswith(("i ", "j "))]
        if [g[2] for g in got] != [SOLUTION_STATE[e["state"]] for e in entries]:
            fail("glpsol left lprun's final basis")
        for e, g in zip(entries, got):
            mine = e["dual"] if "dual" in e else e["reduced_cost"]
            for a, b, what in ((e["value"], float(g[3]), "value"), (mine, float(g[4]), "dual")):
                if abs(a - b) > 1e-9 * max(1.0, abs(b)):
                    fail("%s %s %.17g, glpsol %.17g" % (e["name"], what, a, b))
        try:
            glpk = glpk_ranging.ranges(path, False, False, entries)
            if glpk is None:
                print("libglpk missing: ranges not compared")
                return
            worst = glpk_ranging.compare(sol, entries, glpk)
        except (glpk_ranging.Mismatch, glpk_ranging.LeftBasis) as e:
            fail(str(e))
        print("ranges: %d rows and columns, largest relative difference %.3g" % (len(glpk), worst))


# ---------------------------------------------------------------------------
# The solution file after every outcome that ends with a basis

UNBOUNDED_MAX = free_mps("UNBMAX", [("N", "OBJ"), ("L", "R1")],
                         [("X", "OBJ", 1, "R1", 1), ("Y", "R1", -1)], [("RHS", "R1", 1)])

# name: (fixture, options, exit status, the whole CSV file or, for a real
# model, its head line and the count of table lines).
OUTCOME_FILES = {
    "infeasible": (INFEASIBLE, [], 10,
                   "model,outcome,sense,objective_row,objective,iterations,file_digits,"
                   "infeasibility\n"
                   "INFEAS,infeasible,min,OBJ,1,1,not_computed,1\n\n"
                   "kind,number,name,state,value,lower,upper,dual,reduced_cost\n"
                   "row,1,OBJ,basic,1,-inf,inf,0,\n"
                   "row,2,R1,upper,1,-inf,1,1,\n"
                   "row,3,R2,basic,1,2,inf,0,\n"
                   "column,4,X,basic,1,0,inf,,0\n"),
    "unbounded": (UNBOUNDED, [], 11,
                  "model,outcome,sense,objective_row,objective,iterations,file_digits,"
                  "unbounded_variable,unbounded_number\n"
                  "UNBND,unbounded,min,OBJ,-1,1,not_computed,Y,4\n\n"
                  "kind,number,name,state,value,lower,upper,dual,reduced_cost\n"
                  "row,1,OBJ,basic,-1,-inf,inf,0,\n"
                  "row,2,R1,upper,1,-inf,1,-1,\n"
                  "column,3,X,basic,1,0,inf,,0\n"
                  "column,4,Y,lower,0,0,inf,,-1\n"),
    "unbounded_max": (UNBOUNDED_MAX, ["--max"], 11,
                      "model,outcome,sense,objective_row,objective,iterations,file_digits,"
                      "unbounded_variable,unbounded_number\n"
                      "UNBMAX,unbounded,max,OBJ,1,1,computed,Y,4\n\n"
                      "kind,number,name,state,value,lower,upper,dual,reduced_cost\n"
                      "row,1,OBJ,basic,1,-inf,inf,0,\n"
                      "row,2,R1,upper,1,-inf,1,1,\n"
                      "column,3,X,basic,1,0,inf,,0\n"
                      "column,4,Y,lower,0,0,inf,,1\n"),
    "iteration_limit": ("ADLITTLE", ["--iterations", "50"], 13,
                        ("model,outcome,sense,objective_row,objective,iterations,file_digits\n"
                         "ADLITTLE,iteration_limit,min,.Z....,", ",50,not_computed\n", 57 + 97)),
    "no_room": ("BLEND", ["--pool", "7000"], 12,
                ("model,outcome,sense,objective_row,objective,iterations,file_digits\n"
                 "BLEND,no_room,min,C,", ",not_computed\n", 75 + 83)),
}


def outcome_file(name):
    what, opts, want, expected = OUTCOME_FILES[name]
    with tempfile.TemporaryDirectory() as d:
        path = fixture_path(d, what)
        r = lprun(d, [*opts, "--solution", "s.csv", path])
        out, err = r.stdout.decode(), r.stderr.decode()
        if r.returncode != want:
            fail("status %d, expected %d\n%s%s" % (r.returncode, want, out, err))
        if not os.path.exists(os.path.join(d, "s.csv")):
            fail("no solution file:\n" + err)
        got = read(os.path.join(d, "s.csv")).decode()
        if isinstance(expected, str):
            if got != expected:
                fail("solution file:\n%s\nexpected:\n%s" % (got, expected))
        else:
            before, after, rows = expected
            head = got.split("\n\n")[0] + "\n"
            if not head.startswith(before) or not head.endswith(after):
                fail("head %r" % head)
            table = got.split("\n\n")[1].strip().split("\n")
            if len(table) != rows + 1:
                fail("%d table lines, expected %d" % (len(table) - 1, rows))
        if "s.csv" not in out or "--solution" in err:
            fail("summary %r, messages %r" % (out, err))


# ---------------------------------------------------------------------------
# Where files go

def files(name):
    plan = model_path("PLAN")
    with tempfile.TemporaryDirectory() as d:
        if name == "direct":
            # The package's own form in the current directory: lpread reads
            # it by its name, the listing is PLAN.LSS, no copy is made.
            shutil.copy(plan, os.path.join(d, "PLAN.MPS"))
            r = lprun(d, ["--keep", "PLAN.MPS"])
            names = set(os.listdir(d))
            if r.returncode != 0 or "PLAN.LSS" not in names or "PLAN.LPM" in names:
                fail("status %d, files %s" % (r.returncode, sorted(names)))
            if read(os.path.join(d, "PLAN.MPS")) != read(plan):
                fail("the input changed")
        elif name == "elsewhere":
            # An input elsewhere: a copy PLAN.LPM in the current directory is
            # what lpread reads; nothing is written beside the input.
            src = os.path.join(d, "src")
            os.mkdir(src)
            shutil.copy(plan, os.path.join(src, "PLAN.MPS"))
            run_dir = os.path.join(d, "run")
            os.mkdir(run_dir)
            r = lprun(run_dir, ["--keep", "../src/PLAN.MPS", "--solution", "plan.csv"])
            names = set(os.listdir(run_dir))
            if r.returncode != 0:
                fail("status %d: %s" % (r.returncode, r.stderr.decode()))
            for want in ("PLAN.LPM", "PLAN.LSM", "PLAN.DAT", "LPTEMP.DAT", "LPOUT.DAT",
                         "BASIS.DAT", "INP.LOG", "plan.csv"):
                if want not in names:
                    fail("%s missing: %s" % (want, sorted(names)))
            if read(os.path.join(run_dir, "PLAN.LPM")) != read(plan):
                fail("PLAN.LPM is not the input")
            if sorted(os.listdir(src)) != ["PLAN.MPS"]:
                fail("files written beside the input: %s" % os.listdir(src))
            if [n for n in names if ".tmp" in n]:
                fail("temporary files left: %s" % sorted(names))
            summary = r.stdout.decode()
            for want in ("оптимальное решение", "-13", "PLAN.LPM", "plan.csv", "LPOUT.DAT"):
                if want not in summary:
                    fail("summary lacks %r:\n%s" % (want, summary))
        elif name == "input_is_output":
            # An input called LPOUT.DAT would be replaced by the report: refused
            # before anything runs, the input kept.
            shutil.copy(plan, os.path.join(d, "LPOUT.DAT"))
            r = lprun(d, ["LPOUT.DAT"])
            if r.returncode != 2 or read(os.path.join(d, "LPOUT.DAT")) != read(plan):
                fail("status %d, the input %s" % (r.returncode, "kept" if read(
                    os.path.join(d, "LPOUT.DAT")) == read(plan) else "replaced"))
            if sorted(os.listdir(d)) != ["LPOUT.DAT"]:
                fail("files written: %s" % sorted(os.listdir(d)))
        elif name == "solution_is_input":
            shutil.copy(plan, os.path.join(d, "plan.json"))
            r = lprun(d, ["--solution", "plan.json", "plan.json"])
            if r.returncode != 2 or read(os.path.join(d, "plan.json")) != read(plan):
                fail("status %d" % r.returncode)
        elif name == "quiet":
            r = lprun(d, ["-q", plan])
            if r.returncode != 0 or r.stdout or r.stderr:
                fail("--quiet printed %r %r" % (r.stdout, r.stderr))
            r = lprun(d, ["-q", "--rhs", "NONE", plan])
            if r.returncode != 2 or not r.stderr:
                fail("--quiet hid an error")
        elif name == "cp866":
            # Without LP_CONSOLE_CHARSET, in a locale that is not UTF-8, the
            # summary is code page 866.
            e = {k: v for k, v in os.environ.items()
                 if k not in ("LP_CONSOLE_CHARSET", "LC_ALL", "LC_CTYPE")}
            e["LANG"] = "C"
            r = subprocess.run([exe("lprun"), plan], cwd=d, capture_output=True, env=e)
            if "оптимальное решение".encode("cp866") not in r.stdout:
                fail("summary not in code page 866: %r" % r.stdout)
            h = subprocess.run([exe("lprun"), "--help"], cwd=d, capture_output=True, env=e)
            if h.returncode != 0 or "Код выхода".encode("cp866") not in h.stdout:
                fail("--help not in code page 866")
        elif name == "done_when":
            # The README's whole example run in one command.
            r = lprun(d, [plan, "--param-rhs", "DELTA", "0", "10", "2", "--plot", "--solution",
                          "plan.json"])
            if r.returncode != 0:
                fail("status %d: %s" % (r.returncode, r.stderr.decode()))
            for want in ("RLPOUT.DAT", "RLPOUT.SVG", "plan.json", "LPOUT.DAT"):
                if not os.path.exists(os.path.join(d, want)):
                    fail(want + " missing")
            svg = read(os.path.join(d, "RLPOUT.SVG"))
            if svg != read(os.path.join(ARGS.examples, "PLAN-RHS.svg")):
                fail("RLPOUT.SVG is not the README's picture")
            s = json.load(open(os.path.join(d, "plan.json")))
            if s["objective"] != -13 or s["outcome"] != "optimal":
                fail("plan.json: %r" % s)
        elif name == "verbose":
            # The dialogues of the programs, with the answers typed, on
            # standard error; the summary alone on standard output.
            r = lprun(d, ["-v", plan])
            err = r.stderr.decode()
            for want in ("--- lpread", "--- lpstart", "--- lpsolve", "НАЗОВИТЕ ИМЯ ФАЙЛА МОДЕЛИ\nPLAN.DAT",
                         "ДВОЙСТВЕННЫЙ МЕТОД? (DA/НЕТ)HET", "оптимальное решение."):
                if want not in err:
                    fail("--verbose lacks %r:\n%s" % (want, err))
            if "НАЗОВИТЕ" in r.stdout.decode():
                fail("a dialogue on standard output")
        elif name == "closed_stdin":
            # lprun types every answer itself: a closed standard input
            # changes nothing.
            e = dict(os.environ, LP_CONSOLE_CHARSET="UTF-8")
            r = subprocess.run([exe("lprun"), plan], cwd=d, capture_output=True, env=e,
                               preexec_fn=lambda: os.close(0))
            if r.returncode != 0 or "оптимальное решение" not in r.stdout.decode():
                fail("status %d: %r" % (r.returncode, r.stderr))
        elif name == "damaged_basis":
            # An old basis cut short, or a record whose lengths disagree: a
            # file error (status 2) naming it, no temporary file left, the
            # other files of the directory untouched.
            good = os.path.join(d, "good")
            os.mkdir(good)
            r = lprun(good, [plan])
            basis = read(os.path.join(good, "BASIS.DAT"))
            for label, data in (("short", basis[:-5]), ("frame", basis[:-4] + b"\x00\x00\x00\x00"),
                                ("empty", b"")):
                w = os.path.join(d, label)
                os.mkdir(w)
                with open(os.path.join(w, "OLD.BAS"), "wb") as f:
                    f.write(data)
                with open(os.path.join(w, "MINE.TXT"), "w") as f:
                    f.write("user's file")
                r = lprun(w, ["--basis", "OLD.BAS", plan])
                names = sorted(os.listdir(w))
                if r.returncode != 2 or "OLD.BAS" not in r.stderr.decode():
                    fail("%s: status %d: %s" % (label, r.returncode, r.stderr.decode()))
                if read(os.path.join(w, "OLD.BAS")) != data or \
                        read(os.path.join(w, "MINE.TXT")) != b"user's file":
                    fail("%s: a file of the directory changed" % label)
                if [n for n in names if ".tmp" in n or n.startswith("LPB")]:
                    fail("%s: temporary files left: %s" % (label, names))
        elif name == "cyrillic":
            # Cyrillic model, row and vector names, typed in either console
            # character set, reach the dialogues as code page 866.
            text = own_form("ПЛАН", [("N", "ЦЕЛЬ"), ("L", "ТРУД")],
                            [("X1", "ЦЕЛЬ", -1.0, "ТРУД", 1.0)], [("ПРАВАЯ", "ТРУД", 5.0)])
            with open(os.path.join(d, "U.MPS"), "w", encoding="cp866") as f:
                f.write(text)
            # The override, a C locale (code page 866), and a UTF-8 locale
            # on pipes: lprun takes the arguments in the locale's characters
            # while the programs behind it keep code page 866.
            for setting, enc in (({"LP_CONSOLE_CHARSET": "UTF-8"}, "utf-8"),
                                 ({"LANG": "C"}, "cp866"), ({"LANG": "C.UTF-8"}, "utf-8")):
                e = {k: v for k, v in os.environ.items()
                     if k not in ("LP_CONSOLE_CHARSET", "LC_ALL", "LC_CTYPE", "LANG")}
                e.update(setting)
                args = [exe("lprun"), "U.MPS", "--obj", "ЦЕЛЬ", "--rhs", "ПРАВАЯ", "--solution",
                        "u.json"]
                r = subprocess.run([a.encode(enc) for a in args], cwd=d, capture_output=True,
                                   env=e)
                if r.returncode != 0:
                    fail("%s: status %d: %s" % (enc, r.returncode, r.stderr.decode(enc)))
                if "целевая функция ЦЕЛЬ (минимум): -5" not in r.stdout.decode(enc):
                    fail("%s: summary %r" % (enc, r.stdout.decode(enc)))
                s = json.load(open(os.path.join(d, "u.json")))
                if s["model"] != "ПЛАН" or s["rows"][1]["name"] != "ТРУД":
                    fail("%s: names in the solution: %r" % (enc, s))
                bad = [a.encode(enc) for a in args[:4]] + ["--rhs".encode(), "НЕТ".encode(enc)]
                r = subprocess.run(bad, cwd=d, capture_output=True, env=e)
                if r.returncode != 2 or '"НЕТ"' not in r.stderr.decode(enc):
                    fail("%s: unknown vector: %r" % (enc, r.stderr.decode(enc)))
        else:
            fail("unknown files case " + name)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin-dir", required=True)
    ap.add_argument("--models", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("case")
    ARGS = ap.parse_args()
    kind, _, rest = ARGS.case.partition(":")
    if kind == "equiv":
        model, options = rest.split(":")
        if options == "parametric":
            equiv_parametric(model)
        else:
            equiv(model, options)
    elif kind == "one_reading":
        one_reading(rest)
    elif kind == "status":
        status(rest)
    elif kind == "solution":
        name, form = rest.split(":")
        solution(name, form)
    elif kind == "files":
        files(rest)
    elif kind == "outcome_file":
        outcome_file(rest)
    elif kind == "same_basis":
        same_basis(rest)
    elif kind == "optimum":
        model, form = rest.split(":")
        optimum(model, form)
    else:
        fail("unknown case " + ARGS.case)
    print("ok")


if __name__ == "__main__":
    main()
