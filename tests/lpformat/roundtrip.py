#!/usr/bin/env python3
"""Round trips of models through the files lprun writes, read back by lprun,
by glpsol and by cbc; and glpsol's own LP files solved by lprun.

For each model (a shared model, or a random model of tests/random written
in free MPS as the random comparison writes it):
  - lprun reads the MPS file and writes it out (--write-lp W.lp and
    --write-mps W.mps);
  - lprun solves the MPS file, W.lp and W.mps: the same outcome, and the
    same objective to 1e-9 relative (the same model reaches the package);
  - glpsol solves the MPS file (the reference), W.lp (--lp) and W.mps
    (--freemps); cbc solves W.lp and W.mps: the same outcome and objective
    as the reference, within 1e-6 relative (the printed digits of cbc);
  - glpsol writes the MPS file as its own LP file (--wlp G.lp); lprun
    solves G.lp, against glpsol on the MPS file, and writes G.lp out again,
    which glpsol solves as it solves G.lp (lprun read it as glpsol does).

What glpsol and cbc do not read as lprun does is bridged in a copy they
read, and said here: glpsol refuses a row with two limits in the LP format
and cbc keeps only its upper limit, so both get it as two rows; glpsol's LP
reader takes no objective constant (it is taken off its objective) and its
MPS reader no OBJSENSE section (the sense is given as --max); cbc is given
the sense of an MPS file as -max, and glpsol reads an objective constant of
an MPS file with the other sign, which is allowed for. Integer columns are
solved as integers by glpsol and cbc and compared with glpsol's integer
optimum of the MPS file; lprun is compared with lprun (it solves the
relaxation).

  roundtrip.py --lprun PATH (--shared DIR | --seeds 1-300) [--jobs N]

Prints one line per disagreement and "N passed, N failed" at the end; exit
status 1 when any failed, 77 without glpsol or cbc.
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
sys.path.insert(0, os.path.join(HERE, '..', 'random'))
import gen_model  # noqa: E402

LPRUN_OUTCOMES = {0: 'optimal', 10: 'infeasible', 11: 'unbounded', 12: 'noroom', 13: 'stopped'}


def run(cmd, cwd, timeout=120):
    p = subprocess.run(cmd, cwd=cwd, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL,
                       env=dict(os.environ, LP_CONSOLE_CHARSET='UTF-8'))
    return p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')


def lprun_solve(lprun, work, name, extra=()):
    """lprun's outcome and objective (from its JSON solution) for a file."""
    sol = os.path.join(work, name + '.json')
    rc, out, err = run([lprun, name, '-q', '--solution', sol, *extra], work)
    outcome = LPRUN_OUTCOMES.get(rc, 'exit %d: %s' % (rc, err.strip()[:200]))
    obj = None
    if rc == 0:
        with open(sol) as f:
            obj = json.load(f)['objective']
    # lprun leaves the package's files in the directory; the next run
    # writes them afresh.
    return outcome, obj


def glpsol_solve(work, args, maximize):
    """glpsol's outcome and objective, from its solution file (the status
    of the basis, or of the integer solution)."""
    sol = os.path.join(work, 'glpk.sol')
    if os.path.exists(sol):
        os.remove(sol)
    rc, out, err = run(['glpsol', *args, '--max' if maximize else '--min', '--nopresol',
                        '--tmlim', '60', '-w', sol], work)
    if rc != 0 or not os.path.exists(sol):
        return 'glpsol refused: ' + ' '.join(out.split()[-10:]), None
    with open(sol) as f:
        for line in f:
            parts = line.split()
            if line.startswith('s bas'):
                pst, dst, obj = parts[4], parts[5], float(parts[6])
                if pst == 'f' and dst == 'f':
                    return 'optimal', obj
                if pst in ('n', 'i'):
                    return 'infeasible', None
                if dst == 'n':
                    return 'unbounded', None
                return 'undefined', None
            if line.startswith('s mip'):
                st, obj = parts[4], float(parts[5])
                return {'o': ('optimal', obj), 'n': ('infeasible', None)}.get(st, ('undefined', None))
    return 'glpsol: no status', None


