"""A PuLP solver that solves through this package's lprun.

    import pulp
    from lppack_pulp import LPPACK_CMD

    problem.solve(LPPACK_CMD(msg=False, timeLimit=60, gapRel=0.01))

The problem is written as PuLP writes it (MPS by default, or the LP format
with fmt="lp"), lprun solves it in a directory of its own (every file of a
run goes to the current directory) and its JSON solution file is read back:
PuLP's status, the variables' values and reduced costs, the constraints'
duals and slacks, all by PuLP's own names (lprun's solution file carries the
original names, not the 8-character aliases of its files).
"""
import json
import os
import shutil
import subprocess
import tempfile
import time

from pulp import constants
from pulp.apis.core import LpSolver_CMD, PulpSolverError

__all__ = ["LPPACK_CMD", "lprun_features"]

# lprun's outcomes (the solution file's "outcome") as PuLP's status and
# solution status. A search stopped by a limit with an integer solution is
# reported as PuLP reports cbc's and glpsol's (optimal status, a solution
# found that is not proven optimal); without one, as not solved.
_OUTCOMES = {
    "optimal": (constants.LpStatusOptimal, constants.LpSolutionOptimal),
    "integer_optimal": (constants.LpStatusOptimal, constants.LpSolutionOptimal),
    "gap_reached": (constants.LpStatusOptimal, constants.LpSolutionIntegerFeasible),
    "infeasible": (constants.LpStatusInfeasible, constants.LpSolutionInfeasible),
    "integer_infeasible": (constants.LpStatusInfeasible, constants.LpSolutionInfeasible),
    "unbounded": (constants.LpStatusUnbounded, constants.LpSolutionUnbounded),
    "iteration_limit": (constants.LpStatusNotSolved, constants.LpSolutionNoSolutionFound),
    "node_limit": (constants.LpStatusNotSolved, constants.LpSolutionNoSolutionFound),
    "time_limit": (constants.LpStatusNotSolved, constants.LpSolutionNoSolutionFound),
    "interrupted": (constants.LpStatusNotSolved, constants.LpSolutionNoSolutionFound),
}
_LIMITS = ("node_limit", "time_limit", "interrupted")

# lprun's exit statuses, for a run that left no solution file (an optimum
# always leaves one: without it there are no values to hand back).
_EXITS = {
    10: "infeasible",
    11: "unbounded",
    13: "iteration_limit",
    15: "time_limit",
}
_EXIT_BAD_INPUT = 2
_EXIT_INTERNAL = 3

_features = {}


def lprun_features(path):
    """The options of this lprun that a solve may need, from its --help:
    the set of the words among "gap", "time", "nodes", "relax", "format"
    that it lists as options."""
    if path not in _features:
        try:
            p = subprocess.run([path, "--help"], capture_output=True, timeout=60)
            text = (p.stdout + p.stderr).decode("cp866", "replace")
        except (OSError, subprocess.SubprocessError):
            text = ""
        _features[path] = {w for w in ("gap", "time", "nodes", "relax", "format")
                           if "--" + w + " " in text or "--" + w + "\n" in text}
    return _features[path]


