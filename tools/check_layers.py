#!/usr/bin/env python3
"""Checks that the libraries under src/ include only from the layers they may use.

Every folder under src/ that holds sources must be named in LAYERS below. A
file may include from its own folder, from a lower layer, and from its own
layer; inside the core layer the folders with a rank form a chain, and a
ranked folder never includes from a higher rank. Qt Widgets belongs to the
windows layer alone: no file below it includes a Qt Widgets header and no
CMakeLists.txt below it links Qt6::Widgets.

    check_layers.py [--src DIR] [--qt-widgets-dir DIR]

Exits 0 when everything is in order, 1 with one line per fault otherwise.
"""

import argparse
import os
import re
import sys

BASE, DATA, CORE, WINDOWS = 1, 2, 3, 4
LAYER_NAMES = {BASE: "base", DATA: "data", CORE: "core", WINDOWS: "windows"}

# (folder under src, layer, rank inside the core layer or None).
#
# A folder stands for itself only; "x/*" stands for every folder below x
# that no other entry names, "*/widgets" for every folder called widgets;
# a "fuzz" folder (fuzz targets of its library) takes its parent's place.
# A new folder goes here with its layer; a core folder that sits in the
# chain gets its rank (a folder may include from lower and equal ranks).
LAYERS = [
    ("util", BASE, None),
    ("server/db", BASE, None),
    ("settings", BASE, None),
    ("ui/base", BASE, None),
    ("platform", BASE, None),

    ("dicom", DATA, None),
    ("image", DATA, None),
    ("image/draw", DATA, None),
    ("image/codec", DATA, None),

    ("server/http", CORE, 10),
    ("settings/profile", CORE, 20),
    ("model", CORE, 30),
    ("model/studylist", CORE, 30),
    ("server", CORE, 40),
    ("settings/localdb", CORE, 50),
    ("model/load", CORE, 50),
    ("app/base", CORE, 60),
    ("settings/config", CORE, 70),
    ("model/document", CORE, 80),
    ("view/base", CORE, 90),
    ("annotation", CORE, None),
    ("dicom/document", CORE, None),
    ("dicom/net", CORE, None),
    ("mpr", CORE, None),
    ("report", CORE, None),
    ("output", CORE, None),
    ("analysis", CORE, None),
    ("waveform", CORE, None),

    ("*/widgets", WINDOWS, None),
    ("ui", WINDOWS, None),
    ("ui/*", WINDOWS, None),
    ("view", WINDOWS, None),
    ("view/*", WINDOWS, None),
    ("view/pane", WINDOWS, None),
    ("config", WINDOWS, None),
    ("config/*", WINDOWS, None),
    ("app", WINDOWS, None),
    ("app/*", WINDOWS, None),
    ("launcher", WINDOWS, None),
    ("launcher/*", WINDOWS, None),
]

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".c", ".cc", ".cpp", ".cxx")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class LayerTable:
    def __init__(self, entries):
        self.exact = {}
        self.below = {}
        self.any_widgets = None
        for folder, layer, rank in entries:
            if folder == "*/widgets":
                self.any_widgets = (layer, rank)
            elif folder.endswith("/*"):
                self.below[folder[:-2]] = (layer, rank)
            else:
                self.exact[folder] = (layer, rank)

    def lookup(self, folder):
        """(layer, rank) of a folder relative to src/, or None when unknown."""
        if folder in self.exact:
            return self.exact[folder]
        parent, _, last = folder.rpartition("/")
        if last == "fuzz" and parent:
            return self.lookup(parent)
        if self.any_widgets and "widgets" in folder.split("/"):
            return self.any_widgets
        parts = folder.split("/")
        for n in range(len(parts) - 1, 0, -1):
            prefix = "/".join(parts[:n])
            if prefix in self.below:
                return self.below[prefix]
        return None


def strip_block_comments(text):
    return re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)


def widgets_headers(qt_widgets_dir):
    if not qt_widgets_dir or not os.path.isdir(qt_widgets_dir):
        return set()
    return {name for name in os.listdir(qt_widgets_dir) if os.path.isfile(os.path.join(qt_widgets_dir, name))}


