#!/usr/bin/env python3
"""lprun --explain end to end: hand-made models with a known conflict, and
the first 200 random models (tests/random/gen_model.py) that lprun finds
infeasible, those made so on purpose and those that come out so, the badly
scaled ones left out.

Every model runs through the real lprun in a temporary directory, as a free
MPS file; the conflict is read from the --solution file. For each set found
a model file is written from the set alone (the rows whose limits are
members keep those limits, every other row is free; each column keeps the
bounds that are members and loses the others), and both lprun and glpsol
must find it infeasible, and feasible again without any one member.

  explain_e2e.py --lprun LPRUN hand
  explain_e2e.py --lprun LPRUN random [--models 200] [--jobs 8]
"""

import argparse
import concurrent.futures
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'random'))
import gen_model  # noqa: E402

INF = math.inf
ENV = dict(os.environ, LP_CONSOLE_CHARSET='UTF-8')
ENV.pop('LP_POOL_WORDS', None)


class Lp:
    """A model in the user's terms: constraint rows with limits, columns
    with bounds, coefficients by row, and the objective row's name."""

    def __init__(self, name, rows, cols, coef, obj='COST', cost=None):
        self.name = name
        self.rows = rows    # [(name, lo, hi)]
        self.cols = cols    # [(name, lo, hi)]
        self.coef = coef    # {row name: [(column name, value)]}
        self.obj = obj
        self.cost = cost or {}

    def members(self):
        m = []
        for name, lo, hi in self.rows:
            if lo == hi:
                m.append(('row', name, 'equal'))
                continue
            if lo != -INF:
                m.append(('row', name, 'lower'))
            if hi != INF:
                m.append(('row', name, 'upper'))
        for name, lo, hi in self.cols:
            if lo != -INF:
                m.append(('column', name, 'lower'))
            if hi != INF:
                m.append(('column', name, 'upper'))
        return m

    def limit(self, member):
        kind, name, which = member
        table = self.rows if kind == 'row' else self.cols
        for n, lo, hi in table:
            if n == name:
                return hi if which in ('upper', 'equal') else lo
        raise KeyError(member)


def g9(v):
    return '%.9g' % v


def free_mps(lp, keep=None):
    """The model as free MPS; with `keep`, only the limits that are members
    of it (every other row free, every other bound gone) and no objective."""
    def kept(m):
        return keep is None or m in keep
    out = ['NAME ' + lp.name, 'ROWS', ' N ' + lp.obj]
    rhs, ranges = [], []
    for name, lo, hi in lp.rows:
        if lo == hi and kept(('row', name, 'equal')):
            out.append(' E ' + name)
            rhs.append((name, lo))
            continue
        has_lo = lo != -INF and lo != hi and kept(('row', name, 'lower'))
        has_hi = hi != INF and lo != hi and kept(('row', name, 'upper'))
        if has_lo and has_hi:
            out.append(' L ' + name)
            rhs.append((name, hi))
            ranges.append((name, hi - lo))
        elif has_hi:
            out.append(' L ' + name)
            rhs.append((name, hi))
        elif has_lo:
            out.append(' G ' + name)
            rhs.append((name, lo))
        else:
            out.append(' N ' + name)
    out.append('COLUMNS')
    by_col = {c[0]: [] for c in lp.cols}
    for r, entries in lp.coef.items():
        for c, v in entries:
            by_col[c].append((r, v))
    for c, _, _ in lp.cols:
        out.append('    %s %s %s' % (c, lp.obj, g9(lp.cost.get(c, 0.0) if keep is None else 0.0)))
        for r, v in by_col[c]:
            out.append('    %s %s %s' % (c, r, g9(v)))
    out.append('RHS')
    for r, v in rhs:
        out.append('    RHS %s %s' % (r, g9(v)))
    if ranges:
        out.append('RANGES')
        for r, v in ranges:
            out.append('    RNG %s %s' % (r, g9(v)))
    out.append('BOUNDS')
    for c, lo, hi in lp.cols:
        has_lo = lo != -INF and kept(('column', c, 'lower'))
        has_hi = hi != INF and kept(('column', c, 'upper'))
        if has_lo and has_hi and lo == hi:
            out.append(' FX BND %s %s' % (c, g9(lo)))
        elif has_lo and has_hi:
            out.append(' LO BND %s %s' % (c, g9(lo)))
            out.append(' UP BND %s %s' % (c, g9(hi)))
        elif has_lo:
            if lo != 0.0:
                out.append(' LO BND %s %s' % (c, g9(lo)))
        elif has_hi:
            out.append(' MI BND %s' % c)
            out.append(' UP BND %s %s' % (c, g9(hi)))
        else:
            out.append(' FR BND %s' % c)
    out.append('ENDATA')
    return '\n'.join(out) + '\n'


