#!/usr/bin/env python3
"""Random models in ordinary free MPS through the converter and the
programs, against glpsol on the same file.

For every seed the generator of the random comparison (tests/random) makes
a model and writes it in glpsol's free MPS (the model as this package
understands it: one free row, every row and column given its limits with
the cards of the CPLEX dialect, MI, UP, LO, FR, FX, RANGES). glpsol solves
that file (--min or --max); convert_tool converts the same file and
lpread, lpstart and lpsolve solve it as a user would (first free row, the
model's sense, the first vector of each kind, the model's method). The
outcome and the objective of the log's last line are compared.

Outcomes the package's rules explain are counted apart, as in the random
comparison: no room for the inverse, a model that does not fit the pool, a
run ended at the 50-iteration question, failed accuracy checks on a badly
scaled model. Where the two solvers disagree otherwise, the package also
solves the model in its own form, as the random comparison does: when that
run gives the same outcome and objective, the conversion kept the model and
the disagreement is the random comparison's (counted apart, named).

  convert_random.py --tool P --lpread P --lpstart P --lpsolve P
                    [--seeds 1-300] [--jobs N]

Exit status 0 when no conversion changed a model, 1 otherwise, 77 when
glpsol is missing.
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'random'))
import compare  # noqa: E402
import gen_model  # noqa: E402

ASK50 = 'DA\n' * compare.ASK50_YES + 'NET\n'


def solve(bins, work, mps_name, model_file, headers, model):
    """lpread, lpstart and lpsolve on an MPS file of the package's form."""
    rc, out, err = compare.run([bins['lpread']], mps_name + '\n80\n', work)
    if rc != 0:
        return 'lpread exit %d' % rc, None
    typed = [model_file, '', 'DA' if model.maximize else 'NET']
    typed += [''] * len(headers)
    typed += ['DA' if model.dual else 'NET', 'NET']
    rc, out, err = compare.run([bins['lpstart']], '\n'.join(typed) + '\n', work)
    if rc != 0:
        return ('nofit' if compare.POOL_FULL in out else 'lpstart exit %d' % rc), None
    rc, out, err = compare.run([bins['lpsolve']], 'DA\n\nNET\n' + ASK50, work, timeout=120)
    report = ''
    if os.path.exists(os.path.join(work, 'LPOUT.DAT')):
        with open(os.path.join(work, 'LPOUT.DAT'), 'rb') as f:
            report = f.read().decode('cp866', 'replace')
    if rc != 0 or err.strip():
        return 'lpsolve exit %d' % rc, None
    outcome = compare.package_outcome(report, out)
    obj = compare.last_log_objective(report)
    if obj is not None and model.maximize:
        obj = -obj
    return outcome, obj


def close(a, b):
    return a is not None and b is not None and abs(a - b) <= 1e-4 + 2e-6 * abs(b)


def one_seed(seed, bins):
    model = gen_model.make_model(seed)
    work = tempfile.mkdtemp(prefix='lpconvrand%d_' % seed)
    try:
        glpk, glpk_obj = compare.glpsol_outcome(work, model)  # writes glpk.mps
        p = subprocess.run([bins['tool'], 'glpk.mps', 'MODEL.LPM'], cwd=work,
                           capture_output=True)
        if p.returncode != 0:
            return 'FAIL', 'seed %d: refused: %s' % (seed, p.stderr.decode('utf-8', 'replace'))
        with open(os.path.join(work, 'MODEL.LPM'), 'rb') as f:
            text = f.read().decode('cp866')
        headers = [h for h in ('RHS', 'RANGES', 'BOUNDS') if '\n%s\n' % h in text]
        outcome, obj = solve(bins, work, 'MODEL.LPM', model.name + '.DAT', headers, model)
        if outcome in ('noroom', 'nofit', 'stopped') or (
                outcome == 'checkfail' and model.klass == 'scaled'):
            return 'documented', 'seed %d: %s' % (seed, outcome)
        if outcome == glpk and (outcome != 'optimal' or close(obj, glpk_obj)):
            return 'agree', None
        # The package's own form of the same model, solved as the random
        # comparison solves it.
        own = tempfile.mkdtemp(prefix='lpconvown%d_' % seed)
        try:
            with open(os.path.join(own, 'MODEL.MPS'), 'w', encoding='cp866') as f:
                f.write(model.package_mps())
            rc, out, err = compare.run([bins['lpread']], 'MODEL.MPS\n80\n', own)
            typed = '\n'.join(model.lpstart_answers(model.name + '.DAT')) + '\n'
            compare.run([bins['lpstart']], typed, own)
            rc, out, err = compare.run([bins['lpsolve']], 'DA\n\nNET\n' + ASK50, own, timeout=120)
            report = ''
            if os.path.exists(os.path.join(own, 'LPOUT.DAT')):
                with open(os.path.join(own, 'LPOUT.DAT'), 'rb') as f:
                    report = f.read().decode('cp866', 'replace')
            own_outcome = compare.package_outcome(report, out)
            own_obj = compare.last_log_objective(report)
            if own_obj is not None and model.maximize:
                own_obj = -own_obj
        finally:
            shutil.rmtree(own, ignore_errors=True)
        note = 'seed %d (%s): converted %s %s, own form %s %s, glpsol %s %s' % (
            seed, model.klass, outcome, obj, own_outcome, own_obj, glpk, glpk_obj)
        if own_outcome == outcome and (outcome != 'optimal' or close(obj, own_obj)):
            return 'documented', note + ': as in the own form'
        return 'FAIL', note
    except subprocess.TimeoutExpired as e:
        return 'FAIL', 'seed %d: timeout %s' % (seed, e.cmd)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    for b in ('tool', 'lpread', 'lpstart', 'lpsolve'):
        ap.add_argument('--' + b, required=True)
    ap.add_argument('--seeds', default='1-300')
    ap.add_argument('--jobs', type=int, default=4)
    args = ap.parse_args()
    if shutil.which('glpsol') is None:
        print('glpsol not found (Debian package glpk-utils): comparison skipped')
        return 77
    bins = {b: os.path.abspath(getattr(args, b)) for b in ('tool', 'lpread', 'lpstart', 'lpsolve')}
    seeds = gen_model.parse_seeds(args.seeds)
    counts = {'agree': 0, 'documented': 0, 'FAIL': 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as ex:
        for status, note in ex.map(lambda s: one_seed(s, bins), seeds):
            counts[status] += 1
            if note:
                print('%s %s' % (status, note))
    print('%d seeds: %d agree, %d documented, %d failed' % (
        len(seeds), counts['agree'], counts['documented'], counts['FAIL']))
    return 1 if counts['FAIL'] else 0


if __name__ == '__main__':
    sys.exit(main())