def is_widgets_include(path, headers):
    first = path.split("/")[0]
    if first == "QtWidgets":
        return True
    return "/" not in path and path in headers


def source_folders(src):
    """Folders (relative to src, '/'-separated) with their source files."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        files = sorted(f for f in filenames if f.endswith(SOURCE_SUFFIXES))
        rel = os.path.relpath(dirpath, src).replace(os.sep, "/")
        if files and rel != ".":
            found[rel] = [os.path.join(dirpath, f) for f in files]
    return found


def included_folder(src, including_dir, path, top_folders):
    """The folder under src an include names, or None for outside headers."""
    if os.path.isfile(os.path.join(including_dir, path)):
        target = os.path.dirname(os.path.normpath(os.path.join(including_dir, path)))
        rel = os.path.relpath(target, src).replace(os.sep, "/")
        return None if rel.startswith("..") else rel
    parts = path.split("/")
    if len(parts) < 2 or parts[0] not in top_folders or ".." in parts:
        return None
    return "/".join(parts[:-1])


def describe(folder, where):
    layer, rank = where
    text = "src/%s (layer %d, %s" % (folder, layer, LAYER_NAMES[layer])
    if rank is not None:
        text += ", rank %d" % rank
    return text + ")"


def check(src, qt_widgets_dir=None, entries=LAYERS):
    table = LayerTable(entries)
    headers = widgets_headers(qt_widgets_dir)
    folders = source_folders(src)
    top_folders = {f.split("/")[0] for f in folders}
    faults = []

    for folder in sorted(folders):
        if table.lookup(folder) is None:
            faults.append("src/%s: folder not in the layer table; add it to LAYERS in tools/check_layers.py "
                          "with its layer (and its rank when it sits in the core chain)" % folder)

    for folder, files in sorted(folders.items()):
        own = table.lookup(folder)
        if own is None:
            continue
        layer, rank = own
        cmake = os.path.join(src, folder, "CMakeLists.txt")
        if layer < WINDOWS and os.path.isfile(cmake):
            with open(cmake, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if "Qt6::Widgets" in line.split("#")[0]:
                        faults.append("src/%s/CMakeLists.txt:%d: links Qt6::Widgets below the windows layer"
                                      % (folder, number))
        for file in files:
            rel_file = os.path.relpath(file, src).replace(os.sep, "/")
            with open(file, encoding="utf-8", errors="replace") as f:
                text = strip_block_comments(f.read())
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                path = m.group(2).strip()
                if layer < WINDOWS and is_widgets_include(path, headers):
                    faults.append("src/%s:%d: includes <%s> (Qt Widgets) below the windows layer"
                                  % (rel_file, number, path))
                    continue
                target = included_folder(src, os.path.dirname(file), path, top_folders)
                if target is None or target == folder:
                    continue
                other = table.lookup(target)
                if other is None:
                    if target not in folders:
                        faults.append("src/%s:%d: includes \"%s\" from src/%s, which is not in the layer table"
                                      % (rel_file, number, path, target))
                    continue
                other_layer, other_rank = other
                upward = other_layer > layer
                if not upward and other_layer == layer == CORE and rank is not None and other_rank is not None:
                    upward = other_rank > rank
                if upward:
                    faults.append("src/%s:%d: includes \"%s\" from %s, above %s"
                                  % (rel_file, number, path, describe(target, other), describe(folder, own)))
    return faults


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--src", default=os.path.join(os.path.dirname(here), "src"))
    parser.add_argument("--qt-widgets-dir", default=None,
                        help="the QtWidgets include folder; its header names count as Qt Widgets headers")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.src):
        print("check_layers: no folder %s" % args.src, file=sys.stderr)
        return 2
    faults = check(args.src, args.qt_widgets_dir)
    for fault in faults:
        print(fault)
    if faults:
        print("check_layers: %d fault(s); the layers and their order are in tools/check_layers.py" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