def run_lprun(lprun, d, text, args=()):
    path = os.path.join(d, 'model.mps')
    with open(path, 'w') as f:
        f.write(text)
    p = subprocess.run([lprun, *args, 'model.mps'], cwd=d, capture_output=True, env=ENV,
                       timeout=120)
    return p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')


def lprun_feasible(lprun, d, text):
    """True / False by lprun's exit status (0 or 11 / 10); None otherwise."""
    rc, out, err = run_lprun(lprun, d, text, ['-q'])
    return {0: True, 11: True, 10: False}.get(rc)


def glpsol_feasible(d, text):
    path = os.path.join(d, 'glpk.mps')
    with open(path, 'w') as f:
        f.write(text)
    sol = os.path.join(d, 'glpk.sol')
    if os.path.exists(sol):
        os.remove(sol)
    subprocess.run(['glpsol', '--freemps', path, '--nopresol', '-w', sol], cwd=d,
                   capture_output=True, timeout=120)
    if not os.path.exists(sol):
        return None
    with open(sol) as f:
        for line in f:
            if line.startswith('s bas'):
                pst = line.split()[4]
                return {'f': True, 'n': False, 'i': False}.get(pst)
    return None


def explain(lprun, d, lp):
    """lprun --explain on the model: (exit status, conflict members, the
    solution file's conflict entries, stdout)."""
    rc, out, err = run_lprun(lprun, d, free_mps(lp), ['--explain', '--solution', 's.json'])
    entries = None
    sol = os.path.join(d, 's.json')
    if os.path.exists(sol):
        with open(sol) as f:
            entries = json.load(f).get('conflict')
    members = None
    if entries is not None:
        members = [(e['kind'], e['name'], e['limit']) for e in entries]
    return rc, members, entries, out + err


def check_set(lprun, d, lp, members):
    """Problems with the set: not infeasible alone, or feasible without a
    member, by lprun or by glpsol."""
    problems = []
    whole = free_mps(lp, set(members))
    for who, feasible in (('lprun', lambda t: lprun_feasible(lprun, d, t)),
                          ('glpsol', lambda t: glpsol_feasible(d, t))):
        if feasible(whole) is not False:
            problems.append('%s: the set alone is not infeasible' % who)
        for m in members:
            rest = set(members) - {m}
            if feasible(free_mps(lp, rest)) is not True:
                problems.append('%s: without %s the set is not feasible' % (who, '/'.join(m)))
    return problems


# ---- hand-made models ----

