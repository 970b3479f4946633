import math
import os
import re
import subprocess
import struct

import pytest

import mathpic


def png_side(png):
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", png[16:24])


def without_date(pdf):
    # a PDF records when it was made, to the second
    return re.sub(rb"/CreationDate \(D:\d{14}Z?\)", b"/CreationDate ()", pdf)


# id, formula, keyword arguments, the same options for the command line
SAME_AS_CLI = [
    ("plain", "x^2/(1+x)", {}, []),
    ("styled", "a*b+SQRT(c)", {"size": 20, "dpi": 150, "color": "#aa2200"},
     ["--size", "20", "--dpi", "150", "--color", "#aa2200"]),
    ("translucent", "a/b", {"color": "#80aa2200", "tail": " x", "tail_color": "#40000000"},
     ["--color", "#80aa2200", "--tail", " x", "--tail-color", "#40000000"]),
    ("texts", "1.5*x", {"caption": "Площадь:", "tail": " кв. м", "tail_color": "green",
                        "decimal_point": ",", "font": "Liberation Serif"},
     ["--caption", "Площадь:", "--tail", " кв. м", "--tail-color", "green",
      "--decimal-point", ",", "--font", "Liberation Serif"]),
    ("lenient", "a+b c", {"lenient": True}, ["--lenient"]),
    ("tex", r"\frac{\alpha}{\sqrt{x^2+1}}", {"tex": True, "size": 16}, ["--tex", "--size", "16"]),
    ("unicode", "α≤β²", {}, []),
    ("tex look", r"\sum_{k=1}^n \frac{1}{k^2}", {"tex": True, "look": "tex"},
     ["--tex", "--look", "tex"]),
    ("inline", r"\sum_{k=1}^n \frac{1}{k^2}", {"tex": True, "inline": True, "look": "classic"},
     ["--tex", "--inline", "--look", "classic"]),
]


@pytest.mark.parametrize("fmt", ["png", "svg", "pdf"])
@pytest.mark.parametrize("case", SAME_AS_CLI, ids=[c[0] for c in SAME_AS_CLI])
def test_render_gives_the_command_line_file(cli, tmp_path, case, fmt):
    _, formula, style, args = case
    ours = mathpic.render(formula, format=fmt, **style)
    theirs = cli([*args, formula], tmp_path / f"out.{fmt}")
    if fmt == "pdf":
        assert ours.startswith(b"%PDF")
        ours, theirs = without_date(ours), without_date(theirs)
    assert ours == theirs


def test_layout_describes_the_picture():
    for formula in ["x", "a/b", "SQRT(x^2+1)/(y_1)", "x^2"]:
        box = mathpic.layout(formula, size=18)
        png = mathpic.render(formula, size=18)
        assert png_side(png) == (box.width, box.height)
        assert mathpic.array(formula, size=18).shape == (box.height, box.width, 4)
        assert 0 < box.axis < box.height and 0 < box.baseline < box.height
        assert box.ascent + box.depth + 2 * 5 == box.height
        assert box.ascent == box.baseline - 5
    # a fraction hangs its denominator below the line, a letter barely
    assert mathpic.layout("a/b").depth > mathpic.layout("a").depth + 5


def test_sizes_in_fractions_of_a_point():
    formula = "x^2/(1+SQRT(y))+SUM(k=1,n,k^2)"
    boxes = [mathpic.layout(formula, size=size) for size in (10, 10.5, 11)]
    assert boxes[0].width <= boxes[1].width <= boxes[2].width
    pictures = {mathpic.render(formula, size=size) for size in (10, 10.5, 11)}
    assert len(pictures) == 3


def test_layout_grows_with_the_resolution():
    low, high = mathpic.layout("a/b", dpi=96), mathpic.layout("a/b", dpi=192)
    assert high.width > low.width and high.height > low.height


