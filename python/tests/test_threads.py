from concurrent.futures import ThreadPoolExecutor

import mathpic

FORMULAS = [f"x^{i}/(1+SQRT(y_{i}))+SUM(k=1,{i},k^2)" for i in range(40)]


def draw(formula):
    return (mathpic.render(formula, size=14), mathpic.render(formula, format="svg"),
            mathpic.array(formula).tobytes(), mathpic.layout(formula))


def test_threads_draw_what_one_thread_draws():
    alone = [draw(f) for f in FORMULAS]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(draw, FORMULAS * 3))
    assert together == alone * 3


def test_errors_on_threads_carry_their_own_formula():
    def refused(i):
        formula = "a" * i + "+)"
        try:
            mathpic.render(formula)
        except mathpic.FormulaError as e:
            return e.formula, e.position
        return None

    with ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(refused, range(1, 100)))
    assert results == [("a" * i + "+)", i + 1) for i in range(1, 100)]
