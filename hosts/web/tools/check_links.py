#!/usr/bin/env python3
"""Refuses a tree to package when a symbolic link in it leads outside it:
the packager copies what a link points at, so such a link would put a file
from elsewhere on the machine into the page. Links that stay inside the tree
are fine. Prints one line per such link and exits 1.

    check_links.py TREE
"""
import os
import sys


def escaping_links(tree):
    root = os.path.realpath(tree)
    for folder, dirs, files in os.walk(tree):
        for name in dirs + files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                continue
            target = os.path.realpath(path)
            if os.path.commonpath([root, target]) != root:
                yield os.path.relpath(path, tree), os.readlink(path)


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: check_links.py TREE")
    found = list(escaping_links(sys.argv[1]))
    for path, target in found:
        print(f"web: '{path}' is a link to '{target}', outside {sys.argv[1]}: not packaged",
              file=sys.stderr)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
