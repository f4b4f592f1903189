#!/usr/bin/env python3
"""End-to-end tests of lprun on LP files, compressed inputs and the model
written back out: the real program in a temporary directory, its exit
status, the bytes it prints and the files it writes.

  lp_e2e.py --lprun PATH --models DIR --lp-models DIR CASE

CASE is one of the names of CASES. Exit status 0 on success, 1 on a
failure (the reason printed).
"""

import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

ARGS = None

FIRST_SUMMARY = ("first: оптимальное решение\n"
                 "целевая функция profit (максимум): 170\n"
                 "итераций: 3\n"
                 "файлы: first.LSM INP.LOG first.DAT LPTEMP.DAT LPOUT.DAT BASIS.DAT first.LPM\n")
FIRST_NOTE = "lprun: first.lp:3: предупреждение: целочисленные переменные (1) решаются как непрерывные\n"

FIRST_LP = """\\* first *\\
Maximize
 profit: 12 tables + 5 chairs
Subject To
 hours: 3 tables + 1 chairs <= 40
 tmin: 1 tables >= 2
Bounds
 tables >= 0
 0 <= chairs <= 10
Generals tables
End
"""

FIRST_MPS = """NAME first
OBJSENSE
    MAX
ROWS
 N  profit
 L  hours
 G  tmin
COLUMNS
    M1        'MARKER'                 'INTORG'
    tables    profit    12
    tables    hours     3
    tables    tmin      1
    M2        'MARKER'                 'INTEND'
    chairs    profit    5
    chairs    hours     1
RHS
    RHS       hours     40
    RHS       tmin      2
BOUNDS
 LO BND       tables    0
 PL BND       tables
 LO BND       chairs    0
 UP BND       chairs    10
ENDATA
"""


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def lprun(cwd, *args):
    env = dict(os.environ)
    env["LP_CONSOLE_CHARSET"] = "UTF-8"
    # --keep: the cases compare the converted model, the listing and the
    # other files of the dialogues, and the summary that lists them.
    r = subprocess.run([ARGS.lprun, "--keep", *args], cwd=cwd, capture_output=True, env=env, timeout=300,
                       stdin=subprocess.DEVNULL)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


def expect(what, got, want):
    if got != want:
        fail("%s:\n--- got\n%s\n--- expected\n%s" % (what, got, want))


