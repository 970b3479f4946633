import os
import subprocess
import sys

SCRIPT = "import mathpic, sys; sys.stdout.buffer.write(mathpic.render('a/b')[:4])"


def run_python(code, env):
    return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, timeout=120)


def test_works_in_a_plain_interpreter_without_a_display():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")}
    done = run_python(SCRIPT, env)
    assert done.returncode == 0, done.stderr.decode()
    assert done.stdout == b"\x89PNG"
    assert done.stderr == b""  # no notice of Qt's on the script's standard error


def test_a_platform_that_cannot_start_is_not_used():
    # QT_QPA_PLATFORM is the script's to set for its own windows; fonts need no display
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    env.pop("DISPLAY", None)
    done = run_python(SCRIPT, env)
    assert done.returncode == 0, done.stderr.decode()
    assert done.stdout == b"\x89PNG"


def test_a_process_with_its_own_qt_application_keeps_it():
    # PyQt6 from the archive runs on the same Qt libraries as the module
    code = """
import sys
from PyQt6.QtWidgets import QApplication, QLabel
from PyQt6.QtGui import QPixmap
app = QApplication(sys.argv)
import mathpic
png = mathpic.render("a/b")
assert QApplication.instance() is app and app.platformName() == "offscreen"
label = QLabel()
pixmap = QPixmap()
assert pixmap.loadFromData(png, "PNG")
label.setPixmap(pixmap)
box = mathpic.layout("a/b")
assert (pixmap.width(), pixmap.height()) == (box.width, box.height)
sys.stdout.write("ok")
"""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = run_python(code, env)
    assert done.returncode == 0, done.stderr.decode()
    assert done.stdout == b"ok"