def cbc_solve(work, name, maximize_flag):
    # Without its presolve: cbc 2.10 reports some unbounded models as optimal
    # at 0 after it.
    args = ['cbc', name] + (['-max'] if maximize_flag else []) + ['-presolve', 'off', '-solve', '-quit']
    rc, out, err = run(args, work)
    text = out + err
    m = re.search(r'Optimal - objective value (\S+)', text) or \
        re.search(r'Result - Optimal solution found\s+Objective value:\s+(\S+)', text)
    if m:
        return 'optimal', float(m.group(1))
    low = text.lower()
    if 'primal infeasible' in low or 'relaxation infeasible' in low or 'problem is infeasible' in low:
        return 'infeasible', None
    if 'dual infeasible' in low or 'unbounded' in low:
        return 'unbounded', None
    return 'cbc: ' + ' '.join(text.split()[-12:]), None


def close(a, b, rel):
    return a is not None and b is not None and abs(a - b) <= rel * max(1.0, abs(a), abs(b))


def same(x, y, rel):
    return x[0] == y[0] and (x[0] != 'optimal' or close(x[1], y[1], rel))


# ---- the copies glpsol and cbc read ----

ROW_TWO_LIMITS = re.compile(r'^ (\S+): (\S+) <= (.*) <= (\S+)$')


def split_two_limit_rows(lp_text):
    """An LP file whose rows "name: lo <= expr <= up" are two rows (the
    expression may run over lines; only the first holds the lower limit)."""
    out = []
    lines = lp_text.split('\n')
    k = 0
    while k < len(lines):
        line = lines[k]
        m = re.match(r'^ (\S+): (-?[0-9.e+-]+|-inf) <= (.*)$', line)
        if not m:
            out.append(line)
            k += 1
            continue
        name, lo, rest = m.groups()
        body = [rest]
        while not re.search(r'<= \S+$', body[-1]):
            k += 1
            body.append(lines[k])
        k += 1
        up = re.search(r'<= (\S+)$', body[-1]).group(1)
        body[-1] = re.sub(r' ?<= \S+$', '', body[-1])
        expr = '\n'.join(body)
        out.append(' %s_lo_: %s >= %s' % (name, expr, lo))
        out.append(' %s_up_: %s <= %s' % (name, expr, up))
    return '\n'.join(out)


def objective_constant_of_lp(lp_text):
    """The constant term of the objective of an LP file lprun wrote, and the
    file without it (for glpsol)."""
    lines = lp_text.split('\n')
    k = lines.index('Subject To')
    last = lines[k - 1]
    m = re.search(r' ([+-]) (\S+)$', last)
    if m and not re.search(r' ([+-]) (\S+) (\S+)$', last):
        c = float(m.group(2)) * (-1 if m.group(1) == '-' else 1)
        lines[k - 1] = last[:m.start()]
        if lines[k - 1].endswith(':'):
            return c, None  # glpsol reads no objective without a variable
        return c, '\n'.join(lines)
    return 0.0, lp_text


def mps_for_glpsol(mps_text):
    """The MPS text without its OBJSENSE section, and the objective row's
    right-hand side (glpsol's constant term)."""
    lines = mps_text.split('\n')
    if 'OBJSENSE' in lines:
        k = lines.index('OBJSENSE')
        del lines[k:k + 2]
    obj_row = lines[lines.index('ROWS') + 1].split()[1]
    rhs = 0.0
    if 'RHS' in lines:
        for l in lines[lines.index('RHS') + 1:]:
            f = l.split()
            if not l.startswith(' '):
                break
            if len(f) == 3 and f[1] == obj_row:
                rhs = float(f[2])
    return '\n'.join(lines), rhs


# ---- one model ----

NAME_REFUSED = 'не может стоять в файле формата LP'


def write_files(lprun, work, mps, sense):
    """W.mps and W.lp written by lprun; the LP file may be refused for a
    name the LP format cannot hold (".Z....", "1"): that is a note, and only
    the MPS file goes on. Returns (failures, notes, whether W.lp exists)."""
    rc, out, err = run([lprun, mps, *sense, '-q', '--write-mps', 'W.mps'], work)
    if rc != 0:
        return ['--write-mps: exit %d: %s' % (rc, err.strip())], [], False
    rc, out, err = run([lprun, mps, *sense, '-q', '--write-lp', 'W.lp'], work)
    if rc == 0:
        return [], [], True
    if NAME_REFUSED in err:
        return [], ['no LP file: ' + err.strip()], False
    return ['--write-lp: exit %d: %s' % (rc, err.strip())], [], False


