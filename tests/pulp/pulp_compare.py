#!/usr/bin/env python3
"""PuLP's problems solved by LPPACK_CMD (lprun) and by PuLP's own GLPK_CMD
(glpsol) and COIN_CMD (cbc): the same status, the same objective (1e-6
relative) and, for linear programs whose optimum is unique (nondegenerate,
with every nonbasic variable and constraint priced away from zero), the same
values and duals.

    pulp_compare.py --lprun PATH --module DIR CASE

CASE is a model of the table, "random" (100 random problems), "lp_format",
"readme" (the Python example of each --readme page),
or one of the runs of the class against a stand-in lprun ("stand_in_*").
A case whose feature the lprun under test lacks is skipped (exit status 77)
with the feature's name.
"""
import argparse
import os
import random
import re
import stat
import subprocess
import sys
import tempfile

import pulp

LPRUN = ''
SKIP = 77
TOL = 1e-6


def close(a, b, tol=TOL):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def has_integer_search():
    return 'gap' in lppack_pulp.lprun_features(LPRUN)


def reads_lp_files():
    """lprun reads an LP file as PuLP writes it (long names included)."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, 'probe.lp'), 'w') as f:
            f.write('\\* probe *\\\nMinimize\nobj_function: quantity_made\nSubject To\n'
                    'lower_limit_row: quantity_made >= 1\nEnd\n')
        p = subprocess.run([LPRUN, 'probe.lp', '--quiet'], cwd=d, capture_output=True)
        return p.returncode == 0


# --- the table of small models ---------------------------------------------

def furniture():
    p = pulp.LpProblem('furniture_plan', pulp.LpMaximize)
    chairs = pulp.LpVariable('chairs_made', 0)
    tables = pulp.LpVariable('tables_made', 0)
    p += 3 * chairs + 5 * tables, 'profit'
    p += chairs + 2 * tables <= 14, 'workshop_hours'
    p += 3 * chairs - tables >= 0, 'ratio_2'
    p += chairs - tables <= 2, 'c3'
    return p


def diet():
    p = pulp.LpProblem('diet', pulp.LpMinimize)
    x = [pulp.LpVariable('food_%d' % i, 0) for i in range(4)]
    p += 2 * x[0] + 3.5 * x[1] + 8 * x[2] + 1.5 * x[3]
    p += 4 * x[0] + 8 * x[1] + 7 * x[2] + 1.3 * x[3] >= 60, 'protein'
    p += 0.5 * x[0] + 0.8 * x[1] + 0.1 * x[2] + 3 * x[3] >= 8, 'fat'
    p += x[0] + x[1] + x[2] + x[3] <= 30, 'volume'
    return p


def equalities():
    p = pulp.LpProblem('blend', pulp.LpMinimize)
    a, b, c = (pulp.LpVariable(n, 0, 10) for n in ('a', 'b', 'c'))
    p += 3 * a + 2 * b + 4 * c
    p += a + b + c == 7, 'total'
    p += a - 2 * b + c == 1, 'balance'
    return p


def ranged():
    # PuLP writes no RANGES: a row with two limits is two rows on one sum.
    p = pulp.LpProblem('ranged', pulp.LpMaximize)
    x, y = pulp.LpVariable('x', 0, 8), pulp.LpVariable('y', 1, 6)
    p += 2 * x + 3 * y
    p += x + y >= 2, 'sum_lower'
    p += x + y <= 9, 'sum_upper'
    p += x - y <= 3, 'difference'
    return p


def free_columns():
    # PuLP writes no free rows; free and minus-infinite columns (FR, MI).
    p = pulp.LpProblem('free', pulp.LpMinimize)
    f = pulp.LpVariable('free_var')
    m = pulp.LpVariable('minus_inf', None, 4)
    z = pulp.LpVariable('z', 0)
    p += f - m + 2 * z
    p += f + z >= -3, 'r1'
    p += f - m >= -10, 'r2'
    p += f + m + z <= 5, 'r3'
    return p


def long_names():
    # Long names with the characters PuLP puts in them, differing only
    # after their 8th character, and one of 100 (the longest name PuLP's LP files take).
    p = pulp.LpProblem('transport_problem_with_a_long_name', pulp.LpMinimize)
    routes = [('Paris', 'Lyon'), ('Paris', 'Nice'), ('Lille', 'Lyon'), ('Lille', 'Nice')]
    x = pulp.LpVariable.dicts('ship', routes, 0)
    cost = {('Paris', 'Lyon'): 4, ('Paris', 'Nice'): 6, ('Lille', 'Lyon'): 5,
            ('Lille', 'Nice'): 3}
    very = pulp.LpVariable('v' * 100, 0, 1)
    p += pulp.lpSum(cost[r] * x[r] for r in routes) + 7 * very, 'total_cost.eur'
    p += x['Paris', 'Lyon'] + x['Paris', 'Nice'] <= 20, 'supply_at_Paris'
    p += x['Lille', 'Lyon'] + x['Lille', 'Nice'] <= 25, 'supply_at_Lille'
    p += x['Paris', 'Lyon'] + x['Lille', 'Lyon'] + very >= 15, 'demand_at_Lyon'
    p += x['Paris', 'Nice'] + x['Lille', 'Nice'] >= 18, 'demand_at_Nice'
    return p


def fixed_and_negative():
    p = pulp.LpProblem('bounds', pulp.LpMaximize)
    a = pulp.LpVariable('a', 2, 2)
    b = pulp.LpVariable('b', -5, -1)
    c = pulp.LpVariable('c', -3, 3)
    p += a + 2 * b - c + 10
    p += a + b + c <= 1, 'cap'
    p += b - c >= -6, 'link'
    return p


def named_like_a_package_file():
    # A problem named as one of the files the programs write ("basis" would
    # make the model file BASIS.DAT): solved under another model name.
    p = furniture()
    p.name = 'basis'
    return p


def knapsack():
    p = pulp.LpProblem('knapsack', pulp.LpMaximize)
    w, v = [12, 7, 11, 8, 9], [24, 13, 23, 15, 16]
    x = [pulp.LpVariable('item_%d' % i, cat='Binary') for i in range(5)]
    p += pulp.lpSum(v[i] * x[i] for i in range(5))
    p += pulp.lpSum(w[i] * x[i] for i in range(5)) <= 26, 'weight'
    return p


def integer_min():
    p = pulp.LpProblem('integer_min', pulp.LpMinimize)
    x = pulp.LpVariable('x', 0, 10, cat='Integer')
    y = pulp.LpVariable('y', 0, 10, cat='Integer')
    z = pulp.LpVariable('z', 0)
    p += 3 * x + 5 * y + z
    p += 2 * x + 3 * y + z == 13, 'exact'
    p += x - y >= -2.5, 'gap_row'
    return p


def integer_without_upper_bound():
    # PuLP's usual integer variable: LO 0 and no upper bound in its MPS file.
    p = pulp.LpProblem('crates', pulp.LpMinimize)
    small = pulp.LpVariable('small_crates', 0, cat='Integer')
    large = pulp.LpVariable('large_crates', 0, cat='Integer')
    p += 3 * small + 5 * large
    p += 2 * small + 4 * large >= 11, 'capacity'
    p += small - large <= 1.5, 'balance'
    return p


def infeasible():
    p = pulp.LpProblem('infeasible', pulp.LpMinimize)
    x, y = pulp.LpVariable('x', 0), pulp.LpVariable('y', 0)
    p += x + y
    p += x + y <= 3, 'small'
    p += x + 2 * y >= 8, 'large'
    p += x >= 2, 'x_lower'
    return p


def infeasible_integer():
    p = pulp.LpProblem('no_integer', pulp.LpMinimize)
    x = pulp.LpVariable('x', 0, 10, cat='Integer')
    y = pulp.LpVariable('y', 0, 10, cat='Integer')
    p += x + y
    p += 2 * x + 2 * y == 5, 'odd'
    return p


def unbounded_max():
    p = pulp.LpProblem('unbounded_max', pulp.LpMaximize)
    x, y = pulp.LpVariable('x', 0), pulp.LpVariable('y', 0)
    p += x + y
    p += x - y <= 2, 'r1'
    p += -x + y <= 3, 'r3'
    return p


def unbounded_min():
    p = pulp.LpProblem('unbounded_min', pulp.LpMinimize)
    x, y = pulp.LpVariable('x', None, 5), pulp.LpVariable('y', 0)
    p += x - y
    p += x + y >= 1, 'r1'
    return p


INTEGER = 'the integer search (lprun --gap)'
TABLE = {
    # name: (builder, expected status, feature needed or None)
    'maximise_continuous': (furniture, pulp.LpStatusOptimal, None),
    'minimise_continuous': (diet, pulp.LpStatusOptimal, None),
    'equality_rows': (equalities, pulp.LpStatusOptimal, None),
    'ranged_rows': (ranged, pulp.LpStatusOptimal, None),
    'free_columns': (free_columns, pulp.LpStatusOptimal, None),
    'long_names': (long_names, pulp.LpStatusOptimal, None),
    'named_like_a_package_file': (named_like_a_package_file, pulp.LpStatusOptimal, None),
    'fixed_negative_constant': (fixed_and_negative, pulp.LpStatusOptimal, None),
    'maximise_binary': (knapsack, pulp.LpStatusOptimal, INTEGER),
    'minimise_integer': (integer_min, pulp.LpStatusOptimal, INTEGER),
    'integer_without_upper_bound': (integer_without_upper_bound, pulp.LpStatusOptimal, INTEGER),
    'infeasible': (infeasible, pulp.LpStatusInfeasible, None),
    'infeasible_integer': (infeasible_integer, pulp.LpStatusInfeasible, INTEGER),
    'unbounded_maximum': (unbounded_max, pulp.LpStatusUnbounded, None),
    'unbounded_minimum': (unbounded_min, pulp.LpStatusUnbounded, None),
}


# --- the comparison ----------------------------------------------------------

def solved(build, solver):
    p = build()
    status = p.solve(solver)
    return p, status


def glpk_solved(build):
    """The problem solved by PuLP's GLPK_CMD, its values and duals then taken
    in full precision from glpsol's own solution file (-w): the report that
    GLPK_CMD reads has 6 significant digits."""
    here = os.getcwd()
    with tempfile.TemporaryDirectory() as d:
        os.chdir(d)
        try:
            p = build()
            status = p.solve(pulp.GLPK_CMD(msg=False, keepFiles=True,
                                           options=['-w', 'full.sol']))
            names = {'i': [], 'j': []}
            with open(p.name + '-pulp.sol') as f:
                part = None
                for line in f:
                    if line.startswith('   No.   Row name'):
                        part = 'i'
                    elif line.startswith('   No. Column name'):
                        part = 'j'
                    elif part and re.match(r'^ *\d+ \S', line):
                        names[part].append(line.split()[1])
                    elif part and (line.startswith('Karush') or line.startswith('Integer')):
                        part = None
            with open('full.sol') as f:
                full = [line.split() for line in f if line[:2] in ('i ', 'j ')]
        finally:
            os.chdir(here)
    variables, mip = p.variablesDict(), p.isMIP()
    for f in full:
        name = names[f[0]][int(f[1]) - 1]
        value = float(f[2] if mip else f[3])
        if f[0] == 'j':
            variables[name].varValue = value
            variables[name].dj = None if mip else float(f[4])
        elif name in p.constraints:
            c = p.constraints[name]
            c.slack = -(c.constant + value)
            c.pi = None if mip else float(f[4])
    return p, status


def feasible(build):
    """The problem's rows and bounds have a point (cbc on a zero objective)."""
    p = build()
    p.setObjective(pulp.LpAffineExpression())
    return p.solve(pulp.COIN_CMD(msg=False)) == pulp.LpStatusOptimal


