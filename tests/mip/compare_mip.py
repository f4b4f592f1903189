#!/usr/bin/env python3
"""Random small integer programs (gen_mip.py) through lprun, against glpsol
(glpsol --mps, which solves the integer program) and cbc when installed.

For every seed, in a scratch directory: the model as an ordinary fixed MPS
file with MARKER lines; lprun solves it (--max for a maximised model) with
--solution JSON; glpsol and cbc solve the same file. Compared:

- the outcome: lprun's exit status 0 (integer optimum), 10 (no integer
  solution) or 11 (unbounded relaxation) against glpsol's and cbc's;
- the optimum within 1e-6 relative (1e-6 absolute near zero);
- the solution file: every column's integrality flag as the model has it,
  the integer columns' values exactly whole, every column within its
  limits and every row's activity (computed here from the model's
  coefficients and the file's values, and equal to the file's row value)
  within the row's limits, within 1e-5 (scaled by the row's size), and the
  objective the file states equal to the one the values give.

  compare_mip.py --lprun P [--seeds 1-200] [--jobs N] [--keep DIR] [--verbose]

Exit status 0 when every seed agrees, 1 otherwise (each failure names its
seed; --seeds S --keep DIR replays it and keeps the files), 77 when glpsol
is missing.
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_mip  # noqa: E402


def close(a, b, rel=1e-6):
    return abs(a - b) <= rel * max(1.0, abs(a), abs(b))


def run_glpsol(mps, maximize, d):
    """glpsol's outcome by the Status line of its output file."""
    out = os.path.join(d, 'glpsol.txt')
    args = ['glpsol', '--mps', mps, '-o', out] + (['--max'] if maximize else [])
    p = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if 'NO DUAL FEASIBLE' in p.stdout or 'UNBOUNDED' in p.stdout:
        return 'unbounded', None
    try:
        with open(out) as f:
            text = f.read()
    except OSError:
        return 'unknown:' + p.stdout[-300:], None
    status = re.search(r'^Status:\s+(.*\S)', text, re.M).group(1)
    objective = float(re.search(r'Objective:\s+\S+ = (\S+)', text).group(1))
    if status in ('INTEGER OPTIMAL', 'OPTIMAL'):
        return 'optimal', objective
    if status in ('INTEGER EMPTY', 'INFEASIBLE (FINAL)', 'INFEASIBLE (INTERMEDIATE)',
                  'UNDEFINED') or 'NO PRIMAL FEASIBLE' in p.stdout or 'NO FEASIBLE' in p.stdout:
        return 'infeasible', None
    return 'unknown: ' + status, None


def run_cbc(mps, maximize, d):
    """cbc's outcome by the first line of its solution file. cbc reports an
    integer program whose relaxation is unbounded as infeasible."""
    sol = os.path.join(d, 'cbc.txt')
    args = ['cbc', mps] + (['-max'] if maximize else []) + ['-solve', '-solu', sol, '-quit']
    subprocess.run(args, capture_output=True, text=True, timeout=120, cwd=d)
    try:
        with open(sol) as f:
            head = f.readline()
    except OSError:
        return 'unknown', None
    m = re.match(r'(.*?) - objective value (\S+)', head)
    if m is None:
        return 'unknown: ' + head, None
    word = m.group(1).lower()
    if word == 'optimal':
        return 'optimal', float(m.group(2))
    if 'infeasible' in word:
        return 'unbounded_or_infeasible', None
    if 'unbounded' in word:
        return 'unbounded', None
    return 'unknown: ' + head, None


def check_solution(model, sol):
    """The solution file against the model: integrality, limits, rows."""
    errs = []
    cols = {c['name']: c for c in sol['columns']}
    x = {}
    for c in model.columns:
        e = cols.get(c.name)
        if e is None:
            errs.append('column %s missing' % c.name)
            continue
        if e.get('integer', False) != c.integer:
            errs.append('column %s integer flag %s' % (c.name, e.get('integer')))
        v = e['value']
        x[c.name] = v
        if c.integer and v != round(v):
            errs.append('column %s value %r not whole' % (c.name, v))
        tol = 1e-6 * (1 + abs(v))
        if c.lo is not None and v < c.lo - tol:
            errs.append('column %s value %r below %r' % (c.name, v, c.lo))
        if c.hi is not None and v > c.hi + tol:
            errs.append('column %s value %r above %r' % (c.name, v, c.hi))
    rows = {r['name']: r for r in sol['rows']}
    for name, typ, rhs in model.rows:
        act = sum(c.entries.get(name, 0.0) * x.get(c.name, 0.0) for c in model.columns)
        size = 1 + abs(rhs) + sum(abs(c.entries.get(name, 0.0) * x.get(c.name, 0.0))
                                  for c in model.columns)
        tol = 1e-5 * size
        r = rows.get(name)
        if r is None:
            errs.append('row %s missing' % name)
            continue
        if abs(r['value'] - act) > 1e-9 * size:
            errs.append('row %s value %r, the values give %r' % (name, r['value'], act))
        if (typ == 'L' and act > rhs + tol) or (typ == 'G' and act < rhs - tol) or \
           (typ == 'E' and abs(act - rhs) > tol):
            errs.append('row %s %s %r: activity %r' % (name, typ, rhs, act))
    obj = sum(c.cost * x.get(c.name, 0.0) for c in model.columns)
    if sol['objective'] is None or not close(obj, sol['objective'], 1e-9):
        errs.append('objective %r, the values give %r' % (sol['objective'], obj))
    return errs