def readers_of_lp(work, maximize):
    """glpsol and cbc on the LP file lprun wrote (in the copies they read)."""
    with open(os.path.join(work, 'W.lp')) as f:
        split = split_two_limit_rows(f.read())
    with open(os.path.join(work, 'split.lp'), 'w') as f:
        f.write(split)
    results = [('cbc W.lp', cbc_solve(work, 'split.lp', False))]
    constant, glpk_lp = objective_constant_of_lp(split)
    if glpk_lp is not None:
        with open(os.path.join(work, 'glpk_w.lp'), 'w') as f:
            f.write(glpk_lp)
        g = glpsol_solve(work, ['--lp', 'glpk_w.lp'], maximize)
        results.append(('glpsol --lp W.lp', (g[0], None if g[1] is None else g[1] + constant)))
    return results


def readers_of_mps(work, maximize):
    """glpsol and cbc on the free MPS file lprun wrote."""
    with open(os.path.join(work, 'W.mps')) as f:
        glpk_mps, obj_rhs = mps_for_glpsol(f.read())
    with open(os.path.join(work, 'glpk_w.mps'), 'w') as f:
        f.write(glpk_mps)
    g = glpsol_solve(work, ['--freemps', 'glpk_w.mps'], maximize)
    # glpsol adds the objective row's right-hand side; lprun and cbc take it
    # off (the rule of CPLEX and clp).
    return [('glpsol --freemps W.mps', (g[0], None if g[1] is None else g[1] - 2 * obj_rhs)),
            ('cbc W.mps', cbc_solve(work, 'W.mps', maximize))]


def check_model(lprun, work, mps, maximize, integer, klass=None):
    """The failures and notes for one model file `mps` in `work`."""
    sense = ['--max'] if maximize else []
    bad, notes, lp_written = write_files(lprun, work, mps, sense)
    if bad:
        return bad, notes
    mine = lprun_solve(lprun, work, mps, sense)
    for name in ('W.lp', 'W.mps') if lp_written else ('W.mps',):
        got = lprun_solve(lprun, work, name)
        if not same(got, mine, 1e-9):
            bad.append('lprun %s %s, lprun on the input %s' % (name, got, mine))
    form = input_form(work, mps)
    ref = glpsol_solve(work, [form, mps], maximize)
    cbc_ref = cbc_solve(work, cbc_copy(work, mps, form), maximize)
    results = readers_of_mps(work, maximize)
    if lp_written:
        results += readers_of_lp(work, maximize)
    for what, got in results:
        want = cbc_ref if what.startswith('cbc') else ref
        if not same(got, want, 1e-6):
            bad.append('%s %s, on the input %s' % (what, got, want))
    if not same(cbc_ref, ref, 1e-6):
        notes.append('cbc and glpsol differ on the input itself: %s, %s' % (cbc_ref, ref))
    if not integer:
        rc, out, err = run(['glpsol', form, mps, '--check', '--wlp', 'G.lp'], work)
        got = lprun_solve(lprun, work, 'G.lp', sense)
        if rc != 0:
            bad.append('glpsol --wlp: exit %d' % rc)
        else:
            bad += glpsol_lp_read(lprun, work, maximize)
        if rc == 0 and not solver_agrees(got, ref):
            what = "lprun on glpsol's G.lp %s, glpsol %s, lprun on the input %s" % (got, ref, mine)
            # Where lprun differs from glpsol on the input too, ends as the
            # package's rules say, or solves a badly scaled model within its
            # own tolerances, the difference is the package's (the random
            # comparison's business): the check above shows the file read.
            if package_limit(got) or package_limit(mine) or not solver_agrees(mine, ref) or \
                    klass == 'scaled':
                notes.append(what)
            else:
                bad.append(what)
    return bad, notes


