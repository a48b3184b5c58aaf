#!/usr/bin/python3
"""Packs the resource tree for the page in groups (hosts/web/resource_groups.json).

Each group becomes one file, res-<name>.data, its files one after another;
resources.json lists the groups in their loading order with each file's
place in its group's data, the group's size, its profile if it is one
profile's, and the buttons that open its screens. The page
(page/bimo-loader.js) fetches the groups and writes their files into the
module's file system under /res.

Usage: pack_resources.py <groups.json> <resource tree> <fonts folder> <out folder>
  The fonts folder's files go to fonts/ in the tree.
"""
import json
import os
import sys

SKIPPED = (".generated",)  # the generator's stamp, not a resource


def tree_files(root, prefix=""):
    """(name in the tree, path on disk) for every file under root, sorted."""
    found = []
    for directory, folders, names in os.walk(root):
        folders.sort()
        for name in sorted(names):
            if name in SKIPPED:
                continue
            path = os.path.join(directory, name)
            found.append((prefix + os.path.relpath(path, root).replace(os.sep, "/"), path))
    return found


def names(group, name):
    return any(name == entry or (entry.endswith("/") and name.startswith(entry))
               for entry in group["files"])


def groups_of(name, groups):
    """Every profile group naming the file, else the first other group that does."""
    profiles = [g["name"] for g in groups if "profile" in g and names(g, name)]
    if profiles:
        return profiles
    return [g["name"] for g in groups if "profile" not in g and names(g, name)][:1]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    table, tree, fonts, out = sys.argv[1:]
    with open(table, encoding="utf-8") as f:
        groups = json.load(f)["groups"]
    files = tree_files(tree) + tree_files(fonts, "fonts/")
    members = {group["name"]: [] for group in groups}
    homeless = []
    for name, path in files:
        found = groups_of(name, groups)
        for group in found:
            members[group].append((name, path))
        if not found:
            homeless.append((name, path))
    if homeless:
        sys.exit("pack_resources: in no group of %s: %s" %
                 (table, ", ".join(name for name, _ in homeless)))

    os.makedirs(out, exist_ok=True)
    listing = []
    for group in groups:
        data = "res-%s.data" % group["name"]
        entries = []
        offset = 0
        with open(os.path.join(out, data), "wb") as packed:
            for name, path in members[group["name"]]:
                with open(path, "rb") as f:
                    content = f.read()
                packed.write(content)
                entries.append([name, offset, len(content)])
                offset += len(content)
        entry = {"name": group["name"], "data": data, "bytes": offset,
                 "buttons": group["buttons"], "files": entries}
        if "profile" in group:
            entry["profile"] = group["profile"]
        listing.append(entry)
        print("pack: %-12s %5d files %10d bytes" % (group["name"], len(entries), offset))
    with open(os.path.join(out, "resources.json"), "w", encoding="utf-8") as f:
        json.dump({"root": "/res", "groups": listing}, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
