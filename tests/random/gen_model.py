#!/usr/bin/env python3
"""Random linear programs within the package's limits, for the comparison
with glpsol.

One seed gives one model, always the same: rows of every type (free rows
besides the objective), ranges of both signs on L, G and E rows, every bound
kind (FR, MI, UP, UP 0, UP negative, MI with UP, LO, LO with UP, FX, ZO, PL),
up to four right-hand-side vectors, range vectors and bound sets, of which
the typed answers choose one each. Some models are degenerate (small
integers, many constraints tight at a known point), some badly scaled, some
made infeasible or unbounded on purpose; the rest are feasible at a known
point and bounded or not as it happens.

The model is written twice:
- package_mps(): the package's fixed-column MPS (model name on line 1, a
  blank command line on line 2, every value with a decimal point in its
  12 columns);
- glpk_mps(): the same model as this package understands it, in glpsol's
  free MPS: the chosen objective row first, the other free rows left out,
  every row and column given its limits explicitly (MI and UP cards, LO and
  UP, FX), all values the 4-byte reals the package holds, with 9 significant
  digits. Free MPS, because 9 significant digits of a small or negative value
  do not fit the 12 columns of a fixed-MPS value field.

Used as a program it writes the package's MPS files of some seeds:
  gen_model.py --seeds 1-40 --out DIR
"""

import argparse
import math
import os
import random
import struct

INF = math.inf
MAX_ROWS, MAX_COLS, MAX_NZ = 100, 250, 1500


def f32(v):
    """The 4-byte real nearest to v, as a Python float."""
    return struct.unpack('<f', struct.pack('<f', v))[0]


def text_of(v, digits=7):
    """A value as the package reads it: at most 12 characters, always with a
    decimal point, at most `digits` significant digits."""
    for d in range(digits, 0, -1):
        s = ('%.' + str(d) + 'G') % v
        if 'E' in s:
            mant, exp = s.split('E')
            if '.' not in mant:
                mant += '.'
            e = int(exp)
            s = mant + 'E' + ('-' if e < 0 else '') + str(abs(e))
        elif '.' not in s:
            s += '.'
        if s.startswith('0.') and len(s) > 2:
            s = s[1:]
        elif s.startswith('-0.') and len(s) > 3:
            s = '-' + s[2:]
        elif s == '-0.':
            s = '0.'
        if len(s) <= 12:
            return s
    raise ValueError('value %r does not fit 12 columns' % v)


def held(text):
    """The value the package holds for a value field."""
    return f32(float(text))


def g9(v):
    """A held value with 9 significant digits, for glpsol."""
    return '%.9g' % v


