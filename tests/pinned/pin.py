#!/usr/bin/env python3
"""Pinned outputs: a fixed set of runs of the real programs, every byte kept.

Each case runs programs one after another in a fresh directory with typed
answers, as a user at the console would. After every step the console bytes,
the exit status and every file that the step created or changed are compared
with the expectations under expected/ (one directory per case, the files
named "NN-PROGRAM.console", "NN-PROGRAM.status" and "NN-PROGRAM.FILE"). The
random models of the comparison with glpsol (tests/random/gen_model.py) are
pinned the same way, as SHA-256 sums in random.sha256, to keep the
repository small.

  pin.py --bin-dir DIR [--models DIR] [--update] [--cases PATTERN]
         [--seeds 1-300] [--jobs N] [--pool WORDS]

The programs run without LP_POOL_WORDS in their environment, or with it set
to WORDS by --pool: the expectations are those of the default pool, so only
--pool 7000 (the default written out) is meant to agree with them.

--update writes the expectations afresh (after a change of bytes that an
issue asks for: look at `git diff` before committing it). Exit status 0 when
every byte agrees; 1 otherwise, with each difference named.
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'random'))
import gen_model  # noqa: E402

SHARED = ['AFIRO', 'SC50A', 'KB2', 'ADLITTLE', 'BLEND']
ASK50 = ['DA'] * 10 + ['NET']          # answers at the 50-iteration questions
SOLVE = ['DA', '', 'NET'] + ASK50      # go on, no old basis, keep threshold
SOLVE_FROM_BASIS = ['DA', 'BASIS.DAT', 'NET'] + ASK50
VECTOR_PROMPT = '(ПУСТО - ПЕРВ'        # lpstart's vector questions (and the row's)
SETUP = 'setup'   # a step whose outputs another case pins already: status 0 only


# The programs' environment: no console charset, LP_POOL_WORDS only as
# --pool sets it.
ENV = {k: v for k, v in os.environ.items() if k not in ('LP_CONSOLE_CHARSET', 'LP_POOL_WORDS')}


def lines(*answers):
    return ''.join(a + '\n' for a in answers)


def lpstart_answers(model_file, vectors, maximize=False, dual=False):
    """lpstart's answers: first free row, first of every vector kind."""
    return lines(model_file, '', 'DA' if maximize else 'NET', *([''] * vectors),
                 'DA' if dual else 'NET', 'NET')


class Case:
    def __init__(self, name, inputs, steps):
        self.name = name
        self.inputs = inputs      # {file name in the run: source path}
        self.steps = steps        # [(program, typed text or callable(dir) -> text[, SETUP])]


def shared_cases(models):
    cases = []
    for m in SHARED:
        src = {m + '.MPS': os.path.join(models, m + '.MPS')}
        read = ('lpread', lines(m + '.MPS', '80'))
        # The variants translate the same file again: pinned once, in "primal".
        setup_read = ('lpread', lines(m + '.MPS', '80'), SETUP)
        for variant, kw in (('primal', {}), ('dual', {'dual': True}),
                            ('max', {'maximize': True})):
            steps = [read if variant == 'primal' else setup_read,
                     ('lpstart', lambda d, m=m, kw=kw: lpstart_answers(
                         m + '.DAT', count_vectors(d, m + '.DAT'), **kw)),
                     ('lpsolve', lines(*SOLVE))]
            if variant == 'primal':
                steps.append(('lpsolve', lines(*SOLVE_FROM_BASIS)))
            cases.append(Case('%s-%s' % (m, variant), src, steps))
        cases.append(Case(m + '-wide', src, [('lpread', lines(m + '.MPS', '132'))]))
        orig = os.path.join(models, 'original', m.lower() + '.mps')
        if os.path.exists(orig):
            cases.append(Case(m + '-original', {'ORIG.MPS': orig},
                              [('lpread', lines('ORIG.MPS', '80'))]))
    return cases