class LPPACK_CMD(LpSolver_CMD):
    """lprun, the one-command program of the LP package."""

    name = "LPPACK_CMD"

    def __init__(self, path=None, keepFiles=False, mip=True, msg=True, options=None,
                 timeLimit=None, gapRel=None, fmt="mps"):
        """
        :param str path: the lprun program (default: lprun on PATH, or $LPPACK_LPRUN)
        :param bool keepFiles: keep every file of the run in the current directory
        :param bool mip: if False, the integer variables are solved as continuous ones
        :param bool msg: if False, lprun runs with --quiet and its output is not shown
        :param list options: more arguments for lprun (for example ["--dual"])
        :param float timeLimit: seconds for the integer search (lprun --time)
        :param float gapRel: relative gap that ends the integer search (lprun --gap)
        :param str fmt: "mps" or "lp", the form the problem is written in
        """
        if fmt not in ("mps", "lp"):
            raise PulpSolverError("LPPACK_CMD: fmt must be \"mps\" or \"lp\", not %r" % (fmt,))
        self.fmt = fmt
        LpSolver_CMD.__init__(self, path=path, keepFiles=keepFiles, mip=mip, msg=msg,
                              options=options, timeLimit=timeLimit, gapRel=gapRel)

    def copy(self):
        c = LpSolver_CMD.copy(self)
        c.fmt = self.fmt
        return c

    def defaultPath(self):
        return os.environ.get("LPPACK_LPRUN") or self.executableExtension("lprun")

    def available(self):
        return self.executable(self.path)

    def actualSolve(self, lp):
        lprun = self.executable(self.path)
        if not lprun:
            raise PulpSolverError("LPPACK_CMD: cannot execute " + self.path)
        integer = self.mip and lp.isMIP()
        args = self._arguments(lprun, lp, integer)
        work = os.getcwd() if self.keepFiles else tempfile.mkdtemp(prefix="lppack-",
                                                                   dir=self.tmpDir or None)
        try:
            return self._solve_in(work, lprun, args, lp)
        finally:
            if not self.keepFiles:
                shutil.rmtree(work, ignore_errors=True)

    def _arguments(self, lprun, lp, integer):
        """lprun's options for this problem, after the input file."""
        have = lprun_features(lprun)
        if integer and "gap" not in have:
            raise PulpSolverError("LPPACK_CMD: this lprun solves linear programs only "
                                  "(it has no integer search); solve with mip=False for "
                                  "the relaxation")
        args = ["--max" if lp.sense == constants.LpMaximize else "--min"]
        if integer and self.timeLimit is not None:
            args += ["--time", _number(self.timeLimit)]
        if integer and self.optionsDict.get("gapRel") is not None:
            args += ["--gap", _number(self.optionsDict["gapRel"])]
        if not self.msg:
            args.append("--quiet")
        if self.fmt == "lp" and "format" in have:
            args += ["--format", "lp"]
        return args + [str(o) for o in self.options]

    def _solve_in(self, work, lprun, args, lp):
        base = (lp.name or "model") + "-pulp" if self.keepFiles else "model"
        problem = os.path.join(work, base + "." + self.fmt)
        solution = os.path.join(work, base + "-sol.json")
        if self.fmt == "lp":
            lp.writeLP(problem, writeSOS=0, mip=self.mip)
        else:
            lp.writeMPS(problem, mip=self.mip)
            if not _usable_model_name(lp.name):
                _rename_model(problem, "PULP")
        if os.path.exists(solution):
            os.remove(solution)
        out = None if self.msg else subprocess.PIPE
        start = time.monotonic()
        p = subprocess.run([lprun, problem] + args + ["--solution", solution], cwd=work,
                           stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        self.solution_time = time.monotonic() - start
        if p.returncode in (_EXIT_BAD_INPUT, _EXIT_INTERNAL) or p.returncode < 0:
            said = "" if self.msg else ": " + p.stderr.decode("cp866", "replace").strip()
            raise PulpSolverError("LPPACK_CMD: lprun ended with exit status %d%s"
                                  % (p.returncode, said))
        found = _read_solution(solution)
        status, sol_status = self._outcome(p.returncode, found)
        if status == constants.LpStatusOptimal and found is not None:
            self._assign(lp, found)
        lp.assignStatus(status, sol_status)
        return status

    @staticmethod
    def _outcome(exit_status, found):
        """PuLP's status and solution status of the run. Exit status 1 (a
        stop of another kind) is undefined whatever the file says; an
        optimum, or a search stopped by a limit, counts only with the values
        of its solution."""
        undefined = (constants.LpStatusUndefined, constants.LpSolutionNoSolutionFound)
        if exit_status == 1:
            return undefined
        if found is None:
            return _OUTCOMES.get(_EXITS.get(exit_status), undefined)
        outcome = found.get("outcome")
        status = _OUTCOMES.get(outcome, undefined)
        has_values = bool(found.get("columns"))
        if outcome in _LIMITS and has_values:
            return constants.LpStatusOptimal, constants.LpSolutionIntegerFeasible
        if status[0] == constants.LpStatusOptimal and not has_values:
            return undefined
        return status

    @staticmethod
    def _assign(lp, found):
        """The values, reduced costs, duals and slacks by PuLP's names."""
        columns = {c["name"]: c for c in found.get("columns", [])}
        rows = {r["name"]: r for r in found.get("rows", [])}
        values, costs = {}, {}
        for v in lp.variables():
            c = columns.get(v.name)
            values[v.name] = float(c["value"]) if c else 0.0
            if c and c.get("reduced_cost") is not None:
                costs[v.name] = float(c["reduced_cost"])
        duals, activities = {}, {}
        for name in lp.constraints:
            r = rows.get(name)
            if r is None:
                continue
            activities[name] = float(r["value"])
            if r.get("dual") is not None:
                duals[name] = float(r["dual"])
        lp.assignVarsVals(values)
        lp.assignVarsDj(costs)
        lp.assignConsPi(duals)
        lp.assignConsSlack(activities, activity=True)


# The files the programs write themselves, which a model may not be named
# after (its model file would be one of them).
_PACKAGE_FILES = ("LPTEMP", "BASIS", "LPOUT", "RLPOUT", "PLPOUT")


def _usable_model_name(name):
    """lprun takes the problem's name for the model: its first 8 characters
    that a file name may hold, not all dots nor one of the package's own
    files."""
    cut = "".join(c for c in name if c > " " and c not in "/\x7f")[:8]
    return cut.strip(".") != "" and cut.upper() not in _PACKAGE_FILES


def _rename_model(path, name):
    """The NAME card of a written MPS file set to another model name."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines):
        if line.startswith("NAME"):
            lines[n] = "NAME          " + name
            break
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def _number(x):
    return repr(float(x)) if not isinstance(x, int) else str(x)


def _read_solution(path):
    """lprun's JSON solution file, checked, or None when the run wrote none."""
    try:
        with open(path, encoding="utf-8") as f:
            found = json.load(f)
        _check_solution(found)
        return found
    except FileNotFoundError:
        return None
    except (OSError, ValueError) as e:
        raise PulpSolverError("LPPACK_CMD: unreadable solution file %s: %s" % (path, e))


def _check_solution(found):
    """The parts of a solution file that are read: an object with a text
    outcome, and lists of rows and columns, each an object with a text name,
    a number as value and a number or null as dual or reduced cost."""
    if not isinstance(found, dict) or not isinstance(found.get("outcome"), str):
        raise ValueError("no outcome")
    for key, marginal in (("rows", "dual"), ("columns", "reduced_cost")):
        entries = found.get(key, [])
        if not isinstance(entries, list):
            raise ValueError('"%s" is not a list' % key)
        for n, e in enumerate(entries):
            if not (isinstance(e, dict) and isinstance(e.get("name"), str)
                    and _is_number(e.get("value"))
                    and (e.get(marginal) is None or _is_number(e.get(marginal)))):
                raise ValueError('entry %d of "%s" is not a named value' % (n + 1, key))


def _is_number(x):
    return isinstance(x, (int, float)) and not isinstance(x, bool)
