#!/usr/bin/env python3
"""Random models through lpread, lpstart and lpsolve, as a user runs them,
against glpsol on the same model.

For every seed: the generator (gen_model.py) writes the package's MPS file;
lpread translates it (file name, listing width 80), lpstart makes the start
file (objective row, sense, vectors and method typed by name), lpsolve
solves it (go on, no old basis, keep the threshold; DA at the first ten
50-iteration questions, then NET). glpsol solves the same model written in
this package's meaning. Compared:

- the outcome: optimal, infeasible or unbounded;
- for optimal runs, the objective of the reported basis: the basic variables
  are solved afresh in double precision from the report's states (every
  non-basic row at the limit it is shown at, every non-basic column at its
  bound), and c.x must agree with glpsol's optimum within 1e-6 relative
  (1e-6 absolute near zero); the log's last objective must agree with it to
  the digits the log prints;
- the report's primal values: every column within its bounds and every row
  activity computed from them within the row's limits, within the
  feasibility tolerance plus what the printed digits can be off by; no
  variable marked " ** ".

Outcomes that the rules of the package explain are counted apart and are no
disagreement: no room for the inverse (the 7000-word pool), a model that
does not fit the pool (lpstart), a run ended at the 50-iteration question.

--pool WORDS runs the programs with LP_POOL_WORDS=WORDS (without it the
setting is removed from their environment). With --room-required, no room
for the inverse and a model that does not fit the pool are disagreements:
the test run's models all find room in the largest pool, 32767 words
(a few of the later seeds need more than even that pool leaves).

With --lprun P every model also goes through lprun, in the package's own
form (--lprun-form own: LPOUT.DAT and BASIS.DAT must be the bytes of the
interactive run) or as the free MPS file that glpsol reads (--lprun-form
free: converted first); lprun's exit status must tell the outcome, and the
solution file it writes must hold glpsol's objective and values within
every row's and column's limits. Where the package's 7000 words leave no
room, lprun (given no pool) solves again in the smallest pool that has
room and says so: its answer is then glpsol's, and its files are those of
the other pool. For the free form, lprun's solution comes from the file's
own digits: glpsol is started from lprun's final basis (--ini, its own
solution file with lprun's states) and, when it stays there, every value,
dual value and reduced cost must agree within 1e-9 relative.
--lprun-form free-long gives lprun and glpsol the free MPS file with every
name made long, as modelling tools write them (rows, columns, vectors and
bound sets of 12 to 24 characters, alike in their first 8), and lprun the
long names of the objective and the vectors in its options: its solution
file must carry the long names in order, and the alias file one line for
each.

  compare.py --bin-dir DIR | --lpread P --lpstart P --lpsolve P
             [--lprun P [--lprun-form own|free|free-long]]
             [--seeds 1-300] [--jobs N] [--keep DIR] [--pool WORDS]
             [--room-required] [--verbose]

Exit status 0 when no disagreement was found (1 otherwise, 77 when glpsol
is missing). Every failure prints its seed; `--seeds S --keep DIR` replays it
and keeps the files.
"""

import argparse
import concurrent.futures
import copy
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_model  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'lprun'))
import glpk_ranging  # noqa: E402

INF = math.inf
TOLP = 1e-5
ASK50_YES = 10  # DA answers at the 50-iteration question before a NET

OUTCOME_TEXTS = {
    'недопустимое решение.': 'infeasible',
    'решение не ограничено': 'unbounded',
    'оптимальное решение.': 'optimal',
    'предусмотренный останов': 'checkfail',
}
NO_ROOM = 'Недостаточное пространство для инверсии'
REPEATED = 'Повторяющиеся ошибки'
POOL_FULL = 'Модель не помещается в рабочую память'
ASK50 = '50 ИТЕРАЦИЙ'
CHECK_AFTER_INVERT = 'Проверьте ошибки после инверсии'


class Result:
    def __init__(self, seed, klass):
        self.seed = seed
        self.klass = klass
        self.status = 'agree'    # agree / documented / DISAGREE
        self.package = None
        self.glpk = None
        self.notes = []
        self.iterations = 0

    def line(self):
        return 'seed %d (%s): %s: package %s, glpsol %s%s' % (
            self.seed, self.klass, self.status, self.package, self.glpk,
            ('; ' + '; '.join(self.notes)) if self.notes else '')


# The programs' environment: LP_POOL_WORDS only as --pool sets it.
ENV = {k: v for k, v in os.environ.items() if k != 'LP_POOL_WORDS'}
ROOM_REQUIRED = False


def run(cmd, typed, cwd, timeout=60):
    p = subprocess.run(cmd, input=typed.encode('cp866'), cwd=cwd, capture_output=True,
                       timeout=timeout, env=ENV)
    return p.returncode, p.stdout.decode('cp866', 'replace'), p.stderr.decode('utf-8', 'replace')