@pytest.mark.parametrize("ratio", [2, 1.5, 3])
def test_a_device_pixel_ratio_gives_dense_pixels_of_the_same_layout(ratio):
    formula = "x=(-b+-SQRT(b^2-4*a*c))/(2*a)"
    box = mathpic.layout(formula, size=14)
    assert mathpic.layout(formula, size=14, device_pixel_ratio=ratio) == box
    side = (math.ceil(box.width * ratio), math.ceil(box.height * ratio))
    assert png_side(mathpic.render(formula, size=14, device_pixel_ratio=ratio)) == side
    pixels = mathpic.array(formula, size=14, device_pixel_ratio=ratio)
    assert pixels.shape == (side[1], side[0], 4)
    # the same drawing scaled: the ink spans ratio times the rows and columns it spans at 1,
    # the margin included, within a dense pixel's rounding at each end
    def ink_box(picture):
        ink = picture[:, :, 0] < 250
        rows, cols = ink.any(1).nonzero()[0], ink.any(0).nonzero()[0]
        return rows[0], rows[-1] + 1, cols[0], cols[-1] + 1

    dense, plain = ink_box(pixels), ink_box(mathpic.array(formula, size=14))
    for got, edge in zip(dense, plain):
        assert abs(got - edge * ratio) <= ratio + 1, (dense, plain)
    # an outline drawing has no pixels to multiply
    assert (mathpic.render(formula, format="svg", device_pixel_ratio=ratio)
            == mathpic.render(formula, format="svg"))


def test_array_is_rgba_from_the_top():
    pixels = mathpic.array("a/b", color="red", background="transparent", margin=0)
    assert pixels.dtype.name == "uint8" and pixels.ndim == 3 and pixels.shape[2] == 4
    ink = pixels[pixels[:, :, 3] == 255]
    assert len(ink) > 0 and (ink == [255, 0, 0, 255]).all()  # not premultiplied
    assert (pixels[pixels[:, :, 3] == 0][:, :3] == 0).all()

    white = mathpic.array("x", background="white")
    assert (white[0, 0] == [255, 255, 255, 255]).all()
    assert (white[:, :, 3] == 255).all()
    # the top rows are the margin, the ink below them
    assert (white[:5] == 255).all() and (white[5:-5] < 128).any()


@pytest.mark.parametrize("color", ["#0000ff", (0, 0, 255), [0, 0, 255, 255], "blue"])
def test_colours_by_name_or_channels(color):
    assert mathpic.render("x", color=color) == mathpic.render("x", color="blue")


# formula, tex, the character the error points at (None: no position)
REFUSED = [
    ("x+)", False, ")"),
    ("α+β)", False, ")"),          # positions count characters, not UTF-8 bytes
    ("a<=b)", False, ")"),         # "<=" is two characters as written
    ("2x", False, "x"),            # not read to its end
    ("(a+b", False, None),
    (r"\frac{a}", True, None),
    (r"x^\foo", True, "\\"),
]


@pytest.mark.parametrize("formula,tex,char", REFUSED)
def test_a_refused_formula_raises_formula_error(formula, tex, char):
    with pytest.raises(mathpic.FormulaError) as caught:
        mathpic.render(formula, tex=tex)
    error = caught.value
    assert isinstance(error, ValueError)
    assert error.formula == formula
    assert str(error) == error.message and error.message
    if char is None:
        assert error.position is None or error.position == len(formula)
    else:
        assert formula[error.position] == char
    assert isinstance(error.code, int) and not isinstance(error.code, bool)


def test_the_code_names_the_kind_of_error():
    def code(formula):
        with pytest.raises(mathpic.FormulaError) as caught:
            mathpic.layout(formula)
        return caught.value.code

    assert code("x+)") == code("a*b+)")
    assert code("x+)") != code("(a+b")


def test_messages_in_either_language_as_the_command_line_gives_them(tmp_path):
    messages = {}
    for language in ("ru", "en"):
        with pytest.raises(mathpic.FormulaError) as caught:
            mathpic.render("x+)", messages=language)
        messages[language] = caught.value
        done = subprocess.run([os.environ["MATHPIC_EXE"], "--messages", language, "x+)",
                               "-o", str(tmp_path / "x.png")],
                              env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), capture_output=True)
        assert done.returncode == 1
        assert done.stderr.decode().splitlines()[0] == caught.value.message
    assert messages["ru"].message != messages["en"].message
    assert messages["ru"].code == messages["en"].code
    assert messages["ru"].position == messages["en"].position == 2


