#!/usr/bin/env python3
"""End-to-end tests of long names: lprun on files as modelling tools write
them, in a temporary directory.

  long_names_e2e.py --bin-dir DIR CASE

Each CASE of the table CASES runs lprun with its options on its input and
checks the exit status, the messages, the summary and the files: the
package's files (the converted input, the listing, the model file, the
report) carry the 8-character aliases and never a long name; lprun's own
outputs (the summary, the solution file, the ranging report, its messages)
carry the originals; the alias file beside the model file holds the table.

Exit status 0 on success, 1 on a failure (the reason printed).
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ARGS = None

# A model as PuLP 2.6 (Debian python3-pulp) writes it with writeMPS: the
# sense in a comment, a NAME longer than 8, names with underscores, two of
# them alike in their first 8 characters and two more alike in theirs.
PULP = """*SENSE:Maximize
NAME          furniture_plan
ROWS
 N  profit
 L  workshop_hours_monday
 L  workshop_hours_tuesday
 G  minimum_tables
COLUMNS
    benches_made_in_workshop_1  workshop_hours_monday   1.000000000000e+00
    benches_made_in_workshop_1  workshop_hours_tuesday   1.000000000000e+00
    benches_made_in_workshop_1  profit     2.000000000000e+00
    benches_made_in_workshop_2  workshop_hours_tuesday   1.000000000000e+00
    benches_made_in_workshop_2  profit     2.000000000000e+00
    chairs_made  workshop_hours_monday   1.000000000000e+00
    chairs_made  workshop_hours_tuesday   1.000000000000e+00
    chairs_made  profit     3.000000000000e+00
    tables_made  workshop_hours_monday   2.000000000000e+00
    tables_made  minimum_tables   1.000000000000e+00
    tables_made  profit     5.000000000000e+00
RHS
    RHS       workshop_hours_monday   1.000000000000e+01
    RHS       workshop_hours_tuesday   8.000000000000e+00
    RHS       minimum_tables   1.000000000000e+00
BOUNDS
 UP BND       benches_made_in_workshop_1   5.000000000000e+00
 UP BND       benches_made_in_workshop_2   3.000000000000e+00
 UP BND       chairs_made   4.000000000000e+00
ENDATA
"""

PULP_ALIASES = [("row", "worksh~1", "workshop_hours_monday"),
                ("row", "worksh~2", "workshop_hours_tuesday"),
                ("row", "minimum_", "minimum_tables"),
                ("column", "benche~1", "benches_made_in_workshop_1"),
                ("column", "benche~2", "benches_made_in_workshop_2"),
                ("column", "chairs_m", "chairs_made"),
                ("column", "tables_m", "tables_made")]

PULP_ALS = "".join("%s %s\n" % (a, o) for _, a, o in PULP_ALIASES)

PULP_WARNINGS = (
    "lprun: pulp.mps:2: предупреждение: имя модели \"furniture_plan\" длиннее 8 символов: "
    "модель названа \"furnitur\"\n"
    "lprun: pulp.mps:5: предупреждение: имена длиннее 8 символов заменены в файлах пакета "
    "псевдонимами из 8 символов, таблица псевдонимов - в файле furnitur.ALS (всего 7)\n")

PULP_CSV = """model,outcome,sense,objective_row,objective,iterations,file_digits
furnitur,optimal,max,profit,33,4,optimal

kind,number,name,state,value,lower,upper,dual,reduced_cost
row,1,profit,basic,33,-inf,inf,0,
row,2,workshop_hours_monday,upper,10,-inf,10,2.5,
row,3,workshop_hours_tuesday,basic,7,-inf,8,0,
row,4,minimum_tables,basic,3,1,inf,0,
column,5,benches_made_in_workshop_1,lower,0,0,5,,-0.5
column,6,benches_made_in_workshop_2,upper,3,0,3,,2
column,7,chairs_made,upper,4,0,4,,0.5
column,8,tables_made,basic,3,0,inf,,0

kind,alias,original
""" + "".join("%s,%s,%s\n" % a for a in PULP_ALIASES)

# The free MPS that glpsol --wfreemps writes of a long-named LP file: no
# NAME, its own objective row name, the sense lost.
GLPSOL = """* Problem:
* Class:      LP
* Rows:       3
* Columns:    3
* Non-zeros:  6
* Format:     Free MPS
*
NAME
ROWS
 N R0000000
 L workshop_hours_monday
 L workshop_hours_tuesday
 G minimum_tables