def put(cwd, name, data):
    with open(os.path.join(cwd, name), "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)


def read(cwd, name):
    with open(os.path.join(cwd, name), "rb") as f:
        return f.read()


def lp_model(name):
    with open(os.path.join(ARGS.lp_models, name), "rb") as f:
        return f.read()


def objective_line(out):
    return [l for l in out.splitlines() if l.startswith("целевая функция")]


def case_solve_first(d):
    # The relaxation (--relax): a linear program, the integrality dropped
    # with a warning.
    put(d, "first.lp", lp_model("first.lp"))
    expect("run", lprun(d, "first.lp", "--relax"), (0, FIRST_SUMMARY, FIRST_NOTE))
    expect("files", sorted(os.listdir(d)),
           sorted(["first.lp", "first.LSM", "INP.LOG", "first.DAT", "LPTEMP.DAT", "LPOUT.DAT",
                   "BASIS.DAT", "first.LPM"]))


def case_solve_first_integer(d):
    # The General section's column goes to the integer search.
    put(d, "first.lp", lp_model("first.lp"))
    st, out, err = lprun(d, "first.lp")
    expect("run", (st, out, err.splitlines()[0]),
           (0, "first: целочисленный оптимум\n"
               "целевая функция profit (максимум): 170\n"
               "граница: 170, разрыв 0%\n"
               "узлов: 1, итераций: 3\n"
               "решение: узел 1, глубина 0 (корень)\n"
               "файлы: first.LSM INP.LOG first.DAT LPTEMP.DAT LPOUT.DAT BASIS.DAT first.LPM\n",
            "lprun: first.lp: целочисленная задача, целочисленных столбцов 1 из 2: поиск ветвей и "
            "границ (--relax: непрерывная релаксация)"))
    if "решаются как непрерывные" in err:
        fail("the relaxation's warning in an integer search:\n" + err)
    # A column with no upper limit, as LP files mostly have them: the
    # search narrows it in the bound entry its card makes.
    put(d, "wide.lp", "max\n x + y\nst\n c: 2 x + y <= 5\nbounds\n y <= 0.5\ngeneral\n x\n")
    st, out, err = lprun(d, "wide.lp")
    expect("wide", (st, out.splitlines()[:2]),
           (0, ["wide: целочисленный оптимум", "целевая функция OBJ (максимум): 2.5"]))


def case_double_bounded_row(d):
    # Both limits of "si: 250 <= ... <= 300" hold: the optimum is that of
    # the same model with the row written as two (which glpsol reads too).
    text = lp_model("blend.lp").decode()
    put(d, "blend.lp", text)
    split = text.replace("si:       250 <= ", "si1:      ").replace(
        "<=     300", ">= 250\n   si2: .02 bin1 + .06 bin2 + .08 bin3 + .12 bin4 + .02 bin5 +\n"
        "             .01 alum + .97 silicon <= 300")
    put(d, "split.lp", split)
    st, out, _ = lprun(d, "blend.lp")
    st2, out2, _ = lprun(d, "split.lp")
    if st != 0 or st2 != 0:
        fail("exit statuses %d and %d" % (st, st2))
    expect("objective", objective_line(out), ["целевая функция value (минимум): 296.2166065"])
    expect("objective of the two-row form", objective_line(out2), objective_line(out))


def case_error_place(d):
    put(d, "bad.lp", "min\n x\nst\n c: x + y 3\n")
    expect("run", lprun(d, "bad.lp"),
           (2, "", "lprun: bad.lp:4:11: ожидается знак сравнения (<=, >=, =), найдено \"3\"\n"))
    expect("files", os.listdir(d), ["bad.lp"])


def case_gzip_lp(d):
    put(d, "first.lp.gz", gzip.compress(lp_model("first.lp")))
    st, out, err = lprun(d, "first.lp.gz", "--relax")
    expect("run", (st, out, err), (0, FIRST_SUMMARY, FIRST_NOTE.replace("first.lp:", "first.lp.gz:")))


def case_gzip_mps_by_first_bytes(d):
    # A compressed MPS file under a plain name is told by its first bytes.
    src = os.path.join(ARGS.models, "original", "afiro.mps")
    shutil.copy(src, os.path.join(d, "afiro.mps"))
    put(d, "packed.mps", gzip.compress(read(d, "afiro.mps")))
    st, out, err = lprun(d, "afiro.mps")
    st2, out2, err2 = lprun(d, "packed.mps")
    expect("run of the compressed copy", (st2, out2, err2), (st, out, err))
    if st != 0:
        fail("afiro.mps: exit %d" % st)


def case_gzip_own_form(d):
    # The package's own form compressed is written out inflated (MODEL.LPM)
    # for lpread, never read where it lies: the same report as the plain file.
    own = os.path.join(ARGS.models, "AFIRO.MPS")
    plain, packed = os.path.join(d, "plain"), os.path.join(d, "packed")
    os.mkdir(plain)
    os.mkdir(packed)
    shutil.copy(own, os.path.join(plain, "AFIRO.MPS"))
    put(packed, "AFIRO.MPS.gz", gzip.compress(read(plain, "AFIRO.MPS")))
    st, out, err = lprun(plain, "AFIRO.MPS")
    st2, out2, err2 = lprun(packed, "AFIRO.MPS.gz")
    expect("status", (st2, err2), (st, err))
    expect("objective", objective_line(out2), objective_line(out))
    expect("report", read(packed, "LPOUT.DAT"), read(plain, "LPOUT.DAT"))
    expect("model file lpread read", read(packed, "AFIRO.LPM"), read(plain, "AFIRO.MPS"))


def case_gzip_two_members(d):
    text = lp_model("first.lp")
    half = text.index(b"Subject To")
    put(d, "first.lp.gz", gzip.compress(text[:half]) + gzip.compress(text[half:]))
    expect("run", lprun(d, "first.lp.gz", "--relax")[0:2], (0, FIRST_SUMMARY))


def case_gzip_refused(d):
    packed = gzip.compress(lp_model("first.lp"))
    cases = [("cut.lp.gz", packed[:len(packed) // 2], "сжатый файл обрывается"),
             ("damaged.lp.gz", packed[:12] + bytes(b ^ 0x55 for b in packed[12:30]) + packed[30:],
              "сжатый файл повреждён (gzip)"),
             ("tail.lp.gz", packed + b"tail", "после сжатых данных стоят посторонние байты")]
    for name, data, text in cases:
        put(d, name, data)
        expect(name, lprun(d, name), (2, "", "lprun: %s: %s\n" % (name, text)))
    expect("files", sorted(os.listdir(d)), sorted(n for n, _, _ in cases))


def case_format_forced(d):
    put(d, "model.txt", lp_model("first.lp"))
    st, out, _ = lprun(d, "--format", "lp", "model.txt")
    expect("--format lp", (st, objective_line(out)), (0, ["целевая функция profit (максимум): 170"]))
    shutil.copy(os.path.join(ARGS.models, "original", "afiro.mps"), os.path.join(d, "afiro.lp"))
    st, out, _ = lprun(d, "--format=MPS", "afiro.lp")
    expect("--format mps", (st, objective_line(out)),
           (0, ["целевая функция COST (минимум): -464.7531429"]))
    st, _, err = lprun(d, "afiro.lp")
    expect("an MPS file named .lp", (st, err.splitlines()[0]),
           (2, "lprun: afiro.lp:1:1: ожидается Minimize или Maximize в начале файла, найдено "
               "\"NAME\""))
    expect("--format other", lprun(d, "--format", "xml", "afiro.lp")[0], 2)


def case_write_both(d):
    put(d, "first.lp", lp_model("first.lp"))
    st, out, err = lprun(d, "first.lp", "--write-lp", "w.lp", "--write-mps", "w.mps")
    expect("run", (st, out, err),
           (0, "", "lprun: модель записана в w.lp (формат LP)\n"
                   "lprun: модель записана в w.mps (свободный MPS)\n"))
    expect("LP file", read(d, "w.lp").decode(), FIRST_LP.replace("first", "first", 1))
    expect("MPS file", read(d, "w.mps").decode(), FIRST_MPS)
    expect("files", sorted(os.listdir(d)), ["first.lp", "w.lp", "w.mps"])
    # Read back, each gives the same answer.
    for name in ("w.lp", "w.mps"):
        st, out, _ = lprun(d, name)
        expect(name, (st, objective_line(out)), (0, ["целевая функция profit (максимум): 170"]))


def case_write_sense_from_options(d):
    put(d, "first.lp", lp_model("first.lp"))
    expect("run", lprun(d, "first.lp", "--min", "-q", "--write-lp", "w.lp"), (0, "", ""))
    expect("LP file", read(d, "w.lp").decode(), FIRST_LP.replace("Maximize", "Minimize"))


def case_write_never_replaces_input(d):
    put(d, "first.lp", lp_model("first.lp"))
    expect("run", lprun(d, "first.lp", "--write-mps", "./first.lp"),
           (2, "", "lprun: файл ./first.lp - сам входной файл: он не перезаписывается\n"))
    expect("input", read(d, "first.lp"), lp_model("first.lp"))
    expect("files", os.listdir(d), ["first.lp"])


def case_write_refuses_with_solving(d):
    put(d, "first.lp", lp_model("first.lp"))
    st, _, err = lprun(d, "first.lp", "--write-lp", "w.lp", "--solution", "s.json")
    expect("run", (st, err.splitlines()[0]),
           (2, "lprun: --write-lp и --write-mps только записывают модель: они не сочетаются с "
               "решением и с --check"))
    expect("files", os.listdir(d), ["first.lp"])


def case_long_names(d):
    # Names longer than 8 characters get the package's aliases (the table
    # beside the model file); the files written keep them as they are.
    put(d, "long.lp", "min\n cost: 2 tables_made + chairs\nst\n capacity_total: tables_made + chairs >= 3\n")
    expect("solve", lprun(d, "long.lp"),
           (0, "long: оптимальное решение\n"
               "целевая функция cost (минимум): 3\n"
               "итераций: 2\n"
               "файлы: long.LSM INP.LOG long.DAT LPTEMP.DAT LPOUT.DAT BASIS.DAT long.LPM long.ALS\n",
            "lprun: long.lp:2: предупреждение: имена длиннее 8 символов заменены в файлах пакета "
            "псевдонимами из 8 символов, таблица псевдонимов - в файле long.ALS (всего 2)\n"))
    expect("alias table", read(d, "long.ALS"),
           b"capacity capacity_total\ntables_m tables_made\n")
    expect("write", lprun(d, "long.lp", "-q", "--write-mps", "long.mps"), (0, "", ""))
    expect("MPS file", read(d, "long.mps").decode(),
           "NAME long\nROWS\n N  cost\n G  capacity_total\nCOLUMNS\n"
           "    tables_made cost    2\n    tables_made capacity_total 1\n"
           "    chairs    cost      1\n    chairs    capacity_total 1\n"
           "RHS\n    RHS       capacity_total 3\nENDATA\n")
    # Read back, the MPS file keeps the long names: the same aliases.
    os.remove(os.path.join(d, "long.ALS"))
    expect("solve the MPS file", lprun(d, "long.mps")[0], 0)
    expect("alias table of the MPS file", read(d, "long.ALS"),
           b"capacity capacity_total\ntables_m tables_made\n")


CASES = {
    "long_names": case_long_names,
    "solve_first": case_solve_first,
    "solve_first_integer": case_solve_first_integer,
    "double_bounded_row": case_double_bounded_row,
    "error_place": case_error_place,
    "gzip_lp": case_gzip_lp,
    "gzip_mps_by_first_bytes": case_gzip_mps_by_first_bytes,
    "gzip_two_members": case_gzip_two_members,
    "gzip_own_form": case_gzip_own_form,
    "gzip_refused": case_gzip_refused,
    "format_forced": case_format_forced,
    "write_both": case_write_both,
    "write_sense_from_options": case_write_sense_from_options,
    "write_never_replaces_input": case_write_never_replaces_input,
    "write_refuses_with_solving": case_write_refuses_with_solving,
}


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--lprun", required=True)
    ap.add_argument("--models", required=True, help="the shared models (original/ inside)")
    ap.add_argument("--lp-models", required=True, help="tests/lpformat/models")
    ap.add_argument("case", choices=sorted(CASES))
    ARGS = ap.parse_args()
    ARGS.lprun = os.path.abspath(ARGS.lprun)
    with tempfile.TemporaryDirectory() as d:
        CASES[ARGS.case](d)
    print("ok: " + ARGS.case)


if __name__ == "__main__":
    main()