def test_lenient_draws_what_strict_refuses():
    with pytest.raises(mathpic.FormulaError):
        mathpic.layout("2x")
    assert mathpic.layout("2x", lenient=True).width > 0


@pytest.mark.parametrize("style", [
    {"size": 0}, {"size": 1001}, {"size": float("nan")}, {"dpi": 23}, {"dpi": 1201},
    {"color": "no such colour"}, {"color": (0, 0, 256)}, {"color": (1, 2)},
    {"background": ""}, {"decimal_point": ";"}, {"font": ""}, {"margin": -1},
    {"format": "gif"}, {"messages": "de"}, {"device_pixel_ratio": 0.2},
    {"device_pixel_ratio": 17}, {"device_pixel_ratio": float("nan")}, {"look": "latex"},
])
def test_a_style_out_of_range_raises_value_error(style):
    with pytest.raises(ValueError) as caught:
        mathpic.render("x", **style)
    assert not isinstance(caught.value, mathpic.FormulaError)


@pytest.mark.parametrize("call", [
    lambda: mathpic.render(b"x"), lambda: mathpic.render("x", size="12"),
    lambda: mathpic.render("x", dpi=96.0), lambda: mathpic.render("x", caption=1),
    lambda: mathpic.render("x", colour="red"), lambda: mathpic.render("x", messages=None),
    lambda: mathpic.render("x", device_pixel_ratio="2"), lambda: mathpic.render("x", look=1),
])
def test_wrong_types_raise_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_text_python_cannot_encode_is_refused():
    with pytest.raises(UnicodeEncodeError):
        mathpic.render("x\udc80")


def test_a_picture_too_large_is_refused():
    with pytest.raises(ValueError, match="pixels"):
        mathpic.render("x" * 5000, size=1000)


def test_formula_shows_itself_in_jupyter():
    formula = mathpic.Formula(r"\sqrt{x}", tex=True, size=20)
    assert formula._repr_png_() == mathpic.render(r"\sqrt{x}", tex=True, size=20)
    svg = formula._repr_svg_()
    assert isinstance(svg, str) and "<svg" in svg
    assert formula.layout == mathpic.layout(r"\sqrt{x}", tex=True, size=20)
    assert (formula.array() == mathpic.array(r"\sqrt{x}", tex=True, size=20)).all()
    assert repr(formula) == r"Formula('\\sqrt{x}', tex=True)"


def test_a_dense_formula_shows_itself_at_its_logical_side():
    formula = mathpic.Formula("a/b", device_pixel_ratio=2)
    png, size = formula._repr_png_()
    assert png_side(png) == (2 * formula.layout.width, 2 * formula.layout.height)
    assert size == {"width": formula.layout.width, "height": formula.layout.height}


def test_formula_is_checked_when_made():
    with pytest.raises(mathpic.FormulaError):
        mathpic.Formula("a+(b")
    with pytest.raises(ValueError):
        mathpic.Formula("a", size=0)


MACROS = r"\newcommand{\half}[1]{\frac{#1}{2}} \DeclareMathOperator{\tr}{tr}"


def test_tex_macros_as_the_command_line_reads_them(cli, tmp_path):
    preamble = tmp_path / "macros.tex"
    preamble.write_text(MACROS, encoding="utf-8")
    formula = r"\tr A + \half{x}"
    ours = mathpic.render(formula, tex=True, macros=MACROS)
    assert ours == cli(["--tex", "--macros", str(preamble), formula], tmp_path / "out.png")
    assert ours != mathpic.render(r"\operatorname{tr} A + x", tex=True)
    with pytest.raises(mathpic.FormulaError):
        mathpic.render(formula, tex=True)


def test_refused_macros_name_the_preamble():
    preamble = r"\newcommand{\a}{x} \hbox"
    with pytest.raises(mathpic.FormulaError) as caught:
        mathpic.render("x", tex=True, macros=preamble)
    error = caught.value
    assert error.formula == preamble and error.message.startswith("macros: ")
    assert error.position is None or 0 <= error.position <= len(preamble)
    with pytest.raises(ValueError, match="tex=True"):
        mathpic.render("x", macros=MACROS)