COLUMNS
 chairs_made R0000000 3 workshop_hours_monday 1
 chairs_made workshop_hours_tuesday 1
 tables_made R0000000 5 workshop_hours_monday 2
 tables_made minimum_tables 1
 benches_made_in_workshop_1 R0000000 2 workshop_hours_monday 1
 benches_made_in_workshop_1 workshop_hours_tuesday 1
RHS
 RHS1 workshop_hours_monday 10 workshop_hours_tuesday 8
 RHS1 minimum_tables 1
BOUNDS
 UP BND1 chairs_made 4
 UP BND1 benches_made_in_workshop_1 5
ENDATA
"""

# Two objectives, two right-hand sides and two bound sets, all named long,
# the vectors alike in their first 8 characters.
VECTORS = """NAME vectors
ROWS
 N cost_of_production
 N profit_of_the_plan
 L machine_hours_available
COLUMNS
 product_alpha cost_of_production 1 profit_of_the_plan 3
 product_alpha machine_hours_available 1
 product_beta cost_of_production 2 profit_of_the_plan 2
 product_beta machine_hours_available 1
RHS
 right_hand_side_1 machine_hours_available 4
 right_hand_side_2 machine_hours_available 6
 right_ha machine_hours_available 1
BOUNDS
 UP upper_limits_small product_alpha 1
 UP upper_limits_small product_beta 1
 UP upper_limits_large product_alpha 10
 UP upper_limits_large product_beta 10
