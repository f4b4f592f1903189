#!/usr/bin/env python3
"""The first-model page against real runs: its example file, the commands
it gives, every output it quotes, and each of its statements about
numbers, names and messages, run through the programs in a temporary
directory.

    first_model_test.py --page PAGE [--translation-of ORIGINAL] --examples DIR
                        --bin NAME=PATH... CASE

A translated page (--translation-of the English one) is run through the same
cases: its examples and quoted outputs are run and compared as they stand,
and each statement checked is looked for in the original, its names, codes
and numbers in the translation.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

BINS = {}
PAGE = ''
ORIGINAL = ''
EXAMPLES = ''


def run(prog, typed, cwd):
    """Runs a program with the typed lines; (exit status, console UTF-8)."""
    p = subprocess.run([BINS[prog]], input=typed.encode('cp866'), cwd=cwd,
                       capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode('cp866')


def text(path):
    """A report or listing as UTF-8 text without CR, FF and BS."""
    with open(path, 'rb') as f:
        return f.read().decode('cp866').translate({0x0D: None, 0x0C: None, 0x08: None})


def blocks(kind):
    """The fenced blocks of the page with this info string."""
    return re.findall(r'^```' + kind + r'\n(.*?)^```', PAGE, re.S | re.M)


def first_model(cwd, mps_text=None, name='FIRST', maximise='DA'):
    """lpread, lpstart and lpsolve on FIRST.MPS (or on the given text under
    another model name); the statuses."""
    src = os.path.join(EXAMPLES, 'FIRST.MPS')
    if mps_text is None:
        shutil.copy(src, os.path.join(cwd, 'FIRST.MPS'))
    else:
        with open(os.path.join(cwd, name + '.MPS'), 'w', encoding='cp866', newline='\n') as f:
            f.write(mps_text)
    statuses = [run('lpread', '%s.MPS\n80\n' % name, cwd)[0],
                run('lpstart', '%s.DAT\n\n%s\n\n\nN\nN\n' % (name, maximise), cwd)[0],
                run('lpsolve', 'DA\n\nN\n', cwd)[0]]
    return statuses


def example_text():
    with open(os.path.join(EXAMPLES, 'FIRST.MPS'), encoding='cp866') as f:
        return f.read()


def plan_pipeline(cwd):
    """The pipeline of scripts/example on PLAN.MPS up to lprhs and lpobj."""
    shutil.copy(os.path.join(EXAMPLES, 'PLAN.MPS'), os.path.join(cwd, 'PLAN.MPS'))
    for prog, typed in (('lpread', 'PLAN.MPS\n80\n'), ('lpstart', 'PLAN.DAT\n\nN\n\n\nN\nN\n'),
                        ('lpsolve', 'DA\n\nN\n')):
        status, console = run(prog, typed, cwd)
        assert status == 0, (prog, console)


class Check:
    def __init__(self):
        self.failures = []

    def true(self, cond, what):
        if not cond:
            self.failures.append(what)

    def on_page(self, fact):
        """A statement the page makes, in its own words (lines wrapped anywhere);
        on a translation, the original says it and the translation holds
        its code spans and numbers."""
        flat = ' '.join(fact.split())
        if not ORIGINAL:
            self.true(flat in ' '.join(PAGE.split()), 'the page does not say: %s' % fact)
            return
        self.true(flat in ' '.join(ORIGINAL.split()), 'the original does not say: %s' % fact)
        page = ' '.join(PAGE.split())
        for token in re.findall(r'`[^`]+`|\d+(?:\.\d+)?', flat):
            self.true(token in page, 'the translation lacks %s of: %s' % (token, fact))

    def shown(self, fact, where, what):
        self.true(fact in where, '%s does not show: %s' % (what, fact))


def case_example_file(ck, d):
    # The file under the ruler is examples/FIRST.MPS line by line.
    quoted = blocks('')[0].split('\n')
    assert quoted[1].startswith('1234567890')
    lines = [re.sub(r' *<- line 2: blank$', '', l) for l in quoted[2:] if l != '']
    want = [l for l in example_text().split('\n') if l != '']
    ck.true(lines[0] == 'FIRST' and lines[1] == '', 'no blank second line under the ruler')
    ck.true([l for l in lines if l] == want, 'the ruler block is not examples/FIRST.MPS: %r' % lines)
    # The columns of the ruler: the value of TABLES ends in column 36, the
    # second row name starts in column 40.
    card = [l for l in want if l.startswith('    TABLES    PROFIT')][0]
    ck.true(card[24:36].strip() == '12.' and card[39:44] == 'HOURS', 'columns of %r' % card)


def case_commands_and_quoted_outputs(ck, d):
    # The commands of the page, as typed there, with their stop codes.
    shutil.copy(os.path.join(EXAMPLES, 'FIRST.MPS'), d)
    sh = [b for b in blocks('sh') if 'lpread' in b][0]
    codes = {'lpread': '30', 'lpstart': '20', 'lpsolve': '2'}
    for line in sh.split('\n'):
        m = re.match(r"printf '([^']*)' \| (\w+)", line)
        if not m:
            continue
        typed = m.group(1).encode().decode('unicode_escape')
        status, console = run(m.group(2), typed, d)
        ck.true(status == 0, '%s ended with %d' % (m.group(2), status))
        ck.true(console.rstrip('\r\n').endswith('\r\n' + codes[m.group(2)]),
                '%s did not stop with %s' % (m.group(2), codes[m.group(2)]))
    ck.on_page('`lpread` ends with stop code "30", `lpstart` with "20", `lpsolve` with "2"')
    # Every line of every quoted output is in a report of the runs.
    plan = os.path.join(d, 'plan')
    os.mkdir(plan)
    plan_pipeline(plan)
    run('lprhs', 'DELTA\n0\n10\n2\n', plan)
    reports = text(os.path.join(d, 'LPOUT.DAT')) + text(os.path.join(plan, 'RLPOUT.DAT'))
    lines = reports.split('\n')
    for block in blocks('text'):
        for line in block.split('\n'):
            if line.strip():
                ck.true(line in lines, 'quoted line not in a report: %r' % line)
    # The model name echoed without its first letter.
    _, console = run('lpread', 'FIRST.MPS\n80\n', d)
    ck.shown('\r\nIRST   \r\n', console, 'the console of lpread')
    ck.on_page('(`IRST`)')


def case_no_decimal_point(ck, d):
    mps = example_text().replace('FIRST', 'NODOT', 1).replace('HOURS              40.',
                                                            'HOURS              40 ')
    statuses = first_model(d, mps, 'NODOT')
    ck.true(statuses == [0, 0, 0], 'statuses %r' % statuses)
    fact = '** Число без десятичной точки:          40  =        .00040'
    ck.shown(fact, text(os.path.join(d, 'NODOT.LSS')), 'the listing')
    ck.on_page(fact)
    report = text(os.path.join(d, 'LPOUT.DAT'))
    ck.shown('** TABLEMIN   3 BS      1.99987', report, 'LPOUT.DAT')
    ck.on_page('`TABLEMIN` at 1.99987 tables, marked')


def variant_profit(ck, d, old, new, profit, page_fact):
    mps = example_text().replace('FIRST', 'VAR', 1).replace(old, new)
    ck.true(first_model(d, mps, 'VAR') == [0, 0, 0], 'the variant does not solve')
    ck.shown('   PROFIT     1 BS   -%s' % profit, text(os.path.join(d, 'LPOUT.DAT')), 'LPOUT.DAT')
    ck.on_page(page_fact)


def case_one_more_hour(ck, d):
    variant_profit(ck, d, 'HOURS              40.', 'HOURS              41.', '174.00000',
                   'with 41\n  hours the profit is 174')


def case_one_more_chair(ck, d):
    variant_profit(ck, d, 'CHAIRS             10.', 'CHAIRS             11.', '171.00000',
                   'with at most 11 chairs it is 171')


def case_binding_g_row(ck, d):
    mps = example_text().replace('FIRST', 'T12', 1).replace('TABLEMIN            2.',
                                                          'TABLEMIN           12.')
    ck.true(first_model(d, mps, 'T12') == [0, 0, 0], 'the variant does not solve')
    ck.shown('   TABLEMIN   3 LL       .             12.00000       (NONE)           -3.00000',
             text(os.path.join(d, 'LPOUT.DAT')), 'LPOUT.DAT')
    ck.on_page('`TABLEMIN` at 12 it is −3')


def case_minimisation_signs(ck, d):
    # The same model minimising the negated profit: the same duals, the
    # objective row's dual 1 and its value the negated objective.
    mps = example_text().replace('FIRST', 'MINI', 1).replace(
        'PROFIT             12.', 'PROFIT            -12.').replace(
        'PROFIT              5.', 'PROFIT             -5.')
    ck.true(first_model(d, mps, 'MINI', 'N') == [0, 0, 0], 'the variant does not solve')
    report = text(os.path.join(d, 'LPOUT.DAT'))
    for line in ('   PROFIT     1 BS    170.00000       (NONE)          (NONE)            1.00000',
                 '   HOURS      2 UL       .            (NONE)           40.00000         4.00000',
                 '   CHAIRS     5 UL     10.00000          .             10.00000        -1.00000'):
        ck.shown(line, report, 'LPOUT.DAT')
    ck.on_page('The\n  objective row shows −1 in a maximisation and 1 in a minimisation')


def case_ranges(ck, d):
    mps = example_text().replace('FIRST', 'RNG', 1).replace(
        'BOUNDS\n', 'RANGES\n    RNG       HOURS               5.   TABLEMIN            3.\nBOUNDS\n')
    with open(os.path.join(d, 'RNG.MPS'), 'w', encoding='cp866', newline='\n') as f:
        f.write(mps)
    run('lpread', 'RNG.MPS\n80\n', d)
    run('lpstart', 'RNG.DAT\n\nDA\n\n\n\nN\nN\n', d)
    run('lpsolve', 'DA\n\nN\n', d)
    report = text(os.path.join(d, 'LPOUT.DAT'))
    # HOURS between 40 - 5 and 40, TABLEMIN between 2 and 2 + 3; the model is
    # then infeasible and the row outside its limits is marked.
    ck.shown('** HOURS      2 BS     15.00000        35.00000        40.00000', report, 'LPOUT.DAT')
    ck.shown('   TABLEMIN   3 UL       .              2.00000         5.00000', report, 'LPOUT.DAT')
    ck.shown('недопустимое решение.', report, 'LPOUT.DAT')
    ck.on_page('"right-hand side − R ≤ activity ≤ right-hand side"')
    ck.on_page('"right-hand side ≤ activity ≤ right-hand side + R"')


def case_bounds(ck, d):
    # Each kind of bound card on TABLES, and the column as the report shows it.
    cases = [
        (['UP:0.'], '   TABLES     4 UL       .            (NONE)             .     '),
        (['MI:0.'], '   TABLES     4 UL       .            (NONE)             .     '),
        (['MI:0.', 'UP:4.'], '   TABLES     4 UL      4.00000       (NONE)            4.00000'),
        (['LO:1.', 'UP:4.'], '   TABLES     4 UL      4.00000         1.00000         4.00000'),
        (['UP:4.', 'LO:1.'], '   TABLES     4 UL      4.00000         1.00000         4.00000'),
        (['FX:4.'], '   TABLES     4 FX      4.00000         4.00000         4.00000'),
        (['FR:0.'], '   TABLES     4 BS     10.00000       (NONE)          (NONE)     '),
        (['LO:4.'], '   TABLES     4 BS     10.00000         4.00000       (NONE)     '),
        (['ZO:0.'], 'ZO TABLES     4 UL      1.00000          .              1.00000'),
        (['PL:4.'], '   TABLES     4 BS     10.00000          .            (NONE)     '),
    ]
    for k, (cards, want) in enumerate(cases):
        extra = ''.join(' %s BND       TABLES    %12s\n' % tuple(c.split(':')) for c in cards)
        mps = example_text().replace('FIRST', 'BND%d' % k, 1).replace(
            ' UP BND       CHAIRS             10.\n',
            ' UP BND       CHAIRS             10.\n' + extra)
        sub = os.path.join(d, str(k))
        os.mkdir(sub)
        first_model(sub, mps, 'BND%d' % k)
        ck.shown(want, text(os.path.join(sub, 'LPOUT.DAT')), 'LPOUT.DAT with %s' % cards)
    ck.on_page('`UP` 0. makes x ≤ 0 with no lower limit, not x = 0')
    ck.on_page('an `UP` v card right after it for the same column makes it x ≤ v')


def case_ordinary_mps(ck, d):
    lines = example_text().split('\n')
    mps = '\n'.join(['NAME          FIRST'] + lines[2:])
    with open(os.path.join(d, 'ORD.MPS'), 'w', encoding='cp866', newline='\n') as f:
        f.write(mps)
    status, console = run('lpread', 'ORD.MPS\n80\n', d)
    ck.true(status == 1 and console.rstrip().endswith('\r\n0'), 'lpread: %d %r' % (status, console))
    ck.shown('CMD=ROWS', console, 'the console of lpread')
    fact = '***  N  PROF следует ->ROWS     Имя секции неправильно ***'
    ck.shown(fact, text(os.path.join(d, 'ORD.LSS')), 'the listing')
    ck.on_page(fact)


def case_names_are_case_sensitive(ck, d):
    mps = example_text().replace('FIRST', 'CASE', 1).replace(
        'CHAIRS    PROFIT              5.   HOURS ', 'CHAIRS    PROFIT              5.   hours ')
    with open(os.path.join(d, 'CASE.MPS'), 'w', encoding='cp866', newline='\n') as f:
        f.write(mps)
    status, console = run('lpread', 'CASE.MPS\n80\n', d)
    ck.true(status == 1 and console.rstrip().endswith('\r\n0'), 'lpread: %d' % status)
    fact = '*** hours    в COLUMNS  CHAIRS    - неопределенная строка ***'
    ck.shown(fact, text(os.path.join(d, 'CASE.LSS')), 'the listing')
    ck.on_page(fact)
    # A vector name typed in small letters, or after blanks.
    plan_pipeline(d)
    for typed in ('delta\n0\n10\n2\n', '  DELTA\n0\n10\n2\n'):
        status, console = run('lprhs', typed, d)
        ck.true(status == 1 and 'Несуществующее имя ***' in console and
                console.rstrip().endswith('399'), 'lprhs %r: %d %r' % (typed, status, console))
    ck.on_page('`delta` with `Несуществующее имя ***` and stop "399"')


def case_typed_numbers(ck, d):
    plan_pipeline(d)
    # lpobj: 3 typed as the end value is 0.000003; 3. is 3.
    status, _ = run('lpobj', '  2\n0\n3\n1.\n', d)
    header = text(os.path.join(d, 'PLPOUT.DAT')).split('\n')[2]
    ck.true(status == 0 and header.endswith('(   1.0000)    .0000'), 'lpobj 3: %r' % header)
    status, _ = run('lpobj', '  2\n0.\n3.\n1.\n', d)
    header = text(os.path.join(d, 'PLPOUT.DAT')).split('\n')[2]
    ck.true(status == 0 and header.endswith('(   1.0000)   3.0000'), 'lpobj 3.: %r' % header)
    ck.on_page('| 12 columns, 6 decimals | 0.000003 | `3.` |')
    # lpobj's row number: 2 alone is row 2, 2 and two blanks is 200.
    status, _ = run('lpobj', '2\n0.\n3.\n1.\n', d)
    ck.true(status == 0, 'lpobj row 2: %d' % status)
    status, console = run('lpobj', '2  \n0.\n3.\n1.\n', d)
    ck.true(status == 1 and 'Несуществующий номер ***' in console, 'lpobj row "2  ": %d' % status)
    ck.on_page('two blanks in `lpobj`\'s row number is 200 (`Несуществующий номер ***`,\nstop "399")')
    # lprhs reads whole numbers: 10 typed is 10.
    status, _ = run('lprhs', 'DELTA\n0\n10\n2\n', d)
    header = text(os.path.join(d, 'RLPOUT.DAT')).split('\n')[2]
    ck.true(status == 0 and header == 'Параметры:    .0000(   2.0000)  10.0000', 'lprhs: %r' % header)
    # lpsolve's threshold is read as its own tests show (1 at the end of
    # the line is 0.00001, 1 and five blanks 1.0).
    ck.on_page('| 6 columns, 5 decimals | 0.00003 (`3` and five blanks: 3.0) | `3.` |')


def case_yes_in_latin_letters(ck, d):
    # lpstart asks again for a yes begun with a small d; the solvers take
    # anything but a Latin D for a no.
    shutil.copy(os.path.join(EXAMPLES, 'FIRST.MPS'), d)
    run('lpread', 'FIRST.MPS\n80\n', d)
    status, console = run('lpstart', 'FIRST.DAT\n\nd\nDA\n\n\nN\nN\n', d)
    ck.true(status == 0 and 'Ответ ДА пишется латинской буквой D' in console and
            'МАКСИМИЗАЦИЯ' in console, 'lpstart: %d %r' % (status, console))
    status, console = run('lpsolve', 'da\n', d)
    ck.true(status == 1 and console.rstrip().endswith('222'), 'lpsolve: %d %r' % (status, console))
    ck.on_page('`lpstart` asks again when an answer begins with a Cyrillic `Д` or a small `d`')
    ck.on_page('was not answered with a yes | answer `DA` (Latin letters)')


def case_model_changed_after_lpstart(ck, d):
    # The model translated again after lpstart: the solver refuses the start file.
    shutil.copy(os.path.join(EXAMPLES, 'FIRST.MPS'), d)
    run('lpread', 'FIRST.MPS\n80\n', d)
    run('lpstart', 'FIRST.DAT\n\nDA\n\n\nN\nN\n', d)
    mps = example_text().replace('HOURS              40.', 'HOURS              42.')
    with open(os.path.join(d, 'FIRST.MPS'), 'w', encoding='cp866', newline='\n') as f:
        f.write(mps)
    run('lpread', 'FIRST.MPS\n80\n', d)
    status, console = run('lpsolve', 'DA\n\nN\n', d)
    fact = ('File error: the model file has changed since LPTEMP.DAT was made: run lpstart again'
            ' - FIRST.DAT')
    ck.true(status == 2, 'lpsolve: %d' % status)
    ck.shown(fact, console, 'the console of lpsolve')
    ck.on_page(fact)


def case_long_file_name(ck, d):
    shutil.copy(os.path.join(EXAMPLES, 'FIRST.MPS'), os.path.join(d, 'LONGFILENAME1.MPS'))
    status, console = run('lpread', 'LONGFILENAME1.MPS\n80\n', d)
    ck.true(status == 2, 'lpread: %d' % status)
    ck.shown('was cut to "LONGFILENAME1") - LONGFILENAME1\r\n', console, 'the console')
    ck.on_page('(`LONGFILENAME1.MPS` is looked for as `LONGFILENAME1`, and the file error report says that the name was cut)')


def case_code_page_866(ck, d):
    # Russian names written in UTF-8 and converted: the columns count
    # characters; the model solves and the report names its rows.
    utf8 = ('КИРИЛЛ\n\nROWS\n N  ДОХОД\n L  ЧАСЫ\nCOLUMNS\n'
            '    СТОЛЫ     ДОХОД              12.   ЧАСЫ                3.\n'
            'RHS\n    RHS       ЧАСЫ               40.\nENDATA\n')
    with open(os.path.join(d, 'model-utf8.mps'), 'w', encoding='utf-8') as f:
        f.write(utf8)
    conv = [b for b in blocks('sh') if 'iconv -f UTF-8' in b][0].split('\n')[0]
    subprocess.run(conv, shell=True, cwd=d, check=True)
    status, _ = run('lpread', 'MODEL.MPS\n80\n', d)
    ck.true(status == 0, 'lpread on the converted file: %d' % status)
    status, _ = run('lpstart', 'КИРИЛЛ.DAT\n\nDA\n\n\nN\nN\n', d)
    ck.true(status == 0, 'lpstart: %d' % status)
    run('lpsolve', 'DA\n\nN\n', d)
    ck.shown('   ЧАСЫ       2 UL       .            (NONE)           40.00000',
             text(os.path.join(d, 'LPOUT.DAT')), 'LPOUT.DAT')


CASES = {name[len('case_'):]: f for name, f in list(globals().items()) if name.startswith('case_')}


def main():
    global PAGE, ORIGINAL, EXAMPLES
    ap = argparse.ArgumentParser()
    ap.add_argument('--page', required=True)
    ap.add_argument('--translation-of')
    ap.add_argument('--examples', required=True)
    ap.add_argument('--bin', action='append', default=[])
    ap.add_argument('case', choices=sorted(CASES))
    args = ap.parse_args()
    for b in args.bin:
        name, path = b.split('=', 1)
        BINS[name] = os.path.abspath(path)
    with open(args.page, encoding='utf-8') as f:
        PAGE = f.read()
    if args.translation_of:
        with open(args.translation_of, encoding='utf-8') as f:
            ORIGINAL = f.read()
    EXAMPLES = os.path.abspath(args.examples)
    ck = Check()
    d = tempfile.mkdtemp(prefix='lpfirst')
    try:
        CASES[args.case](ck, d)
    finally:
        shutil.rmtree(d, ignore_errors=True)
    for f in ck.failures:
        print(f)
    return 1 if ck.failures else 0


if __name__ == '__main__':
    sys.exit(main())
