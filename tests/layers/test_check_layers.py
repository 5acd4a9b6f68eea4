"""The layer checker on small source trees made here."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.environ.get("QX_TOOLS_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
sys.path.insert(0, TOOLS)

import check_layers  # noqa: E402


class Tree:
    """A src/ folder of files given as {path: text}, plus a fake QtWidgets folder."""

    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.dir.name, "src")
        self.qt = os.path.join(self.dir.name, "QtWidgets")
        os.makedirs(self.qt)
        for name in ("QWidget", "QApplication", "qwidget.h"):
            open(os.path.join(self.qt, name), "w").close()
        for path, text in files.items():
            full = os.path.join(self.src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)

    def faults(self):
        return check_layers.check(self.src, self.qt)

    def close(self):
        self.dir.cleanup()


# Every folder of the table below has a header, so a tree names its folders
# without noise about empty ones.
BASE_FILES = {
    "util/TextUtil.h": "#pragma once\n",
    "settings/IniFile.h": '#include "util/TextUtil.h"\n',
    "ui/base/TreeItem.h": "#include <string>\n",
    "dicom/SFDicomFile.h": '#include "util/TextUtil.h"\n#include "SFElement.h"\n',
    "dicom/SFElement.h": "#pragma once\n",
    "image/VMkImage.h": "#include <QImage>\n",
    "model/Record.h": '#include "server/http/Reply.h"\n',
    "server/http/Reply.h": '#include "dicom/SFDicomFile.h"\n',
    "settings/config/QXImageConf.h": '#include "model/Record.h"\n',
    "annotation/Shape.h": '#include "image/VMkImage.h"\n',
    "ui/CListCtrlEx.h": '#include <QTreeView>\n#include <QWidget>\n#include "settings/config/QXImageConf.h"\n',
    "dicom/widgets/TagViewer.h": '#include "ui/CListCtrlEx.h"\n#include <QtWidgets/QDialog>\n',
    "dicom/fuzz/ReadFile.cpp": '#include "dicom/SFDicomFile.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def run_tree(self, extra):
        files = dict(BASE_FILES)
        files.update(extra)
        tree = Tree(files)
        try:
            return tree.faults()
        finally:
            tree.close()

    def test_a_tree_that_includes_downward_passes(self):
        self.assertEqual(self.run_tree({}), [])

    def test_upward_includes_fail(self):
        cases = [
            # (file, text, words the fault names)
            ("util/Log.cpp", '#include "dicom/SFDicomFile.h"\n', ["src/util/Log.cpp:1", "src/dicom", "layer 2"]),
            ("image/Lut.cpp", '#include "settings/config/QXImageConf.h"\n', ["src/image/Lut.cpp:1", "layer 3"]),
            ("settings/Table.cpp", '#include <cstdio>\n#include "settings/localdb/Db.h"\n',
             ["src/settings/Table.cpp:2", "src/settings/localdb"]),
            ("dicom/Dict.cpp", '#include "dicom/widgets/TagViewer.h"\n', ["src/dicom/widgets", "layer 4"]),
            ("annotation/Result.cpp", '#include "ui/CListCtrlEx.h"\n', ["src/ui ", "layer 4"]),
            # Inside the core chain a lower rank never includes a higher one.
            ("model/Study.cpp", '#include "settings/config/QXImageConf.h"\n', ["rank 70", "rank 30"]),
            ("server/http/Curl.cpp", '#include "settings/profile/Profile.h"\n', ["rank 20", "rank 10"]),
        ]
        for path, text, words in cases:
            with self.subTest(path=path):
                extra = {path: text}
                if "localdb" in text:
                    extra["settings/localdb/Db.h"] = "#pragma once\n"
                if "profile" in text:
                    extra["settings/profile/Profile.h"] = "#pragma once\n"
                faults = self.run_tree(extra)
                self.assertEqual(len(faults), 1, faults)
                for word in words:
                    self.assertIn(word, faults[0])

    def test_downward_and_sideways_includes_pass(self):
        cases = {
            "settings/config/Conf.cpp": '#include "model/Record.h"\n#include "settings/IniFile.h"\n',
            "annotation/Model.cpp": '#include "model/Record.h"\n',  # unranked core folders use any core one
            "model/studylist/Pool.cpp": '#include "model/Record.h"\n',
            "ui/Extra.cpp": '#include <QApplication>\n#include "dicom/widgets/TagViewer.h"\n',
            "image/draw/Pen.cpp": '#include "image/VMkImage.h"\n',
            "model/Other.cpp": '#include "Record.h"\n',  # own folder, by its own name
            "util/Doc.cpp": '/*\n#include "ui/CListCtrlEx.h"\n*/\n#include "util/TextUtil.h"\n',
        }
        for path, text in cases.items():
            with self.subTest(path=path):
                self.assertEqual(self.run_tree({path: text}), [])

    def test_qt_widgets_below_the_windows_layer_fails(self):
        cases = [
            ("image/View.cpp", "#include <QWidget>\n"),
            ("settings/config/Dlg.cpp", "#include <QtWidgets/QDialog>\n"),
            ("util/App.cpp", "#include <QtWidgets>\n"),
            ("model/Thing.h", "#include <qwidget.h>\n"),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                faults = self.run_tree({path: text})
                self.assertEqual(len(faults), 1, faults)
                self.assertIn("Qt Widgets", faults[0])
                self.assertIn("src/" + path + ":1", faults[0])

    def test_linking_qt_widgets_below_the_windows_layer_fails(self):
        faults = self.run_tree({"image/CMakeLists.txt": "qx_library(qx_image QT DEPS qx_util\n  Qt6::Widgets)\n",
                                "ui/CMakeLists.txt": "qx_library(qx_ui QT DEPS Qt6::Widgets)\n"})
        self.assertEqual(faults, ["src/image/CMakeLists.txt:2: links Qt6::Widgets below the windows layer"])

    def test_a_folder_missing_from_the_table_fails_with_the_fix(self):
        faults = self.run_tree({"newthing/Thing.cpp": '#include "util/TextUtil.h"\n'})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("src/newthing: folder not in the layer table", faults[0])
        self.assertIn("add it to LAYERS in tools/check_layers.py", faults[0])
        # Folders below a windows folder are windows folders; below others they must be named.
        self.assertEqual(self.run_tree({"view/render/ImageDrawer.cpp": "#include <QWidget>\n"}), [])
        faults = self.run_tree({"image/filters/Blur.cpp": "\n"})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("src/image/filters", faults[0])

    def test_the_command_line_fails_on_a_violating_tree(self):
        tree = Tree(dict(BASE_FILES, **{"util/Bad.cpp": '#include "ui/CListCtrlEx.h"\n'}))
        try:
            script = os.path.join(TOOLS, "check_layers.py")
            bad = subprocess.run([sys.executable, script, "--src", tree.src, "--qt-widgets-dir", tree.qt],
                                 capture_output=True, text=True)
            self.assertEqual(bad.returncode, 1)
            self.assertIn("src/util/Bad.cpp:1", bad.stdout)
            os.remove(os.path.join(tree.src, "util", "Bad.cpp"))
            good = subprocess.run([sys.executable, script, "--src", tree.src, "--qt-widgets-dir", tree.qt],
                                  capture_output=True, text=True)
            self.assertEqual(good.returncode, 0, good.stdout)
            self.assertEqual(good.stdout, "")
        finally:
            tree.close()


if __name__ == "__main__":
    unittest.main()