def hand_models():
    """(label, model, expected members or None for a feasible model)."""
    v = []
    # x1 >= 5, x2 >= x1, x3 >= x2, x3 <= 4, with a loose row.
    v.append(('chain', Lp('CHAIN', [('R1', 5, INF), ('R2', 0, INF), ('R3', 0, INF),
                                    ('R4', -INF, 4), ('LOOSE', -INF, 100)],
                          [('X1', 0, INF), ('X2', 0, INF), ('X3', 0, INF), ('X4', 0, 7)],
                          {'R1': [('X1', 1)], 'R2': [('X2', 1), ('X1', -1)],
                           'R3': [('X3', 1), ('X2', -1)], 'R4': [('X3', 1)],
                           'LOOSE': [('X1', 1), ('X2', 1), ('X4', 1)]}),
              [('row', 'R1', 'lower'), ('row', 'R2', 'lower'), ('row', 'R3', 'lower'),
               ('row', 'R4', 'upper')]))
    # Supplies 10 and 15 against demands 12, 8 and 9.
    arcs = [('X%d%d' % (s, t), 0, INF) for s in (1, 2) for t in (1, 2, 3)]
    coef = {'S1': [('X1%d' % t, 1) for t in (1, 2, 3)], 'S2': [('X2%d' % t, 1) for t in (1, 2, 3)]}
    for t in (1, 2, 3):
        coef['D%d' % t] = [('X%d%d' % (s, t), 1) for s in (1, 2)]
    v.append(('transport', Lp('TRANS', [('S1', -INF, 10), ('S2', -INF, 15), ('D1', 12, INF),
                                        ('D2', 8, INF), ('D3', 9, INF)], arcs, coef,
                              cost={a[0]: 1.0 for a in arcs}),
              [('row', 'S1', 'upper'), ('row', 'S2', 'upper'), ('row', 'D1', 'lower'),
               ('row', 'D2', 'lower'), ('row', 'D3', 'lower')]))
    # x + y = 10 with x <= 3 and y <= 4.
    v.append(('equality', Lp('EQ', [('E1', 10, 10), ('R2', -INF, 50)],
                             [('X', 0, 3), ('Y', 0, 4), ('Z', 0, INF)],
                             {'E1': [('X', 1), ('Y', 1)], 'R2': [('X', 1), ('Y', 1), ('Z', 1)]}),
              [('row', 'E1', 'equal'), ('column', 'X', 'upper'), ('column', 'Y', 'upper')]))
    # A fixed column against a row: its lower bound alone.
    v.append(('fixed', Lp('FIXED', [('R1', -INF, 3)], [('X', 5, 5), ('Y', 0, INF)],
                          {'R1': [('X', 1), ('Y', 1)]}),
              [('row', 'R1', 'upper'), ('column', 'X', 'lower'), ('column', 'Y', 'lower')]))
    # 2 <= x + y <= 4 against x >= 3 and y >= 2 (rows): the upper limit.
    v.append(('ranged_upper', Lp('RNGUP', [('RNG', 2, 4), ('G1', 3, INF), ('G2', 2, INF)],
                                 [('X', 0, INF), ('Y', 0, INF)],
                                 {'RNG': [('X', 1), ('Y', 1)], 'G1': [('X', 1)],
                                  'G2': [('Y', 1)]}),
              [('row', 'RNG', 'upper'), ('row', 'G1', 'lower'), ('row', 'G2', 'lower')]))
    # 2 <= x + y <= 4 against x <= 0.5 and y <= 1: the lower limit.
    v.append(('ranged_lower', Lp('RNGLO', [('RNG', 2, 4)], [('X', 0, 0.5), ('Y', 0, 1)],
                                 {'RNG': [('X', 1), ('Y', 1)]}),
              [('row', 'RNG', 'lower'), ('column', 'X', 'upper'), ('column', 'Y', 'upper')]))
    # A row against a bound of each of two columns: x - y >= 3 with y >= 1
    # and x <= 3.5. (A column's lower bound above its upper one, the
    # conflict of its two bounds, lpstart refuses before any solve; the
    # search finds it in-process, tests/explain/explain_test.cpp.)
    v.append(('row_against_two_bounds', Lp('COLB', [('R1', 3, INF)], [('X', 0, 3.5), ('Y', 1, INF)],
                                  {'R1': [('X', 1), ('Y', -1)]}),
              [('row', 'R1', 'lower'), ('column', 'X', 'upper'), ('column', 'Y', 'lower')]))
    v.append(('feasible', Lp('FEAS', [('R1', 1, 5), ('E1', 2, 2)], [('X', 0, 3), ('Y', -INF, INF)],
                             {'R1': [('X', 1)], 'E1': [('X', 1), ('Y', 1)]}), None))
    return v


# The equality model's summary, report file and the CSV solution file's
# conflict, byte for byte.
EXACT_SUMMARY = (
    'EQ: задача недопустима\n'
    'итераций: 2\n'
    'конфликт строк и границ (членов: 3, пробных решений: 5):\n'
    '  строка E1 (E): активность = 10\n'
    '  столбец X: верхняя граница <= 3\n'
    '  столбец Y: верхняя граница <= 4\n'
    '  вместе несовместны; без любого из них остальные совместны\n'
    'файлы: EQ.LSM INP.LOG EQ.DAT LPTEMP.DAT LPOUT.DAT BASIS.DAT CONFLICT.DAT EQ.LPM s.csv\n')
EXACT_REPORT = (
    '\r\nКонфликт ограничений: неприводимая несовместная подсистема\r\n'
    '\r\nЗадача EQ, членов 3, пробных решений 5\r\n'
    '\r\nстрока E1 (E): активность = 10\r\n'
    'столбец X: верхняя граница <= 3\r\n'
    'столбец Y: верхняя граница <= 4\r\n'
    '\r\nВместе эти ограничения несовместны; без любого из них остальные совместны.\r\n'
).encode('cp866')
EXACT_CSV_TAIL = ('column,6,Z,lower,0,0,inf,,0\n'
                  '\n'
                  'conflict,number,name,type,limit,value\n'
                  'row,2,E1,E,equal,10\n'
                  'column,4,X,,upper,3\n'
                  'column,5,Y,,upper,4\n')


