import sys
import threading
import time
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


def test_other_threads_run_while_one_draws():
    # With a switch interval longer than the test, a thread gives up the GIL only when it
    # blocks: the main thread at each sleep(0), the drawing thread only inside a call that
    # lets go of it. So the count moves between the drawing thread's two readings only if
    # the main thread ran while the drawing was being made.
    formula = "+".join(f"SQRT(x_{i}^2+1)/(y_{i}+{i})" for i in range(300))
    state = {"turns": 0, "done": False, "during": None}

    def draw():
        before = state["turns"]
        mathpic.render(formula, format="svg")
        state["during"] = state["turns"] - before
        state["done"] = True

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        thread = threading.Thread(target=draw)
        thread.start()
        while not state["done"]:
            state["turns"] += 1
            time.sleep(0)
        thread.join()
    finally:
        sys.setswitchinterval(interval)
    assert state["during"] > 0