def example_cases(examples):
    plan = {'PLAN.MPS': os.path.join(examples, 'PLAN.MPS')}
    param = {'PARAM.MPS': os.path.join(examples, 'param.mps')}
    return [
        Case('PLAN-pipeline', plan, [
            ('lpread', lines('PLAN.MPS', '80')),
            ('lpstart', lpstart_answers('PLAN.DAT', 2)),
            ('lpsolve', lines(*SOLVE)),
            ('lprhs', lines('DELTA', '0', '10', '2')),
            ('lpobj', lines('  2', '0.0', '3.0', '1.0')),
            ('lpplot', lines('')),
            ('lpplot', lines('PLPOUT.DAT')),
        ]),
        Case('PLAN-dual', plan, [
            ('lpread', lines('PLAN.MPS', '80'), SETUP),
            ('lpstart', lpstart_answers('PLAN.DAT', 2, dual=True)),
            ('lpsolve', lines(*SOLVE)),
            ('lprhs', lines('DELTA', '0', '10', '2')),
            ('lpobj', lines('  2', '0.0', '3.0', '1.0')),
        ]),
        Case('PARAM-pipeline', param, [
            ('lpread', lines('PARAM.MPS', '80')),
            ('lpstart', lpstart_answers('PARAM.DAT', 2, maximize=True)),
            ('lpsolve', lines(*SOLVE)),
            ('lprhs', lines('RHS2', '0', '20', '5')),
            ('lpobj', lines('  2', '0.0', '4.0', '1.0')),
            ('lpplot', lines('RLPOUT.DAT')),
            ('lpplot', lines('PLPOUT.DAT')),
        ]),
    ]


def count_vectors(d, model_file):
    """How many vector questions lpstart asks for this model: one blank run."""
    scratch = tempfile.mkdtemp(prefix='lppinq')
    try:
        shutil.copy(os.path.join(d, model_file), scratch)
        p = subprocess.run([BINS['lpstart']], input=lines(model_file, *[''] * 12).encode(),
                           cwd=scratch, capture_output=True, timeout=60, env=ENV)
        return p.stdout.decode('cp866', 'replace').count(VECTOR_PROMPT) - 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def snapshot(d):
    out = {}
    for name in sorted(os.listdir(d)):
        with open(os.path.join(d, name), 'rb') as f:
            out[name] = f.read()
    return out


def run_case(case):
    """Runs a case; returns {expected file name: bytes}."""
    work = tempfile.mkdtemp(prefix='lppin')
    produced = {}
    try:
        for name, src in case.inputs.items():
            shutil.copy(src, os.path.join(work, name))
        before = snapshot(work)
        for k, (prog, typed, *flags) in enumerate(case.steps, 1):
            text = typed(work) if callable(typed) else typed
            p = subprocess.run([BINS[prog]], input=text.encode('cp866'), cwd=work,
                               capture_output=True, timeout=120, env=ENV)
            tag = '%02d-%s' % (k, prog)
            if SETUP in flags:
                if p.returncode != 0:
                    produced[tag + '.status'] = ('%d\n' % p.returncode).encode()
                before = snapshot(work)
                continue
            produced[tag + '.console'] = p.stdout
            produced[tag + '.status'] = ('%d\n' % p.returncode).encode()
            if p.stderr:
                produced[tag + '.stderr'] = p.stderr
            after = snapshot(work)
            for name, data in after.items():
                if before.get(name) != data:
                    produced[tag + '.' + name] = data
            for name in before:
                if name not in after:
                    produced[tag + '.' + name + '.removed'] = b''
            before = after
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return produced


def run_seed(seed):
    """A random model of the comparison through lpread, lpstart and lpsolve."""
    model = gen_model.make_model(seed)
    work = tempfile.mkdtemp(prefix='lppinr%d_' % seed)
    sums = []
    try:
        with open(os.path.join(work, 'MODEL.MPS'), 'w', encoding='cp866') as f:
            f.write(model.package_mps())
        steps = [('lpread', lines('MODEL.MPS', '80')),
                 ('lpstart', None),
                 ('lpsolve', lines(*SOLVE))]
        before = snapshot(work)
        for k, (prog, typed) in enumerate(steps, 1):
            if typed is None:
                typed = lines(*model.lpstart_answers(model.name + '.DAT'))
            p = subprocess.run([BINS[prog]], input=typed.encode('cp866'), cwd=work,
                               capture_output=True, timeout=120, env=ENV)
            tag = '%02d-%s' % (k, prog)
            sums.append((tag + '.console', sha(p.stdout)))
            sums.append((tag + '.status', str(p.returncode)))
            after = snapshot(work)
            for name, data in after.items():
                if before.get(name) != data:
                    sums.append((tag + '.' + name, sha(data)))
            before = after
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return ['%d %s %s' % (seed, n, s) for n, s in sums]


