"""LPPACK_CMD against a stand-in lprun: a script that records its arguments,
lists the options it is given to list, writes a given solution file and
ends with a given exit status. The arguments the class passes, PuLP's status
of every outcome and exit status, the files kept or removed."""
import json
import os
import random
import stat
import sys
import tempfile

import pulp

STAND_IN = r'''#!%s
import json, os, sys
here = os.path.dirname(os.path.abspath(__file__))
if sys.argv[1:] == ['--help']:
    print(open(os.path.join(here, 'help.txt')).read())
    sys.exit(0)
with open(os.path.join(here, 'argv.json'), 'w') as f:
    json.dump([os.path.basename(sys.argv[1])] + sys.argv[2:], f)
job = json.load(open(os.path.join(here, 'job.json')))
if job['solution'] is not None:
    with open(sys.argv[sys.argv.index('--solution') + 1], 'w') as f:
        json.dump(job['solution'], f)
elif 'raw' in job:
    with open(sys.argv[sys.argv.index('--solution') + 1], 'wb') as f:
        f.write(job['raw'].encode('latin-1'))
sys.stderr.write('stand-in says no\n')
sys.exit(job['status'])
'''

HELP_MIP = '  --gap REL\n  --nodes N\n  --time SECONDS\n  --relax\n'


def problem(integer=False):
    p = pulp.LpProblem('stand_in_problem', pulp.LpMaximize)
    x = pulp.LpVariable('long_column_name', 0, 4, 'Integer' if integer else 'Continuous')
    y = pulp.LpVariable('y', 0)
    p += 3 * x + 2 * y
    p += x + y <= 5, 'capacity_row'
    return p


def solution(outcome, with_values=True):
    s = {'model': 'stand_in', 'outcome': outcome, 'sense': 'max', 'objective_row': 'OBJ',
         'objective': 14, 'iterations': 2, 'rows': [], 'columns': []}
    if with_values:
        s['rows'] = [{'name': 'OBJ', 'value': 14, 'dual': 0},
                     {'name': 'capacity_row', 'value': 5, 'dual': 2}]
        s['columns'] = [{'name': 'long_column_name', 'value': 4, 'reduced_cost': 1},
                        {'name': 'y', 'value': 1, 'reduced_cost': 0}]
    return s


class StandIn:
    def __init__(self, d, help_text):
        self.d = d
        self.path = os.path.join(d, 'lprun')
        with open(self.path, 'w') as f:
            f.write(STAND_IN % sys.executable)
        os.chmod(self.path, stat.S_IRWXU)
        with open(os.path.join(d, 'help.txt'), 'w') as f:
            f.write(help_text)

    def job(self, status, sol):
        with open(os.path.join(self.d, 'job.json'), 'w') as f:
            json.dump({'status': status, 'solution': sol}, f)

    def argv(self):
        with open(os.path.join(self.d, 'argv.json')) as f:
            return json.load(f)


def case_arguments(lppack, bad):
    # (solver's arguments, integer problem, help lists the search, lprun's arguments)
    table = [
        (dict(), False, False, ['model.mps', '--max', '--solution', 'model-sol.json']),
        (dict(msg=False, options=['--dual', '--tol', 'TOLZ=1E-9']), False, False,
         ['model.mps', '--max', '--quiet', '--dual', '--tol', 'TOLZ=1E-9', '--solution',
          'model-sol.json']),
        (dict(timeLimit=5, gapRel=0.01), True, True,
         ['model.mps', '--max', '--time', '5', '--gap', '0.01', '--solution', 'model-sol.json']),
        # A linear program takes no search options; mip=False solves the relaxation.
        (dict(timeLimit=5, gapRel=0.01), False, True, ['model.mps', '--max', '--solution',
                                                       'model-sol.json']),
        (dict(mip=False, timeLimit=2.5), True, False, ['model.mps', '--max', '--solution',
                                                       'model-sol.json']),
    ]
    for n, (kw, integer, mip_help, want) in enumerate(table):
        with tempfile.TemporaryDirectory() as d:
            s = StandIn(d, HELP_MIP if mip_help else '  --max, --min\n')
            s.job(0, solution('optimal'))
            lppack._features.clear()
            problem(integer).solve(lppack.LPPACK_CMD(path=s.path, **kw))
            got = s.argv()
            got = [os.path.basename(a) if a.endswith('.json') else a for a in got]
            if got != want:
                bad.append('arguments %d %r: %r, not %r' % (n, kw, got, want))


