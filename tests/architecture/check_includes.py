#!/usr/bin/env python3
"""Checks every #include "..." of the tree against the table of allowed folder dependencies.

  check_includes.py [--root DIR] [--table FILE]

The table (dependencies.txt beside this script unless told) has one line per folder, lowest
first: `folder: what it may include`. A file belongs to the longest folder of the table that
holds it; a name on the right covers that folder and its sub-folders. A folder may include
its own files and those of the folders it names, and it may name only folders above it, so the
table itself runs one way. Besides, no two files (a header and its source count as one) may
include each other, however long the way round, but for the circles the table lists as left
to break (`circle <file> <file> ...`, without suffixes): a circle not listed fails, and so does
a listed one that is gone, so the list only shrinks. Every problem is printed as
`file:line: ...`; the exit status is 1 when there is one.
"""
import argparse
import os
import re
import sys

SUFFIXES = ('.h.in', '.h', '.hpp', '.cpp', '.cc')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
HERE = os.path.dirname(os.path.abspath(__file__))


def read_table(path):
    """The rows [(folder, [names], line)] in the file's order, the circles left to break
    {frozenset(units): line} and the table's own problems."""
    rows, known, problems = [], {}, []
    with open(path, encoding='utf-8') as f:
        for n, text in enumerate(f, 1):
            text = text.split('#', 1)[0].strip()
            if not text:
                continue
            if text.startswith('circle '):
                known[frozenset(text.split()[1:])] = n
                continue
            folder, colon, names = text.partition(':')
            folder = folder.strip().strip('/')
            if not colon or not folder:
                problems.append(f'{path}:{n}: not "folder: what it may include"')
                continue
            rows.append((folder, [x.strip('/') for x in names.split()], n))
    seen = set()
    for folder, names, n in rows:
        if folder in seen:
            problems.append(f'{path}:{n}: {folder} has a line already')
        for name in names:
            # A folder may name its parent: that means the parent's other folders and files.
            covered = [r for r, _, _ in rows
                       if covers(name, r) and not (covers(name, folder) and covers(folder, r))]
            if not covered and any(covers(name, r) for r, _, _ in rows):
                problems.append(f'{path}:{n}: {folder} names {name}, which is not above it')
            elif not covered:
                problems.append(f'{path}:{n}: {folder} names {name}, which is no folder of the table')
            elif any(r not in seen for r in covered):
                problems.append(f'{path}:{n}: {folder} names {name}, which is not above it')
        seen.add(folder)
    return rows, known, problems


def covers(name, folder):
    return folder == name or folder.startswith(name + '/')


def folder_of(path, folders):
    """The longest folder of the table that holds `path` (relative to the root), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + '/') and (best is None or len(folder) > len(best)):
            best = folder
    return best


def unit_of(path):
    """A header and its source are one unit: the path without its suffix."""
    for s in SUFFIXES:
        if path.endswith(s):
            return path[:-len(s)]
    return path


def sources(root):
    for top, dirs, files in os.walk(root):
        rel = os.path.relpath(top, root)
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and
                         not (rel == '.' and d.startswith('build')))
        for name in sorted(files):
            if name.endswith(SUFFIXES):
                yield os.path.normpath(os.path.join(rel, name))


def resolve(root, source, name):
    """The included file relative to the root, as the compiler finds it (beside the source
    first, then from the root, the one include folder); a generated header counts as its
    template (.in). None when there is no such file."""
    for base in (os.path.dirname(source), ''):
        path = os.path.normpath(os.path.join(base, name))
        if path.startswith('..'):
            continue
        if os.path.isfile(os.path.join(root, path)) or os.path.isfile(os.path.join(root, path + '.in')):
            return path
    return None


def circles(edges):
    """The strongly connected groups of more than one unit (Tarjan), each sorted."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(max(10000, sys.getrecursionlimit()))
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(groups)


def way_round(edges, group):
    """The shortest way from the group's first unit back to it, inside the group."""
    start = min(group)
    before, queue = {start: None}, [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges.get(v, {})):
            if w not in group:
                continue
            if w == start:
                way = [v]
                while before[way[-1]] is not None:
                    way.append(before[way[-1]])
                way.reverse()
                return way
            if w not in before:
                before[w] = v
                queue.append(w)
    return [start]


def check(root, table):
    """The problems of the tree at `root` against `table`, the number of files and includes."""
    rows, known, problems = read_table(table)
    folders = [r for r, _, _ in rows]
    allowed = {r: names for r, names, _ in rows}
    edges = {}
    files = includes = 0
    for source in sources(root):
        files += 1
        own = folder_of(source, folders)
        if own is None:
            problems.append(f'{source}:1: in no folder of {table}')
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
            for n, text in enumerate(f, 1):
                m = INCLUDE.match(text)
                if not m:
                    continue
                includes += 1
                target = resolve(root, source, m.group(1))
                if target is None:
                    problems.append(f'{source}:{n}: "{m.group(1)}" is no file of the tree')
                    continue
                there = folder_of(target, folders)
                if own and there and there != own and not any(covers(x, there) for x in allowed[own]):
                    problems.append(f'{source}:{n}: {own} may not include {target} ({there}); '
                                    f'it may include: {" ".join(allowed[own]) or "nothing else"}')
                a, b = unit_of(source), unit_of(target)
                if a != b:
                    edges.setdefault(a, {}).setdefault(b, (source, n, target))
    found = circles(edges)
    for group in found:
        if frozenset(group) in known:
            continue
        way = way_round(edges, set(group))
        steps = []
        for i, a in enumerate(way):
            source, n, target = edges[a][way[(i + 1) % len(way)]]
            steps.append(f'{source}:{n} includes {target}')
        first = edges[way[0]][way[1 % len(way)]]
        problems.append(f'{first[0]}:{first[1]}: a circle of includes among {" ".join(group)}: ' +
                        '; '.join(steps))
    for group, n in sorted(known.items(), key=lambda x: x[1]):
        if group not in {frozenset(g) for g in found}:
            problems.append(f'{table}:{n}: no such circle (any more): drop the line or name '
                            'all of its files')
    return problems, files, includes


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.normpath(os.path.join(HERE, '..', '..')))
    parser.add_argument('--table', default=os.path.join(HERE, 'dependencies.txt'))
    args = parser.parse_args(argv)
    problems, files, includes = check(args.root, args.table)
    for p in problems:
        print(p)
    table = os.path.relpath(args.table, args.root)
    if problems:
        print(f'{len(problems)} problem(s) in {includes} includes of {files} files against {table}')
        return 1
    print(f'{includes} includes of {files} files keep to {table}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