def exact_bytes(lprun):
    lp = [m for m in hand_models() if m[0] == 'equality'][0][1]
    failures = []
    d = tempfile.mkdtemp(prefix='explain_')
    try:
        rc, out, err = run_lprun(lprun, d, free_mps(lp), ['--keep', '--explain', '--solution',
                                                            's.csv'])
        if rc != 10 or out != EXACT_SUMMARY:
            failures.append('summary: status %d, %r' % (rc, out))
        with open(os.path.join(d, 'CONFLICT.DAT'), 'rb') as f:
            report = f.read()
        if report != EXACT_REPORT:
            failures.append('CONFLICT.DAT: %r' % report)
        with open(os.path.join(d, 's.csv')) as f:
            csv = f.read()
        if not csv.endswith(EXACT_CSV_TAIL):
            failures.append('s.csv: %r' % csv)
        # Quiet: no summary, the same report file.
        os.remove(os.path.join(d, 'CONFLICT.DAT'))
        rc, out, err = run_lprun(lprun, d, free_mps(lp), ['-q', '--explain'])
        with open(os.path.join(d, 'CONFLICT.DAT'), 'rb') as f:
            if rc != 10 or out or f.read() != EXACT_REPORT:
                failures.append('quiet: status %d, %r' % (rc, out))
    finally:
        shutil.rmtree(d, ignore_errors=True)
    return failures


def long_names(lprun):
    """A model whose names are longer than 8 characters: the conflict is
    shown and written with the original names, as the rest of the file."""
    lp = Lp('long_named', [('balance_of_everything', 10, 10)],
            [('product_alpha', 0, 3), ('product_beta', 0, 4)],
            {'balance_of_everything': [('product_alpha', 1), ('product_beta', 1)]},
            obj='total_cost')
    d = tempfile.mkdtemp(prefix='explain_')
    try:
        rc, members, entries, out = explain(lprun, d, lp)
        want = [('row', 'balance_of_everything', 'equal'), ('column', 'product_alpha', 'upper'),
                ('column', 'product_beta', 'upper')]
        with open(os.path.join(d, 'CONFLICT.DAT'), 'rb') as f:
            report = f.read().decode('cp866')
        if rc != 10 or members != want or \
                '  строка balance_of_everything (E): активность = 10\n' not in out or \
                'столбец product_beta: верхняя граница <= 4' not in report:
            return ['long names: status %d, %r, %r, %r' % (rc, members, out, report)]
        return []
    finally:
        shutil.rmtree(d, ignore_errors=True)


INTEGER_MODEL = """NAME          IPINF
ROWS
 N  COST
 E  EVEN
COLUMNS
    M1        'MARKER'                 'INTORG'
    X         COST      1.0          EVEN      2.0
    Y         COST      1.0          EVEN      2.0
    M2        'MARKER'                 'INTEND'
RHS
    RHS       EVEN      %s
BOUNDS
 UP BND       X         5.0
 UP BND       Y         5.0
ENDATA
"""


def integer_programs(lprun):
    """2x + 2y = 3 with integer x and y: the relaxation is feasible, the
    integrality makes it infeasible; 2x + 2y = 30 with x, y <= 5: the
    relaxation's conflict."""
    failures = []
    d = tempfile.mkdtemp(prefix='explain_')
    try:
        rc, out, err = run_lprun(lprun, d, INTEGER_MODEL % '3.0', ['--explain'])
        line = 'конфликта строк и границ нет: задачу делает недопустимой целочисленность\n'
        if rc != 10 or line not in out or os.path.exists(os.path.join(d, 'CONFLICT.DAT')):
            failures.append('integer infeasible: status %d, %r' % (rc, out))
        rc, out, err = run_lprun(lprun, d, INTEGER_MODEL % '30.0', ['--explain'])
        want = ('  строка EVEN (E): активность = 30\n'
                '  столбец X: верхняя граница <= 5\n'
                '  столбец Y: верхняя граница <= 5\n')
        if rc != 10 or want not in out:
            failures.append('integer program, relaxation infeasible: status %d, %r' % (rc, out))
    finally:
        shutil.rmtree(d, ignore_errors=True)
    return failures


