#!/usr/bin/env python3
"""Ordinary MPS files through the converter and the programs, as a user
runs them, against a reference.

For every file: convert_tool converts it into the package's form (NAME.LPM);
lpread translates it (file name, listing width 80), lpstart makes the start
file (the first free row, the sense the file asks for, the first vector of
each kind, primal method, default parameters), lpsolve solves it (go on, no
old basis, keep the threshold; DA at the 50-iteration questions). The
outcome and the objective of the log's last line (a maximum is shown
negated there) are compared with the reference:

  --cases DIR   every *.mps of DIR against clp on the same file. clp does
                not read OBJSENSE: for it the OBJSENSE cards are left out and
                -maximize is given when the file asks for a maximum (a
                comment "* sense: max" in the file says so, independently of
                the converter's reading).
  --models DIR  every netlib original of DIR, a free-MPS rewrite of it
                (tabs, CR LF, small letters in section and type words, one
                pair per card) and, when glpsol is there, the free and the
                fixed MPS files glpsol writes of it, against its known
                optimum.

A run that finds no room for the inverse in the default pool (BLEND, the
largest shared model) is made again with LP_POOL_WORDS=20000.

Exit status 0 when all agree, 1 otherwise, 77 when clp is missing (--cases).
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

OUTCOMES = {
    'недопустимое решение.': 'infeasible',
    'решение не ограничено': 'unbounded',
    'оптимальное решение.': 'optimal',
}
NO_ROOM = 'Недостаточное пространство для инверсии'

# The known optima of the shared models (minimum of the first free row).
OPTIMA = {
    'afiro': -464.7531428571,
    'sc50a': -64.575077059,
    'kb2': -1749.9001299,
    'adlittle': 225494.96316,
    'blend': -30.812149846,
}


# The pool size of the runs (LP_POOL_WORDS); None: the programs' default.
POOL = {'words': None}


def run(cmd, typed, cwd, timeout=120):
    env = dict(os.environ)
    env.pop('LP_POOL_WORDS', None)
    if POOL['words']:
        env['LP_POOL_WORDS'] = str(POOL['words'])
    p = subprocess.run(cmd, input=typed.encode('cp866'), cwd=cwd, capture_output=True,
                       timeout=timeout, env=env)
    return p.returncode, p.stdout.decode('cp866', 'replace'), p.stderr.decode('utf-8', 'replace')


def last_log_objective(report):
    val = None
    for line in report.replace('\r', '').split('\n'):
        m = re.match(r'^ *(\d+) [ U] *(-?\d+) *(-?\d+)[ U] *(\S+) +(\S+) +(-?\d+) +(-?\d+)'
                     r' +(-?\d+) +(-?\d+)\s*$', line)
        if m:
            val = m.group(5)
    if val is None or '*' in val:
        return None
    return float(val.replace('D', 'E'))


def package_solve(bins, path, work):
    """The package's outcome and objective (in the file's own sense)."""
    base = os.path.basename(path)
    shutil.copy(path, os.path.join(work, base))
    p = subprocess.run([bins['tool'], base, 'MODEL.LPM'], cwd=work, capture_output=True)
    if p.returncode != 0:
        return 'refused', None, p.stderr.decode('utf-8', 'replace').strip()
    facts = dict(line.split('=', 1) for line in p.stdout.decode('utf-8').splitlines())
    with open(os.path.join(work, 'MODEL.LPM'), 'rb') as f:
        text = f.read().decode('cp866')
    rc, out, err = run([bins['lpread']], 'MODEL.LPM\n80\n', work)
    if rc != 0:
        return 'lpread exit %d' % rc, None, out[-300:] + err
    headers = set(line.strip() for line in text.split('\n') if line[:1] not in (' ', '*', ''))
    maximize = facts['maximize'] == '1'
    typed = [facts['model'] + '.DAT', '', 'DA' if maximize else 'NET']
    for h in ('RHS', 'RANGES', 'BOUNDS'):
        if h in headers:
            typed.append('')
    typed += ['NET', 'NET']
    rc, out, err = run([bins['lpstart']], '\n'.join(typed) + '\n', work)
    if rc != 0:
        return 'lpstart exit %d' % rc, None, out[-300:] + err
    rc, out, err = run([bins['lpsolve']], 'DA\n\nNET\n' + 'DA\n' * 40 + 'NET\n', work)
    report = ''
    if os.path.exists(os.path.join(work, 'LPOUT.DAT')):
        with open(os.path.join(work, 'LPOUT.DAT'), 'rb') as f:
            report = f.read().decode('cp866', 'replace')
    if rc != 0:
        return 'lpsolve exit %d' % rc, None, out[-300:] + err
    if NO_ROOM in report:
        return 'noroom', None, ''
    outcome = None
    for m in re.finditer('|'.join(re.escape(t) for t in OUTCOMES), report):
        outcome = OUTCOMES[m.group(0)]
    obj = last_log_objective(report)
    if obj is not None and maximize:
        obj = -obj
    return outcome, obj, ''


def clp_solve(clp, path, work):
    with open(path) as f:
        lines = f.read().split('\n')
    maximize = any(line.strip().lower() == '* sense: max' for line in lines)
    # clp does not read OBJSENSE: the section (header and its one card) is left out.
    kept, skip = [], False
    for line in lines:
        if line[:1] not in (' ', '\t', '*', '') and line.split()[0].upper().startswith('OBJSENS'):
            skip = len(line.split()) == 1
            continue
        if skip and line[:1] in (' ', '\t'):
            skip = False
            continue
        kept.append(line)
    ref = os.path.join(work, 'clp.mps')
    with open(ref, 'w') as f:
        f.write('\n'.join(kept))
    cmd = [clp, ref] + (['-maximize'] if maximize else []) + ['-solve']
    p = subprocess.run(cmd, cwd=work, capture_output=True, timeout=120)
    out = p.stdout.decode('utf-8', 'replace')
    if 'errors on input' in out or 'errors when importing' in out:
        return 'clp input error', None
    m = re.search(r'^Optimal objective (\S+)', out, re.M)
    if m:
        return 'optimal', float(m.group(1))
    if re.search(r'infeasible', out, re.I) and not re.search(r'Dual infeasible', out):
        return 'infeasible', None
    if re.search(r'Dual infeasible|unbounded', out, re.I):
        return 'unbounded', None
    return 'clp: ' + out.strip().split('\n')[-1], None


def agree(a, b):
    return abs(a - b) <= 1e-6 * max(1.0, abs(b)) + 1e-4


def free_rewrite(path, dest):
    """The netlib file in free MPS: tabs between fields, CR LF, section and
    bound type words in small letters, one pair per card."""
    out = []
    section = None
    with open(path) as f:
        for line in f.read().split('\n'):
            line = line.rstrip('\r')
            if not line.strip() or line.startswith('*'):
                continue
            if line[0] != ' ':
                words = line.split()
                section = words[0].upper()
                out.append('\t'.join([words[0].lower()] + words[1:]))
                continue
            fields = [line[1:3].strip(), line[4:12].strip(), line[14:22].strip(),
                      line[24:36].strip(), line[39:47].strip(), line[49:61].strip()]
            if section == 'ROWS':
                out.append(' ' + fields[0].lower() + '\t' + fields[1])
            elif section == 'BOUNDS':
                out.append('\t' + '\t'.join([fields[0].lower(), fields[1], fields[2], fields[3]]))
            else:
                name = fields[1] or ('RHS' if section == 'RHS' else 'RNG')
                out.append('  ' + '\t'.join([name, fields[2], fields[3]]))
                if fields[4]:
                    out.append('  ' + '\t'.join([name, fields[4], fields[5]]))
    with open(dest, 'w', newline='') as f:
        f.write('\r\n'.join(out) + '\r\n')


def main():
    ap = argparse.ArgumentParser()
    for b in ('tool', 'lpread', 'lpstart', 'lpsolve'):
        ap.add_argument('--' + b, required=True)
    ap.add_argument('--clp', default='/usr/bin/clp')
    ap.add_argument('--cases')
    ap.add_argument('--models')
    ap.add_argument('--keep')
    args = ap.parse_args()
    bins = {b: os.path.abspath(getattr(args, b)) for b in ('tool', 'lpread', 'lpstart', 'lpsolve')}
    failures = 0
    checked = 0

    def check(label, path, ref):
        nonlocal failures, checked
        work = tempfile.mkdtemp(prefix='lpconv_')
        try:
            POOL['words'] = None
            outcome, obj, why = package_solve(bins, path, work)
            if outcome == 'noroom':
                # The 7000-word pool leaves no room for the inverse of the
                # largest model (BLEND): solved again with a larger pool.
                POOL['words'] = 20000
                shutil.rmtree(work, ignore_errors=True)
                os.makedirs(work)
                outcome, obj, why = package_solve(bins, path, work)
                why = 'LP_POOL_WORDS=20000' + ('; ' + why if why else '')
            want, want_obj = ref(path, work) if callable(ref) else ref
            ok = outcome == want and (want != 'optimal' or
                                      (obj is not None and agree(obj, want_obj)))
            checked += 1
            print('%-4s %s: package %s %s, reference %s %s%s' % (
                'ok' if ok else 'FAIL', label, outcome, obj, want, want_obj,
                ('; ' + why) if why else ''))
            if not ok:
                failures += 1
                if args.keep:
                    dest = os.path.join(args.keep, label.replace('/', '_'))
                    shutil.rmtree(dest, ignore_errors=True)
                    shutil.copytree(work, dest)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    if args.cases:
        if not os.path.exists(args.clp):
            print('clp is missing: skipped')
            return 77
        for name in sorted(os.listdir(args.cases)):
            if name.endswith('.mps'):
                check('case ' + name, os.path.join(args.cases, name),
                      lambda p, w: clp_solve(args.clp, p, w))
    if args.models:
        for name in sorted(os.listdir(args.models)):
            stem = name.rsplit('.', 1)[0].lower()
            if stem not in OPTIMA:
                continue
            path = os.path.join(args.models, name)
            check('netlib ' + name, path, ('optimal', OPTIMA[stem]))
            tmp = tempfile.mkdtemp(prefix='lpfree_')
            try:
                free = os.path.join(tmp, stem + '_free.mps')
                free_rewrite(path, free)
                check('free ' + name, free, ('optimal', OPTIMA[stem]))
                glpsol = shutil.which('glpsol')
                for opt, label in (('--wfreemps', 'glpsol-free'), ('--wmps', 'glpsol-fixed')):
                    if not glpsol:
                        break
                    out = os.path.join(tmp, '%s_%s.mps' % (stem, label))
                    subprocess.run([glpsol, '--mps', path, opt, out], capture_output=True,
                                   timeout=60)
                    check(label + ' ' + name, out, ('optimal', OPTIMA[stem]))
            finally:
                shutil.rmtree(tmp, ignore_errors=True)
    print('%d checked, %d failed' % (checked, failures))
    return 1 if failures or checked == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