def sha(b):
    return hashlib.sha256(b).hexdigest()[:32]


def parse_seeds(s):
    out = []
    for part in s.split(','):
        if '-' in part:
            a, b = part.split('-')
            out.extend(range(int(a), int(b) + 1))
        elif part:
            out.append(int(part))
    return out


BINS = {}


def find_bins(bin_dir):
    for prog in ('lpread', 'lpstart', 'lpsolve', 'lprhs', 'lpobj', 'lpplot'):
        path = os.path.abspath(os.path.join(bin_dir, prog, prog))
        if not os.access(path, os.X_OK):
            sys.exit('pin.py: %s not built (%s)' % (prog, path))
        BINS[prog] = path


def compare_case(case, produced, update):
    d = os.path.join(HERE, 'expected', case.name)
    if update:
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        for name, data in produced.items():
            with open(os.path.join(d, name), 'wb') as f:
                f.write(data)
        return []
    if not os.path.isdir(d):
        return ['%s: no expectations (run with --update)' % case.name]
    expected = snapshot(d)
    faults = []
    for name in sorted(set(expected) | set(produced)):
        if name not in produced:
            faults.append('%s: %s expected, not produced' % (case.name, name))
        elif name not in expected:
            faults.append('%s: %s produced, not expected' % (case.name, name))
        elif expected[name] != produced[name]:
            a, b = expected[name], produced[name]
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            faults.append('%s: %s differs from byte %d (expected %d bytes, got %d): %r / %r' % (
                case.name, name, at, len(a), len(b), a[max(0, at - 20):at + 40],
                b[max(0, at - 20):at + 40]))
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin-dir', required=True)
    ap.add_argument('--models', default=os.path.join(HERE, '..', '..', '..', 'shared', 'models'))
    ap.add_argument('--update', action='store_true')
    ap.add_argument('--cases', default='*')
    ap.add_argument('--seeds', default='1-300')
    ap.add_argument('--jobs', type=int, default=8)
    ap.add_argument('--pool', type=int, help='run the programs with LP_POOL_WORDS set to this')
    args = ap.parse_args()
    if args.pool is not None:
        ENV['LP_POOL_WORDS'] = str(args.pool)
    find_bins(args.bin_dir)
    if not os.path.isdir(args.models):
        print('pin.py: shared models not found at %s' % args.models)
        return 77
    examples = os.path.join(HERE, '..', '..', 'examples')
    cases = [c for c in shared_cases(args.models) + example_cases(examples)
             if fnmatch.fnmatch(c.name, args.cases)]
    faults = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(run_case, cases))
        for case, produced in zip(cases, results):
            faults += compare_case(case, produced, args.update)
        seeds = parse_seeds(args.seeds) if args.seeds != 'none' else []
        sums = [line for part in pool.map(run_seed, seeds) for line in part]
    manifest = os.path.join(HERE, 'random.sha256')
    if seeds:
        if args.update:
            with open(manifest, 'w') as f:
                f.write('\n'.join(sums) + '\n')
        else:
            with open(manifest) as f:
                want = [l for l in f.read().split('\n') if l]
            want_seeds = {int(l.split()[0]) for l in want}
            want = [l for l in want if int(l.split()[0]) in set(seeds)]
            missing = set(seeds) - want_seeds
            if missing:
                faults.append('random: seeds without expectations: %s' % sorted(missing)[:10])
            for w, g in zip(want, sums):
                if w != g:
                    faults.append('random: expected "%s", got "%s"' % (w, g))
                    if len(faults) > 40:
                        break
            if len(want) != len(sums):
                faults.append('random: %d sums expected, %d produced' % (len(want), len(sums)))
    for f in faults:
        print(f)
    n = len(cases)
    print('%s %d cases and %d random models' % ('updated' if args.update else 'compared', n,
                                                len(seeds)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