def unique_optimum(p):
    """True when the optimum is unique in the primal and the dual: as many
    variables and constraints strictly inside their limits as there are
    constraints, and every other one with a reduced cost or dual away
    from zero."""
    inside, priced = 0, True
    for v in p.variables():
        lo = -float('inf') if v.lowBound is None else v.lowBound
        up = float('inf') if v.upBound is None else v.upBound
        if lo + TOL < v.varValue < up - TOL:
            inside += 1
        elif abs(v.dj or 0.0) < TOL:
            priced = False
    for c in p.constraints.values():
        if abs(c.slack) > TOL and c.sense != pulp.LpConstraintEQ:
            inside += 1
        elif abs(c.pi or 0.0) < TOL:
            priced = False
    return priced and inside == len(p.constraints)


def compare(name, build, expected=None):
    """A list of differences between lprun and glpsol and cbc on the problem;
    (differences, the optimum was unique and its values and duals compared)."""
    ours, status = solved(build, lppack_pulp.LPPACK_CMD(path=LPRUN, msg=False))
    cbc, cbc_status = solved(build, pulp.COIN_CMD(msg=False))
    glpk, glpk_status = glpk_solved(build)
    bad = []
    want = cbc_status if expected is None else expected
    if expected is None and (status, cbc_status) == (pulp.LpStatusUnbounded,
                                                      pulp.LpStatusInfeasible) and feasible(build):
        # cbc says infeasible where the problem has no finite optimum (it
        # is feasible, and the objective grows without limit).
        want = pulp.LpStatusUnbounded
        cbc_status = want
    if status != want or cbc_status != want:
        bad.append('%s: status lprun %s, cbc %s, expected %s' % (
            name, pulp.LpStatus[status], pulp.LpStatus[cbc_status], pulp.LpStatus[want]))
    # glpsol's MIP status of an unbounded relaxation is undefined.
    if glpk_status != want and glpk_status != pulp.LpStatusUndefined:
        bad.append('%s: status lprun %s, glpsol %s' % (name, pulp.LpStatus[status],
                                                      pulp.LpStatus[glpk_status]))
    if bad or status != pulp.LpStatusOptimal:
        return bad, False
    z, zc, zg = (pulp.value(q.objective) for q in (ours, cbc, glpk))
    if not (close(z, zc) and close(z, zg)):
        bad.append('%s: objective lprun %r, cbc %r, glpsol %r' % (name, z, zc, zg))
    if ours.isMIP() or not unique_optimum(ours):
        return bad, False
    for v in ours.variables():
        vc = cbc.variablesDict()[v.name]
        vg = glpk.variablesDict()[v.name]
        if not (close(v.varValue, vc.varValue) and close(v.varValue, vg.varValue)):
            bad.append('%s: %s = %r (lprun), %r (cbc), %r (glpsol)' % (
                name, v.name, v.varValue, vc.varValue, vg.varValue))
        if not (close(v.dj, vc.dj) and close(v.dj, vg.dj)):
            bad.append('%s: reduced cost of %s %r (lprun), %r (cbc), %r (glpsol)' % (
                name, v.name, v.dj, vc.dj, vg.dj))
    for k, c in ours.constraints.items():
        cc, cg = cbc.constraints[k], glpk.constraints[k]
        if not (close(c.pi, cc.pi) and close(c.pi, cg.pi)):
            bad.append('%s: dual of %s %r (lprun), %r (cbc), %r (glpsol)' % (name, k, c.pi,
                                                                            cc.pi, cg.pi))
        if not (close(c.slack, cc.slack) and close(c.slack, cg.slack)):
            bad.append('%s: slack of %s %r (lprun), %r (cbc), %r (glpsol)' % (
                name, k, c.slack, cc.slack, cg.slack))
    return bad, True


