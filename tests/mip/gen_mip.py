#!/usr/bin/env python3
"""Random small integer programs within the package's limits, for the
comparison with glpsol and cbc.

One seed gives one model, always the same, written as an ordinary fixed MPS
file with MARKER lines, which glpsol (--mps), cbc and lprun all read:

- kinds: pure binary, pure general integer, mixed (integer and continuous
  columns), and some with free integer columns (FR, or MI with an upper
  bound, held in by rows);
- integer columns of a MARKER block without a bound card (0 or 1), with BV,
  with UI and LI (negative lower limits too), with UP and LO;
- L, G and E rows of small whole coefficients, built around a whole point
  that is feasible, so that most models have an integer solution;
- some made integer-infeasible on purpose (2a + 2b = odd, an LP-feasible
  row that no whole point meets), some with a duplicated column (equal
  optima), some maximised.

Used as a program it writes the models of some seeds:
  gen_mip.py --seeds 1-40 --out DIR
"""

import argparse
import os
import random
import struct
import sys

MAX_ROWS, MAX_COLS = 100, 250


def f32(v):
    """The 4-byte real nearest to v: the value the package holds, which the
    file gives every solver, so that all solve the same model."""
    return struct.unpack('<f', struct.pack('<f', v))[0]


def num(v):
    """A value for the 12 columns of a value field, with a decimal point:
    9 significant digits, which give the 4-byte value back."""
    if float(v) == int(v):
        s = '%d.' % int(v)
    else:
        s = '%.9g' % v
        if 'e' in s or 'E' in s:
            s = '%.9f' % v
        if '.' not in s:
            s += '.'
    assert len(s) <= 12 and f32(float(s)) == f32(v), (s, v)
    return s


def card(typ, name1, name2='', value1=None, name3='', value2=None):
    """One card in the fixed columns: type 2-3, names 5-12 and 15-22, value
    25-36, name 40-47, value 50-61."""
    c = [' '] * 61
    def put(col, text):
        for k, ch in enumerate(text):
            c[col - 1 + k] = ch
    put(2, typ)
    put(5, name1)
    put(15, name2)
    if value1 is not None:
        put(25, num(value1).rjust(12))
    put(40, name3)
    if value2 is not None:
        put(50, num(value2).rjust(12))
    return ''.join(c).rstrip() + '\n'


class Column:
    def __init__(self, name, integer, lo, hi, card_kind):
        self.name = name
        self.integer = integer
        self.lo = lo          # None: minus infinity
        self.hi = hi          # None: plus infinity
        self.card_kind = card_kind  # how the bounds are written
        self.cost = 0.0
        self.entries = {}     # row name -> value