class Model:
    def __init__(self, seed):
        self.seed = seed
        self.name = 'R%d' % (seed % 10000000)
        self.rows = []        # (name, letter N L G E)
        self.cols = []        # names
        self.coef = []        # per column: list of (row index, text)
        self.rhs = []         # (name, [(row, text)])
        self.ranges = []      # (name, [(row, text)])
        self.bounds = []      # (name, [cards (type, column index, text)])
        self.kinds = {}       # chosen bound set: column -> (kind, values)
        self.obj = 0          # row index of the objective
        self.maximize = False
        self.irhs = self.irng = self.ibnd = 0   # 1-based choice, 0 = none
        self.blank_obj = False  # answer blank for the objective (first free row)
        self.blank_vec = [False, False, False]
        self.dual = False
        self.klass = ''
        self.expect = None    # 'infeasible' / 'unbounded' when made so on purpose
        self.refused = None   # a stop code the model is made to get from lpstart
        self.card_second_pair = True
        self.left_justify = False

    # ---- the package's meaning of the chosen vectors ----

    def row_limits(self):
        """Lower and upper limit of each row's activity, as the package holds
        them (ranged rows: the shifted right-hand side in 4-byte reals)."""
        m = len(self.rows)
        b = [0.0] * m
        if self.irhs:
            for i, t in self.rhs[self.irhs - 1][1]:
                b[i] = f32(b[i] + held(t))
        r = [None] * m
        if self.irng:
            for i, t in self.ranges[self.irng - 1][1]:
                if r[i] is None:
                    r[i] = held(t)
        lims = []
        for i, (_, letter) in enumerate(self.rows):
            if letter == 'N':
                lims.append((-INF, INF))
                continue
            rv = r[i]
            if rv == 0.0:
                # A range of 0.0 makes the row an equality row.
                lims.append((b[i], b[i]))
                continue
            if rv is None:
                if letter == 'L':
                    lims.append((-INF, b[i]))
                elif letter == 'G':
                    lims.append((b[i], INF))
                else:
                    lims.append((b[i], b[i]))
                continue
            a = abs(rv)
            if letter == 'L':
                top = b[i]
            elif letter == 'G':
                top = f32(b[i] + a)
            else:
                top = f32(b[i] + rv) if rv > 0 else b[i]
            lims.append((top - a, top))
        return lims

    def col_limits(self):
        lims = []
        for j in range(len(self.cols)):
            kind, vals = self.kinds.get(j, ('none', ()))
            lims.append(kind_limits(kind, vals))
        return lims

    def objective(self):
        c = [0.0] * len(self.cols)
        for j, entries in enumerate(self.coef):
            for i, t in entries:
                if i == self.obj:
                    c[j] += held(t)
        return c

    def matrix(self):
        """Rows of (column, value) for every row but the free ones."""
        a = [[] for _ in self.rows]
        for j, entries in enumerate(self.coef):
            for i, t in entries:
                a[i].append((j, held(t)))
        return a

    def store_size(self):
        nz = sum(len(e) for e in self.coef)
        nz += sum(len(v) for _, v in self.rhs) + sum(len(v) for _, v in self.ranges)
        for _, cards in self.bounds:
            nz += 2 * len(cards)
        return nz

    # ---- writing ----

    def package_mps(self):
        out = [self.name, '', 'ROWS']
        for name, letter in self.rows:
            out.append(' %s  %s' % (letter, name))
        out.append('COLUMNS')
        for j, entries in enumerate(self.coef):
            out += self._pairs(self.cols[j], [(self.rows[i][0], t) for i, t in entries])
        for header, vecs in (('RHS', self.rhs), ('RANGES', self.ranges)):
            if not vecs:
                continue
            out.append(header)
            for name, entries in vecs:
                out += self._pairs(name, [(self.rows[i][0], t) for i, t in entries])
        if self.bounds:
            out.append('BOUNDS')
            for name, cards in self.bounds:
                for typ, j, t in cards:
                    out.append(' %-2s %-8s  %-8s  %s' % (typ, name, self.cols[j], self._field(t)))
        out.append('ENDATA')
        return '\n'.join(out) + '\n'

    def _field(self, t):
        return ('%-12s' if self.left_justify else '%12s') % t

    def _pairs(self, vec, pairs):
        lines = []
        k = 0
        while k < len(pairs):
            r1, t1 = pairs[k]
            line = '    %-8s  %-8s  %s' % (vec, r1, self._field(t1))
            if self.card_second_pair and k + 1 < len(pairs):
                r2, t2 = pairs[k + 1]
                line += '   %-8s  %s' % (r2, self._field(t2))
                k += 1
            lines.append(line.rstrip() if not self.left_justify else line)
            k += 1
        return lines

    def glpk_mps(self):
        rl = self.row_limits()
        cl = self.col_limits()
        out = ['NAME ' + self.name, 'ROWS', ' N ' + self.rows[self.obj][0]]
        keep = [i for i, (_, l) in enumerate(self.rows) if l != 'N']
        for i in keep:
            out.append(' E ' + self.rows[i][0])
        out.append('COLUMNS')
        for j, entries in enumerate(self.coef):
            sums = {}
            for i, t in entries:
                if i == self.obj or self.rows[i][1] != 'N':
                    sums[i] = sums.get(i, 0.0) + held(t)
            if not sums:
                sums[self.obj] = 0.0
            for i, v in sums.items():
                out.append(' %s %s %s' % (self.cols[j], self.rows[i][0], g9(v)))
        out.append('RHS')
        for i in keep:
            lo, hi = rl[i]
            v = lo if lo != -INF else hi
            if v not in (-INF, INF) and v != 0.0:
                out.append(' RHS %s %s' % (self.rows[i][0], g9(v)))
        # Each kept row is an E row at one limit; the range gives the other.
        out.append('RANGES')
        for i in keep:
            lo, hi = rl[i]
            if lo == hi:
                continue
            if lo == -INF or hi == INF:
                continue
            out.append(' RNG %s %s' % (self.rows[i][0], g9(hi - lo)))
        out.append('BOUNDS')
        for j, (lo, hi) in enumerate(cl):
            c = self.cols[j]
            if lo == 0.0 and hi == INF:
                continue
            if lo == -INF and hi == INF:
                out.append(' FR BND %s' % c)
            elif lo == hi:
                out.append(' FX BND %s %s' % (c, g9(lo)))
            else:
                if lo == -INF:
                    out.append(' MI BND %s' % c)
                else:
                    out.append(' LO BND %s %s' % (c, g9(lo)))
                if hi != INF:
                    out.append(' UP BND %s %s' % (c, g9(hi)))
        out.append('ENDATA')
        text = '\n'.join(out) + '\n'
        # E rows that are one-sided: glpsol needs them as L or G rows.
        lines = text.split('\n')
        for k, line in enumerate(lines):
            if line.startswith(' E '):
                i = self.row_index(line[3:])
                lo, hi = rl[i]
                if lo == -INF:
                    lines[k] = ' L ' + line[3:]
                elif hi == INF:
                    lines[k] = ' G ' + line[3:]
                elif lo != hi:
                    lines[k] = ' G ' + line[3:]
        return '\n'.join(lines)

    def row_index(self, name):
        for i, (n, _) in enumerate(self.rows):
            if n == name:
                return i
        raise KeyError(name)

    # ---- the typed answers ----

    def lpstart_answers(self, model_file):
        a = [model_file]
        a.append('' if self.blank_obj else self.rows[self.obj][0])
        a.append('DA' if self.maximize else 'NET')
        for k, (vecs, choice) in enumerate(((self.rhs, self.irhs), (self.ranges, self.irng),
                                            (self.bounds, self.ibnd))):
            if vecs:
                a.append('' if self.blank_vec[k] else vecs[choice - 1][0])
        a.append('DA' if self.dual else 'NET')
        a.append('NET')
        return a


