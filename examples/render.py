#!/usr/bin/env python3
"""render.py: formulas to pictures with the installed Python module mathpic.

    render.py FORMULA FILE          FILE ends in .png, .svg or .pdf
    render.py --tex FORMULA FILE    the formula read as TeX math

Prints the picture's side and the rows around its baseline; exit status 0 written,
1 formula rejected, 2 usage or output error.
"""
import sys
from concurrent.futures import ThreadPoolExecutor

import mathpic


def main(argv):
    tex = "--tex" in argv
    args = [a for a in argv if a != "--tex"]
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    formula, path = args
    fmt = path.rsplit(".", 1)[-1].lower()
    try:
        data = mathpic.render(formula, tex=tex, size=24, color="#003399", format=fmt)
        box = mathpic.layout(formula, tex=tex, size=24)
    except mathpic.FormulaError as e:
        print(f"render.py: {e}", file=sys.stderr)
        print(f"  {formula}", file=sys.stderr)
        if e.position is not None:
            print("  " + " " * e.position + "^", file=sys.stderr)
        return 1
    except ValueError as e:
        print(f"render.py: {e}", file=sys.stderr)
        return 2
    try:
        with open(path, "wb") as out:
            out.write(data)
    except OSError as e:
        print(f"render.py: {e}", file=sys.stderr)
        return 2
    print(f"{path}: {box.width}x{box.height}, {box.ascent} rows above the baseline, "
          f"{box.depth} below")

    # The module lets go of the GIL while it draws, so threads draw at once; each picture
    # is the one drawn alone.
    formulas = [f"x^{n}/(1+x)" for n in range(32)]
    alone = [mathpic.array(f) for f in formulas]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(mathpic.array, formulas))
    if any((a != b).any() for a, b in zip(alone, together)):
        print("render.py: pictures drawn on threads differ from those drawn alone",
              file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