class Model:
    def __init__(self, seed):
        self.seed = seed
        rnd = random.Random(seed)
        self.rnd = rnd
        self.kind = rnd.choice(['binary', 'general', 'mixed', 'mixed', 'free'])
        self.maximize = rnd.random() < 0.25
        self.infeasible = rnd.random() < 0.12
        self.duplicate = rnd.random() < 0.15
        n = rnd.randint(2, 12)
        m = rnd.randint(1, 9)
        self.columns = []
        self.rows = []   # (name, type, rhs)
        point = []
        for j in range(n):
            col = self.make_column(j)
            self.columns.append(col)
            point.append(self.point_value(col))
        # Costs: small whole values, now and then a half.
        for col in self.columns:
            col.cost = rnd.randint(-9, 9) + (0.5 if rnd.random() < 0.15 else 0.0)
        # Rows around the point.
        for i in range(m):
            name = 'R%d' % (i + 1)
            typ = rnd.choice('LLGGE')
            act = 0.0
            for col, x in zip(self.columns, point):
                if rnd.random() < 0.6:
                    a = rnd.randint(-5, 5)
                    if a != 0:
                        col.entries[name] = float(a)
                        act += a * x
            slack = rnd.randint(0, 6) + (0.5 if rnd.random() < 0.2 else 0.0)
            rhs = act + slack if typ == 'L' else act - slack if typ == 'G' else act
            self.rows.append((name, typ, f32(rhs)))
        # Free integer and free continuous columns are held in by rows.
        for col in self.columns:
            if col.lo is None or col.hi is None:
                lo_row, hi_row = 'B%sL' % col.name[1:], 'B%sU' % col.name[1:]
                col.entries[lo_row] = 1.0
                col.entries[hi_row] = 1.0
                self.rows.append((lo_row, 'G', -7.5))
                self.rows.append((hi_row, 'L', 6.5))
        # No whole point meets 2a + 2b = odd.
        ints = [c for c in self.columns if c.integer]
        if self.infeasible and len(ints) >= 2:
            a, b = rnd.sample(ints, 2)
            a.entries['ODD'] = 2.0
            b.entries['ODD'] = 2.0
            lo = sum(2 * (c.lo if c.lo is not None else -7) for c in (a, b))
            self.rows.append(('ODD', 'E', lo + 1.0 + 2 * rnd.randint(0, 1)))
        else:
            self.infeasible = False
        # A continuous column that the objective drives off to infinity:
        # the relaxation is unbounded.
        self.unbounded = not self.infeasible and rnd.random() < 0.05
        if self.unbounded:
            u = Column('U%d' % (len(self.columns) + 1), False, 0, None, 'none')
            u.cost = 1.0 if self.maximize else -1.0
            self.columns.append(u)
        # A copy of a column: the same optimum by another solution.
        # (Of a column with both limits: copies of a free column held in by
        # shared rows could move apart without end, at no cost.)
        bounded = [c for c in self.columns if c.lo is not None and c.hi is not None]
        self.duplicate = self.duplicate and bool(bounded)
        if self.duplicate:
            src = rnd.choice(bounded)
            dup = Column('X%d' % (len(self.columns) + 1), src.integer, src.lo, src.hi,
                         src.card_kind)
            dup.cost = src.cost
            dup.entries = dict(src.entries)
            self.columns.append(dup)

    def make_column(self, j):
        rnd = self.rnd
        name = 'X%d' % (j + 1)
        kind = self.kind
        integer = kind in ('binary', 'general') or rnd.random() < 0.6
        if kind == 'binary' or (integer and rnd.random() < 0.3):
            return Column(name, True, 0, 1, rnd.choice(['none', 'BV', 'UP1']))
        if integer:
            if kind == 'free' and rnd.random() < 0.5:
                return rnd.choice([Column(name, True, None, None, 'FR'),
                                   Column(name, True, None, rnd.randint(-2, 4), 'MIUP')])
            lo = rnd.choice([0, 0, -3, 2])
            hi = lo + rnd.randint(1, 9)
            return Column(name, True, lo, hi, rnd.choice(['UILI', 'UPLO']))
        # Continuous.
        c = rnd.random()
        if c < 0.5:
            return Column(name, False, 0, None, 'none')
        if c < 0.8:
            return Column(name, False, 0, rnd.randint(1, 8) + 0.5, 'UP')
        return Column(name, False, None, None, 'FR')

    def point_value(self, col):
        lo = col.lo if col.lo is not None else -7
        hi = col.hi if col.hi is not None else 6
        if col.integer:
            return self.rnd.randint(int(lo), int(hi))
        # Quarters: the rows' right-hand sides stay exact 4-byte values, so
        # that no model is feasible only within one solver's tolerance.
        return round(self.rnd.uniform(lo, hi) * 4) / 4

    def mps(self):
        t = ['NAME          M%d\n' % self.seed, 'ROWS\n', ' N  COST\n']
        for name, typ, _ in self.rows:
            t.append(' %s  %s\n' % (typ, name))
        t.append('COLUMNS\n')
        in_block = False
        marks = 0
        for col in self.columns:
            if col.integer != in_block:
                t.append(card('', 'MARK%04d' % marks, "'MARKER'", None, "'INTORG'" if col.integer
                              else "'INTEND'").replace("'MARKER'", "'MARKER'"))
                marks += 1
                in_block = col.integer
            entries = [('COST', col.cost)] if col.cost != 0 else []
            entries += [(r, v) for r, v in col.entries.items()]
            if not entries:
                entries = [('COST', 0.0)]
            for k in range(0, len(entries), 2):
                pair = entries[k:k + 2]
                if len(pair) == 2:
                    t.append(card('', col.name, pair[0][0], pair[0][1], pair[1][0], pair[1][1]))
                else:
                    t.append(card('', col.name, pair[0][0], pair[0][1]))
        if in_block:
            t.append(card('', 'MARK%04d' % marks, "'MARKER'", None, "'INTEND'"))
        t.append('RHS\n')
        for name, _, rhs in self.rows:
            if rhs != 0:
                t.append(card('', 'RHS', name, rhs))
        t.append('BOUNDS\n')
        for col in self.columns:
            k, n = col.card_kind, col.name
            if k == 'BV':
                t.append(card('BV', 'BND', n, 1.0))
            elif k == 'UP1':
                t.append(card('UP', 'BND', n, 1.0))
            elif k == 'UILI':
                if col.lo != 0:
                    t.append(card('LI', 'BND', n, col.lo))
                t.append(card('UI', 'BND', n, col.hi))
            elif k == 'UPLO':
                if col.lo != 0:
                    t.append(card('LO', 'BND', n, col.lo))
                t.append(card('UP', 'BND', n, col.hi))
            elif k == 'FR':
                t.append(card('FR', 'BND', n))
            elif k == 'MIUP':
                t.append(card('MI', 'BND', n))
                t.append(card('UP', 'BND', n, col.hi))
            elif k == 'UP':
                t.append(card('UP', 'BND', n, col.hi))
        t.append('ENDATA\n')
        return ''.join(t)


# Seed lists ("1-40,77") as the random models of the linear programs take them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'random'))
from gen_model import parse_seeds as seeds_of  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--seeds', default='1-20')
    ap.add_argument('--out', required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for s in seeds_of(a.seeds):
        with open(os.path.join(a.out, 'm%d.mps' % s), 'w') as f:
            f.write(Model(s).mps())


if __name__ == '__main__':
    main()