ENDATA
"""

# The names the package's files must never hold, and aliases they must.
PULP_LONG = [o for _, _, o in PULP_ALIASES]
VECTORS_LONG = ["cost_of_production", "profit_of_the_plan", "machine_hours_available",
                "product_alpha", "product_beta", "right_hand_side_1", "right_hand_side_2",
                "upper_limits_small", "upper_limits_large"]

# name: (input file, its text, options, exit status, what standard output
# and standard error must hold (the whole text when it ends with a line
# end, else a part), checks of the files).
CASES = {
    "pulp_csv": ("pulp.mps", PULP, ["--keep", "--solution", "plan.csv"], 0,
                 "furnitur: оптимальное решение\n"
                 "целевая функция profit (максимум): 33\n"
                 "итераций: 4\n"
                 "файлы: furnitur.LSM INP.LOG furnitur.DAT LPTEMP.DAT LPOUT.DAT BASIS.DAT "
                 "furnitur.LPM furnitur.ALS plan.csv\n",
                 PULP_WARNINGS,
                 {"furnitur.ALS": PULP_ALS, "plan.csv": PULP_CSV,
                  "package": (["furnitur.LPM", "furnitur.LSM", "furnitur.DAT", "LPOUT.DAT"],
                              PULP_LONG, ["worksh~1", "worksh~2", "benche~1", "tables_m"])}),
    "pulp_json_and_ranges": ("pulp.mps", PULP,
                             ["--solution", "plan.json", "--ranges", "plan.rng"], 0,
                             "целевая функция profit (максимум): 33", "(всего 7)",
                             {"json": ("plan.json", PULP_ALIASES),
                              "ranges": ("plan.rng", PULP_LONG, ["worksh~1", "benche~1"])}),
    "pulp_min_option": ("pulp.mps", PULP, ["--min"], 0,
                        "целевая функция profit (минимум): 5", "(всего 7)", {}),
    "glpsol_free_mps": ("glpk.mps", GLPSOL, ["--keep", "--max", "--solution", "g.json"], 0,
                        "glpk: оптимальное решение\n"
                        "целевая функция R0000000 (максимум): 27\n"
                        "итераций: 3\n"
                        "файлы: glpk.LSM INP.LOG glpk.DAT LPTEMP.DAT LPOUT.DAT BASIS.DAT "
                        "glpk.LPM glpk.ALS g.json\n",
                        "lprun: glpk.mps:11: предупреждение: имена длиннее 8 символов заменены "
                        "в файлах пакета псевдонимами из 8 символов, таблица псевдонимов - в "
                        "файле glpk.ALS (всего 6)\n",
                        {"glpk.ALS": "worksh~1 workshop_hours_monday\n"
                                     "worksh~2 workshop_hours_tuesday\n"
                                     "minimum_ minimum_tables\n"
                                     "chairs_m chairs_made\n"
                                     "tables_m tables_made\n"
                                     "benches_ benches_made_in_workshop_1\n",
                         "values": ("g.json", {"chairs_made": 4, "tables_made": 3,
                                               "benches_made_in_workshop_1": 0,
                                               "workshop_hours_monday": 10})}),
    # Long names in the options: the second of each kind, told apart from
    # the first after the 8th character; "right_ha" is a name of its own.
    "options_long_names": ("vectors.mps", VECTORS,
                           ["--keep", "--max", "--obj", "profit_of_the_plan", "--rhs",
                            "right_hand_side_2",
                            "--bounds", "upper_limits_large", "--solution", "v.csv"], 0,
                           "целевая функция profit_of_the_plan (максимум): 18", "(всего 9)",
                           {"package": (["vectors.LPM", "vectors.DAT", "LPOUT.DAT", "LPTEMP.DAT"],
                                        VECTORS_LONG, ["right_~1", "right_~2", "produc~1", "machine_"])}),
    "options_first_of_each": ("vectors.mps", VECTORS,
                              ["--max", "--obj", "profit_of_the_plan", "--rhs", "right_hand_side_1",
                               "--bounds", "upper_limits_small"], 0,
                              "целевая функция profit_of_the_plan (максимум): 5", "", {}),
    "option_short_vector_beside_long": ("vectors.mps", VECTORS, ["--max", "--rhs", "right_ha"], 0,
                                        "целевая функция cost_of_production (максимум): 2", "",
                                        {}),
    "param_long_names": ("vectors.mps", VECTORS,
                         ["--max", "--obj", "profit_of_the_plan", "--rhs", "right_hand_side_1",
                          "--param-rhs", "right_hand_side_2", "0", "1", "1",
                          "--param-obj", "cost_of_production", "0", "1", "1"], 0,
                         "lprhs: правая часть вдоль right_hand_side_2 от 0 до 1 шаг 1", "",
                         {"written": ["RLPOUT.DAT", "PLPOUT.DAT"]}),
    "option_unknown_long_vector": ("vectors.mps", VECTORS, ["--rhs", "right_hand_side_3"], 2,
                                   "", "lprun: --rhs: в модели нет вектора \"right_hand_side_3\"",
                                   {}),
    "option_first_eight_only": ("vectors.mps", VECTORS, ["--bounds", "upper_li"], 2, "",
                                "lprun: --bounds: в модели нет вектора \"upper_li\"", {}),
    "option_long_row_of_another_kind": ("vectors.mps", VECTORS, ["--obj", "product_alpha"], 2, "",
                                        "lprun: --obj: строки \"product_alpha\" нет в модели",
                                        {}),
    "check_writes_the_table": ("pulp.mps", PULP, ["--keep", "--check"], 0,
                               "furnitur: модель переведена без ошибок\n"
                               "файлы: furnitur.LSM INP.LOG furnitur.DAT furnitur.LPM "
                               "furnitur.ALS\n", "(всего 7)", {"furnitur.ALS": PULP_ALS}),
    # Without --keep: the report, the basis and the named files only (with
    # --check, the listing, the model file and its alias table).
    "pulp_default_leaves_named": ("pulp.mps", PULP, ["--solution", "plan.csv"], 0,
                                  "furnitur: оптимальное решение\n"
                                  "целевая функция profit (максимум): 33\n"
                                  "итераций: 4\n"
                                  "файлы: LPOUT.DAT BASIS.DAT plan.csv\n",
                                  PULP_WARNINGS,
                                  {"plan.csv": PULP_CSV,
                                   "only": ["BASIS.DAT", "LPOUT.DAT", "plan.csv", "pulp.mps"]}),
    "check_default": ("pulp.mps", PULP, ["--check"], 0,
                      "furnitur: модель переведена без ошибок\n"
                      "файлы: furnitur.LSM furnitur.DAT furnitur.ALS\n", "(всего 7)",
                      {"furnitur.ALS": PULP_ALS,
                       "only": ["furnitur.ALS", "furnitur.DAT", "furnitur.LSM", "pulp.mps"]}),
    "name_card_cut_to_reserved": ("r.mps", PULP.replace("furniture_plan", "LPOUT/////"), [], 2,
                                  "", "lprun: r.mps: имя модели \"LPOUT\" дало бы файл модели "
                                  "LPOUT.DAT, который программы пишут сами: задайте другое имя "
                                  "в карте NAME\n", {"absent": ["LPOUT.ALS", "LPOUT.LPM"]}),
    "name_card_of_dots": ("d.mps", PULP.replace("furniture_plan", "............"), [], 2, "",
                          "lprun: d.mps:2: имя модели \"............\" не годится для имени "
                          "файла\n", {}),
}


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_text(what, got, want):
    if want.endswith("\n"):
        if got != want:
            fail("%s:\n%s\nexpected:\n%s" % (what, got, want))
    elif want not in got:
        fail("%s does not hold %r:\n%s" % (what, want, got))


def check_files(d, checks):
    for key, want in checks.items():
        if key == "only":
            if sorted(os.listdir(d)) != want:
                fail("files left: %s, expected %s" % (sorted(os.listdir(d)), want))
        elif key == "package":
            files, originals, aliases = want
            for f in files:
                data = read(os.path.join(d, f))
                for o in originals:
                    if o.encode("cp866") in data:
                        fail("%s holds the long name %s" % (f, o))
                if not any(a.encode("cp866") in data for a in aliases):
                    fail("%s holds none of the aliases %s" % (f, aliases))
        elif key == "json":
            f, table = want
            sol = json.loads(read(os.path.join(d, f)))
            got = [(a["kind"], a["alias"], a["original"]) for a in sol["aliases"]]
            if got != table:
                fail("%s: aliases %r" % (f, got))
            names = [e["name"] for e in sol["rows"] + sol["columns"]]
            if any(n in [a for _, a, _ in table] for n in names):
                fail("%s: an alias among the names %r" % (f, names))
        elif key == "values":
            f, values = want
            sol = json.loads(read(os.path.join(d, f)))
            got = {e["name"]: e["value"] for e in sol["rows"] + sol["columns"]}
            for n, v in values.items():
                if n not in got or abs(got[n] - v) > 1e-9:
                    fail("%s: %s = %r, expected %r" % (f, n, got.get(n), v))
        elif key == "ranges":
            f, originals, aliases = want
            text = read(os.path.join(d, f)).decode("cp866")
            for o in originals:
                if o not in text:
                    fail("%s does not name %s" % (f, o))
            for a in aliases:
                if a in text:
                    fail("%s names the alias %s" % (f, a))
            # The name column widens to the longest name of its section:
            # the numbers of the rows end in one column, those of the
            # columns in another.
            for names in (originals[:3] + ["profit"], originals[3:]):
                ends = set()
                for line in text.splitlines():
                    m = re.match(r" *(\S+) +\d+ ", line)
                    if m and m.group(1) in names:
                        ends.add(m.end())
                if len(ends) != 1:
                    fail("%s: the name column is not aligned: %r" % (f, ends))
        elif key == "written":
            for f in want:
                if not os.path.exists(os.path.join(d, f)):
                    fail("%s not written" % f)
        elif key == "absent":
            for f in want:
                if os.path.exists(os.path.join(d, f)):
                    fail("%s written" % f)
        else:
            got = read(os.path.join(d, key)).decode("cp866")
            if got != want:
                fail("%s:\n%s\nexpected:\n%s" % (key, got, want))


def run_case(name):
    infile, text, opts, status, out, err, checks = CASES[name]
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, infile), "w", encoding="utf-8") as f:
            f.write(text)
        env = dict(os.environ, LP_CONSOLE_CHARSET="UTF-8")
        r = subprocess.run([os.path.join(ARGS.bin_dir, "lprun", "lprun"), *opts, infile], cwd=d,
                           capture_output=True, env=env, timeout=300, stdin=subprocess.DEVNULL)
        got_out, got_err = r.stdout.decode(), r.stderr.decode()
        if r.returncode != status:
            fail("status %d, expected %d\nstdout:\n%s\nstderr:\n%s" %
                 (r.returncode, status, got_out, got_err))
        check_text("standard output", got_out, out)
        check_text("standard error", got_err, err)
        check_files(d, checks)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin-dir", required=True)
    ap.add_argument("case", nargs="?")
    ap.add_argument("--list", action="store_true", help="print the names of the cases")
    ARGS = ap.parse_args()
    ARGS.bin_dir = os.path.abspath(ARGS.bin_dir)
    if ARGS.list:
        print("\n".join(CASES))
        return
    if ARGS.case not in CASES:
        fail("unknown case %s" % ARGS.case)
    run_case(ARGS.case)
    print("ok")


if __name__ == "__main__":
    main()