def case_statuses(lppack, bad):
    O, I, U, N, D = (pulp.LpStatusOptimal, pulp.LpStatusInfeasible, pulp.LpStatusUnbounded,
                     pulp.LpStatusNotSolved, pulp.LpStatusUndefined)
    # (exit status, solution file's outcome or None for no file, has values,
    #  PuLP's status, solution status, values assigned)
    table = [
        (0, 'optimal', True, O, pulp.LpSolutionOptimal, True),
        (0, 'integer_optimal', True, O, pulp.LpSolutionOptimal, True),
        (0, 'gap_reached', True, O, pulp.LpSolutionIntegerFeasible, True),
        (10, 'infeasible', False, I, pulp.LpSolutionInfeasible, False),
        (10, 'integer_infeasible', False, I, pulp.LpSolutionInfeasible, False),
        (11, 'unbounded', True, U, pulp.LpSolutionUnbounded, False),
        (13, 'iteration_limit', True, N, pulp.LpSolutionNoSolutionFound, False),
        (14, 'time_limit', True, O, pulp.LpSolutionIntegerFeasible, True),
        (14, 'node_limit', True, O, pulp.LpSolutionIntegerFeasible, True),
        (15, 'interrupted', False, N, pulp.LpSolutionNoSolutionFound, False),
        (12, 'no_room', False, D, pulp.LpSolutionNoSolutionFound, False),
        (1, 'accuracy_errors', True, D, pulp.LpSolutionNoSolutionFound, False),
        # Another stop, whatever the file says; an optimum without values.
        (1, 'optimal', True, D, pulp.LpSolutionNoSolutionFound, False),
        (0, 'optimal', False, D, pulp.LpSolutionNoSolutionFound, False),
        # No solution file: the exit status says it.
        (0, None, False, D, pulp.LpSolutionNoSolutionFound, False),
        (10, None, False, I, pulp.LpSolutionInfeasible, False),
        (11, None, False, U, pulp.LpSolutionUnbounded, False),
        (13, None, False, N, pulp.LpSolutionNoSolutionFound, False),
        (12, None, False, D, pulp.LpSolutionNoSolutionFound, False),
        (1, None, False, D, pulp.LpSolutionNoSolutionFound, False),
    ]
    for exit_status, outcome, values, status, sol_status, assigned in table:
        what = 'exit %d, outcome %s' % (exit_status, outcome)
        with tempfile.TemporaryDirectory() as d:
            s = StandIn(d, HELP_MIP)
            s.job(exit_status, None if outcome is None else solution(outcome, values))
            p = problem()
            got = p.solve(lppack.LPPACK_CMD(path=s.path, msg=False))
            if (got, p.sol_status) != (status, sol_status):
                bad.append('%s: status %r, %r not %r, %r' % (what, got, p.sol_status, status,
                                                           sol_status))
            x = p.variablesDict()['long_column_name']
            c = p.constraints['capacity_row']
            if assigned and (x.varValue, x.dj, c.pi, c.slack) != (4, 1, 2, 0):
                bad.append('%s: value %r, reduced cost %r, dual %r, slack %r' % (
                    what, x.varValue, x.dj, c.pi, c.slack))
            if not assigned and x.varValue is not None:
                bad.append('%s: value %r assigned' % (what, x.varValue))


