#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

"""What a screen reader finds in the program's windows, read over AT-SPI.

read_tree.py PID panel    the main window's figures
read_tree.py PID records  the records window's rows
read_tree.py PID focus    the object that has the keyboard focus

Each object is printed as one line: "focusable" or "-", "focused" or "-",
its role, its name; then its description after " | " when it has one. The
program is found by its process id; the script waits up to ten seconds for
it, and for the window it reads, to appear on the bus.
"""

import sys
import time

import pyatspi


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that left the bus meanwhile
            continue
    return None


def walk(obj):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def line(obj):
    states = obj.getState()
    text = "%s\t%s\t%s\t%s" % (
        "focusable" if states.contains(pyatspi.STATE_FOCUSABLE) else "-",
        "focused" if states.contains(pyatspi.STATE_FOCUSED) else "-",
        obj.getRoleName(),
        obj.name,
    )
    if obj.description:
        text += " | " + obj.description
    return text


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def find_window(pid, wanted):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        app = app_of(pid)
        if app is not None:
            for window in windows(app):
                if window is not None and wanted(window):
                    return window
        time.sleep(0.2)
    sys.exit("no window found on the accessibility bus")


def main():
    pid, what = int(sys.argv[1]), sys.argv[2]
    if what == "panel":
        window = find_window(pid, lambda w: w.getRoleName() == "frame" and "Kubaro" in w.name)
        captions = ("Кубиков осталось", "Счёт", "Ход", "Вариантов", "Время", "Доска")
        for obj in walk(window):
            if obj.name.startswith(captions) or obj.getRoleName() in ("push button",):
                print(line(obj))
    elif what == "records":
        window = find_window(pid, lambda w: "Top 20" in w.name)
        print(line(window))
        for obj in walk(window):
            if obj is not window and obj.name:
                print(line(obj))
    elif what == "focus":
        app = app_of(pid)
        for window in windows(app):
            for obj in walk(window):
                if obj.getState().contains(pyatspi.STATE_FOCUSED):
                    print(line(obj))
    else:
        sys.exit("unknown request: " + what)


if __name__ == "__main__":
    main()