def kind_limits(kind, vals):
    """The limits a bound kind gives a column, in the package's meaning."""
    if kind in ('none', 'PL'):
        return (0.0, INF)
    if kind == 'FR':
        return (-INF, INF)
    if kind in ('MI', 'UP0'):
        return (-INF, 0.0)
    if kind == 'UP':
        u = vals[0]
        return (0.0, u) if u > 0 else (-INF, u)
    if kind in ('MIUP', 'UPMI', 'UP0UP'):
        return (-INF, vals[0])
    if kind == 'LO':
        return (vals[0], INF)
    if kind in ('LOUP', 'UPLO'):
        lo, hi = vals
        w = f32(hi - lo)
        return (lo, lo + w)
    if kind == 'FX':
        return (vals[0], vals[0])
    if kind == 'ZO':
        return (0.0, 1.0)
    raise ValueError(kind)


def kind_cards(kind, vals_text):
    """The bound cards of a kind (type, value text)."""
    z = '0.0'
    if kind == 'none':
        return []
    if kind in ('FR', 'MI', 'ZO', 'PL'):
        return [(kind, vals_text[0] if vals_text else z)]
    if kind == 'UP0':
        return [('UP', z)]
    if kind in ('UP', 'LO', 'FX'):
        return [(kind, vals_text[0])]
    if kind == 'MIUP':
        return [('MI', z), ('UP', vals_text[0])]
    if kind == 'UPMI':
        return [('UP', vals_text[0]), ('MI', z)]
    if kind == 'UP0UP':
        return [('UP', z), ('UP', vals_text[0])]
    if kind == 'LOUP':
        return [('LO', vals_text[0]), ('UP', vals_text[1])]
    if kind == 'UPLO':
        return [('UP', vals_text[1]), ('LO', vals_text[0])]
    raise ValueError(kind)


