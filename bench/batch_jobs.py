#!/usr/bin/python3
"""mathpic --batch on several numbers of threads: lines a second, CPU seconds and peak memory,
into a fresh folder and over the folder of an earlier run.

    bench/batch_jobs.py [--mathpic PATH] [--input typical|wide] [--jobs 1,4,16,64]
                        [--runs 3] [--dir DIR] [--write-input FILE]

--input typical: the formulas of bench/typical.txt at 12 pt, repeated to 10,000 lines.
--input wide: 4,000 lines of 150 symbols each (random Latin, Cyrillic and Greek letters and
digits joined by "+") at 48 pt, pictures of about 16,900 x 84 pixels; the same lines on every
run (a fixed seed). --write-input writes the input to FILE and stops.
--dir: where the output folders go (default a new folder under /tmp; /dev/shm for tmpfs).

Each figure is the median of the runs; CPU seconds and peak resident memory come from the
kernel's account of the child (wait4). A --jobs beyond the cores draws on one thread a core
(mathpic says so on standard error); the threads drawn on are printed.
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def typical_input():
    formulas = []
    with open(os.path.join(HERE, "typical.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            formulas.append(line.rstrip("\n").split("\t", 1)[1])
    lines = (formulas * (10000 // len(formulas) + 1))[:10000]
    return "".join(line + "\n" for line in lines), ["--size", "12"]


def wide_input():
    pool = [chr(c) for c in range(ord("a"), ord("z") + 1)]
    pool += [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    pool += [chr(c) for c in range(0x410, 0x450)]  # Cyrillic А to я
    pool += [chr(c) for c in range(0x3B1, 0x3CA) if c != 0x3C2]  # Greek α to ω, no final ς
    pool += list("0123456789")
    rng = random.Random(23)
    lines = ["+".join(rng.choice(pool) for _ in range(150)) for _ in range(4000)]
    return "".join(line + "\n" for line in lines), ["--size", "48"]


def run(mathpic, style, folder, jobs, data):
    """One batch: wall seconds, the kernel's account of the child, and the threads drawn on."""
    start = time.monotonic()
    child = subprocess.Popen(
        [mathpic, *style, "--batch", folder, "--jobs", str(jobs)],
        stdin=subprocess.PIPE,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
    )
    err = []
    reader = threading.Thread(target=lambda: err.append(child.stderr.read()))
    reader.start()
    try:
        child.stdin.write(data)
    finally:
        child.stdin.close()
    # reaped here rather than by Popen, for the child's own peak memory and CPU times
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    reader.join()
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode not in (0, 1):
        sys.exit("mathpic failed (%d): %s" % (child.returncode, err[0].decode(errors="replace")))
    drawn = re.search(rb"drawing on (\d+) thread", err[0])
    return wall, usage, int(drawn.group(1)) if drawn else jobs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--mathpic", default=os.path.join(HERE, "..", "build", "release", "tools",
                                                          "mathpic"))
    parser.add_argument("--input", choices=["typical", "wide"], default="typical")
    parser.add_argument("--jobs", default="1,4,16,64")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--dir")
    parser.add_argument("--write-input")
    args = parser.parse_args()
    text, style = typical_input() if args.input == "typical" else wide_input()
    if args.write_input:
        with open(args.write_input, "w", encoding="utf-8") as f:
            f.write(text)
        return
    data = text.encode("utf-8")
    lines = text.count("\n")
    work = tempfile.mkdtemp(prefix="batch-jobs-", dir=args.dir)
    try:
        print("%s input, %d lines, %s; %d runs each, medians" % (args.input, lines,
                                                                  " ".join(style), args.runs))
        print("| --jobs | threads | folder | lines/s | user s | system s | peak MB |")
        print("|---|---|---|---|---|---|---|")
        for jobs in [int(j) for j in args.jobs.split(",")]:
            figures = {"fresh": [], "rerun": []}
            threads = jobs
            for _ in range(args.runs):
                folder = os.path.join(work, "out")
                shutil.rmtree(folder, ignore_errors=True)
                for kind in ("fresh", "rerun"):
                    wall, usage, threads = run(args.mathpic, style, folder, jobs, data)
                    figures[kind].append((wall, usage.ru_utime, usage.ru_stime, usage.ru_maxrss))
            for kind in ("fresh", "rerun"):
                walls, users, systems, peaks = zip(*figures[kind])
                print("| %d | %d | %s | %.0f | %.2f | %.2f | %.1f |" % (
                    jobs, threads, kind, lines / statistics.median(walls),
                    statistics.median(users), statistics.median(systems),
                    statistics.median(peaks) / 1000))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
