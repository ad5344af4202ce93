#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

"""Groups the sources clang-tidy is to read by their target.

clang-tidy spends most of its time on the headers a source includes, Qt's
and Google Test's above all, and reads them again for every source. Sources
of one target share one compile command apart from their own names, and so
can be read as one: this writes, for each such group, a file that includes
its sources in turn, and a compile_commands.json that compiles it as the
group's first source is compiled. Every source stays a file of its own, so
what clang-tidy says names the source and the line, as before.

    tidy_groups.py BUILD_DIR OUT_DIR < SOURCES

SOURCES: absolute paths, one a line, each compiled by BUILD_DIR. Prints one
line per group: the path clang-tidy is to read, the compile database's
folder, and the group's sources, separated by tabs. A group of one source
is read as it is, with BUILD_DIR's own database. A target of more than
MAX_GROUP sources is read as groups of even size, so that a machine with
many cores still reads them side by side.
"""

import json
import os
import shlex
import sys

MAX_GROUP = 12


def words_of(entry):
    """A compile command's words, as the database gives them."""
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def key_of(entry):
    """The target (the folder of its object files) and its compile command
    without the source and the object file. Programs of one command, such
    as the fuzz targets, each define the same entry point: they are kept
    apart."""
    words = words_of(entry)
    source = os.path.join(entry["directory"], entry["file"])
    kept = []
    target = ""
    skip = False
    for word in words:
        if skip:
            target = os.path.dirname(word)
            skip = False
            continue
        if word == "-o":
            skip = True
            continue
        if os.path.join(entry["directory"], word) == source:
            continue
        kept.append(word)
    return (entry["directory"], target, tuple(kept))


def main():
    build_dir, out_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = [line.strip() for line in sys.stdin if line.strip()]
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as database:
        entries = {os.path.join(e["directory"], e["file"]): e for e in json.load(database)}
    groups = {}
    for source in wanted:
        groups.setdefault(key_of(entries[source]), []).append(source)

    os.makedirs(out_dir, exist_ok=True)
    commands = []
    lines = []
    number = 0
    for sources in groups.values():
        count = -(-len(sources) // MAX_GROUP)
        for index in range(count):
            part = sources[index * len(sources) // count:(index + 1) * len(sources) // count]
            if len(part) == 1:
                lines.append("\t".join([part[0], build_dir, part[0]]))
                continue
            number += 1
            group_file = os.path.join(out_dir, f"group_{number}.cpp")
            with open(group_file, "w", encoding="utf-8") as out:
                out.write("// Made by scripts/tidy_groups.py: the sources of one target, read as one.\n")
                for source in part:
                    out.write(f'#include "{source}" // NOLINT(bugprone-suspicious-include)\n')
            first = entries[part[0]]
            words = [group_file if os.path.join(first["directory"], word) == part[0] else word
                     for word in words_of(first)]
            commands.append({"directory": first["directory"], "command": shlex.join(words), "file": group_file})
            lines.append("\t".join([group_file, out_dir] + part))
    with open(os.path.join(out_dir, "compile_commands.json"), "w", encoding="utf-8") as database:
        json.dump(commands, database, indent=1)
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