def glpsol_lp_read(lprun, work, maximize):
    """lprun reads glpsol's G.lp as glpsol does: the LP file lprun writes of
    it solves in glpsol as G.lp itself does."""
    rc, out, err = run([lprun, 'G.lp', '-q', '--write-lp', 'GW.lp'], work)
    if rc != 0:
        return ['G.lp --write-lp: exit %d: %s' % (rc, err.strip())]
    with open(os.path.join(work, 'GW.lp')) as f:
        text = split_two_limit_rows(f.read())
    with open(os.path.join(work, 'GW.lp'), 'w') as f:
        f.write(text)
    a = glpsol_solve(work, ['--lp', 'G.lp'], maximize)
    b = glpsol_solve(work, ['--lp', 'GW.lp'], maximize)
    return [] if same(a, b, 1e-9) else ["glpsol on G.lp %s, on lprun's reading of it %s" % (a, b)]


def solver_agrees(x, y):
    """lprun against glpsol: the same outcome, and the objective within what
    the package's 4-byte reals allow (as the converter's random test)."""
    return x[0] == y[0] and (x[0] != 'optimal' or abs(x[1] - y[1]) <= 1e-4 + 2e-6 * abs(y[1]))


def package_limit(result):
    """An end the package's rules explain: no room for the inverse, the
    50-iteration limit, a failed accuracy check, or a model beyond its
    limits (glpsol's LP file adds a column for each range)."""
    return result[0] in ('noroom', 'stopped') or result[0].startswith('exit 1') or (
        result[0].startswith('exit 2') and ('больше 250' in result[0] or '1500' in result[0]))


def input_form(work, mps):
    """glpsol's option for the input: free MPS, or fixed MPS for a file
    whose names or blank fields need the columns."""
    rc, out, err = run(['glpsol', '--freemps', mps, '--check'], work)
    return '--freemps' if rc == 0 else '--mps'


def cbc_copy(work, mps, form):
    """The input as cbc reads it: a free MPS file gets FREE on its NAME card
    (cbc takes a card that fits the fixed columns as fixed)."""
    if form != '--freemps':
        return mps
    with open(os.path.join(work, mps)) as f:
        lines = f.read().split('\n')
    lines[0] += ' FREE'
    with open(os.path.join(work, 'cbc_input.mps'), 'w') as f:
        f.write('\n'.join(lines))
    return 'cbc_input.mps'


def one_random(lprun, seed):
    model = gen_model.make_model(seed)
    work = tempfile.mkdtemp(prefix='lproundtrip%d_' % seed)
    try:
        with open(os.path.join(work, 'model.mps'), 'w') as f:
            f.write(model.glpk_mps())
        return ('seed %d' % seed,) + check_model(lprun, work, 'model.mps', model.maximize, False,
                                                model.klass)
    except subprocess.TimeoutExpired as e:
        return 'seed %d' % seed, ['timeout: %s' % e.cmd], []
    finally:
        shutil.rmtree(work, ignore_errors=True)


def one_shared(lprun, path):
    work = tempfile.mkdtemp(prefix='lproundtrip_')
    try:
        name = os.path.basename(path)
        shutil.copy(path, os.path.join(work, name))
        with open(path, 'rb') as f:
            integer = b"'MARKER'" in f.read()
        return (name,) + check_model(lprun, work, name, False, integer)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--lprun', required=True)
    ap.add_argument('--shared', action='append', default=[], help='a directory of MPS models')
    ap.add_argument('--seeds')
    ap.add_argument('--jobs', type=int, default=4)
    args = ap.parse_args()
    for prog in ('glpsol', 'cbc'):
        if shutil.which(prog) is None:
            print('%s not found: round trips skipped' % prog)
            return 77
    lprun = os.path.abspath(args.lprun)
    jobs = []
    for d in args.shared:
        for n in sorted(os.listdir(d)):
            if n.lower().endswith('.mps'):
                jobs.append(lambda p=os.path.join(d, n): one_shared(lprun, p))
    if args.seeds:
        for s in gen_model.parse_seeds(args.seeds):
            jobs.append(lambda s=s: one_random(lprun, s))
    passed = failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as ex:
        for what, bad, notes in ex.map(lambda j: j(), jobs):
            for n in notes:
                print('note %s: %s' % (what, n))
            if bad:
                failed += 1
                for b in bad:
                    print('FAIL %s: %s' % (what, b))
            else:
                passed += 1
    print('%d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