def hand(lprun):
    failures = exact_bytes(lprun) + long_names(lprun) + integer_programs(lprun)
    for label, lp, expected in hand_models():
        d = tempfile.mkdtemp(prefix='explain_')
        try:
            rc, members, entries, out = explain(lprun, d, lp)
            if expected is None:
                if rc != 0 or 'конфликта нет: задача допустима\n' not in out or members is not None:
                    failures.append('%s: feasible model: status %d, %r' % (label, rc, out))
                continue
            if rc != 10:
                failures.append('%s: exit status %d, not 10: %s' % (label, rc, out))
                continue
            if members != expected:
                failures.append('%s: conflict %r, expected %r' % (label, members, expected))
                continue
            for e in entries:
                m = (e['kind'], e['name'], e['limit'])
                if e['value'] != lp.limit(m):
                    failures.append('%s: %r has the value %r' % (label, m, e['value']))
            if not os.path.exists(os.path.join(d, 'CONFLICT.DAT')):
                failures.append('%s: no CONFLICT.DAT' % label)
            failures += ['%s: %s' % (label, p) for p in check_set(lprun, d, lp, members)]
        finally:
            shutil.rmtree(d, ignore_errors=True)
        print('%s: %s' % (label, ' '.join('/'.join(m[1:]) for m in expected or [])), flush=True)
    return failures


# ---- random models ----

def lp_of(model):
    """The package's meaning of a generated model as an Lp: the chosen
    objective, the chosen vectors' limits, the held values."""
    rows, coef = [], {}
    a = model.matrix()
    rl, cl = model.row_limits(), model.col_limits()
    obj = model.rows[model.obj][0]
    for i, (name, letter) in enumerate(model.rows):
        if letter == 'N':
            continue
        rows.append((name, rl[i][0], rl[i][1]))
        coef[name] = [(model.cols[j], v) for j, v in a[i]]
    cols = [(model.cols[j], cl[j][0], cl[j][1]) for j in range(len(model.cols))]
    cost = dict((model.cols[j], v) for j, v in enumerate(model.objective()))
    return Lp(model.name, rows, cols, coef, obj=obj, cost=cost)


def random_one(lprun, seed):
    """(seed, members found or None when lprun does not find the model
    infeasible, problems)."""
    model = gen_model.make_model(seed)
    if model.refused is not None or model.klass == 'scaled':
        return seed, None, []
    lp = lp_of(model)
    d = tempfile.mkdtemp(prefix='explain_%d_' % seed)
    try:
        rc, members, entries, out = explain(lprun, d, lp)
        if rc != 10:
            return seed, None, []
        if not members:
            return seed, 0, ['no conflict in the solution file: %s' % out]
        problems = check_set(lprun, d, lp, members)
        for e in entries:
            want = lp.limit((e['kind'], e['name'], e['limit']))
            if abs(e['value'] - want) > 1e-6 * max(1.0, abs(want)):
                problems.append('%s %s %s: value %r, the model holds %r' % (
                    e['kind'], e['name'], e['limit'], e['value'], want))
        return seed, len(members), problems
    finally:
        shutil.rmtree(d, ignore_errors=True)


def random_models(lprun, count, jobs):
    """The first `count` generated models that lprun finds infeasible: those
    made so on purpose and those that come out so. Badly scaled models are
    left out: on subsets of them lpsolve itself can end with accuracy
    errors, and glpsol's scaled tolerances judge other borderline cases."""
    failures, sizes = [], []
    seed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as ex:
        while len(sizes) < count:
            batch = range(seed + 1, seed + 1 + 4 * jobs)
            seed += 4 * jobs
            for s, size, problems in ex.map(lambda k: random_one(lprun, k), batch):
                if size is None or len(sizes) >= count:
                    continue
                sizes.append(size)
                failures += ['seed %d: %s' % (s, p) for p in problems]
    print('models: %d (seeds 1 to %d); members per conflict: %d to %d, %.1f on average' % (
        len(sizes), seed, min(sizes), max(sizes), sum(sizes) / max(1, len(sizes))))
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--lprun', required=True)
    ap.add_argument('--models', type=int, default=200)
    ap.add_argument('--jobs', type=int, default=8)
    ap.add_argument('what', choices=('hand', 'random'))
    args = ap.parse_args()
    if shutil.which('glpsol') is None:
        print('glpsol not found (Debian package glpk-utils): skipped')
        return 77
    lprun = os.path.abspath(args.lprun)
    failures = hand(lprun) if args.what == 'hand' else random_models(lprun, args.models, args.jobs)
    for f in failures:
        print('FAILED ' + f)
    print('%d passed, %d failed' % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