def one(seed, lprun, keep, have_cbc):
    model = gen_mip.Model(seed)
    d = tempfile.mkdtemp(prefix='mip%d_' % seed)
    try:
        mps = os.path.join(d, 'm%d.mps' % seed)
        with open(mps, 'w') as f:
            f.write(model.mps())
        work = os.path.join(d, 'lprun')
        os.mkdir(work)
        args = [lprun, '-q', mps, '--solution', 'sol.json'] + (['--max'] if model.maximize else [])
        p = subprocess.run(args, capture_output=True, cwd=work, timeout=300)
        ours = {0: 'optimal', 10: 'infeasible', 11: 'unbounded'}.get(p.returncode,
                                                                     'status %d' % p.returncode)
        g, gobj = run_glpsol(mps, model.maximize, d)
        errs = []
        notes = []
        if ours != g:
            errs.append('outcome: lprun %s, glpsol %s' % (ours, g))
        sol = None
        if os.path.exists(os.path.join(work, 'sol.json')):
            with open(os.path.join(work, 'sol.json')) as f:
                sol = json.load(f)
        if ours == 'optimal':
            if sol is None:
                errs.append('no solution file')
            else:
                if gobj is not None and not close(sol['objective'], gobj):
                    errs.append('objective: lprun %r, glpsol %r' % (sol['objective'], gobj))
                errs += check_solution(model, sol)
        elif sol is not None and sol['columns'] and any(c.integer for c in model.columns):
            # (A linear program's file holds its final basis, as always.)
            errs.append('a solution file with values after %s' % ours)
        if have_cbc:
            c, cobj = run_cbc(mps, model.maximize, d)
            agree = c == ours or (c == 'unbounded_or_infeasible' and ours in ('unbounded', 'infeasible'))
            if not agree and ours == 'optimal' and g == 'optimal' and not errs:
                # cbc's preprocessing finds no solution where glpsol finds the
                # same optimum and the solution checks out here.
                notes.append('cbc %s where glpsol and lprun agree on an optimum' % c)
            elif not agree:
                errs.append('outcome: lprun %s, cbc %s' % (ours, c))
            elif c == 'optimal' and sol is not None and not close(sol['objective'], cobj):
                # A cbc optimum worse than the one glpsol confirms and whose
                # solution is checked here: cbc's cuts cut it off.
                worse = cobj > sol['objective'] if not model.maximize else cobj < sol['objective']
                if not (worse and not errs):
                    errs.append('objective: lprun %r, cbc %r' % (sol['objective'], cobj))
                else:
                    notes.append('cbc %r worse than glpsol and lprun %r' % (cobj, sol['objective']))
        kind = '%s%s%s' % (model.kind, ' infeasible' if model.infeasible else '',
                           ' unbounded' if model.unbounded else '')
        return seed, kind, ours, errs, notes
    finally:
        if keep:
            dst = os.path.join(keep, 'seed%d' % seed)
            shutil.rmtree(dst, ignore_errors=True)
            shutil.copytree(d, dst)
        shutil.rmtree(d, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--lprun', required=True)
    ap.add_argument('--seeds', default='1-200')
    ap.add_argument('--jobs', type=int, default=4)
    ap.add_argument('--keep')
    ap.add_argument('--verbose', action='store_true')
    a = ap.parse_args()
    if shutil.which('glpsol') is None:
        print('glpsol is not installed: skipped')
        return 77
    have_cbc = shutil.which('cbc') is not None
    seeds = gen_mip.seeds_of(a.seeds)
    failures = 0
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as ex:
        for seed, kind, ours, errs, notes in ex.map(lambda s: one(s, a.lprun, a.keep, have_cbc),
                                                    seeds):
            counts[ours] = counts.get(ours, 0) + 1
            for n in notes:
                print('seed %d (%s): note: %s' % (seed, kind, n))
            if errs:
                failures += 1
                print('seed %d (%s): %s' % (seed, kind, '; '.join(errs[:5])))
            elif a.verbose:
                print('seed %d (%s): %s' % (seed, kind, ours))
    print('%d seeds, %d disagreements; outcomes %s; cbc %s' %
          (len(seeds), failures, counts, 'compared' if have_cbc else 'not installed'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
