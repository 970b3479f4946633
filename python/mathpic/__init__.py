"""Formula pictures: formula texts (or TeX math) drawn as PNG, SVG or PDF files, laid out,
or as NumPy arrays of pixels.

    >>> import mathpic
    >>> png = mathpic.render("x^2/(1+x)")                 # the bytes of a PNG file
    >>> svg = mathpic.render(r"\\frac{a}{b}", tex=True, format="svg")
    >>> mathpic.layout("a/b").baseline                    # rows above the baseline
    >>> mathpic.array("a/b", size=24).shape               # (height, width, 4), RGBA
    >>> mathpic.Formula("sqrt(x)")                        # shown as a picture in Jupyter

Every call takes the same keyword arguments:
    tex            read the formula as TeX math instead of the formula language
    size           font size in points, 1 to 1000
    dpi            resolution in dots per inch, 24 to 1200
    color          formula colour: a name ("green"), "#rrggbb", "#aarrggbb" or (r, g, b[, a])
    background     background colour, "transparent" for none
    caption, tail  texts set in italics before and after the formula
    caption_color, tail_color
    font           font face
    decimal_point  "." or ",", or None for the locale's
    lenient        draw a formula-language text not read to its end as far as it was read,
                   instead of refusing it
    margin         background pixels around the formula on every side, 0 to 1000
    macros         TeX definitions (\\newcommand, \\def, ...) every TeX formula may use
    look           "classic" (the formula's own rules) or "tex" (TeX's, from a math font), or
                   None for the notation's own, as mathpic --look
    inline         set the formula as in a line of text (TeX's text style: limits beside big
                   operators, smaller fractions), as mathpic --inline
    messages       the language of a refused formula's message: "ru" (Russian) or "en"
    device_pixel_ratio
                   pixels of the picture (render's PNG, array) per pixel of its layout, for
                   dense screens: 2 gives twice the pixels on a side; 0.25 to 16

A refused formula raises FormulaError, a ValueError; a style out of range raises ValueError.
The calls let go of the GIL while they draw, so threads draw at once. Fonts need a Qt
application: a process that has a QGuiApplication keeps it; otherwise the first call makes
one on the offscreen platform, which needs no display.
"""

from collections import namedtuple

from . import _mathpic
from ._mathpic import FormulaError

__all__ = ["render", "layout", "array", "Formula", "FormulaError", "Layout"]
__version__ = "@PROJECT_VERSION@"

Layout = namedtuple("Layout", "width height axis baseline ascent depth")
Layout.__doc__ = """The side of a picture and two of its rows, in pixels from its top: the axis
of fraction bars and signs, and the baseline its letters stand on. The formula's box (the
margin left out) reaches ascent rows above the baseline and depth rows below it. These are
logical pixels, the same at every device_pixel_ratio."""


def _style(tex=False, size=12, dpi=96, color="black", background="white", caption="",
           tail="", caption_color="black", tail_color="black", font="Comic Sans MS",
           decimal_point=None, lenient=False, margin=5, macros="", look=None, inline=False,
           messages="ru", device_pixel_ratio=1):
    return {"tex": bool(tex), "size": size, "dpi": dpi, "color": color,
            "background": background, "caption": caption, "tail": tail,
            "caption_color": caption_color, "tail_color": tail_color, "font": font,
            "decimal_point": decimal_point, "lenient": bool(lenient), "margin": margin,
            "macros": macros, "look": look, "inline": bool(inline), "messages": messages, "device_pixel_ratio": device_pixel_ratio}


def render(formula, *, format="png", **style):
    """The picture of formula as the bytes of a file: format "png", "svg" or "pdf". They are
    the bytes the mathpic program writes with the same options."""
    if not isinstance(format, str):
        raise TypeError("format must be a str")
    return _mathpic.render(formula, _style(**style), format.lower())


def layout(formula, **style):
    """The Layout of the picture render makes, without drawing it."""
    return Layout(*_mathpic.layout(formula, _style(**style)))


def array(formula, **style):
    """The picture's pixels: a NumPy uint8 array of height x width x 4 (red, green, blue,
    alpha, not premultiplied), rows from the top."""
    return _mathpic.array(formula, _style(**style))


class Formula:
    """A formula and its style, checked when made (a refused one raises FormulaError), shown
    as a picture by Jupyter and IPython."""

    def __init__(self, text, tex=False, **style):
        self._style = _style(tex=tex, **style)
        self.text = text
        self.layout = Layout(*_mathpic.layout(text, self._style))

    @property
    def tex(self):
        return self._style["tex"]

    def render(self, format="png"):
        """The bytes of a PNG, SVG or PDF file, as mathpic.render gives them."""
        return _mathpic.render(self.text, self._style, format.lower())

    def array(self):
        """The pixels, as mathpic.array gives them."""
        return _mathpic.array(self.text, self._style)

    def _repr_png_(self):
        png = self.render("png")
        if self._style["device_pixel_ratio"] == 1:
            return png
        # dense pixels, shown at the formula's logical side
        return png, {"width": self.layout.width, "height": self.layout.height}

    def _repr_svg_(self):
        return self.render("svg").decode("utf-8")

    def __repr__(self):
        kind = ", tex=True" if self.tex else ""
        return f"Formula({self.text!r}{kind})"