def case_table(name):
    build, expected, feature = TABLE[name]
    if feature == INTEGER and not has_integer_search():
        return skip('lprun lacks %s' % INTEGER)
    bad, unique = compare(name, build, expected)
    if not bad:
        print('%s: same as glpsol and cbc%s' % (
            name, ' (unique optimum: values and duals too)' if unique else ''))
    return bad


def random_problem(seed):
    """A small random problem: 2 to 6 rows of every sense, 2 to 8 columns with
    every kind of bounds, a minimum or a maximum; every third has integer
    columns, each with finite bounds."""
    r = random.Random(seed)
    integer = seed % 3 == 0
    p = pulp.LpProblem('random_%d' % seed, r.choice([pulp.LpMinimize, pulp.LpMaximize]))
    xs = []
    for j in range(r.randint(2, 8)):
        kind = r.random()
        lo, up = (0, None) if kind < 0.35 else (0, r.randint(1, 9)) if kind < 0.8 else \
            (r.randint(-6, -1), r.randint(0, 6)) if kind < 0.92 else (None, None)
        cat = 'Integer' if integer and r.random() < 0.7 else 'Continuous'
        if cat == 'Integer' and (lo is None or up is None):
            # Finite bounds keep every search finite (glpsol's does not end
            # on an integer program whose relaxation is unbounded).
            lo, up = (0, 9) if lo is None or lo >= 0 else (lo, 6)
        xs.append(pulp.LpVariable('x_%d_of_random_%d' % (j, seed), lo, up, cat))
    p += pulp.lpSum(r.randint(-9, 9) * x for x in xs)
    for i in range(r.randint(2, 6)):
        row = pulp.lpSum(r.randint(-5, 9) * x for x in xs if r.random() < 0.7)
        if not isinstance(row, pulp.LpAffineExpression) or not row.keys():
            row = pulp.lpSum(xs)
        rhs = r.randint(-5, 30)
        p += (row <= rhs, row >= rhs, row == rhs)[r.choice([0, 0, 1, 1, 2])], 'row_%d' % i
    return p