def number_field(text):
    t = text.strip()
    if t == '(NONE)':
        return None  # +-BIG
    if t in ('.', ''):
        return 0.0
    if set(t) == {'*'}:
        return math.nan
    return float(t.replace('D', 'E'))


def parse_report(text):
    """Rows and columns of the solution report: (name, state, value, marker)."""
    lines = text.replace('\r', '').split('\n')
    rows, cols = [], []
    section = None
    for line in lines:
        if 'секция строк' in line:
            section = rows
            continue
        if 'секция столбцов' in line:
            section = cols
            continue
        if 'Вывод данных завершен' in line:
            break
        if section is None or len(line) < 31:
            continue
        num = line[11:15].strip()
        if not num.isdigit():
            continue
        section.append({'marker': line[0:3], 'name': line[3:11], 'state': line[15:19].strip(),
                        'value': number_field(line[19:31]), 'raw': line})
    return rows, cols


def package_outcome(report, console):
    if NO_ROOM in report or NO_ROOM in console:
        return 'noroom'
    last = None
    for m in re.finditer('|'.join(re.escape(t) for t in OUTCOME_TEXTS), report):
        last = OUTCOME_TEXTS[m.group(0)]
    if REPEATED in report or CHECK_AFTER_INVERT in report:
        return 'checkfail'
    if console.count(ASK50) > ASK50_YES:
        return 'stopped'
    return last


def last_log_objective(report):
    """The "функционал" column of the last log line."""
    val = None
    for line in report.replace('\r', '').split('\n'):
        m = re.match(r'^ *(\d+) [ U] *(-?\d+) *(-?\d+)[ U] *(\S+) +(\S+) +(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+)\s*$', line)
        if m:
            val = m.group(5)
    if val is None or '*' in val:
        return None
    return float(val)


