#!/usr/bin/env python3
"""End-to-end tests of lprun on integer programs: the real program in
temporary directories, the files and bytes it writes.

  mip_e2e.py --lprun P --models DIR --expected DIR CASE

CASE is one of
  optimum:MODEL     a shared integer program (p0033, flugpl, egout) reaches
                    its known optimum: exit status 0, the summary, the
                    solution file (integrality, whole values), LPOUT.DAT's
                    heading and report, BASIS.DAT
  relax:MODEL       with --relax every file, the console, the messages and
                    the exit status are today's bytes (expected/relax-MODEL,
                    made by lprun before the search existed)
  NAME              one of the situations of CASES below

Exit status 0 on success, 1 on a failure (the reason printed), 77 skipped.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_mip import card  # noqa: E402

ARGS = None
OPTIMA = {'p0033': 3089.0, 'flugpl': 1201500.0, 'egout': 568.1007}
INTEGERS = {'p0033': 33, 'flugpl': 11, 'egout': 55}
# The optima as the summary writes them: the six digits a figure of the
# package's 4-byte values has, in full below 1e15 (not 1.2015e+06).
SHOWN = {'p0033': '3089', 'flugpl': '1201500', 'egout': '568.101'}


def fail(msg):
    print('FAIL: ' + msg)
    sys.exit(1)


def lprun(cwd, args, timeout=300):
    env = dict(os.environ)
    env['LP_CONSOLE_CHARSET'] = 'UTF-8'
    env.pop('LP_POOL_WORDS', None)
    return subprocess.run([ARGS.lprun, *args], cwd=cwd, capture_output=True, env=env,
                          timeout=timeout, stdin=subprocess.DEVNULL)


def mps(name, rows, columns, rhs, bounds=()):
    """An ordinary fixed MPS file: rows [(type, name)], columns [(name,
    integer, {row: value})], rhs {row: value}, bounds [(type, column,
    value)]."""
    t = 'NAME          %s\nROWS\n N  COST\n' % name
    t += ''.join(' %s  %s\n' % r for r in rows)
    t += 'COLUMNS\n'
    marks = 0
    block = False
    for col, integer, entries in columns:
        if integer != block:
            t += card('', 'MARK%04d' % marks, "'MARKER'", None,
                      "'INTORG'" if integer else "'INTEND'")
            marks += 1
            block = integer
        items = list(entries.items())
        for k in range(0, len(items), 2):
            p = items[k:k + 2]
            t += card('', col, p[0][0], p[0][1], *(p[1] if len(p) > 1 else ()))
    if block:
        t += card('', 'MARK%04d' % marks, "'MARKER'", None, "'INTEND'")
    t += 'RHS\n' + ''.join(card('', 'RHS', r, v) for r, v in rhs.items())
    if bounds:
        t += 'BOUNDS\n' + ''.join(card(b, 'BND', c, v) for b, c, v in bounds)
    return t + 'ENDATA\n'


# A small knapsack: maximise 5 x1 + 4 x2 + 3 x3 with 2 x1 + 3 x2 + x3 <= 5,
# x binary; the optimum 9 at x1 = x2 = 1.
KNAPSACK = mps('KNAP', [('L', 'CAP')],
               [('X1', True, {'COST': 5.0, 'CAP': 2.0}), ('X2', True, {'COST': 4.0, 'CAP': 3.0}),
                ('X3', True, {'COST': 3.0, 'CAP': 1.0})],
               {'CAP': 5.0})

# No whole point meets 2 a + 2 b = 3 (its relaxation is feasible).
ODD = mps('ODD', [('E', 'R1')],
          [('A', True, {'COST': 1.0, 'R1': 2.0}), ('B', True, {'COST': 1.0, 'R1': 2.0})],
          {'R1': 3.0}, [('UI', 'A', 5.0), ('UI', 'B', 5.0)])

# The relaxation has no solution either.
NONE = mps('NONE', [('G', 'R1')], [('A', True, {'COST': 1.0, 'R1': 1.0})], {'R1': 3.0})

# An unbounded relaxation: a continuous column that the objective drives off.
UNBOUNDED = mps('UNB', [('L', 'R1')],
                [('A', True, {'COST': -1.0, 'R1': 1.0}), ('U', False, {'COST': -1.0})],
                {'R1': 3.5}, [('UI', 'A', 5.0)])


def market_split(rows=4, cols=30, seed=7):
    """A market-split program (sum a_ij x_j = b_i, x binary, a_ij in 0..99,
    b_i half the row's sum): hard for branch and bound, the search runs
    for a long time."""
    import random
    rnd = random.Random(seed)
    a = [[rnd.randint(0, 99) for _ in range(cols)] for _ in range(rows)]
    names = ['R%d' % (i + 1) for i in range(rows)]
    columns = []
    for j in range(cols):
        e = {'COST': float(rnd.randint(1, 9))}
        for i in range(rows):
            if a[i][j]:
                e[names[i]] = float(a[i][j])
        columns.append(('X%d' % (j + 1), True, e))
    return mps('SPLIT', [('E', n) for n in names], columns,
               {names[i]: float(sum(a[i]) // 2) for i in range(rows)})


def solution_json(d, name):
    with open(os.path.join(d, name)) as f:
        return json.load(f)


def check_whole(sol, integers):
    flagged = [c for c in sol['columns'] if c.get('integer')]
    if len(flagged) != integers:
        fail('%d integer columns in the solution file, %d in the model' % (len(flagged), integers))
    for c in flagged:
        if c['value'] != round(c['value']):
            fail('column %s value %r not whole' % (c['name'], c['value']))


def case_optimum(model):
    d = tempfile.mkdtemp(prefix='mipe2e')
    try:
        r = lprun(d, [os.path.join(ARGS.models, model + '.mps'), '--solution', 's.json'])
        out, err = r.stdout.decode(), r.stderr.decode()
        if r.returncode != 0:
            fail('exit status %d\n%s%s' % (r.returncode, out, err))
        if ': целочисленный оптимум\n' not in out:
            fail('summary: ' + out)
        m = re.search(r'целевая функция \S+ \(минимум\): (\S+)', out)
        if not m or abs(float(m.group(1)) - OPTIMA[model]) > 1e-6 * OPTIMA[model]:
            fail('summary objective: ' + out)
        if m.group(1) != SHOWN[model]:
            fail('summary objective written as %r, not %r' % (m.group(1), SHOWN[model]))
        if not re.search(r'^граница: ' + re.escape(SHOWN[model]) + r', разрыв 0%$', out, re.M):
            fail('summary bound: ' + out)
        if not re.search(r'^узлов: \d+, итераций: \d+$', out, re.M):
            fail('summary nodes: ' + out)
        sol = solution_json(d, 's.json')
        if sol['outcome'] != 'integer_optimal' or sol['gap'] is None or sol['gap'] > 1e-9:
            fail('solution head: %r %r' % (sol['outcome'], sol['gap']))
        if abs(sol['objective'] - OPTIMA[model]) > 1e-6 * OPTIMA[model]:
            fail('solution objective %r' % sol['objective'])
        check_whole(sol, INTEGERS[model])
        # The progress lines: one at every better solution, the last the optimum.
        better = [l for l in err.splitlines() if l.startswith('lprun: * ')]
        if not better or 'разрыв' not in better[-1]:
            fail('progress: ' + err)
        # The last better solution is the optimum, written as the summary writes it.
        if not re.search(r', решение ' + re.escape(SHOWN[model]) + r', граница ', better[-1]):
            fail('progress line of the optimum: ' + better[-1])
        report = open(os.path.join(d, 'LPOUT.DAT'), 'rb').read().decode('cp866')
        if not report.lstrip().startswith('Поиск ветвей и границ, модель ' + model.upper() +
                                          ': целочисленный оптимум'):
            fail('LPOUT.DAT heading: ' + report[:200])
        # Its objective and bound written as the summary writes them.
        if '\r\nцелевая функция: ' + SHOWN[model] + '\r\n' not in report:
            fail('LPOUT.DAT objective: ' + report[:200])
        if not re.search(r', граница ' + re.escape(SHOWN[model]) + r', разрыв 0%', report):
            fail('LPOUT.DAT bound: ' + report[:200])
        if 'закрепленными на значениях решения' not in report or 'секция строк' not in report:
            fail('LPOUT.DAT report: ' + report[:600])
        if not os.path.exists(os.path.join(d, 'BASIS.DAT')):
            fail('no BASIS.DAT')
    finally:
        shutil.rmtree(d, ignore_errors=True)


def case_relax(model):
    want = os.path.join(ARGS.expected, 'relax-' + model)
    sums = {}
    with open(want + '.sha256') if os.path.exists(want + '.sha256') else open(os.devnull) as f:
        for line in f:
            digest, name = line.split()
            sums[name] = digest
    d = tempfile.mkdtemp(prefix='mipe2e')
    try:
        shutil.copy(os.path.join(ARGS.models, model + '.mps'), d)
        # A locale that names no UTF-8: lprun's streams in code page 866.
        env = {k: v for k, v in os.environ.items()
               if k not in ('LP_CONSOLE_CHARSET', 'LP_POOL_WORDS', 'LC_ALL', 'LC_CTYPE')}
        env['LANG'] = 'C'
        r = subprocess.run([ARGS.lprun, model + '.mps', '--relax', '--keep', '--solution',
                            'sol.csv'],
                           cwd=d, capture_output=True, env=env, timeout=300,
                           stdin=subprocess.DEVNULL)
        got = {'console.out': r.stdout, 'console.err': r.stderr,
               'status': ('%d\n' % r.returncode).encode()}
        for name in os.listdir(d):
            if name != model + '.mps':
                got[name] = open(os.path.join(d, name), 'rb').read()
        expected = set(os.listdir(want)) | set(sums)
        if set(got) != expected:
            fail('files %s, expected %s' % (sorted(got), sorted(expected)))
        for name, data in got.items():
            if name in sums:
                if hashlib.sha256(data).hexdigest() != sums[name]:
                    fail(name + ' differs from today\'s bytes')
            elif data != open(os.path.join(want, name), 'rb').read():
                fail(name + ' differs from today\'s bytes:\n' + data.decode('cp866')[:400])
    finally:
        shutil.rmtree(d, ignore_errors=True)


def in_dir(text, args, timeout=300):
    d = tempfile.mkdtemp(prefix='mipe2e')
    with open(os.path.join(d, 'M.mps'), 'w') as f:
        f.write(text)
    r = lprun(d, ['M.mps', *args], timeout)
    return d, r


def expect(r, status, out_has=(), err_has=()):
    out, err = r.stdout.decode(), r.stderr.decode()
    if r.returncode != status:
        fail('exit status %d, expected %d\n%s%s' % (r.returncode, status, out, err))
    for t in out_has:
        if t not in out:
            fail('summary lacks %r:\n%s' % (t, out))
    for t in err_has:
        if t not in err:
            fail('messages lack %r:\n%s' % (t, err))


def case_knapsack_csv():
    d, r = in_dir(KNAPSACK, ['--max', '--solution', 's.csv'])
    expect(r, 0, ['KNAP: целочисленный оптимум\n', 'целевая функция COST (максимум): 9\n'])
    got = open(os.path.join(d, 's.csv')).read()
    head = got.split('\n\n')[0]
    if not re.fullmatch(r'model,outcome,sense,objective_row,objective,iterations,nodes,bound,gap\n'
                        r'KNAP,integer_optimal,max,COST,9,\d+,\d+,9,0', head):
        fail('CSV head:\n' + head)
    table = got.split('\n\n')[1]
    lines = table.splitlines()
    if lines[0] != 'kind,number,name,state,value,lower,upper,dual,reduced_cost,integer':
        fail('CSV table head: ' + lines[0])
    want = {'COST': 'row,1,COST,', 'CAP': 'row,2,CAP,'}
    rows = {l.split(',')[2]: l for l in lines[1:]}
    # The rows' activities from the whole values: COST 9, CAP 5.
    if not rows['COST'].startswith('row,1,COST,basic,9,-inf,inf,0,,') or \
       not rows['CAP'].startswith('row,2,CAP,') or rows['CAP'].split(',')[4] != '5':
        fail('CSV rows:\n' + table)
    for name, value in (('X1', '1'), ('X2', '1'), ('X3', '0')):
        f = rows[name].split(',')
        if f[4] != value or f[5] != '0' or f[6] != '1' or f[-1] != '1':
            fail('CSV column %s: %s' % (name, rows[name]))
    del want
    shutil.rmtree(d, ignore_errors=True)


def case_integer_infeasible():
    d, r = in_dir(ODD, ['--solution', 's.json'])
    expect(r, 10, ['ODD: целочисленного решения нет\n'])
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'integer_infeasible' or sol['objective'] is not None or sol['columns']:
        fail('solution file: %r' % sol)
    report = open(os.path.join(d, 'LPOUT.DAT'), 'rb').read().decode('cp866')
    if 'целочисленного решения нет' not in report:
        fail('LPOUT.DAT: ' + report[:300])
    shutil.rmtree(d, ignore_errors=True)


def case_relaxation_infeasible():
    d, r = in_dir(NONE, ['--solution', 's.json'])
    expect(r, 10, ['NONE: целочисленного решения нет: релаксация недопустима\n'])
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'integer_infeasible' or sol['columns']:
        fail('solution file: %r' % sol)
    shutil.rmtree(d, ignore_errors=True)


def case_unbounded():
    d, r = in_dir(UNBOUNDED, ['--solution', 's.json'])
    expect(r, 11, ['UNB: релаксация не ограничена\n'])
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'unbounded' or sol['columns']:
        fail('solution file: %r' % sol)
    shutil.rmtree(d, ignore_errors=True)


def case_node_limit():
    d = tempfile.mkdtemp(prefix='mipe2e')
    # (The search finds its first integer solution of p0033 within 60 nodes
    # and needs more to prove the optimum.)
    r = lprun(d, [os.path.join(ARGS.models, 'p0033.mps'), '--nodes', '60', '--solution',
                  's.json'])
    expect(r, 14, ['P0033: поиск остановлен (предел узлов --nodes): лучшее найденное решение\n',
                   'узлов: 60,'])
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'node_limit' or sol['nodes'] != 60:
        fail('solution head: %r %r' % (sol['outcome'], sol['nodes']))
    if not (sol['bound'] <= OPTIMA['p0033'] + 1e-6 <= sol['objective'] + 2e-6):
        fail('bound %r, objective %r' % (sol['bound'], sol['objective']))
    check_whole(sol, INTEGERS['p0033'])
    shutil.rmtree(d, ignore_errors=True)
    # One node: the root alone, no integer solution yet.
    d = tempfile.mkdtemp(prefix='mipe2e')
    r = lprun(d, [os.path.join(ARGS.models, 'p0033.mps'), '--nodes', '1', '--solution', 's.csv'])
    expect(r, 15, ['P0033: поиск остановлен (предел узлов --nodes): целочисленное решение не '
                   'найдено\n', 'узлов: 1,'])
    head = open(os.path.join(d, 's.csv')).read().split('\n')[1]
    # The bound is the root's, at least the relaxation's (the search's
    # stronger coefficients raise it) and at most the optimum; no objective
    # and no gap without a solution.
    m = re.fullmatch(r'P0033,node_limit,min,R100,,\d+,1,(\S+),', head)
    if not m or not 2520.57 <= float(m.group(1)) <= OPTIMA['p0033']:
        fail('CSV head: ' + head)
    shutil.rmtree(d, ignore_errors=True)


def case_time_limit():
    d = tempfile.mkdtemp(prefix='mipe2e')
    r = lprun(d, [os.path.join(ARGS.models, 'egout.mps'), '--time', '0', '--solution', 's.json'])
    expect(r, 15, ['поиск остановлен (предел времени --time): целочисленное решение не найдено\n',
                   'узлов: 0,'])
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'time_limit' or sol['columns'] or sol['bound'] is not None:
        fail('solution file: %r' % sol)
    shutil.rmtree(d, ignore_errors=True)
    # A time limit on a search that does not end: the best solution so far.
    d, r = in_dir(market_split(), ['--time', '1', '--solution', 's.json'], timeout=60)
    if r.returncode not in (14, 15):
        fail('exit status %d' % r.returncode)
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'time_limit' or (r.returncode == 14) != bool(sol['columns']):
        fail('solution file after the time limit: %r' % sol['outcome'])
    shutil.rmtree(d, ignore_errors=True)


def search_running(p):
    """Reads the standard error of a running lprun until the search's first
    progress line of a second (the search is running then); that line."""
    line = b''
    deadline = time.time() + 60
    while b'1.0 \xd1\x81:' not in line and time.time() < deadline:
        line = p.stderr.readline()
        if not line:
            break
    return line


def interrupted(signals):
    """The long search interrupted by `signals` SIGINTs once it is running."""
    d = tempfile.mkdtemp(prefix='mipe2e')
    with open(os.path.join(d, 'M.mps'), 'w') as f:
        f.write(market_split())
    env = dict(os.environ)
    env['LP_CONSOLE_CHARSET'] = 'UTF-8'
    p = subprocess.Popen([ARGS.lprun, 'M.mps', '--solution', 's.json'], cwd=d, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    line = search_running(p)
    for k in range(signals):
        p.send_signal(signal.SIGINT)
    out, err = p.communicate(timeout=60)
    return d, p.returncode, out.decode(), line.decode() + err.decode()


def case_interrupt():
    d, status, out, err = interrupted(1)
    if status not in (14, 15):
        fail('exit status %d after one interrupt\n%s%s' % (status, out, err))
    if 'поиск остановлен (прерван (Ctrl-C))' not in out:
        fail('summary: ' + out)
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'interrupted':
        fail('solution outcome %r' % sol['outcome'])
    report = open(os.path.join(d, 'LPOUT.DAT'), 'rb').read().decode('cp866')
    if 'прерван (Ctrl-C)' not in report:
        fail('LPOUT.DAT: ' + report[:300])
    shutil.rmtree(d, ignore_errors=True)
    # (That a second one ends the run as always is tested in-process:
    # interrupt_test.cpp; two signals sent here would arrive as one.)


def case_batch_interrupt():
    """A Ctrl-C at the terminal (SIGINT to the batch's whole process group)
    reaches an integer run of a batch once: its search stops with its best
    solution, as a run alone does, and is not ended by a second SIGINT."""
    d = tempfile.mkdtemp(prefix='mipe2e')
    with open(os.path.join(d, 'M.mps'), 'w') as f:
        f.write(market_split())
    env = dict(os.environ)
    env['LP_CONSOLE_CHARSET'] = 'UTF-8'
    p = subprocess.Popen([ARGS.lprun, '--jobs', '1', '--summary', 'b.csv', '--solution', 's.json',
                          'M.mps'], cwd=d, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                         start_new_session=True)
    search_running(p)
    os.killpg(p.pid, signal.SIGINT)
    out, err = p.communicate(timeout=60)
    if p.returncode != 130:
        fail('batch exit status %d\n%s%s' % (p.returncode, out.decode(), err.decode()))
    with open(os.path.join(d, 'b.csv'), encoding='utf-8') as f:
        rows = f.read().splitlines()
    head = rows[0].split(',')
    row = dict(zip(head, rows[1].split(',')))
    if row.get('outcome') != 'interrupted' or row.get('exit_status') not in ('14', '15'):
        fail('the run in the batch: %r' % row)
    sol = solution_json(os.path.join(d, row['directory']), 's.json')
    if sol['outcome'] != 'interrupted':
        fail('solution outcome %r' % sol['outcome'])
    shutil.rmtree(d, ignore_errors=True)


def case_rerun_in_place():
    """An integer run writes LPOUT.DAT and BASIS.DAT once, at its end (the
    root's files stay in memory), with the bytes a run with --keep writes;
    a re-run with the same answer leaves both files in place."""
    keep = tempfile.mkdtemp(prefix='mipe2e')
    shutil.copy(os.path.join(ARGS.models, 'egout.mps'), keep)
    r = lprun(keep, ['egout.mps', '--keep'])
    expect(r, 0, ['EGOUT: целочисленный оптимум\n'])
    d = tempfile.mkdtemp(prefix='mipe2e')
    shutil.copy(os.path.join(ARGS.models, 'egout.mps'), d)
    inodes = None
    held = []
    for run in range(2):
        # The old files are kept open across the re-run, so that a
        # replacement could not take their inode numbers again.
        held = [open(os.path.join(d, n), 'rb') for n in ('LPOUT.DAT', 'BASIS.DAT')] if run else []
        r = lprun(d, ['egout.mps'])
        expect(r, 0, ['EGOUT: целочисленный оптимум\n'])
        now = {}
        for name in ('LPOUT.DAT', 'BASIS.DAT'):
            with open(os.path.join(d, name), 'rb') as f, open(os.path.join(keep, name), 'rb') as g:
                if f.read() != g.read():
                    fail('%s differs from the run with --keep (run %d)' % (name, run + 1))
            now[name] = os.stat(os.path.join(d, name)).st_ino
        if inodes is not None and now != inodes:
            fail('the re-run replaced its files: %r -> %r' % (inodes, now))
        inodes = now
    for f in held:
        f.close()
    if sorted(os.listdir(d)) != ['BASIS.DAT', 'LPOUT.DAT', 'egout.mps']:
        fail('files left: %r' % sorted(os.listdir(d)))
    shutil.rmtree(d, ignore_errors=True)
    shutil.rmtree(keep, ignore_errors=True)


def case_gap():
    d = tempfile.mkdtemp(prefix='mipe2e')
    r = lprun(d, [os.path.join(ARGS.models, 'egout.mps'), '--gap', '0.05', '--solution', 's.json'])
    expect(r, 0, ['EGOUT: целочисленное решение в пределах разрыва --gap\n'])
    sol = solution_json(d, 's.json')
    if sol['outcome'] != 'gap_reached' or not (0 <= sol['gap'] <= 0.05):
        fail('solution head %r %r' % (sol['outcome'], sol['gap']))
    if not (sol['bound'] <= OPTIMA['egout'] + 1e-4 <= sol['objective'] * (1 + 1e-6) + 1e-4):
        fail('bound %r objective %r' % (sol['bound'], sol['objective']))
    shutil.rmtree(d, ignore_errors=True)


def case_refusals():
    for args, named in ((['--ranges', 'r.txt'], '--ranges'),
                        (['--param-rhs', 'RHS', '0', '1', '1'], '--param-rhs'),
                        (['--param-obj', '1', '0', '1', '1'], '--param-obj')):
        d, r = in_dir(KNAPSACK, args)
        expect(r, 2, err_has=[named + ' относится к линейной задаче', '--relax'])
        if os.listdir(d) != ['M.mps']:
            fail('files written before the refusal: %r' % os.listdir(d))
        shutil.rmtree(d, ignore_errors=True)
    # With --relax the relaxation is ranged as a linear program.
    d, r = in_dir(KNAPSACK, ['--relax', '--max', '--ranges', 'r.txt'])
    expect(r, 0, ['KNAP: оптимальное решение\n'])
    shutil.rmtree(d, ignore_errors=True)
    # --plot without a parametric run on a linear program.
    d = tempfile.mkdtemp(prefix='mipe2e')
    r = lprun(d, [os.path.join(ARGS.models, '..', 'models', 'original', 'afiro.mps')
                  if False else os.path.join(os.path.dirname(ARGS.models), 'original', 'afiro.mps'),
                  '--plot'])
    expect(r, 2, err_has=['--plot рисует параметрический прогон или поиск целочисленной задачи'])
    shutil.rmtree(d, ignore_errors=True)


def case_quiet():
    d = tempfile.mkdtemp(prefix='mipe2e')
    r = lprun(d, ['-q', os.path.join(ARGS.models, 'p0033.mps')])
    expect(r, 0)
    if r.stdout or r.stderr:
        fail('quiet run wrote: %r %r' % (r.stdout, r.stderr))
    shutil.rmtree(d, ignore_errors=True)


def case_plot():
    d = tempfile.mkdtemp(prefix='mipe2e')
    r = lprun(d, [os.path.join(ARGS.models, 'p0033.mps'), '--plot'])
    expect(r, 0, ['SEARCH.SVG'])
    svg = os.path.join(d, 'SEARCH.SVG')
    text = open(svg, encoding='utf-8').read()
    import xml.dom.minidom
    xml.dom.minidom.parse(svg)
    better = [l for l in r.stderr.decode().splitlines() if l.startswith('lprun: * ')]
    points = re.findall(r'class="point solution"[^>]*data-value="([^"]*)"', text)
    if len(points) != len(better) or points[-1] != '3089':
        fail('solutions drawn %r, found %d' % (points, len(better)))
    for want in ('class="bound"', 'class="solution"', 'Поиск ветвей и границ: P0033',
                 'узлов решено'):
        if want not in text:
            fail('picture lacks ' + want)
    # Rendered, when the renderer is there: a picture of the page's size.
    if shutil.which('rsvg-convert'):
        png = os.path.join(d, 'search.png')
        p = subprocess.run(['rsvg-convert', '--background-color=white', '-o', png, svg],
                           capture_output=True)
        if p.returncode != 0 or p.stderr:
            fail('rsvg-convert: %r' % p.stderr)
        with open(png, 'rb') as f:
            head = f.read(24)
        w, h = int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big')
        if head[:8] != b'\x89PNG\r\n\x1a\n' or (w, h) != (960, 660):
            fail('rendered picture %dx%d' % (w, h))
    shutil.rmtree(d, ignore_errors=True)


def case_long_names():
    """Long names (aliases in the package's files): the integer columns are
    found by them, and the summary and the solution file show the
    originals."""
    text = ('NAME long_knapsack\nROWS\n N total_profit\n L capacity_of_the_sack\nCOLUMNS\n'
            " m1 'MARKER' 'INTORG'\n"
            ' first_item_taken total_profit -5 capacity_of_the_sack 2\n'
            ' second_item_taken total_profit -4 capacity_of_the_sack 3\n'
            " m2 'MARKER' 'INTEND'\n"
            ' third_item_partly total_profit -3 capacity_of_the_sack 1\n'
            'RHS\n rhs capacity_of_the_sack 5.5\nBOUNDS\n UP bnd third_item_partly 0.25\nENDATA\n')
    d, r = in_dir(text, ['--solution', 's.json'])
    expect(r, 0, [': целочисленный оптимум\n', 'целевая функция total_profit (минимум): -9.75\n'])
    sol = solution_json(d, 's.json')
    cols = {c['name']: c for c in sol['columns']}
    want = {'first_item_taken': (1, True), 'second_item_taken': (1, True),
            'third_item_partly': (0.25, False)}
    for name, (value, integer) in want.items():
        if name not in cols or cols[name]['value'] != value or cols[name]['integer'] != integer:
            fail('column %s: %r' % (name, cols.get(name)))
    if sol['objective_row'] != 'total_profit':
        fail('objective row %r' % sol['objective_row'])
    shutil.rmtree(d, ignore_errors=True)


CASES = {
    'long_names': case_long_names,
    'knapsack_csv': case_knapsack_csv,
    'integer_infeasible': case_integer_infeasible,
    'relaxation_infeasible': case_relaxation_infeasible,
    'unbounded': case_unbounded,
    'node_limit': case_node_limit,
    'time_limit': case_time_limit,
    'interrupt': case_interrupt,
    'batch_interrupt': case_batch_interrupt,
    'rerun_in_place': case_rerun_in_place,
    'gap': case_gap,
    'refusals': case_refusals,
    'quiet': case_quiet,
    'plot': case_plot,
}


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument('--lprun', required=True)
    ap.add_argument('--models', required=True)
    ap.add_argument('--expected', required=True)
    ap.add_argument('case')
    ARGS = ap.parse_args()
    kind, _, arg = ARGS.case.partition(':')
    if kind == 'optimum':
        case_optimum(arg)
    elif kind == 'relax':
        case_relax(arg)
    elif kind in CASES:
        CASES[kind]()
    else:
        fail('unknown case ' + ARGS.case)
    print('ok')
    return 0


if __name__ == '__main__':
    sys.exit(main())
