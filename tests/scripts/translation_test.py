#!/usr/bin/env python3
"""A translated page in step with its original: the same fenced blocks in
the same order (examples and quoted outputs are never translated), every
code span of the original (names, options, messages, codes) in the
translation, and the same number of headings and table rows.

    translation_test.py --original PAGE --translation PAGE [--section HEADING]...

With --section, only those sections of the original (a "## " heading and
what follows up to the next one) are translated; the translation is whole.
"""
import argparse
import re
import sys


def sections(text, headings):
    """The parts of the page under the given "## " headings, in the page's order."""
    if not headings:
        return text
    parts = re.split(r'(?m)^(?=## )', text)
    return ''.join(p for p in parts if p.split('\n', 1)[0].lstrip('#').strip() in headings)


def blocks(text):
    return re.findall(r'(?ms)^```[^\n]*\n.*?^```', text)


def outside_blocks(text):
    return re.sub(r'(?ms)^```[^\n]*\n.*?^```', '', text)


def spans(text):
    # A span in double backticks may hold a backtick (``a`b``): taken first,
    # so that it does not shift the single-backtick spans after it.
    flat = ' '.join(outside_blocks(text).split())
    doubles = re.findall(r'``.+?``', flat)
    return set(doubles) | set(re.findall(r'`[^`\n]+`', re.sub(r'``.+?``', ' ', flat)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--original', required=True)
    ap.add_argument('--translation', required=True)
    ap.add_argument('--section', action='append', default=[])
    a = ap.parse_args()
    with open(a.original, encoding='utf-8') as f:
        original = f.read()
    with open(a.translation, encoding='utf-8') as f:
        translation = f.read()
    part = sections(original, a.section)
    bad = []
    titles = [p.split('\n', 1)[0].lstrip('#').strip() for p in re.split(r'(?m)^(?=## )', original)]
    missing = [h for h in a.section if h not in titles]
    if missing:
        bad.append('the original has no sections %r' % missing)
    ob, tb = blocks(part), blocks(translation)
    if ob != tb:
        for n, (o, t) in enumerate(zip(ob, tb)):
            if o != t:
                bad.append('block %d differs:\n%s\n--- translation:\n%s' % (n + 1, o, t))
                break
        if len(ob) != len(tb):
            bad.append('%d blocks in the original, %d in the translation' % (len(ob), len(tb)))
    lacking = sorted(spans(part) - spans(translation))
    if lacking:
        bad.append('the translation lacks the code spans %s' % ', '.join(lacking))
    for what, pattern in (('headings', r'(?m)^#+ '), ('table rows', r'(?m)^\|')):
        o = len(re.findall(pattern, outside_blocks(part)))
        t = len(re.findall(pattern, outside_blocks(translation)))
        if o != t:
            bad.append('%d %s in the original, %d in the translation' % (o, what, t))
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
