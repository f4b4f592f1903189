"""glpk's sensitivity analysis of a model on a given basis, at full
precision (glpsol's printed ranging report has 6 digits), and its
comparison with the ranging in lprun's solution file.

The basis is lprun's final one: the states of its solution file's rows
(without the objective row, which glpk keeps apart) and columns. glpk is
reached through its shared library, libglpk, which glpsol comes with.
"""

import ctypes
import math

GLP_STATE = {"basic": 1, "lower": 2, "upper": 3, "free": 4, "fixed": 5}


class Mismatch(Exception):
    """glpk and lprun disagree (the message says where)."""


class LeftBasis(Exception):
    """glpk does not keep lprun's basis (degenerate, or within tolerances)."""


def _library():
    try:
        glp = ctypes.CDLL("libglpk.so.40")
    except OSError:
        return None
    glp.glp_create_prob.restype = ctypes.c_void_p
    for f in ("glp_get_row_prim", "glp_get_col_prim", "glp_get_row_dual", "glp_get_col_dual",
              "glp_get_obj_val", "glp_get_obj_coef"):
        getattr(glp, f).restype = ctypes.c_double
    glp.glp_term_out(0)
    return glp


def _infinite(v):
    return math.inf if v >= 1e300 else -math.inf if v <= -1e300 else v


def _nonbasic_cost_range(c, d, state, maximize):
    """The cost range of a non-basic column: its reduced cost d keeps its sign."""
    at_lower = (c - d, math.inf)
    at_upper = (-math.inf, c - d)
    if maximize:
        at_lower, at_upper = at_upper, at_lower
    return {2: at_lower, 3: at_upper, 4: (c - d, c - d), 5: (-math.inf, math.inf)}[state]


def ranges(path, free, maximize, entries):
    """glpk's ranging of the MPS file `path` (free or fixed form) on the
    states of `entries`: for each row and column, its status ("BS" or
    "NB") and activity; for a non-basic row its activity range ("act"),
    for a column its cost range ("coef"), and the objective at both ends
    ("obj") as glpsol's report derives it. None without libglpk; LeftBasis
    when glpk does not keep the basis."""
    glp = _library()
    if glp is None:
        return None
    P = ctypes.c_void_p(glp.glp_create_prob())
    try:
        if glp.glp_read_mps(P, 2 if free else 1, None, path.encode()) != 0:
            raise Mismatch("glpk does not read " + path)
        glp.glp_set_obj_dir(P, 2 if maximize else 1)
        m, n = glp.glp_get_num_rows(P), glp.glp_get_num_cols(P)
        if m + n != len(entries):
            raise LeftBasis("glpk has %d rows and columns, lprun %d" % (m + n, len(entries)))

        def status(k):
            return glp.glp_get_row_stat(P, k + 1) if k < m else glp.glp_get_col_stat(P, k - m + 1)

        for k, e in enumerate(entries):
            if k < m:
                glp.glp_set_row_stat(P, k + 1, GLP_STATE[e["state"]])
            else:
                glp.glp_set_col_stat(P, k - m + 1, GLP_STATE[e["state"]])
        if glp.glp_simplex(P, None) != 0 or glp.glp_get_status(P) != 5:
            raise LeftBasis("glpk finds lprun's final basis not optimal")
        if [status(k) for k in range(m + n)] != [GLP_STATE[e["state"]] for e in entries]:
            raise LeftBasis("glpk left lprun's final basis")
        z = glp.glp_get_obj_val(P)
        d, i, ref = ctypes.c_double, ctypes.c_int, ctypes.byref
        out = []
        for k in range(m + n):
            st = status(k)
            j = k - m + 1
            act = glp.glp_get_row_prim(P, k + 1) if k < m else glp.glp_get_col_prim(P, j)
            g = {"status": "BS" if st == 1 else "NB", "activity": act}
            if k < m and st != 1:
                v1, v2, i1, i2 = d(), d(), i(), i()
                glp.glp_analyze_bound(P, k + 1, ref(v1), ref(i1), ref(v2), ref(i2))
                dual = glp.glp_get_row_dual(P, k + 1)
                g["act"] = (_infinite(v1.value), _infinite(v2.value))
                g["obj"] = tuple(z + dual * (v - act) for v in g["act"])
            elif k >= m:
                c = glp.glp_get_obj_coef(P, j)
                if st != 1:
                    g["coef"] = _nonbasic_cost_range(c, glp.glp_get_col_dual(P, j), st, maximize)
                else:
                    c1, c2, x1, x2, i1, i2 = d(), d(), d(), d(), i(), i()
                    glp.glp_analyze_coef(P, k + 1, ref(c1), ref(i1), ref(x1), ref(c2), ref(i2),
                                         ref(x2))
                    g["coef"] = (_infinite(c1.value), _infinite(c2.value))
                g["obj"] = tuple(z + (v - c) * act for v in g["coef"])
            out.append(g)
        return out
    finally:
        glp.glp_delete_prob(P)


def compare(sol, entries, glpk, tol=1e-9):
    """The ranging of lprun's solution file against glpk's on the same
    basis, within `tol` relative (absolute near zero) where the ends are
    finite, and infinite alike: a non-basic row's right-hand-side range is
    glpk's activity range with the objective at both ends, a basic row's
    finite end its activity; a column's cost range is glpk's, and so is the
    objective at both ends of a basic column. Returns the largest relative
    difference; Mismatch at the first that is too large."""
    worst = 0.0

    def near(a, b, what):
        nonlocal worst
        if math.isinf(a) or math.isinf(b):
            if a != b:
                raise Mismatch("%s: %r, glpk %r" % (what, a, b))
            return
        err = abs(a - b) / max(1.0, abs(b))
        worst = max(worst, err)
        if err > tol:
            raise Mismatch("%s: %.17g, glpk %.17g" % (what, a, b))

    rows = len([e for e in sol["rows"] if e["name"] != sol["objective_row"]])
    for n, (e, g) in enumerate(zip(entries, glpk)):
        what = "%s %s" % ("row" if n < rows else "column", e["name"])
        lo = -math.inf if e["range_lower"] is None else e["range_lower"]
        hi = math.inf if e["range_upper"] is None else e["range_upper"]
        if n < rows and g["status"] == "BS":
            near(hi if math.isinf(lo) else lo, g["activity"], what + " finite end")
            continue
        ends = g["act"] if n < rows else g["coef"]
        near(lo, ends[0], what + " lower end")
        near(hi, ends[1], what + " upper end")
        if n >= rows and g["status"] != "BS":
            continue
        for side, k in (("lower", 0), ("upper", 1)):
            mine = e["objective_at_" + side]
            if mine is not None and not math.isinf(ends[k]):
                near(mine, g["obj"][k], what + " objective at the " + side + " end")
    return worst
