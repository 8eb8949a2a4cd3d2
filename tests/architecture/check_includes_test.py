#!/usr/bin/env python3
"""check_includes.py on made-up trees: what it reports, with file and line, and what it lets
pass. Run by ctest; `python3 check_includes_test.py` runs it by hand."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

TABLE = '''# lowest first
base:
base/inner:   base
low:          base
high:         low base
'''


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


def check(files, table=TABLE):
    """The problems check_includes finds in a tree of `files` (path: text) with `table`."""
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, dict(files, **{'rules.txt': table}))
        problems, _, _ = check_includes.check(root, os.path.join(root, 'rules.txt'))
        return [p.replace(root + '/', '') for p in problems]


# A tree that keeps to TABLE: includes downwards, within a folder, beside the source, into a
# sub-folder's files, and a generated header that exists as its template (.in).
GOOD = {
    'base/a.h': '#pragma once\n',
    'base/a.cpp': '#include "base/a.h"\n#include "base/version.h"\n',
    'base/version.h.in': '#pragma once\n',
    'base/inner/b.h': '#include "base/a.h"\n',
    'low/c.h': '#include "base/inner/b.h"\n',
    'low/c.cpp': '#include "low/c.h"\n#include "d.h"\n',
    'low/d.h': '#include <vector>\n',
    'high/e.cpp': '  #  include "low/c.h"\n#include "base/a.h"\n#include "../low/d.h"\n',
}


class CheckIncludes(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_table_passes(self):
        self.assertEqual(check(GOOD), [])

    def test_each_fault_is_reported_with_file_and_line(self):
        cases = [
            ('an include upwards',
             {'low/u.cpp': '#include "low/c.h"\n\n#include "high/e.h"\n', 'high/e.h': ''},
             ['low/u.cpp:3: low may not include high/e.h (high); it may include: base']),
            ('a folder into its sub-folder',
             {'base/z.cpp': '#include "base/inner/b.h"\n'},
             ['base/z.cpp:1: base may not include base/inner/b.h (base/inner); '
              'it may include: nothing else']),
            ('a missing header',
             {'high/e.cpp': '// text\n#include "low/gone.h"\n'},
             ['high/e.cpp:2: "low/gone.h" is no file of the tree']),
            ('a file in no folder of the table',
             {'other/f.cpp': '#include "base/a.h"\n'},
             ['other/f.cpp:1: in no folder of rules.txt']),
            ('two files that include each other (header and source count as one)',
             {'low/x.h': '#pragma once\n', 'low/x.cpp': '#include "low/x.h"\n#include "low/y.h"\n',
              'low/y.h': '#pragma once\n', 'low/y.cpp': '#include "low/y.h"\n\n#include "low/x.h"\n'},
             ['low/x.cpp:2: a circle of includes among low/x low/y: '
              'low/x.cpp:2 includes low/y.h; low/y.cpp:3 includes low/x.h']),
            ('a circle of three headers',
             {'base/p.h': '#include "base/q.h"\n', 'base/q.h': '#include "base/r.h"\n',
              'base/r.h': '\n#include "base/p.h"\n'},
             ['base/p.h:1: a circle of includes among base/p base/q base/r: base/p.h:1 includes '
              'base/q.h; base/q.h:1 includes base/r.h; base/r.h:2 includes base/p.h']),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(check(dict(GOOD, **files)), expected)

    def test_the_table_itself_runs_one_way(self):
        cases = [
            ('a folder naming one below it', 'low: high\nhigh: low\n',
             ['rules.txt:1: low names high, which is not above it']),
            ('a folder naming itself', 'low: low\n',
             ['rules.txt:1: low names low, which is not above it']),
            ('a name that covers a folder below', 'base:\nlow: base\nbase/late: base\n',
             ['rules.txt:2: low names base, which is not above it']),
            ('a sub-folder naming its parent (good)', 'base:\nbase/inner: base\n', []),
            ('a folder naming its sub-folder above it (good)', 'top/sub:\ntop: top/sub\n', []),
            ('an unknown name', 'low: nowhere\n',
             ['rules.txt:1: low names nowhere, which is no folder of the table']),
            ('a line without a colon', 'low base\n',
             ['rules.txt:1: not "folder: what it may include"']),
            ('a folder twice', 'low:\nlow:\n', ['rules.txt:2: low has a line already']),
        ]
        for name, table, expected in cases:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as root:
                    path = os.path.join(root, 'rules.txt')
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(table)
                    _, _, problems = check_includes.read_table(path)
                    self.assertEqual([p.replace(root + '/', '') for p in problems], expected)

    def test_a_listed_circle_passes_until_it_is_gone(self):
        circle = {'low/x.h': '', 'low/x.cpp': '#include "low/y.h"\n',
                  'low/y.h': '', 'low/y.cpp': '#include "low/x.h"\n'}
        listed = TABLE + 'circle low/y low/x  # why it stays\n'
        self.assertEqual(check(dict(GOOD, **circle), listed), [])
        self.assertEqual(check(GOOD, listed),
                         ['rules.txt:6: no such circle (any more): drop the line or name all of '
                          'its files'])
        # A circle that grew beyond its line is reported in full.
        grown = {**GOOD, **circle, 'low/y.cpp': '#include "low/z.h"\n',
                 'low/z.h': '#include "low/x.h"\n'}
        self.assertEqual(check(grown, listed), [
            'low/x.cpp:1: a circle of includes among low/x low/y low/z: low/x.cpp:1 includes '
            'low/y.h; low/y.cpp:1 includes low/z.h; low/z.h:1 includes low/x.h',
            'rules.txt:6: no such circle (any more): drop the line or name all of its files'])

    def test_the_exit_status_and_the_summary(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(GOOD, **{'rules.txt': TABLE}))
            args = ['--root', root, '--table', os.path.join(root, 'rules.txt')]
            out = io.StringIO()
            with redirect_stdout(out):
                self.assertEqual(check_includes.main(args), 0)
            self.assertEqual(out.getvalue(), '9 includes of 8 files keep to rules.txt\n')
            make_tree(root, {'base/w.h': '#include "high/e.h"\n', 'high/e.h': ''})
            out = io.StringIO()
            with redirect_stdout(out):
                self.assertEqual(check_includes.main(args), 1)
            self.assertEqual(out.getvalue().splitlines()[-1],
                             '1 problem(s) in 10 includes of 10 files against rules.txt')


if __name__ == '__main__':
    unittest.main(verbosity=2)