BOXED = ['UP', 'LOUP', 'UPLO', 'FX', 'ZO']
KINDS = ['none', 'FR', 'MI', 'UP0', 'UP', 'UPneg', 'MIUP', 'UPMI', 'UP0UP', 'LO', 'LOUP',
         'UPLO', 'FX', 'ZO', 'PL']


def make_model(seed):
    """The model of a seed; a model whose store would pass 1500 entries is
    made again from the same seed with fewer coefficients."""
    for budget in (MAX_NZ - 300, 900, 600, 300, 150):
        m = _make_model(seed, budget)
        if m.store_size() <= MAX_NZ:
            return m
    raise RuntimeError('seed %d: no model within the store' % seed)


def _make_model(seed, budget):
    rnd = random.Random(seed)
    m = Model(seed)
    klass = rnd.choices(['small', 'medium', 'degenerate', 'scaled', 'large', 'infeasible',
                         'unbounded', 'random'],
                        weights=[22, 18, 14, 10, 6, 10, 10, 10])[0]
    m.klass = klass
    integer = klass == 'degenerate' or rnd.random() < 0.25
    if klass in ('small', 'infeasible', 'unbounded', 'degenerate'):
        nrow, ncol = rnd.randint(1, 10), rnd.randint(1, 14)
    elif klass == 'large':
        # Columns and the vectors of the other kinds share 250 vector numbers.
        nrow, ncol = rnd.randint(40, MAX_ROWS - 4), rnd.randint(60, MAX_COLS - 12)
    else:
        nrow, ncol = rnd.randint(5, 40), rnd.randint(5, 60)
    nfree = 1 + (rnd.random() < 0.35) + (rnd.random() < 0.15)
    letters = [rnd.choice('LLGGE') for _ in range(nrow)]
    if not integer:
        # Equality rows with values rounded to 4-byte reals cannot all hold
        # exactly at the known point: keep them fewer than the columns, so
        # that the model stays feasible beyond any tolerance.
        for k in [k for k, t in enumerate(letters) if t == 'E'][max(1, ncol // 2):]:
            letters[k] = rnd.choice('LG')
    free_at = sorted(rnd.sample(range(nrow + nfree), nfree))
    rows = []
    k = 0
    for p in range(nrow + nfree):
        if p in free_at:
            rows.append('N')
        else:
            rows.append(letters[k])
            k += 1
    m.rows = [('%s%d' % ('F' if t == 'N' else 'R', i + 1), t) for i, t in enumerate(rows)]
    if rnd.random() < 0.3:
        m.rows = [(('COST' if t == 'N' and i == free_at[0] else n), t)
                  for i, (n, t) in enumerate(m.rows)]
    free_rows = [i for i, (_, t) in enumerate(m.rows) if t == 'N']
    m.obj = rnd.choice(free_rows)
    m.blank_obj = m.obj == free_rows[0] and rnd.random() < 0.5
    m.maximize = rnd.random() < 0.3
    m.dual = rnd.random() < 0.25
    m.cols = ['X%d' % (j + 1) for j in range(ncol)]
    if rnd.random() < 0.2:
        m.cols = ['C%03d' % (j + 1) for j in range(ncol)]
    m.card_second_pair = rnd.random() < 0.7
    m.left_justify = rnd.random() < 0.3

    # Scale factors of rows and columns (powers of ten) for badly scaled models.
    rs = [10.0 ** rnd.randint(-2, 2) if klass == 'scaled' else 1.0 for _ in m.rows]
    cs = [10.0 ** rnd.randint(-2, 2) if klass == 'scaled' else 1.0 for _ in m.cols]

    def number(lo, hi, scale=1.0):
        if integer:
            return text_of(float(rnd.randint(int(lo), int(hi))) * scale)
        v = rnd.uniform(lo, hi)
        digits = rnd.choice([2, 3, 4, 6])
        return text_of(float('%.*g' % (digits, v)) * scale)

    # Coefficients: each column gets a few rows; the density falls with size.
    nrows = len(m.rows)
    density = min(0.6, max(0.03, rnd.uniform(0.5, 2.5) / max(1, nrows ** 0.5)))
    for j in range(ncol):
        entries = []
        for i in range(nrows):
            if i == m.obj:
                if rnd.random() < 0.85:
                    entries.append((i, number(-10, 10, rs[i] * cs[j])))
            elif rnd.random() < density:
                entries.append((i, number(-9, 9, rs[i] * cs[j])))
        if not entries:
            entries.append((rnd.randrange(nrows), number(1, 9, cs[j])))
        entries = [(i, t) for i, t in entries if held(t) != 0.0 or rnd.random() < 0.5]
        if not entries:
            entries.append((m.obj, '0.0'))
        rnd.shuffle(entries)
        m.coef.append(entries)
    # Every column keeps one entry: a column without cards is no column.
    while sum(len(e) for e in m.coef) > budget:
        j = max(range(ncol), key=lambda c: len(m.coef[c]))
        if len(m.coef[j]) <= 1:
            break
        m.coef[j].pop()

    # Bound sets: the chosen one holds every kind; the others are filler.
    nbnd = rnd.choice([0, 1, 1, 1, 2, 3, 4])
    if klass in ('degenerate', 'medium', 'large') and nbnd == 0:
        nbnd = 1
    for s in range(nbnd):
        m.bounds.append(('BND%d' % (s + 1) if s or rnd.random() < 0.9 else 'BOUND', []))
    if nbnd:
        m.ibnd = rnd.randint(1, nbnd)
        m.blank_vec[2] = m.ibnd == 1 and rnd.random() < 0.5
    # Boxed models give every column finite limits in the chosen set, so
    # that more of them have an optimum.
    boxed = klass not in ('unbounded', 'infeasible') and rnd.random() < 0.5
    x0 = [0.0] * ncol
    for s in range(nbnd):
        cards = []
        chosen = s + 1 == m.ibnd
        for j in range(ncol):
            if rnd.random() < (0.0 if chosen and boxed else 0.3 if chosen else 0.7):
                continue
            kind = rnd.choice(BOXED if chosen and boxed else KINDS[1:])
            if kind == 'UPneg':
                u = number(-20, -1, cs[j])
                kind, vt = 'UP', [u]
            elif kind in ('UP', 'MIUP', 'UPMI', 'UP0UP'):
                vt = [number(1, 30, cs[j]) if kind == 'UP' or rnd.random() < 0.6
                      else number(-20, 20, cs[j])]
                if kind == 'UPMI' and held(vt[0]) == 0.0:
                    vt = [number(1, 20, cs[j])]
            elif kind in ('LO', 'FX'):
                vt = [number(-20, 20, cs[j])]
            elif kind in ('LOUP', 'UPLO'):
                lo = number(-15, 15, cs[j])
                width = 0.0 if rnd.random() < 0.1 else rnd.uniform(0.5, 25) * cs[j]
                hi = text_of(float(float(lo) + (round(width) if integer else width)))
                if kind == 'UPLO' and held(hi) == 0.0:
                    kind = 'LOUP'
                vt = [lo, hi]
            else:
                vt = []
            vals = tuple(held(t) for t in vt)
            for typ, t in kind_cards(kind, vt):
                cards.append((typ, j, t))
            if chosen:
                m.kinds[j] = (kind, vals)
        # Many writers sort BOUNDS by type: cards of one column then stand
        # apart, and the pairs merge in the start file.
        if rnd.random() < 0.3:
            order = {'UP': 0, 'MI': 1, 'LO': 2, 'FX': 3, 'FR': 4, 'ZO': 5, 'PL': 6}
            by_type = sorted(cards, key=lambda c: order[c[0]])
            if _sorted_cards_ok(by_type):
                cards = by_type
        m.bounds[s] = (m.bounds[s][0], cards)

    # A point inside the column limits.
    cl = m.col_limits()
    for j, (lo, hi) in enumerate(cl):
        if lo == hi:
            x0[j] = lo
            continue
        a = lo if lo != -INF else (hi - 10 * cs[j] if hi != INF else -5 * cs[j])
        b = hi if hi != INF else a + 10 * cs[j]
        if klass == 'degenerate' or rnd.random() < 0.3:
            x0[j] = rnd.choice([v for v in (lo, hi) if v not in (-INF, INF)] or [0.0])
        else:
            x0[j] = rnd.uniform(a, b)
            if integer:
                x0[j] = float(math.floor(x0[j])) if math.floor(x0[j]) >= a else a

    # Right-hand sides: the chosen vector is tight or slack at the point.
    act = [0.0] * nrows
    for j, entries in enumerate(m.coef):
        for i, t in entries:
            act[i] += held(t) * x0[j]
    nrhs = rnd.choice([0, 1, 1, 1, 2, 3, 4]) if klass != 'random' else rnd.choice([1, 2])
    blank_first_name = rnd.random() < 0.15
    for s in range(nrhs):
        name = '' if (s == 0 and blank_first_name) else 'RHS%d' % (s + 1)
        m.rhs.append((name, []))
    if nrhs:
        m.irhs = rnd.randint(1, nrhs)
        m.blank_vec[0] = m.irhs == 1 and (blank_first_name or rnd.random() < 0.5)
    slack_scale = 0.0 if klass == 'degenerate' else 1.0
    for s in range(nrhs):
        entries = []
        chosen = s + 1 == m.irhs
        for i, (_, t) in enumerate(m.rows):
            if t == 'N':
                if i != m.obj and rnd.random() < 0.2:
                    entries.append((i, number(-5, 5)))
                continue
            if not chosen or klass == 'random':
                if rnd.random() < 0.6:
                    entries.append((i, number(-20, 20, rs[i])))
                continue
            if integer:
                slack = 0.0 if rnd.random() < 0.4 else float(rnd.randint(0, 5)) * slack_scale
            else:
                slack = rnd.uniform(0.01, 5) * rs[i] * slack_scale
            if t == 'L':
                v = act[i] + slack
                tv = _text_outward(v, +1, integer)
            elif t == 'G':
                v = act[i] - slack
                tv = _text_outward(v, -1, integer)
            else:
                tv = _text_outward(act[i], 0, integer)
            if held(tv) != 0.0 or rnd.random() < 0.3:
                if rnd.random() < 0.05:
                    entries.append((i, '0.0'))  # named twice, the first time with 0.0
                entries.append((i, tv))
        rnd.shuffle(entries)
        # A zero first entry must stay before its partner.
        entries = _zero_first(entries)
        m.rhs[s] = (m.rhs[s][0], entries)

    # Ranges: both signs on L, G and E rows, 0.0 now and then, some on free rows.
    nrng = rnd.choice([0, 0, 1, 1, 2, 4])
    for s in range(nrng):
        m.ranges.append(('RNG%d' % (s + 1), []))
    if nrng:
        m.irng = rnd.randint(1, nrng)
        m.blank_vec[1] = m.irng == 1 and rnd.random() < 0.5
    for s in range(nrng):
        entries = []
        chosen = s + 1 == m.irng
        for i, (_, t) in enumerate(m.rows):
            if rnd.random() < 0.6:
                continue
            if rnd.random() < 0.07:
                entries.append((i, '0.0'))
                continue
            width = rnd.uniform(0.5, 20) * rs[i]
            if integer:
                width = float(max(1, round(width)))
            v = width if rnd.random() < 0.5 else -width
            tv = text_of(v, 4)
            if chosen and t != 'N':
                # Keep the point inside: a range that would cut it off is widened.
                tv = _range_keeping(m, i, tv, act[i], t, integer)
            entries.append((i, tv))
        m.ranges[s] = (m.ranges[s][0], entries)

    # Made infeasible: a pair of rows that cannot both hold.
    if klass == 'infeasible':
        m.expect = 'infeasible'
        _add_conflict(m, rnd, x0, integer)
    # Made unbounded: a column that improves the objective without limit.
    if klass == 'unbounded':
        m.expect = 'unbounded'
        _add_ray(m, rnd)

    _tidy(m)
    if m.store_size() > MAX_NZ:
        # Drop filler vectors until the store fits.
        for vecs, attr in ((m.bounds, 'ibnd'), (m.ranges, 'irng'), (m.rhs, 'irhs')):
            while m.store_size() > MAX_NZ and len(vecs) > getattr(m, attr) and len(vecs) > 1:
                vecs.pop()
    return m


def _tidy(m):
    """Vectors and sets exist only through their cards: a set of PL cards
    alone, or a vector without entries, would not be in the model file."""
    for s, (name, cards) in enumerate(m.bounds):
        if s + 1 == m.ibnd and not any(c[0] != 'PL' for c in cards):
            cards.append(('LO', 0, '0.'))
            if m.kinds.get(0, ('none',))[0] in ('none', 'PL'):
                m.kinds[0] = ('LO', (0.0,))
    keep = [s for s, (_, cards) in enumerate(m.bounds) if any(c[0] != 'PL' for c in cards)]
    if m.ibnd:
        m.ibnd = keep.index(m.ibnd - 1) + 1
    m.bounds = [m.bounds[s] for s in keep]
    first_row = next((i for i, (_, t) in enumerate(m.rows) if t != 'N'), m.obj)
    for name, entries in m.rhs:
        if not entries:
            entries.append((first_row, '0.0'))
    for name, entries in m.ranges:
        if not entries:
            entries.append((m.obj, '1.'))
    for k, choice in enumerate((m.irhs, m.irng, m.ibnd)):
        if choice != 1:
            m.blank_vec[k] = False


def _sorted_cards_ok(cards):
    """The cards of each column, in store order, must combine by the
    second-card table (LO after UP u, UP after LO, UP after MI or UP 0, MI
    after UP u): lpread combines consecutive cards by it and lpstart merges
    the pairs of one column by it."""
    first = {}
    for typ, j, t in cards:
        if typ == 'PL':
            continue
        if j not in first:
            first[j] = {'LO': 13, 'FX': 12, 'FR': 1, 'ZO': 6, 'MI': 4,
                        'UP': 5 if held(t) != 0.0 else 4}[typ]
            continue
        c = first[j]
        if not ((typ == 'LO' and c == 5) or (typ == 'UP' and c in (13, 4)) or
                (typ == 'MI' and c == 5)):
            return False
        first[j] = 99
    return True


def _zero_first(entries):
    seen = {}
    out = []
    for i, t in entries:
        out.append((i, t))
    # Put every '0.0' entry of a row before the row's other entry.
    out.sort(key=lambda e: 0 if e[1] == '0.0' else 1)
    rest = []
    zeros = [e for e in out if e[1] == '0.0']
    others = [e for e in out if e[1] != '0.0']
    for e in zeros:
        seen[e[0]] = True
    rest = zeros + others
    return rest


def _text_outward(v, direction, integer):
    """Text of a right-hand side near v, rounded so that the point stays
    feasible (up for L rows, down for G rows)."""
    if integer and abs(v - round(v)) < 1e-9:
        return text_of(float(round(v)))
    t = text_of(v, 7)
    h = held(t)
    step = max(abs(v) * 1e-6, 1e-6)
    for _ in range(50):
        if direction > 0 and h >= v:
            break
        if direction < 0 and h <= v:
            break
        if direction == 0:
            break
        v += direction * step
        step *= 2
        t = text_of(v, 7)
        h = held(t)
    return t


def _range_keeping(m, i, tv, a, letter, integer):
    """A range value for row i that keeps the activity a of the known point
    inside the row's limits (the right-hand side is already chosen)."""
    b = 0.0
    if m.irhs:
        for r, t in m.rhs[m.irhs - 1][1]:
            if r == i:
                b = f32(b + held(t))
    r = held(tv)
    if r == 0.0:
        return tv if abs(a - b) < 1e-9 else text_of(abs(b - a) * 2 + 1)
    need = 0.0
    if letter == 'L':
        need = b - a
    elif letter == 'G':
        need = a - b
    else:
        need = a - b if r > 0 else b - a
    if need < 0:
        need = -need
        r = -r if letter == 'E' else r
    if abs(r) < need * 1.01 + 1e-6:
        mag = (need * 1.5 + 1.0) if not integer else float(math.ceil(need) + 1)
        r = mag if r > 0 else -mag
    return text_of(r, 6)


def _add_conflict(m, rnd, x0, integer):
    """Two new rows over the same columns: one at most t, one at least t + 5."""
    if len(m.rows) + 2 > MAX_ROWS:
        return
    cols = rnd.sample(range(len(m.cols)), min(len(m.cols), rnd.randint(1, 4)))
    base = len(m.rows)
    m.rows.append(('CONFL1', 'L'))
    m.rows.append(('CONFL2', 'G'))
    t = 0.0
    for j in cols:
        v = text_of(float(rnd.randint(1, 5)))
        m.coef[j].append((base, v))
        m.coef[j].append((base + 1, v))
        t += held(v) * x0[j]
    if not m.rhs:
        m.rhs.append(('RHS1', []))
        m.irhs = 1
    name, entries = m.rhs[m.irhs - 1]
    lo = text_of(float(math.floor(t)))
    entries.append((base, lo))
    entries.append((base + 1, text_of(float(math.floor(t)) + 5.0)))
    m.rhs[m.irhs - 1] = (name, entries)


def _add_ray(m, rnd):
    """A new free-of-limits column that only helps the objective: it enters
    the objective with the improving sign and only L rows with a negative
    coefficient, G rows with a positive one."""
    if len(m.cols) + 1 > MAX_COLS:
        return
    j = len(m.cols)
    m.cols.append('RAY')
    entries = [(m.obj, text_of(3.0 if m.maximize else -3.0))]
    for i, (_, t) in enumerate(m.rows):
        if rnd.random() < 0.3:
            if t == 'L':
                entries.append((i, '-1.'))
            elif t == 'G':
                entries.append((i, '2.'))
    m.coef.append(entries)
    # The ray column must have no range on its rows that caps the activity.
    if m.irng:
        touched = {i for i, _ in entries}
        name, rv = m.ranges[m.irng - 1]
        m.ranges[m.irng - 1] = (name, [(i, t) for i, t in rv if i not in touched])


def parse_seeds(s):
    out = []
    for part in s.split(','):
        if '-' in part:
            a, b = part.split('-')
            out += list(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--seeds', default='1-10')
    ap.add_argument('--out', required=True)
    ap.add_argument('--glpk', action='store_true', help='also write the glpsol form')
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for seed in parse_seeds(args.seeds):
        m = make_model(seed)
        with open(os.path.join(args.out, 'RND%d.MPS' % seed), 'w') as f:
            f.write(m.package_mps())
        if args.glpk:
            with open(os.path.join(args.out, 'RND%d.glpk.mps' % seed), 'w') as f:
                f.write(m.glpk_mps())


if __name__ == '__main__':
    main()