def case_errors(lppack, bad):
    # (exit status, help text, integer problem, words of the error)
    table = [
        (2, HELP_MIP, False, 'exit status 2: stand-in says no'),
        (3, HELP_MIP, False, 'exit status 3: stand-in says no'),
        (0, '  --max\n', True, 'solves linear programs only'),
    ]
    for exit_status, help_text, integer, words in table:
        with tempfile.TemporaryDirectory() as d:
            s = StandIn(d, help_text)
            s.job(exit_status, None)
            lppack._features.clear()
            try:
                problem(integer).solve(lppack.LPPACK_CMD(path=s.path, msg=False))
                bad.append('exit %d: no error' % exit_status)
            except pulp.PulpSolverError as e:
                if words not in str(e):
                    bad.append('exit %d: error %r lacks %r' % (exit_status, str(e), words))
    try:
        lppack.LPPACK_CMD(path='/nonexistent/lprun').actualSolve(problem())
        bad.append('a missing lprun: no error')
    except pulp.PulpSolverError as e:
        if 'cannot execute /nonexistent/lprun' not in str(e):
            bad.append('a missing lprun: %r' % str(e))


def case_files(lppack, bad):
    # keepFiles leaves the problem and the solution in the current
    # directory under the problem's name; otherwise nothing is left.
    here = os.getcwd()
    for keep, want in ((True, ['stand_in_problem-pulp-sol.json', 'stand_in_problem-pulp.mps']),
                       (False, [])):
        with tempfile.TemporaryDirectory() as d, tempfile.TemporaryDirectory() as t:
            s = StandIn(t, HELP_MIP)
            s.job(0, solution('optimal'))
            os.chdir(d)
            try:
                solver = lppack.LPPACK_CMD(path=s.path, msg=False, keepFiles=keep)
                solver.tmpDir = d
                problem().solve(solver)
                got = sorted(os.listdir(d))
            finally:
                os.chdir(here)
            if got != want:
                bad.append('keepFiles=%s: files %r, not %r' % (keep, got, want))


def run(case, lppack):
    bad = []
    {'arguments': case_arguments, 'statuses': case_statuses, 'errors': case_errors,
     'files': case_files, 'bad_solution': case_bad_solution}[case](lppack, bad)
    if not bad:
        print('stand-in %s: as expected' % case)
    return bad


def case_bad_solution(lppack, bad):
    """Damaged solution files: a table of them, then random damage of a good
    one. Each is read as a status and values or refused by PulpSolverError;
    nothing else is raised."""
    good = json.dumps(solution('optimal'))
    table = ['', '{', 'null', '[]', '{"rows": []}', '{"outcome": 7}',
             '{"outcome": "optimal", "columns": {}}',
             '{"outcome": "optimal", "columns": [5]}',
             '{"outcome": "optimal", "columns": [{"name": 3, "value": 1}]}',
             '{"outcome": "optimal", "columns": [{"name": "y", "value": "1"}]}',
             '{"outcome": "optimal", "columns": [{"name": "y", "value": true}]}',
             '{"outcome": "optimal", "columns": [{"name": "y"}]}',
             '{"outcome": "optimal", "rows": [{"name": "capacity_row", "value": 5, "dual": "x"}],'
             ' "columns": [{"name": "y", "value": 1}]}',
             good.replace('"optimal"', '"no_such_outcome"'), '\xff\xfe', good[:len(good) // 2]]
    r = random.Random(1)
    for _ in range(300):
        b = bytearray(good.encode())
        for _ in range(r.randint(1, 4)):
            at = r.randrange(len(b))
            op = r.random()
            if op < 0.4:
                b[at] = r.randrange(256)
            elif op < 0.7:
                del b[at:at + r.randint(1, 8)]
            else:
                b[at:at] = r.choice([b'null', b'"', b'{', b']', b'-1e999', b'0'])
        table.append(bytes(b))
    with tempfile.TemporaryDirectory() as d:
        s = StandIn(d, HELP_MIP)
        s.job(0, None)
        for n, text in enumerate(table):
            with open(os.path.join(d, 'job.json'), 'w') as f:
                raw = text if isinstance(text, bytes) else text.encode('utf-8', 'surrogateescape')
                json.dump({'status': 0, 'solution': None, 'raw': raw.decode('latin-1')}, f)
            try:
                problem().solve(lppack.LPPACK_CMD(path=s.path, msg=False))
            except pulp.PulpSolverError:
                pass
            except Exception as e:  # anything else is a fault of the reader
                bad.append('damaged file %d %r: %s: %s' % (n, text[:60], type(e).__name__, e))
