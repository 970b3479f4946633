// Drawing on many threads at once: renderers of several styles, and the module-level calls in
// sessions of each thread's own, give the pictures drawn alone. ./dev tsan runs these under
// ThreadSanitizer (their suites' names hold "Thread").
#include "bench/formula_corpus.h"
#include "picture/picture.h"
#include "picture/renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using mathpic::picture::TRenderer;
using mathpic::picture::TRenderStyle;

// Compares pictures drawn on many threads at once with the same pictures drawn beforehand on the
// test's own thread. Each test fills its reference pictures first, then hands OnThreads a worker
// that redraws them and returns a text for the first difference, or an empty string. The
// references are complete before the threads start and are only read after that, so they need no
// lock. The workers assert nothing themselves: their texts are gathered after the join and checked
// on the test's thread.
constexpr int kThreads = 8;

std::vector<TRenderStyle> Styles() {
    TRenderStyle plain;
    plain.Strict = false;
    TRenderStyle green = plain;
    green.Points = 20;
    green.FormulaColor = QColor(0, 128, 0);
    green.TailColor = Qt::blue;
    green.Background = Qt::transparent;
    TRenderStyle dense = plain;
    dense.Resolution = 192;
    dense.Face = "Times New Roman";
    dense.DecimalPoint = ',';
    // The position here is the style index s of the reference pictures and of the failure texts,
    // so "in style 1" means green.
    return {plain, green, dense};
}

std::vector<std::string> Formulas() {
    std::vector<std::string> formulas;
    for (const corpus::TCase& c : corpus::TypicalCases())
        formulas.push_back(c.Formula);
    return formulas;
}

// Runs work(thread) on kThreads threads released together, and gathers their failures.
template <class TWork> std::vector<std::string> OnThreads(TWork work) {
    std::vector<std::string> failures(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread counts itself in and spins until the count is 0, so no work begins
            // before all eight run; otherwise the first could finish before the last had started.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            try {
                // Each thread writes only its own slot of a vector that is never resized, so no
                // lock is needed.
                failures[std::size_t(t)] = work(t);
            } catch (const std::exception& e) {
                // An exception that left the thread's function would end the whole program through
                // std::terminate.
                failures[std::size_t(t)] = std::string("exception: ") + e.what();
            }
        });
    // The threads hold references to this function's locals, so all must be joined before failures
    // is read or the function returns.
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> found;
    for (const std::string& f : failures)
        if (!f.empty()) found.push_back(f);
    return found;
}

TEST(RendererThreads, ManyRenderersDrawThePicturesDrawnAlone) {
    const std::vector<TRenderStyle> styles = Styles();
    const std::vector<std::string> formulas = Formulas();
    std::vector<std::vector<QImage>> alone(styles.size());
    for (std::size_t s = 0; s < styles.size(); ++s)
        for (const std::string& f : formulas)
            alone[s].push_back(TRenderer(styles[s]).Render(f, "ПФ: ", "  "));

    std::vector<std::string> failures = OnThreads([&](int t) -> std::string {
        // each thread its own renderers, and the styles in an order of its own
        std::vector<TRenderer> renderers;
        for (const TRenderStyle& style : styles)
            renderers.emplace_back(style);
        // The second round draws with renderers that have already been used.
        for (int round = 0; round < 2; ++round)
            for (std::size_t i = 0; i < formulas.size() * styles.size(); ++i) {
                // With three styles, thread 1 at i = 4 takes s = (4 + 1) % 3 = 2, while thread 0
                // takes s = 1. Three successive i share one formula, so a round meets every pair
                // of style and formula once.
                std::size_t s = (i + std::size_t(t)) % styles.size();
                std::size_t f = (i / styles.size() + std::size_t(t)) % formulas.size();
                if (renderers[s].Render(formulas[f], "ПФ: ", "  ") != alone[s][f])
                    return "thread " + std::to_string(t) + ": " + formulas[f] + " in style " +
                           std::to_string(s);
            }
        return "";
    });
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST(RendererThreads, OneRendererServesThreadsAtOnce) {
    TRenderStyle style;
    style.Points = 16;
    const TRenderer renderer(style);
    const QImage alone = renderer.Render("summa(1/k^2,k=1,inf)=pi^2/6");
    std::vector<std::string> failures = OnThreads([&](int) -> std::string {
        for (int i = 0; i < 20; ++i)
            if (renderer.Render("summa(1/k^2,k=1,inf)=pi^2/6") != alone) return "differs";
        return "";
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST(FacadeThreads, SessionsOfEachThreadDrawTheirOwnSettings) {
    const std::vector<std::string> formulas = Formulas();
    // thread t draws at size 8 + 2 t, in blue on odd threads
    auto draw = [&](int t, const std::string& formula) {
        mathpic::picture::TDrawSession session;
        // Sizes run from 8 on thread 0 to 22 on thread 7, all different, so a size taken from
        // another thread would show in the picture.
        mathpic::picture::SetDrawSize(8 + 2 * t);
        mathpic::picture::SetDrawColor(t % 2 ? mathpic::surface::clBlue
                                             : mathpic::surface::clBlack);
        mathpic::picture::SetTailColor(mathpic::surface::clGreen);
        return mathpic::picture::ExprBitmap("", formula, " !")->Image().copy();
    };
    std::vector<std::vector<QImage>> alone(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (const std::string& f : formulas)
            alone[std::size_t(t)].push_back(draw(t, f));

    std::vector<std::string> failures = OnThreads([&](int t) -> std::string {
        // an open session of the thread's own around all of it, which nothing may disturb
        mathpic::picture::TDrawSession outer;
        // No call of draw uses size 30, so this setting would be noticed if it reached an inner
        // session.
        mathpic::picture::SetDrawSize(30);
        for (int round = 0; round < 2; ++round)
            for (std::size_t f = 0; f < formulas.size(); ++f) {
                if (draw(t, formulas[f]) != alone[std::size_t(t)][f])
                    return "thread " + std::to_string(t) + ": " + formulas[f];
                // This picture is thrown away; it is drawn between the compared ones to show that
                // a renderer with other settings leaves them unchanged.
                mathpic::picture::TRenderStyle framed;
                framed.Points = 12 + t;
                framed.Strict = false;
                framed.Frame = true;
                mathpic::picture::TRenderer(framed).Render(formulas[f], "", " ");
            }
        // Repeats the settings of draw(t) in a fresh session inside outer, so the first reference
        // picture of this thread must come out again.
        mathpic::picture::TDrawSession check;
        mathpic::picture::SetDrawSize(8 + 2 * t);
        mathpic::picture::SetDrawColor(t % 2 ? mathpic::surface::clBlue
                                             : mathpic::surface::clBlack);
        mathpic::picture::SetTailColor(mathpic::surface::clGreen);
        if (mathpic::picture::ExprBitmap("", formulas[0], " !")->Image() !=
            alone[std::size_t(t)][0])
            return "thread " + std::to_string(t) + ": the session after the helpers";
        return "";
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
}

} // namespace
