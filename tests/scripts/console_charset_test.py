#!/usr/bin/env python3
"""The console's character set as a user meets it: lpplot run on a
pseudo-terminal (raw, so that the bytes arrive as written) and on pipes,
with the locale and LP_CONSOLE_CHARSET set or not; its question, its typed
answer and its file error report compared byte for byte.

    console_charset_test.py LPPLOT CASE
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import tty

QUESTION = 'НАЗОВИТЕ ИМЯ ФАЙЛА ОТЧЕТА (ПУСТО - RLPOUT.DAT)'
NAME = 'ОТЧЕТ.DAT'  # a report name typed in Cyrillic letters, no such file


def expected(charset):
    """What lpplot shows for the typed NAME: the question, the report that
    the file does not exist, each in the console's character set."""
    text = QUESTION + '\r\n' + 'File error: file does not exist - ' + NAME + '\r\n'
    return text.encode(charset)


# case: (environment, stdin is a terminal, stdout is a terminal, console
# charset expected, exit status). The environment replaces the locale
# variables and LP_CONSOLE_CHARSET of the test's own.
CASES = {
    'terminal_utf8_locale': ({'LANG': 'C.UTF-8'}, True, True, 'utf-8', 2),
    'terminal_lc_all_wins': ({'LC_ALL': 'C', 'LANG': 'ru_RU.UTF-8'}, True, True, 'cp866', 2),
    'terminal_lc_ctype_utf8': ({'LC_CTYPE': 'C.UTF-8', 'LANG': 'C'}, True, True, 'utf-8', 2),
    'terminal_c_locale': ({'LANG': 'C'}, True, True, 'cp866', 2),
    'terminal_no_locale': ({}, True, True, 'cp866', 2),
    'terminal_override_cp866': ({'LANG': 'C.UTF-8', 'LP_CONSOLE_CHARSET': 'CP866'}, True, True,
                                'cp866', 2),
    'pipes_utf8_locale': ({'LANG': 'C.UTF-8', 'LC_ALL': 'C.UTF-8'}, False, False, 'cp866', 2),
    'pipes_override_utf8': ({'LP_CONSOLE_CHARSET': 'utf-8'}, False, False, 'utf-8', 2),
    'only_stdin_terminal': ({'LANG': 'C.UTF-8'}, True, False, 'cp866', 2),
    'only_stdout_terminal': ({'LANG': 'C.UTF-8'}, False, True, 'cp866', 2),
}


# lprun's cases: (environment, on a terminal, arguments before the model,
# a text it shows, its character set, exit status).
LPRUN_CASES = {
    'lprun_terminal_utf8_locale': ({'LANG': 'C.UTF-8'}, True, [], 'PLAN: оптимальное решение',
                                   'utf-8', 0),
    'lprun_pipes_utf8_locale': ({'LANG': 'C.UTF-8'}, False, [], 'PLAN: оптимальное решение',
                                'utf-8', 0),
    'lprun_pipes_lc_all_utf8': ({'LC_ALL': 'ru_RU.UTF-8', 'LANG': 'C'}, False, [],
                                'целевая функция PROFIT (минимум): -13', 'utf-8', 0),
    'lprun_pipes_c_locale': ({'LANG': 'C'}, False, [], 'PLAN: оптимальное решение', 'cp866', 0),
    'lprun_pipes_override_cp866': ({'LANG': 'C.UTF-8', 'LP_CONSOLE_CHARSET': 'CP866'}, False, [],
                                   'PLAN: оптимальное решение', 'cp866', 0),
    'lprun_pipes_error_utf8': ({'LANG': 'C.UTF-8'}, False, ['--obj', 'NOPE'],
                               'lprun: --obj: строки "NOPE" нет в модели', 'utf-8', 2),
    'lprun_pipes_verbose_utf8': ({'LANG': 'C.UTF-8'}, False, ['-v'],
                                 'PЕШАЕТСЯ ЗАДАЧА : PLAN    .  ПРОДОЛЖАТЬ? (DA/HET)DA', 'utf-8', 0),
}


def run(exe, env, tty_in, tty_out, typed, args=(), files=()):
    """Runs exe with its arguments and the typed bytes, in a fresh directory
    holding copies of the files; returns (exit status, console bytes)."""
    full = {k: v for k, v in os.environ.items()
            if k not in ('LANG', 'LC_ALL', 'LC_CTYPE', 'LP_CONSOLE_CHARSET')}
    full.update(env)
    master, slave = pty.openpty()
    tty.setraw(slave)
    with tempfile.TemporaryDirectory() as d, tempfile.TemporaryFile() as inp, \
            tempfile.TemporaryFile() as out:
        inp.write(typed)
        inp.seek(0)
        for f in files:
            shutil.copy(f, d)
        p = subprocess.Popen([exe] + list(args), cwd=d, env=full,
                             stdin=slave if tty_in else inp,
                             stdout=slave if tty_out else out,
                             stderr=subprocess.STDOUT if not tty_out else slave)
        os.close(slave)
        if tty_in:
            os.write(master, typed)
        shown = b''
        # The terminal's side until the program ends and nothing is left.
        while True:
            r, _, _ = select.select([master], [], [], 0.2)
            if r:
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    chunk = b''
                if not chunk:
                    break
                shown += chunk
            elif p.poll() is not None:
                break
        status = p.wait(timeout=20)
        os.close(master)
        if not tty_out:
            out.seek(0)
            shown = out.read()
    return status, shown


def main():
    exe, case = sys.argv[1], sys.argv[2]
    failures = []
    if case.startswith('lprun_'):
        # lprun's own streams follow the locale, terminal or not (standard
        # error merged into the pipe here): sys.argv[3] is a model.
        model = sys.argv[3]
        env, terminal, args, text, charset, want_status = LPRUN_CASES[case]
        status, shown = run(exe, env, terminal, terminal, b'',
                            args + [os.path.basename(model)], [model])
        want = text.encode(charset)
        if status != want_status or want not in shown:
            failures.append('status %d, shown %r\n expected %r' % (status, shown, want))
    elif case == 'unknown_override':
        # Terminal or pipe, an unknown value is an error before any dialogue;
        # a value with control characters or a long one is not shown back.
        tail = b': it must be UTF-8 or CP866 - LP_CONSOLE_CHARSET\r\n'
        for value, shown_value in (('KOI8-R', b' KOI8-R'), ('\x1b[2J', b''),
                                   ('UTF-8-or-something-long', b'')):
            for tty_io in (True, False):
                status, shown = run(exe, {'LANG': 'C.UTF-8', 'LP_CONSOLE_CHARSET': value},
                                    tty_io, tty_io, b'\n')
                want = b'Setting error: unknown character set' + shown_value + tail
                if status != 2 or shown != want:
                    failures.append('%r, terminal=%s: status %d, shown %r' %
                                    (value, tty_io, status, shown))
    else:
        env, tty_in, tty_out, charset, want_status = CASES[case]
        status, shown = run(exe, env, tty_in, tty_out, (NAME + '\n').encode(charset))
        if status != want_status:
            failures.append('exit status %d, expected %d' % (status, want_status))
        if shown != expected(charset):
            failures.append('shown %r\n expected %r' % (shown, expected(charset)))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
