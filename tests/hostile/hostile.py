#!/usr/bin/env python3
"""Closed and hostile input for every program of the package.

Each program runs in a fresh directory prepared from the example model
(examples/PLAN.MPS put through lpread, lpstart and lpsolve), under a
timeout, and must end in a defined way:

  closed   standard input closed or empty: the file error report, exit 2;
  cutoff   the typed answers cut off after each question: the same;
  random   random bytes on standard input: exit 0, 1 or 2;
  damaged  damaged LPTEMP.DAT, BASIS.DAT and model files (truncated, record
           lengths that disagree, counts and indexes out of range, MAP codes
           out of range, more than M variables basic): exit 1 or 2 with a
           message on the console;
  utf8     with LP_CONSOLE_CHARSET=UTF-8 the console is UTF-8 both ways
           (a Cyrillic ДА is still a no) and the files stay code page 866.

In every case: no sanitizer report, no hang, and no file of the directory
changes or disappears except the files the program writes (its reports, the
start file, the basis file); no temporary file is left behind.

  hostile.py --bin NAME=PATH ... --example examples/PLAN.MPS [--only GROUP]
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

TIMEOUT = 20

# The answers that lead each program to its normal end on the example model.
DIALOGUES = {
    'lpread': ['PLAN.MPS', '80'],
    'lpstart': ['PLAN.DAT', '', 'N', '', '', 'N', 'DA', '', ''],
    'lpsolve': ['DA', '', 'DA', '.0001'],
    'lprhs': ['DELTA', '0', '10', '2'],
    'lpobj': ['  2', '0.0', '3.0', '1.0'],
    'lpplot': [''],
}
# What each program may write; everything else must stay as it was.
WRITES = {
    'lpread': {'INP.LOG', 'PLAN.LSS', 'PLAN.DAT'},
    'lpstart': {'LPTEMP.DAT'},
    'lpsolve': {'LPOUT.DAT', 'BASIS.DAT'},
    'lprhs': {'RLPOUT.DAT'},
    'lpobj': {'PLPOUT.DAT'},
    'lpplot': {'RLPOUT.SVG', 'PLPOUT.SVG'},
}
SANITIZER = ('AddressSanitizer', 'runtime error:', 'LeakSanitizer', 'UndefinedBehaviorSanitizer')


class Checks:
    def __init__(self):
        self.failures = []
        self.count = 0

    def fail(self, what):
        self.failures.append(what)
        print('FAIL: ' + what, flush=True)


def snapshot(d):
    out = {}
    for name in sorted(os.listdir(d)):
        p = os.path.join(d, name)
        with open(p, 'rb') as f:
            out[name] = f.read()
    return out


def run(exe, cwd, stdin_bytes=None, closed=False, env=None):
    """Runs a program; returns (exit status, stdout bytes, stderr text)."""
    kw = {}
    if closed:
        kw['stdin'] = subprocess.DEVNULL
        kw['preexec_fn'] = lambda: os.close(0)
    else:
        kw['input'] = stdin_bytes if stdin_bytes is not None else b''
    e = dict(os.environ)
    e.setdefault('ASAN_OPTIONS', 'detect_leaks=1')
    if env:
        e.update(env)
    p = subprocess.run([exe], cwd=cwd, capture_output=True, timeout=TIMEOUT, env=e, **kw)
    return p.returncode, p.stdout, p.stderr.decode('utf-8', 'replace')


class Case:
    """One run in a fresh copy of the prepared directory."""

    def __init__(self, ck, base, prog, exe, label):
        self.ck, self.prog, self.exe, self.label = ck, prog, exe, label
        self.dir = tempfile.mkdtemp(prefix='lphostile_')
        for name in os.listdir(base):
            shutil.copy(os.path.join(base, name), self.dir)

    def put(self, name, data):
        with open(os.path.join(self.dir, name), 'wb') as f:
            f.write(data)

    def run(self, statuses, stdin_bytes=None, closed=False, env=None, file_error=False,
            may_write=None, allow_new=False):
        ck = self.ck
        ck.count += 1
        before = snapshot(self.dir)
        try:
            rc, out, err = run(self.exe, self.dir, stdin_bytes, closed, env)
        except subprocess.TimeoutExpired:
            ck.fail('%s %s: no end within %d s' % (self.prog, self.label, TIMEOUT))
            shutil.rmtree(self.dir, ignore_errors=True)
            return None
        what = '%s %s' % (self.prog, self.label)
        if rc not in statuses:
            ck.fail('%s: exit status %d, expected %s; console: %r %s' %
                    (what, rc, sorted(statuses), out[-300:], err[-800:]))
        if any(s in err for s in SANITIZER):
            ck.fail('%s: sanitizer report: %s' % (what, err[-1500:]))
        if file_error and b'File error' not in out:
            ck.fail('%s: no file error report on the console: %r' % (what, out[-300:]))
        after = snapshot(self.dir)
        allowed = WRITES[self.prog] | (may_write or set())
        for name, data in before.items():
            if name not in after and name not in allowed:
                ck.fail('%s: %s was deleted' % (what, name))
            elif name in after and after[name] != data and name not in allowed:
                ck.fail('%s: %s was changed' % (what, name))
        for name in after:
            if '.tmp' in name:
                ck.fail('%s: left a temporary file %s' % (what, name))
            elif name not in before and name not in allowed and not allow_new:
                ck.fail('%s: left a new file %s' % (what, name))
        self.rc, self.out, self.after = rc, out, after
        shutil.rmtree(self.dir, ignore_errors=True)
        return rc


def typed(lines):
    return ''.join(l + '\n' for l in lines).encode('cp866')


def prepare(bins, example):
    """The example model through lpread, lpstart, lpsolve and the two
    parametric programs (whose reports lpplot reads)."""
    d = tempfile.mkdtemp(prefix='lphostile_base_')
    shutil.copy(example, os.path.join(d, 'PLAN.MPS'))
    for prog in ('lpread', 'lpstart', 'lpsolve', 'lprhs', 'lpobj'):
        if prog not in bins:
            continue
        rc, out, err = run(bins[prog], d, typed(DIALOGUES[prog]))
        if rc != 0:
            sys.exit('preparing the example: %s ended with %d: %r %s' % (prog, rc, out, err))
    return d


def frames(data):
    """(offset of the data, length) of every record of a record file."""
    out = []
    p = 0
    while p + 4 <= len(data):
        n = struct.unpack_from('<I', data, p)[0]
        out.append((p + 4, n))
        p += 8 + n
    return out


def put16(data, off, v):
    b = bytearray(data)
    struct.pack_into('<h', b, off, v)
    return bytes(b)


# ---- the groups ----

def group_closed(ck, base, bins):
    for prog, exe in bins.items():
        for closed in (True, False):
            c = Case(ck, base, prog, exe, 'with standard input %s' % ('closed' if closed else 'empty'))
            c.run({2}, closed=closed, file_error=True)


def group_cutoff(ck, base, bins):
    for prog, exe in bins.items():
        answers = DIALOGUES[prog]
        c = Case(ck, base, prog, exe, 'with every answer')
        c.run({0}, typed(answers))
        for k in range(len(answers)):
            c = Case(ck, base, prog, exe, 'with the answers cut off after %d' % k)
            c.run({2}, typed(answers[:k]), file_error=True)


def group_random(ck, base, bins):
    rnd = random.Random(8)
    for prog, exe in bins.items():
        for k in range(12):
            n = rnd.choice([1, 5, 20, 100, 600])
            if k % 3 == 0:
                data = bytes(rnd.randrange(256) for _ in range(n))
            elif k % 3 == 1:
                # Printable lines, some of them plausible answers.
                words = ['DA', 'D', 'N', '', ' ', 'PLAN.DAT', 'PLAN.MPS', '80', '0', '-1', '1E38',
                         '99999', 'DELTA', '  2', 'BASIS.DAT', 'LPTEMP.DAT', '1.5', '*']
                data = typed([rnd.choice(words) for _ in range(rnd.randint(1, 12))])
            else:
                data = bytes(rnd.choice(b'0123456789.-+ EDda\n\r\t\x00\xff') for _ in range(n))
            c = Case(ck, base, prog, exe, 'with random input #%d' % k)
            # Answers may name new files (a listing, a report, a unit asked
            # for); the prepared files may change only where the program
            # writes.
            c.run({0, 1, 2}, data, allow_new=True)


def damaged_model_files(model):
    f = frames(model)
    hdr = f[0][0]
    out = []
    for n in (0, 3, 30, 56, len(model) // 2, len(model) - 1):
        out.append(('model file cut to %d bytes' % n, model[:n]))
    b = bytearray(model)
    struct.pack_into('<I', b, f[0][0] + f[0][1], f[0][1] + 2)
    out.append(('model file whose first record lengths disagree', bytes(b)))
    for label, off, v in (('M = 0', 8, 0), ('M = 500', 8, 500), ('N = -1', 10, -1),
                          ('NZ = 30000', 18, 30000), ('NCOLST = 2', 46, 2), ('NRHSV = 9', 12, 9),
                          ('RHSVEC(1) = 999', 22, 999)):
        out.append(('model file with ' + label, put16(model, hdr + off, v)))
    # Record 4 (COLST) and record 5 (ROWNO).
    if len(f) >= 5:
        out.append(('model file with COLST(2) = 30000', put16(model, f[3][0] + 2, 30000)))
        out.append(('model file with COLST(1) = 0', put16(model, f[3][0], 0)))
        out.append(('model file with a row number 999', put16(model, f[4][0], 999)))
        out.append(('model file with a row number -3', put16(model, f[4][0] + 2, -3)))
    out.append(('model file with a record too many', model + model[:60]))
    return out


def damaged_start_files(start):
    f = frames(start)
    out = []
    for n in (0, 10, 60, 200, len(start) // 2, len(start) - 1):
        out.append(('LPTEMP.DAT cut to %d bytes' % n, start[:n]))
    b = bytearray(start)
    struct.pack_into('<I', b, f[2][0] + f[2][1], 41)
    out.append(('LPTEMP.DAT whose third record lengths disagree', bytes(b)))
    hdr, ctl, dr = f[0][0], f[1][0], f[2][0]
    cases = [('M = 0', hdr + 8, 0), ('M = 101', hdr + 8, 101), ('N = 300', hdr + 10, 300),
             ('NZ = -5', hdr + 18, -5), ('NCOLST = 30000', hdr + 46, 30000),
             ('IOBJ = 77', ctl + 0, 77), ('IOBJ = 0', ctl + 0, 0), ('IRHS = 9', ctl + 2, 9),
             ('LOGFRQ = -5', ctl + 80, -5)]
    for word, v in ((1, 0), (2, 6999), (3, -4), (8, 7000), (11, 7500), (11, 3), (14, 5000),
                    (17, -2), (20, 3001), (19, 30000)):
        cases.append(('KOREDIR word %d = %d' % (word, v), dr + 2 * (word - 1), v))
    for label, off, v in cases:
        out.append(('LPTEMP.DAT with ' + label, put16(start, off, v)))
    # The pool: MAP codes and the basis inside record 6.
    kore = f[5][0]
    dirw = [struct.unpack_from('<h', start, dr + 2 * k)[0] for k in range(20)]
    m = struct.unpack_from('<h', start, hdr + 8)[0]
    n = struct.unpack_from('<h', start, hdr + 10)[0]
    map_at = kore + 2 * (dirw[1] - 1)
    basis_at = kore + 2 * (dirw[2] - 1)
    colst_at = kore + 2 * (dirw[7] - 1)
    rowno_at = kore + 2 * (dirw[8] - 1)
    out.append(('LPTEMP.DAT with a MAP code 9', put16(start, map_at, 9)))
    s = start
    for k in range(m + n):
        s = put16(s, map_at + 2 * k, 0)
    out.append(('LPTEMP.DAT with every variable basic', s))
    out.append(('LPTEMP.DAT with BASIS(1) = 999', put16(start, basis_at, 999)))
    out.append(('LPTEMP.DAT with BASIS(1) = BASIS(2)',
                put16(start, basis_at, struct.unpack_from('<h', start, basis_at + 2)[0])))
    out.append(('LPTEMP.DAT with COLST(2) = 0', put16(start, colst_at + 2, 0)))
    out.append(('LPTEMP.DAT with a row number 200', put16(start, rowno_at, 200)))
    typ = bytearray(start)
    typ[f[3][0] + 250] = ord('Q')
    out.append(('LPTEMP.DAT with a row type Q', bytes(typ)))
    return out


def damaged_basis_files(basis, m, n):
    out = []
    for k in (0, 3, 8, len(basis) - 1):
        out.append(('basis cut to %d bytes' % k, basis[:k]))
    b = bytearray(basis)
    struct.pack_into('<I', b, len(basis) - 4, 3)
    out.append(('basis whose record lengths disagree', bytes(b)))
    out.append(('basis with M + 1', put16(basis, 4, m + 1)))
    out.append(('basis with N = -1', put16(basis, 6, -1)))
    out.append(('basis with a MAP code 5', put16(basis, 8, 5)))
    out.append(('basis with a MAP code -7', put16(basis, 8 + 2 * (m + n - 1), -7)))
    s = basis
    for k in range(m + n):
        s = put16(s, 8 + 2 * k, 0)
    out.append(('basis with every variable basic', s))
    s = basis
    for k in range(m + n):
        s = put16(s, 8 + 2 * k, -1)
    out.append(('basis with no variable basic', s))
    rec = struct.pack('<%dh' % (m + n + 2), m, n, *([0] * (m + n)))
    out.append(('basis of a record longer than M + N + 2 words', struct.pack('<I', len(rec) + 2) +
                rec + b'\0\0' + struct.pack('<I', len(rec) + 2)))
    return out


def group_damaged(ck, base, bins):
    with open(os.path.join(base, 'PLAN.DAT'), 'rb') as f:
        model = f.read()
    have_start = os.path.exists(os.path.join(base, 'LPTEMP.DAT'))
    have_basis = os.path.exists(os.path.join(base, 'BASIS.DAT'))
    solvers = [p for p in ('lpsolve', 'lprhs', 'lpobj') if p in bins]
    # A damaged model file: lpstart reads it whole, the solvers for the names.
    # The solvers read only the header and the names (records 1, 7 and 8)
    # and skip the rest by its length, so damage inside records 2 to 6 may
    # leave them a normal end; a record too many is never read.
    for label, data in damaged_model_files(model):
        inner = any(w in label for w in ('COLST', 'row number', 'too many'))
        if 'lpstart' in bins:
            c = Case(ck, base, 'lpstart', bins['lpstart'], 'with a ' + label)
            c.put('PLAN.DAT', data)
            c.run({0, 1, 2} if 'too many' in label else {1, 2}, typed(DIALOGUES['lpstart']))
        for prog in solvers:
            c = Case(ck, base, prog, bins[prog], 'with a ' + label)
            c.put('PLAN.DAT', data)
            c.run({0, 1, 2} if inner else {1, 2}, typed(DIALOGUES[prog]))
    if have_start:
        with open(os.path.join(base, 'LPTEMP.DAT'), 'rb') as f:
            start = f.read()
        for label, data in damaged_start_files(start):
            for prog in solvers:
                c = Case(ck, base, prog, bins[prog], 'with ' + label)
                c.put('LPTEMP.DAT', data)
                c.run({0, 1, 2}, typed(DIALOGUES[prog]))
                if c.__dict__.get('rc') == 0 and 'cut' in label:
                    ck.fail('%s with %s ended normally' % (prog, label))
    if have_basis:
        with open(os.path.join(base, 'BASIS.DAT'), 'rb') as f:
            basis = f.read()
        m, n = struct.unpack_from('<hh', basis, 4)
        for label, data in damaged_basis_files(basis, m, n):
            # lpsolve loads it as an old basis under another name; the
            # parametric programs load BASIS.DAT.
            if 'lpsolve' in bins:
                c = Case(ck, base, 'lpsolve', bins['lpsolve'], 'with an old ' + label)
                c.put('OLD.DAT', data)
                c.run({0, 1, 2}, typed(['DA', 'OLD.DAT', 'N']))
            for prog in ('lprhs', 'lpobj'):
                if prog in bins:
                    c = Case(ck, base, prog, bins[prog], 'with a ' + label)
                    c.put('BASIS.DAT', data)
                    c.run({0, 1, 2}, typed(DIALOGUES[prog]))
        # A basis that cannot be read, or holds codes outside -1..2, must be
        # refused. (One that marks more or fewer than M variables basic is
        # rebuilt by INVERT, which fills open positions with logicals and
        # drops dependent columns: a normal end is then right.)
        if 'lpsolve' in bins:
            for label, data in damaged_basis_files(basis, m, n):
                if not any(w in label for w in ('code', 'cut', 'disagree', 'longer', 'M + 1')):
                    continue
                c = Case(ck, base, 'lpsolve', bins['lpsolve'], 'refusing an old ' + label)
                c.put('OLD.DAT', data)
                c.run({1, 2}, typed(['DA', 'OLD.DAT', 'N']))


def group_utf8(ck, base, bins):
    if 'lpsolve' not in bins:
        return
    utf8 = {'LP_CONSOLE_CHARSET': 'UTF-8'}
    # A Cyrillic ДА is a no: stop "222".
    c = Case(ck, base, 'lpsolve', bins['lpsolve'], 'answering a Cyrillic ДА on a UTF-8 console')
    c.run({1}, 'ДА\n'.encode('utf-8'), env=utf8)
    out = getattr(c, 'out', b'')
    try:
        text = out.decode('utf-8')
        if 'PЕШАЕТСЯ ЗАДАЧА' not in text or '222' not in text:
            ck.fail('lpsolve on a UTF-8 console showed %r' % text)
    except UnicodeDecodeError:
        ck.fail('lpsolve on a UTF-8 console wrote no UTF-8: %r' % out)
    # DA in Latin letters goes on; the console stays UTF-8, the files CP866.
    c = Case(ck, base, 'lpsolve', bins['lpsolve'], 'on a UTF-8 console')
    c.run({0}, typed(['DA', '', 'N']), env=utf8)
    out = getattr(c, 'out', b'')
    try:
        if 'оптимальное решение.' not in out.decode('utf-8'):
            ck.fail('lpsolve on a UTF-8 console: no outcome text in UTF-8')
    except UnicodeDecodeError:
        ck.fail('lpsolve on a UTF-8 console wrote no UTF-8')
    report = getattr(c, 'after', {}).get('LPOUT.DAT', b'')
    if 'секция строк'.encode('cp866') not in report:
        ck.fail('LPOUT.DAT written under a UTF-8 console is not code page 866')
    # Without the variable the console is code page 866.
    c = Case(ck, base, 'lpsolve', bins['lpsolve'], 'on a code page 866 console')
    c.run({1}, b'N\n', env={'LP_CONSOLE_CHARSET': ''})
    if 'PЕШАЕТСЯ ЗАДАЧА'.encode('cp866') not in getattr(c, 'out', b''):
        ck.fail('lpsolve without LP_CONSOLE_CHARSET did not speak code page 866')
    # Every program's prompts in UTF-8 and its files in code page 866.
    for prog, exe in bins.items():
        c = Case(ck, base, prog, exe, 'with every answer on a UTF-8 console')
        c.run({0}, typed(DIALOGUES[prog]), env=utf8)
        try:
            getattr(c, 'out', b'').decode('utf-8')
        except UnicodeDecodeError:
            ck.fail('%s on a UTF-8 console wrote bytes that are not UTF-8' % prog)
        for name, data in getattr(c, 'after', {}).items():
            if name.endswith('.SVG') or name in ('PLAN.MPS',):
                continue
            if name in WRITES[prog] and name != 'PLAN.DAT' and any(b >= 0x80 for b in data):
                try:
                    data.decode('utf-8')
                    ck.fail('%s wrote %s in UTF-8 on a UTF-8 console' % (prog, name))
                except UnicodeDecodeError:
                    pass


GROUPS = {'closed': group_closed, 'cutoff': group_cutoff, 'random': group_random,
          'damaged': group_damaged, 'utf8': group_utf8}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--bin', action='append', default=[], help='NAME=PATH of a program')
    ap.add_argument('--example', required=True)
    ap.add_argument('--only', choices=sorted(GROUPS), action='append')
    args = ap.parse_args()
    bins = {}
    for b in args.bin:
        name, path = b.split('=', 1)
        if name in DIALOGUES and os.path.exists(path):
            bins[name] = os.path.abspath(path)
    base = prepare(bins, args.example)
    ck = Checks()
    try:
        for g in args.only or sorted(GROUPS):
            GROUPS[g](ck, base, bins)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print('%d runs of %s; %d failures' % (ck.count, ', '.join(sorted(bins)), len(ck.failures)))
    return 1 if ck.failures else 0


if __name__ == '__main__':
    sys.exit(main())