def case_random(count=100):
    bad, compared, unique, skipped = [], 0, 0, 0
    statuses = {}
    integer = has_integer_search()
    for seed in range(count):
        if random_problem(seed).isMIP() and not integer:
            skipped += 1
            continue
        problem_bad, was_unique = compare('seed %d' % seed, lambda s=seed: random_problem(s))
        bad += problem_bad
        compared += 1
        unique += was_unique
        _, st = solved(lambda s=seed: random_problem(s), pulp.COIN_CMD(msg=False))
        statuses[pulp.LpStatus[st]] = statuses.get(pulp.LpStatus[st], 0) + 1
    print('random: %d compared (%s), %d with a unique optimum compared in values and duals, '
          '%d integer ones skipped%s' % (
              compared, ', '.join('%s %d' % kv for kv in sorted(statuses.items())), unique,
              skipped, ' (lprun lacks %s)' % INTEGER if skipped else ''))
    return bad


def case_lp_format():
    if not reads_lp_files():
        return skip('lprun does not read an LP file with long names (the LP format)')
    bad = []
    for name in ('maximise_continuous', 'long_names', 'infeasible'):
        build, expected, _ = TABLE[name]
        ours, status = solved(build, lppack_pulp.LPPACK_CMD(path=LPRUN, msg=False, fmt='lp'))
        cbc, cbc_status = solved(build, pulp.COIN_CMD(msg=False))
        if status != expected:
            bad.append('%s: status %s from the LP file' % (name, pulp.LpStatus[status]))
        elif status == pulp.LpStatusOptimal and not close(pulp.value(ours.objective),
                                                          pulp.value(cbc.objective)):
            bad.append('%s: objective %r from the LP file, cbc %r' % (
                name, pulp.value(ours.objective), pulp.value(cbc.objective)))
    if not bad:
        print('lp_format: the LP files of 3 problems solved as cbc solves them')
    return bad


