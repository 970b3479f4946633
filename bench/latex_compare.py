#!/usr/bin/python3
"""TeX formulas drawn by mathpic beside the same formulas drawn by LaTeX.

For each formula (one a line of FILE, default bench/latex_formulas.txt; blank lines and lines
starting with # are skipped) it draws LaTeX's picture (amsmath and amssymb, display style,
10 pt at 193 dpi: 26.7 px to the em) and mathpic's (--tex --size 20 at 96 dpi: the same em),
finds the ink box of each and prints

  - the ratio of mathpic's ink width and height to LaTeX's;
  - the correlation of the ink's column profiles and of its row profiles, each resampled to
    one length, so how the ink is spread along x and along y is compared, not only the box.

The summary gives the geometric mean of the deviation of both ratios from 1, how many formulas
lie within 10 % of LaTeX's box on both sides, and the mean correlations. With --pictures DIR it
also writes DIR/NNN.png: LaTeX's picture above mathpic's, for looking at them side by side.

Needs texlive-latex-base, texlive-latex-recommended, dvipng, python3-numpy and python3-pil,
which the tests do not: this measures, it checks nothing.

    bench/latex_compare.py --mathpic build/release/tools/mathpic [--pictures /tmp/cmp] [FILE]
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

PREAMBLE = r"""\documentclass[10pt]{article}
\usepackage{amsmath,amssymb}
\pagestyle{empty}
\begin{document}
\[ %s \]
\end{document}
"""
PROFILE = 100  # samples a profile is resampled to


def latex_picture(formula, work):
    tex = os.path.join(work, "f.tex")
    with open(tex, "w", encoding="utf-8") as f:
        f.write(PREAMBLE % formula)
    subprocess.run(["latex", "-interaction=nonstopmode", "-halt-on-error", "f.tex"], cwd=work,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    png = os.path.join(work, "latex.png")
    subprocess.run(["dvipng", "-q", "-D", "193", "-T", "tight", "-bg", "White", "-o", png,
                    "f.dvi"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    return png


def mathpic_picture(mathpic, formula, work, extra):
    png = os.path.join(work, "mathpic.png")
    subprocess.run([mathpic, "--tex", "--size", "20", *extra, "-o", png, "--", formula],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return png


def ink(path):
    """The ink (0 white .. 1 black) of a picture, cut to its ink box."""
    grey = np.asarray(Image.open(path).convert("L"), dtype=float)
    dark = 1.0 - grey / 255.0
    rows = np.where(dark.max(axis=1) > 0.5)[0]
    cols = np.where(dark.max(axis=0) > 0.5)[0]
    if rows.size == 0:
        return None
    return dark[rows[0]:rows[-1] + 1, cols[0]:cols[-1] + 1]


def resampled(profile):
    x = np.linspace(0, len(profile) - 1, PROFILE)
    return np.interp(x, np.arange(len(profile)), profile)


def correlation(a, b):
    a, b = resampled(a), resampled(b)
    if a.std() == 0 or b.std() == 0:
        return 1.0 if np.allclose(a, b) else 0.0
    return float(np.corrcoef(a, b)[0, 1])


def side_by_side(latex_png, mathpic_png, out):
    a, b = Image.open(latex_png).convert("RGB"), Image.open(mathpic_png).convert("RGB")
    pic = Image.new("RGB", (max(a.width, b.width) + 20, a.height + b.height + 30), "white")
    pic.paste(a, (10, 10))
    pic.paste(b, (10, a.height + 20))
    pic.save(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("file", nargs="?", default=os.path.join(os.path.dirname(__file__),
                                                                "latex_formulas.txt"))
    parser.add_argument("--mathpic", default="build/release/tools/mathpic")
    parser.add_argument("--pictures", help="folder for the side-by-side pictures")
    parser.add_argument("--option", action="append", default=[],
                        help="a further mathpic option, e.g. --option=--look=tex")
    args = parser.parse_args()
    with open(args.file, encoding="utf-8") as f:
        formulas = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    if args.pictures:
        os.makedirs(args.pictures, exist_ok=True)

    deviations, within, cx, cy, failed = [], 0, [], [], 0
    print(f"{'no':>3} {'width':>6} {'height':>6} {'corr x':>6} {'corr y':>6}  formula")
    for n, formula in enumerate(formulas, 1):
        with tempfile.TemporaryDirectory() as work:
            try:
                latex_png = latex_picture(formula, work)
            except subprocess.CalledProcessError:
                print(f"{n:3} LaTeX refused it: {formula}")
                continue
            try:
                ours = mathpic_picture(args.mathpic, formula, work, args.option)
            except subprocess.CalledProcessError as e:
                failed += 1
                message = e.stderr.decode("utf-8", "replace").splitlines()[:1]
                print(f"{n:3} mathpic refused it ({' '.join(message)}): {formula}")
                continue
            a, b = ink(latex_png), ink(ours)
            if a is None or b is None:
                print(f"{n:3} no ink: {formula}")
                continue
            rw, rh = b.shape[1] / a.shape[1], b.shape[0] / a.shape[0]
            x = correlation(a.sum(axis=0), b.sum(axis=0))
            y = correlation(a.sum(axis=1), b.sum(axis=1))
            deviations += [abs(math.log(rw)), abs(math.log(rh))]
            within += abs(rw - 1) <= 0.1 and abs(rh - 1) <= 0.1
            cx.append(x)
            cy.append(y)
            print(f"{n:3} {rw:6.3f} {rh:6.3f} {x:6.2f} {y:6.2f}  {formula}")
            if args.pictures:
                side_by_side(latex_png, ours, os.path.join(args.pictures, f"{n:03}.png"))
    if not cx:
        print("nothing compared")
        return 1
    print(f"\n{len(cx)} compared, {failed} refused by mathpic")
    print(f"deviation of the ink boxes (geometric mean): "
          f"{(math.exp(sum(deviations) / len(deviations)) - 1) * 100:.1f} %")
    print(f"within 10 % on both sides: {within} of {len(cx)}")
    print(f"profile correlation: x {sum(cx) / len(cx):.2f}, y {sum(cy) / len(cy):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
