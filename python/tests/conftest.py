import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def cli():
    """Runs the mathpic program with the given arguments and returns the bytes of its file."""
    exe = os.environ.get("MATHPIC_EXE")
    if not exe:
        pytest.fail("MATHPIC_EXE names no mathpic program (ctest sets it)")

    def run(args, path):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        done = subprocess.run([exe, *args, "-o", str(path)], env=env, capture_output=True)
        assert done.returncode == 0, done.stderr.decode()
        return path.read_bytes()

    return run