def case_readme(pages):
    """Each page's Python example, run as it stands: it prints what its
    last line's comment says."""
    bad = []
    for page in pages:
        with open(page, encoding='utf-8') as f:
            blocks = re.findall(r'^```python\n(.*?)^```', f.read(), re.S | re.M)
        if len(blocks) != 1:
            bad.append('%s: %d Python examples, not 1' % (page, len(blocks)))
            continue
        want = blocks[0].rstrip().split('# ')[-1]
        env = dict(os.environ, PYTHONPATH=os.path.dirname(lppack_pulp.__file__),
                   LPPACK_LPRUN=LPRUN)
        with tempfile.TemporaryDirectory() as d:
            p = subprocess.run([sys.executable, '-c', blocks[0]], cwd=d, env=env,
                               capture_output=True, text=True)
            left = os.listdir(d)
        if p.returncode != 0 or p.stdout.strip() != want:
            bad.append('%s: the example printed %r (status %d, %s), not %r' % (
                page, p.stdout, p.returncode, p.stderr[-300:], want))
        if left:
            bad.append('%s: the example left files %r' % (page, left))
    return bad


def skip(why):
    print('skipped: ' + why)
    sys.exit(SKIP)


def main():
    global LPRUN, lppack_pulp
    ap = argparse.ArgumentParser()
    ap.add_argument('--lprun', required=True)
    ap.add_argument('--module', required=True)
    ap.add_argument('--readme', action='append', default=[])
    ap.add_argument('case')
    a = ap.parse_args()
    LPRUN = os.path.abspath(a.lprun)
    sys.path.insert(0, a.module)
    import lppack_pulp as module
    lppack_pulp = module
    if a.case == 'random':
        bad = case_random()
    elif a.case == 'readme':
        bad = case_readme(a.readme)
    elif a.case == 'lp_format':
        bad = case_lp_format()
    elif a.case.startswith('stand_in_'):
        import pulp_stand_in
        bad = pulp_stand_in.run(a.case[len('stand_in_'):], lppack_pulp)
    else:
        bad = case_table(a.case)
    for line in bad:
        print('FAIL ' + line)
    return 1 if bad else 0


lppack_pulp = None
if __name__ == '__main__':
    sys.exit(main())