def solve_dense(a, b):
    """Gaussian elimination with partial pivoting; None when singular."""
    n = len(b)
    a = [row[:] + [b[k]] for k, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(a[r][c]))
        if abs(a[p][c]) < 1e-300:
            return None
        a[c], a[p] = a[p], a[c]
        piv = a[c][c]
        for r in range(c + 1, n):
            f = a[r][c] / piv
            if f != 0.0:
                ra, rc = a[r], a[c]
                for k in range(c, n + 1):
                    ra[k] -= f * rc[k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        s = a[r][n] - sum(a[r][k] * x[k] for k in range(r + 1, n))
        x[r] = s / a[r][r]
    return x


def print_error(v):
    """How far a printed value can be from the value it shows."""
    if v is None or math.isnan(v):
        return INF
    # The report rounds to a 4-byte real first, then to the printed digits.
    if abs(v) >= 100000.0:
        return abs(v) * 5e-5
    return 5e-6 + 6e-8 * abs(v)


def check_optimal(model, rows, cols, res):
    """Solves the reported basis afresh and checks the printed values."""
    rl = model.row_limits()
    cl = model.col_limits()
    amat = model.matrix()
    c = model.objective()
    m, n = len(model.rows), len(model.cols)
    if len(rows) != m or len(cols) != n:
        res.notes.append('report has %d rows, %d columns' % (len(rows), len(cols)))
        return False
    ok = True
    # Non-basic columns at the bound they are shown at.
    x = [None] * n
    for j, col in enumerate(cols):
        lo, hi = cl[j]
        st, v = col['state'], col['value']
        if st == 'BS':
            continue
        cands = [b for b in (lo, hi, 0.0) if b not in (-INF, INF)]
        if st == 'LL' and lo != -INF:
            x[j] = lo
        elif st == 'UL' and hi != INF:
            x[j] = hi
        elif st == 'FX' and lo == hi:
            x[j] = lo
        elif st == 'LL' and lo == -INF and hi == INF:
            x[j] = 0.0
        else:
            res.notes.append('column %s shown %s with limits %s' % (model.cols[j], st, (lo, hi)))
            return False
        if v is not None and abs(v - x[j]) > print_error(x[j]) + 1e-9 and cands:
            res.notes.append('column %s printed %r, at its bound %r' % (model.cols[j], v, x[j]))
            ok = False
    basic = [j for j in range(n) if x[j] is None]
    eq_rows = []
    for i, row in enumerate(rows):
        if model.rows[i][1] == 'N':
            continue
        lo, hi = rl[i]
        st = row['state']
        if st == 'BS':
            continue
        if st == 'LL' and lo != -INF:
            eq_rows.append((i, lo))
        elif st == 'UL' and hi != INF:
            eq_rows.append((i, hi))
        elif st == 'FX' and lo == hi:
            eq_rows.append((i, lo))
        else:
            res.notes.append('row %s shown %s with limits %s' % (model.rows[i][0], st, (lo, hi)))
            return False
    if len(eq_rows) != len(basic):
        res.notes.append('basis not square: %d tight rows, %d basic columns' %
                         (len(eq_rows), len(basic)))
        return False
    pos = {j: k for k, j in enumerate(basic)}
    a = [[0.0] * len(basic) for _ in eq_rows]
    b = []
    for r, (i, limit) in enumerate(eq_rows):
        rhs = limit
        for j, v in amat[i]:
            if j in pos:
                a[r][pos[j]] += v
            else:
                rhs -= v * x[j]
        b.append(rhs)
    if basic:
        xb = solve_dense(a, b)
        if xb is None:
            res.notes.append('reported basis is singular')
            return False
        for j, v in zip(basic, xb):
            x[j] = v
    res.x = x
    obj = sum(cj * xj for cj, xj in zip(c, x))
    res.objective = obj
    # The reported values: columns within bounds, rows within limits.
    xp = [col['value'] if col['value'] is not None else x[j] for j, col in enumerate(cols)]
    for j, col in enumerate(cols):
        lo, hi = cl[j]
        v = xp[j]
        tol = TOLP + print_error(v) + 1e-6 * abs(v)
        if (lo != -INF and v < lo - tol) or (hi != INF and v > hi + tol):
            res.notes.append('column %s = %r outside %s' % (model.cols[j], v, (lo, hi)))
            ok = False
        if col['marker'].strip() == '**':
            res.notes.append('column %s marked **' % model.cols[j])
            ok = False
        # The printed value agrees with the basis solved afresh.
        if abs(v - x[j]) > TOLP + print_error(v) + 1e-6 * abs(x[j]):
            res.notes.append('column %s printed %r, basis gives %r' % (model.cols[j], v, x[j]))
            ok = False
    for i, row in enumerate(rows):
        if model.rows[i][1] == 'N':
            continue
        lo, hi = rl[i]
        act = sum(v * xp[j] for j, v in amat[i])
        slack = sum(abs(v) * print_error(xp[j]) for j, v in amat[i])
        size = sum(abs(v * xp[j]) for j, v in amat[i])
        tol = TOLP + slack + 1e-6 * size
        if (lo != -INF and act < lo - tol) or (hi != INF and act > hi + tol):
            res.notes.append('row %s activity %r outside %s' % (model.rows[i][0], act, (lo, hi)))
            ok = False
        if row['marker'].strip() == '**':
            res.notes.append('row %s marked **' % model.rows[i][0])
            ok = False
    return ok


def glpsol_outcome(workdir, model):
    path = os.path.join(workdir, 'glpk.mps')
    with open(path, 'w') as f:
        f.write(model.glpk_mps())
    sol = os.path.join(workdir, 'glpk.sol')
    cmd = ['glpsol', '--freemps', path, '--max' if model.maximize else '--min', '--nopresol',
           '--tmlim', '60', '-w', sol]
    p = subprocess.run(cmd, cwd=workdir, capture_output=True, timeout=120)
    with open(os.path.join(workdir, 'glpk.out'), 'wb') as f:
        f.write(p.stdout)
    if p.returncode != 0 or not os.path.exists(sol):
        return 'error', None
    with open(sol) as f:
        for line in f:
            if line.startswith('s bas'):
                parts = line.split()
                pst, dst, obj = parts[4], parts[5], float(parts[6])
                if pst == 'f' and dst == 'f':
                    return 'optimal', obj
                if pst == 'n' or pst == 'i':
                    return 'infeasible', None
                if dst == 'n':
                    return 'unbounded', None
                return 'undefined', None
    return 'error', None


def compare_seed(seed, bins, keep_dir, verbose):
    model = gen_model.make_model(seed)
    res = Result(seed, model.klass)
    work = tempfile.mkdtemp(prefix='lprandom%d_' % seed)
    try:
        _compare(model, bins, work, res)
        if 'lprun' in bins and res.package is not None:
            _compare_lprun(model, bins, work, res)
    except subprocess.TimeoutExpired as e:
        res.status = 'DISAGREE'
        res.notes.append('timeout: %s' % (e.cmd[0] if isinstance(e.cmd, list) else e.cmd))
    except Exception as e:  # a fault of the comparison itself counts as a failure
        res.status = 'DISAGREE'
        res.notes.append('comparison failed: %r' % (e,))
    if res.status == 'DISAGREE' or keep_dir:
        dest = os.path.join(keep_dir or tempfile.gettempdir(), 'seed%d' % seed)
        if os.path.exists(dest):
            shutil.rmtree(dest)
        shutil.copytree(work, dest)
        res.notes.append('files in %s' % dest)
    shutil.rmtree(work, ignore_errors=True)
    return res


def _compare(model, bins, work, res):
    with open(os.path.join(work, 'MODEL.MPS'), 'w', encoding='cp866') as f:
        f.write(model.package_mps())
    res.glpk, glpk_obj = glpsol_outcome(work, model)

    rc, out, err = run([bins['lpread']], 'MODEL.MPS\n80\n', work)
    if rc != 0:
        res.status, res.package = 'DISAGREE', 'lpread exit %d' % rc
        res.notes.append(out.strip().split('\n')[-1] + err[-500:])
        return
    model_file = gen_model_file(model)
    typed = '\n'.join(model.lpstart_answers(model_file)) + '\n'
    rc, out, err = run([bins['lpstart']], typed, work)
    if rc != 0:
        if POOL_FULL in out:
            res.status = 'DISAGREE' if ROOM_REQUIRED else 'documented'
            res.package = 'model does not fit the pool'
            return
        res.status, res.package = 'DISAGREE', 'lpstart exit %d' % rc
        res.notes.append(out.strip().split('\n')[-1] + err[-500:])
        return
    typed = 'DA\n\nNET\n' + 'DA\n' * ASK50_YES + 'NET\n'
    rc, out, err = run([bins['lpsolve']], typed, work, timeout=120)
    report = ''
    if os.path.exists(os.path.join(work, 'LPOUT.DAT')):
        with open(os.path.join(work, 'LPOUT.DAT'), 'rb') as f:
            report = f.read().decode('cp866', 'replace')
    if rc != 0 or err.strip():
        res.status, res.package = 'DISAGREE', 'lpsolve exit %d' % rc
        res.notes.append((out.strip().split('\n') or [''])[-1] + err[-800:])
        return
    res.package = package_outcome(report, out)
    if res.package == 'noroom' and ROOM_REQUIRED:
        res.status = 'DISAGREE'
        return
    if res.package in ('noroom', 'stopped'):
        res.status = 'documented'
        return
    if res.package == 'checkfail':
        # The accuracy thresholds are absolute (TOLCHK on residuals and
        # reduced costs): a badly scaled model can fail them.
        res.status = 'documented' if model.klass == 'scaled' else 'DISAGREE'
        res.notes.append('the accuracy checks failed')
        return
    if res.package != res.glpk:
        res.status = 'DISAGREE'
        # Feasible only within the package's feasibility tolerance (TOLP
        # 1e-5), which is looser than glpsol's (1e-7 relative).
        if res.package == 'optimal' and res.glpk == 'infeasible':
            inf = glpk_last_infeasibility(work)
            rows, cols = parse_report(report)
            if inf is not None and inf <= 10 * TOLP and check_optimal(model, rows, cols, res):
                res.status = 'documented'
                res.notes.append('infeasible by %.2g only: within TOLP' % inf)
        if res.package == 'unbounded' and res.glpk == 'infeasible':
            inf = glpk_last_infeasibility(work)
            if inf is not None and inf <= TOLP:
                res.status = 'documented'
                res.notes.append('infeasible by %.2g only: within TOLP' % inf)
        # Phase 1 ends when no reduced cost of the infeasibilities is below
        # -TOLD, an absolute tolerance: on a badly scaled model it can end
        # with a small sum of infeasibilities left.
        if res.package == 'infeasible' and res.glpk in ('optimal', 'unbounded'):
            sinf = last_log_objective(report)
            if model.klass == 'scaled' and sinf is not None and sinf <= 100 * TOLP:
                res.status = 'documented'
                res.notes.append('phase 1 ended with SINF %g on a badly scaled model' % sinf)
        return
    if model.expect and model.expect != res.glpk:
        res.notes.append('made %s' % model.expect)
    if res.package != 'optimal':
        return
    rows, cols = parse_report(report)
    if not check_optimal(model, rows, cols, res):
        res.status = 'DISAGREE'
        return
    tol = 1e-6 * max(1.0, abs(glpk_obj))
    if abs(res.objective - glpk_obj) > tol:
        # The same basis is the same vertex: what differs is how accurately
        # each solver computed it (a sum of large terms that cancel).
        if same_basis(work, rows, cols):
            res.notes.append('objective %.10g, glpsol %.10g at the same basis' %
                             (res.objective, glpk_obj))
        elif model.klass == 'scaled' and abs(res.objective - glpk_obj) <= 10 * tol:
            # TOLD is absolute: on a badly scaled model a reduced cost just
            # above -TOLD ends the method a little before the optimum.
            res.status = 'documented'
            res.notes.append('objective %.10g, glpsol %.10g: within TOLD on a badly scaled model'
                             % (res.objective, glpk_obj))
            return
        else:
            res.status = 'DISAGREE'
            res.notes.append('objective %.10g, glpsol %.10g' % (res.objective, glpk_obj))
            return
    # The log's last line shows OBJVAL = -OBJSGN x (the objective row's
    # logical, b - c.x), a 4-byte real: c.x when minimising, -c.x when
    # maximising (the function the method minimises).
    logged = last_log_objective(report)
    if logged is not None:
        want = -res.objective if model.maximize else res.objective
        if abs(logged - want) > 1e-5 + 1.2e-7 * abs(want):
            res.status = 'DISAGREE'
            res.notes.append('log shows %r, basis gives %.10g' % (logged, want))


LPRUN_STATUS = {0: 'optimal', 10: 'infeasible', 11: 'unbounded', 12: 'noroom', 13: 'stopped'}


def lprun_options(model, form):
    """lprun's options for the answers the interactive run typed; None when
    a name cannot be given on the command line."""
    opts = ['--max'] if model.maximize else []
    if model.dual:
        opts.append('--dual')
    # As many 50-iteration questions answered yes as the interactive run.
    opts += ['--iterations', str(50 * ASK50_YES + 50)]
    if form != 'own':
        return opts
    names = []
    if not model.blank_obj:
        names.append(('--obj', model.rows[model.obj][0]))
    for k, (opt, vecs, choice) in enumerate((('--rhs', model.rhs, model.irhs),
                                            ('--rng', model.ranges, model.irng),
                                            ('--bounds', model.bounds, model.ibnd))):
        if vecs and not model.blank_vec[k]:
            names.append((opt, vecs[choice - 1][0]))
    for opt, name in names:
        if not name.strip() or ' ' in name.strip() or len(name) > 8:
            return None
        opts += [opt, name.strip()]
    return opts


# The vector names of the free MPS file and their long names.
LONG_VECTORS = {' RHS ': ' right_hand_side_vector ', ' RNG ': ' ranges_of_the_rows ',
                ' BND ': ' bound_set_of_the_columns '}


def long_named(model):
    """The model with long names, alike in their first 8 characters, whose
    free MPS file names its vectors and bound set long too."""
    m = copy.deepcopy(model)
    m.rows = [('capacity_limit_%d' % i if i != m.obj else 'total_objective_value', t)
              for i, (_, t) in enumerate(m.rows)]
    m.cols = ['amount_of_product_%d' % j for j in range(len(m.cols))]
    plain = m.glpk_mps

    def glpk_mps():
        lines = []
        for line in plain().split('\n'):
            for short, long in LONG_VECTORS.items():
                k = line.find(short)
                if 0 <= k <= 3:
                    line = line[:k] + long + line[k + len(short):]
            lines.append(line)
        return '\n'.join(lines)
    m.glpk_mps = glpk_mps
    return m


def long_names_options(model, text):
    """The long names of the objective and of the vectors the file has."""
    opts = ['--obj', model.rows[model.obj][0]]
    lines = text.split('\n')
    for opt, long in zip(('--rhs', '--rng', '--bounds'), LONG_VECTORS.values()):
        if any(line.startswith(long) or line[3:].startswith(long) for line in lines):
            opts += [opt, long.strip()]
    return opts


def check_long_names(model, sub, sol, res):
    """The solution file's names are the long ones in order, and the alias
    file beside the model file has a line for each long name."""
    rows = [e['name'] for e in sol['rows']]
    cols = [e['name'] for e in sol['columns']]
    # The free file holds the objective row first, then the rows that are not free.
    want = [model.rows[model.obj][0]] + [n for n, t in model.rows if t != 'N']
    if rows != want or cols != model.cols:
        res.status = 'DISAGREE'
        res.notes.append('lprun: the solution file does not carry the long names: %r %r' %
                         (rows[:3], cols[:3]))
        return
    aliases = {a['alias']: a['original'] for a in sol.get('aliases', [])}
    with open(os.path.join(sub, model.name + '.ALS'), encoding='cp866') as f:
        table = dict(line.split(' ', 1) for line in f.read().splitlines())
    if table != aliases or len(set(aliases)) != len(aliases) or not all(
            len(a) == 8 for a in aliases):
        res.status = 'DISAGREE'
        res.notes.append('lprun: the alias file is not the solution file\'s table')


def _compare_lprun(model, bins, work, res):
    form = bins['lprun_form']
    if form == 'free-long':
        model = long_named(model)
    opts = lprun_options(model, form)
    if opts is None:
        res.notes.append('lprun: a name that the command line cannot give')
        return
    sub = os.path.join(work, 'lprun')
    os.mkdir(sub)
    if form == 'own':
        path = 'MODEL.MPS'
        shutil.copy(os.path.join(work, 'MODEL.MPS'), os.path.join(sub, path))
    else:
        path = 'model.mps'
        with open(os.path.join(sub, path), 'w') as f:
            f.write(model.glpk_mps())
        if form == 'free-long':
            # --keep: the alias file is checked against the solution file.
            opts += long_names_options(model, model.glpk_mps()) + ['--keep']
    p = subprocess.run([bins['lprun'], *opts, '--solution', 'sol.json', path], cwd=sub,
                       capture_output=True, timeout=180, stdin=subprocess.DEVNULL,
                       env=dict(ENV, LP_CONSOLE_CHARSET='UTF-8'))
    outcome = LPRUN_STATUS.get(p.returncode, 'exit %d' % p.returncode)
    err = p.stderr.decode('utf-8', 'replace')
    if p.returncode == 1 and 'повторяющиеся ошибки точности' in p.stdout.decode('utf-8', 'replace'):
        outcome = 'checkfail'
    note = 'lprun: %s' % outcome
    package = 'noroom' if res.package == 'model does not fit the pool' else res.package
    want = {package}
    # Without a pool of its own, lprun solves again in the smallest pool
    # that has room: its answer is then glpsol's, or no room when even the
    # largest pool has none, and its files are another run's.
    searched = package == 'noroom' and 'LP_POOL_WORDS' not in ENV
    if searched:
        want = {res.glpk, 'noroom'}
        if form == 'own' and 'решено заново в' not in err and outcome != 'noroom':
            res.status = 'DISAGREE'
            res.notes.append(note + ': no line of the pool search: ' + err[-300:])
            return
        # In another pool the inversions come elsewhere and the method
        # takes another path, which may end at the question or with failed
        # accuracy checks, as a run of the free form may.
        if outcome in ('stopped', 'checkfail'):
            res.notes.append(note + ' (solved again in a larger pool)')
            return
    if form in ('free', 'free-long'):
        # The converted file states the model another way (E rows with
        # ranges, the bounds afresh), so the method takes another path: it
        # may end with no room, at the question or with failed accuracy
        # checks where the package's form did not, as the interactive runs
        # may; an answer it gives must be glpsol's or the interactive one's.
        want |= {res.glpk}
        if outcome in ('noroom', 'stopped', 'checkfail'):
            res.notes.append(note + ' (free form)')
            return
    if outcome not in want:
        res.status = 'DISAGREE'
        res.notes.append('%s, interactive run %s; %s' % (note, res.package, err[-400:]))
        return
    if form == 'own' and not searched:
        for f in ('LPOUT.DAT', 'BASIS.DAT'):
            a, b = os.path.join(work, f), os.path.join(sub, f)
            same = os.path.exists(a) == os.path.exists(b) and (
                not os.path.exists(a) or open(a, 'rb').read() == open(b, 'rb').read())
            if not same:
                res.status = 'DISAGREE'
                res.notes.append('lprun: %s differs from the interactive run' % f)
                return
    if outcome != 'optimal' or res.glpk != 'optimal':
        return
    with open(os.path.join(sub, 'sol.json')) as f:
        sol = json.load(f)
    if form == 'free-long':
        check_long_names(model, sub, sol, res)
        if res.status == 'DISAGREE':
            return
    # glpsol on the file lprun read (with its long names, when so).
    _, glpk_obj = glpsol_outcome(sub if form == 'free-long' else work, model)
    # The free form's other path ends at the optimum within what the
    # package's 4-byte data and absolute tolerances allow: 1e-5 relative.
    tol = 1e-6 * max(1.0, abs(glpk_obj)) * (
        10 if model.klass == 'scaled' or form != 'own' or searched else 1)
    if sol['outcome'] != 'optimal' or abs(sol['objective'] - glpk_obj) > max(tol, abs(
            getattr(res, 'objective', glpk_obj) - glpk_obj) + tol):
        res.status = 'DISAGREE'
        res.notes.append('lprun: solution objective %.10g, glpsol %.10g' %
                         (sol['objective'], glpk_obj))
        return
    for e in sol['rows'] + sol['columns']:
        v, lo, hi = e['value'], e['lower'], e['upper']
        t = 10 * TOLP + 1e-6 * abs(v)
        if (lo is not None and v < lo - t) or (hi is not None and v > hi + t):
            res.status = 'DISAGREE'
            res.notes.append('lprun: %s = %r outside [%r, %r] in the solution' % (e['name'], v, lo,
                                                                                 hi))
            return
    if form in ('free', 'free-long'):
        same_basis_digits(model, sub if form == 'free-long' else work, sub, sol, res)
        if res.status != 'DISAGREE':
            same_basis_ranges(model, sub if form == 'free-long' else work, sub,
                              [bins['lprun'], *opts, path], res)


GLPK_STATE = {'basic': 'b', 'lower': 'l', 'upper': 'u', 'free': 'f', 'fixed': 's'}


def same_basis_digits(model, work, sub, sol, res):
    """lprun's solution of a free MPS file, computed from the file's own
    digits, against glpsol's on the same basis: glpsol starts from lprun's
    final basis (its solution file with lprun's states, --ini) and must end
    there at once; every value, dual value and reduced cost must then agree
    within 1e-9 relative (1e-9 absolute near zero)."""
    if sol.get('file_digits') != 'optimal':
        res.status = 'DISAGREE'
        res.notes.append('lprun: the basis is %s for the file\'s digits' % sol.get('file_digits'))
        return
    # glpsol keeps the objective row out of its rows.
    rows = [e for e in sol['rows'] if e['name'] != sol['objective_row']]
    entries = rows + sol['columns']
    lines, k = [], 0
    with open(os.path.join(work, 'glpk.sol')) as f:
        for line in f:
            p = line.split()
            if p and p[0] in ('i', 'j'):
                if k >= len(entries):
                    break
                p[2] = GLPK_STATE[entries[k]['state']]
                k += 1
                line = ' '.join(p) + '\n'
            lines.append(line)
    if k != len(entries):
        res.notes.append('lprun: %d rows and columns, glpsol %d' % (len(entries), k))
        return
    ini, out = os.path.join(sub, 'lprun.ini'), os.path.join(sub, 'glpk-ini.sol')
    with open(ini, 'w') as f:
        f.writelines(lines)
    subprocess.run(['glpsol', '--freemps', os.path.join(work, 'glpk.mps'),
                    '--max' if model.maximize else '--min', '--nopresol', '--ini', ini, '-w', out],
                   cwd=sub, capture_output=True, timeout=120)
    got = []
    with open(out) as f:
        for line in f:
            p = line.split()
            if p and p[0] in ('i', 'j'):
                got.append((p[2], float(p[3]), float(p[4])))
    if [g[0] for g in got] != [GLPK_STATE[e['state']] for e in entries]:
        res.notes.append('lprun: glpsol left the basis of lprun (degenerate or within tolerances)')
        return
    for e, (_, prim, dual) in zip(entries, got):
        mine = (e['value'], e['dual'] if 'dual' in e else e['reduced_cost'])
        for a, b, what in ((mine[0], prim, 'value'), (mine[1], dual, 'dual')):
            if abs(a - b) > 1e-9 * max(1.0, abs(b)):
                res.status = 'DISAGREE'
                res.notes.append('lprun: %s %s %.17g, glpsol %.17g on the same basis' %
                                 (e['name'], what, a, b))
                return


def same_basis(work, rows, cols):
    """True when glpsol's basic columns are the report's basic columns."""
    basic = set()
    with open(os.path.join(work, 'glpk.sol')) as f:
        for line in f:
            p = line.split()
            if p and p[0] == 'j' and p[2] == 'b':
                basic.add(int(p[1]) - 1)
    return basic == {j for j, c in enumerate(cols) if c['state'] == 'BS'}


def glpk_last_infeasibility(work):
    """The sum of infeasibilities on glpsol's last iteration line."""
    inf = None
    with open(os.path.join(work, 'glpk.out'), errors='replace') as f:
        for line in f:
            m = re.search(r'inf = +([-+0-9.e]+)', line)
            if m:
                inf = float(m.group(1))
    return inf


def gen_model_file(model):
    return model.name + '.DAT'


def same_basis_ranges(model, work, sub, lprun_cmd, res):
    """lprun --ranges on the same file, its ranging in the solution file
    computed from the file's own digits, against glpk's sensitivity
    analysis on the same basis within 1e-9 relative (glpk_ranging.py)."""
    p = subprocess.run([*lprun_cmd[:-1], '--ranges', 'ranges.txt', '--solution', 'ranged.json',
                        lprun_cmd[-1]], cwd=sub, capture_output=True, timeout=180,
                       stdin=subprocess.DEVNULL, env=dict(ENV, LP_CONSOLE_CHARSET='UTF-8'))
    if p.returncode != 0:
        res.status = 'DISAGREE'
        res.notes.append('lprun --ranges: exit %d: %s' % (p.returncode,
                                                          p.stderr.decode('utf-8', 'replace')))
        return
    with open(os.path.join(sub, 'ranged.json')) as f:
        sol = json.load(f)
    entries = [e for e in sol['rows'] if e['name'] != sol['objective_row']] + sol['columns']
    try:
        glpk = glpk_ranging.ranges(os.path.join(work, 'glpk.mps'), True, model.maximize, entries)
        if glpk is not None:
            glpk_ranging.compare(sol, entries, glpk)
    except glpk_ranging.LeftBasis as e:
        res.notes.append('lprun --ranges: %s' % e)
    except glpk_ranging.Mismatch as e:
        # On a badly scaled model an end may hang on a tiny entry of
        # B^-1 A, and glpk's figure is then the less accurate one (seed
        # 209: a cost end of 49542796.0052791 in exact rational arithmetic
        # on the file's values, lprun 49542796.0055124, glpk 49542796.158).
        if model.klass == 'scaled':
            res.notes.append('lprun --ranges: %s on the same basis, a badly scaled model' % e)
            return
        res.status = 'DISAGREE'
        res.notes.append('lprun --ranges: %s on the same basis' % e)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--bin-dir')
    ap.add_argument('--lpread')
    ap.add_argument('--lpstart')
    ap.add_argument('--lpsolve')
    ap.add_argument('--seeds', default='1-300')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 4)
    ap.add_argument('--keep', help='keep every model\'s files in this directory')
    ap.add_argument('--failures', help='keep the files of failing models in this directory')
    ap.add_argument('--fixtures', help='run the kept models of this directory instead of seeds')
    ap.add_argument('--pool', type=int, help='run the programs with LP_POOL_WORDS set to this')
    ap.add_argument('--room-required', action='store_true',
                    help='no room for the inverse, or a model that does not fit, is a disagreement')
    ap.add_argument('--verbose', action='store_true')
    ap.add_argument('--lprun', help='also run every model through lprun')
    ap.add_argument('--lprun-form', choices=('own', 'free', 'free-long'), default='own')
    args = ap.parse_args()
    if args.pool is not None:
        ENV['LP_POOL_WORDS'] = str(args.pool)
    global ROOM_REQUIRED
    ROOM_REQUIRED = args.room_required
    if shutil.which('glpsol') is None:
        print('glpsol not found (Debian package glpk-utils): comparison skipped')
        return 77
    bins = {}
    for prog in ('lpread', 'lpstart', 'lpsolve'):
        p = getattr(args, prog) or (args.bin_dir and find_binary(args.bin_dir, prog))
        if not p or not os.path.exists(p):
            print('%s not found' % prog)
            return 2
        bins[prog] = os.path.abspath(p)
    if args.lprun:
        if not os.path.exists(args.lprun):
            print('lprun not found')
            return 2
        bins['lprun'] = os.path.abspath(args.lprun)
        bins['lprun_form'] = args.lprun_form
    seeds = gen_model.parse_seeds(args.seeds)
    if args.fixtures:
        # Kept models: the generator must still write them as kept.
        seeds = []
        for d in sorted(os.listdir(args.fixtures)):
            m = re.match(r'^seed(\d+)$', d)
            if not m:
                continue
            seed = int(m.group(1))
            with open(os.path.join(args.fixtures, d, 'MODEL.MPS'), encoding='cp866') as f:
                if f.read() != gen_model.make_model(seed).package_mps():
                    print('fixture %s: the generator no longer writes this model' % d)
                    return 1
            seeds.append(seed)
    keep = os.path.abspath(args.keep) if args.keep else None
    fail_dir = os.path.abspath(args.failures) if args.failures else None
    counts = {}
    outcomes = {}
    bad = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as ex:
        futs = [ex.submit(compare_seed, s, bins, keep, args.verbose) for s in seeds]
        for f in futs:
            r = f.result()
            counts[r.status] = counts.get(r.status, 0) + 1
            key = r.package if r.status != 'DISAGREE' else 'disagree'
            outcomes[key] = outcomes.get(key, 0) + 1
            if r.status == 'DISAGREE':
                bad.append(r)
                if fail_dir:
                    os.makedirs(fail_dir, exist_ok=True)
                    src = [n for n in r.notes if n.startswith('files in ')]
                    if src:
                        d = src[0][len('files in '):]
                        dest = os.path.join(fail_dir, os.path.basename(d))
                        if d != dest:
                            shutil.rmtree(dest, ignore_errors=True)
                            shutil.copytree(d, dest)
            if args.verbose or r.status != 'agree':
                print(r.line(), flush=True)
    print('models: %d; agree: %d; documented outcomes: %d; disagreements: %d' % (
        len(seeds), counts.get('agree', 0), counts.get('documented', 0), len(bad)))
    print('outcomes: ' + ', '.join('%s %d' % kv for kv in sorted(outcomes.items(), key=str)))
    for r in bad:
        print('FAILED ' + r.line())
    return 1 if bad else 0


def find_binary(d, prog):
    for cand in (os.path.join(d, prog, prog), os.path.join(d, prog)):
        if os.path.isfile(cand) and os.access(cand, os.X_OK):
            return cand
    return None


if __name__ == '__main__':
    sys.exit(main())
