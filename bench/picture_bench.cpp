// Cost of pictures: the whole picture as the programs make it, each stage on its own
// (translate, lay out, allocate, paint, encode PNG), and how the cost grows with the length
// of a sum and the depth of nested fractions and brackets.
#include "bench/formula_corpus.h"
#include "engine/expr_node.h"
#include "picture/picture.h"
#include "picture/png.h"
#include "picture/renderer.h"
#include "surface/canvas.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The largest bitmap the stage and growth benchmarks allocate, whatever the formula's box.
constexpr int kWindowWidth = 2000;
constexpr int kWindowHeight = 1000;
using PictureFn = std::unique_ptr<mathpic::surface::TBitmap> (*)(const std::string&,
                                                                 const std::string&,
                                                                 const std::string&);

// A picture the way the programs make one: a fresh font and settings around every picture.
std::unique_ptr<mathpic::surface::TBitmap> MakePicture(PictureFn fn, const std::string& formula,
                                                       int points) {
    mathpic::picture::InitDrawFunc();
    mathpic::picture::SetDrawColor(mathpic::surface::clGreen);
    mathpic::picture::SetTailColor(mathpic::surface::clBlue);
    mathpic::picture::SetDrawSize(points);
    std::unique_ptr<mathpic::surface::TBitmap> bmp = fn("", formula, " ");
    mathpic::picture::DoneDrawFunc();
    return bmp;
}

// Peak resident memory of the process in kB, from /proc; 0 where it cannot be read.
double PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kb = 0;
        if (key == "VmHWM:" && status >> kb) return kb;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Starts a new peak measurement where the kernel allows it; otherwise the figure stays the
// peak of the whole run so far.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string To1251(const std::string& utf8) {
    return mathpic::surface::Utf8ToCp1251(utf8).value_or("");
}

mathpic::surface::TFont PictureFont(int points) {
    mathpic::surface::TFont font;
    font.SetName("Comic Sans MS");
    font.SetSize(points);
    font.SetColor(mathpic::surface::clGreen);
    return font;
}

std::vector<std::string> Formulas(const std::vector<corpus::TCase>& cases) {
    std::vector<std::string> texts;
    for (const auto& c : cases)
        texts.push_back(c.Formula);
    return texts;
}

// The sets the stage benchmarks run over; every formula of a set per iteration.
std::vector<std::string> StageSet(int which) {
    return Formulas(which == 0 ? corpus::ProgramCases() : corpus::ReferenceCases());
}

void PerFormula(benchmark::State& state, std::size_t count) {
    state.SetItemsProcessed(state.iterations() * std::int64_t(count));
    state.counters["per_formula"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- whole pictures ----

void BM_Picture(benchmark::State& state, PictureFn fn, std::string formula, int points) {
    for (auto _ : state)
        benchmark::DoNotOptimize(MakePicture(fn, formula, points));
}

// Every formula of a set, one picture each, per iteration.
void BM_PictureSet(benchmark::State& state, PictureFn fn, std::vector<std::string> formulas,
                   int points) {
    for (auto _ : state)
        for (const auto& f : formulas) {
            try {
                benchmark::DoNotOptimize(MakePicture(fn, f, points));
            } catch (const std::exception&) {
                mathpic::picture::DoneDrawFunc(); // a reference case may show a rejected formula
            }
        }
    PerFormula(state, formulas.size());
}

// ---- the typical formulas ----

// Every typical formula once per iteration, each timed on its own: the geometric mean of the
// formulas' times (so no one formula outweighs the rest) and their plain mean. Whole pictures:
// translate, lay out, allocate and paint, through the renderer or the module-level calls.
void BM_Typical(benchmark::State& state, bool renderer, int points) {
    std::vector<std::string> formulas = Formulas(corpus::TypicalCases());
    mathpic::picture::TRenderStyle style;
    style.Points = points;
    style.FormulaColor = QColor(0, 128, 0);
    style.TailColor = Qt::blue;
    const mathpic::picture::TRenderer drawer(style);
    std::vector<double> seconds(formulas.size(), 0);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t i = 0; i < formulas.size(); ++i) {
            auto start = Clock::now();
            if (renderer)
                benchmark::DoNotOptimize(drawer.Render(formulas[i], "", " ").bits());
            else
                benchmark::DoNotOptimize(
                    MakePicture(mathpic::picture::ExprBitmap, formulas[i], points));
            double t = std::chrono::duration<double>(Clock::now() - start).count();
            seconds[i] += t;
            total += t;
        }
        state.SetIterationTime(total);
    }
    double logSum = 0, sum = 0;
    for (double t : seconds) {
        double each = t / double(state.iterations());
        logSum += std::log(each);
        sum += each;
    }
    state.counters["geomean_us"] = std::exp(logSum / double(seconds.size())) * 1e6;
    state.counters["mean_us"] = sum / double(seconds.size()) * 1e6;
}

// ---- stages ----

// A root over the formula's tree, as the picture service makes it.
std::unique_ptr<mathpic::engine::TExprChain> RootOf(mathpic::translator::TExprBuilder& builder,
                                                    const std::string& text1251) {
    return std::make_unique<mathpic::engine::TExprChain>(builder.BuildExpr(text1251));
}

std::vector<std::string> Translatable(const std::vector<std::string>& formulas) {
    std::vector<std::string> texts;
    mathpic::translator::TExprBuilder builder;
    for (const auto& f : formulas)
        try {
            std::string t = To1251(f);
            builder.BuildExpr(t);
            texts.push_back(t);
        } catch (const std::exception&) {
        }
    return texts;
}

void BM_StageTranslate(benchmark::State& state, int set) {
    auto texts = Translatable(StageSet(set));
    for (auto _ : state) {
        double seconds = 0;
        for (const auto& t : texts) {
            mathpic::translator::TExprBuilder builder;
            auto start = Clock::now();
            mathpic::engine::PExpr tree = builder.BuildExpr(t);
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            benchmark::DoNotOptimize(tree.get());
        }
        state.SetIterationTime(seconds);
    }
    PerFormula(state, texts.size());
}

void BM_StageLayout(benchmark::State& state, int set) {
    auto texts = Translatable(StageSet(set));
    mathpic::surface::TFont font = PictureFont(12);
    mathpic::translator::TExprBuilder builder;
    for (auto _ : state) {
        double seconds = 0;
        for (const auto& t : texts) {
            auto root = RootOf(builder, t);
            mathpic::surface::TBitmap bitmap; // no pixels: the canvas measures only
            auto start = Clock::now();
            root->SetCanvas(&bitmap.Canvas());
            root->SetFont(font);
            benchmark::DoNotOptimize(root->Width() + root->Height());
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
    }
    PerFormula(state, texts.size());
}

// Allocating and clearing the final picture, then painting into it.
void BM_StageAllocateAndPaint(benchmark::State& state, int set, bool paint) {
    auto texts = Translatable(StageSet(set));
    mathpic::surface::TFont font = PictureFont(12);
    mathpic::translator::TExprBuilder builder;
    for (auto _ : state) {
        double seconds = 0;
        for (const auto& t : texts) {
            auto root = RootOf(builder, t);
            mathpic::surface::TBitmap bitmap;
            root->SetCanvas(&bitmap.Canvas());
            root->SetFont(font);
            int w = std::min(root->Width() + 2 * mathpic::picture::kMargin, kWindowWidth);
            int h = std::min(root->Height() + 2 * mathpic::picture::kMargin, kWindowHeight);
            if (paint) bitmap.SetSize(w, h);
            auto start = Clock::now();
            if (paint) {
                root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
                benchmark::DoNotOptimize(bitmap.Image().bits()); // ends the painting
            } else {
                bitmap.SetSize(w, h);
            }
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
    }
    PerFormula(state, texts.size());
}

// The pictures of a set, encoded either by the general image writer or by EncodePng.
void BM_StagePng(benchmark::State& state, int set, bool ownEncoder) {
    std::vector<QImage> images;
    for (const auto& f : StageSet(set))
        try {
            images.push_back(MakePicture(mathpic::picture::ExprBitmap, f, 12)->Image());
        } catch (const std::exception&) {
            mathpic::picture::DoneDrawFunc();
        }
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const QImage& image : images) {
            if (ownEncoder) {
                bytes += mathpic::picture::EncodePng(image).size();
                continue;
            }
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            bytes += data.size();
        }
    benchmark::DoNotOptimize(bytes);
    PerFormula(state, images.size());
}

// ---- scaling ----

// Everything a picture costs for a formula of any size: translate, lay out, allocate the
// picture, paint, free. The picture is held to a fixed window, so the growth measured is that
// of the layout and the painting and not of clearing ever larger bitmaps (the pictures of the
// longest formulas are refused as too large anyway).
void VisiblePicture(const std::string& text1251, const mathpic::surface::TFont& font) {
    mathpic::translator::TExprBuilder builder;
    auto root = RootOf(builder, text1251);
    mathpic::surface::TBitmap bitmap;
    root->SetCanvas(&bitmap.Canvas());
    root->SetFont(font);
    bitmap.SetSize(std::min(root->Width() + 2 * mathpic::picture::kMargin, kWindowWidth),
                   std::min(root->Height() + 2 * mathpic::picture::kMargin, kWindowHeight));
    root->Draw(5, 5, mathpic::engine::alLeftTop, mathpic::engine::alLeftTop);
    benchmark::DoNotOptimize(bitmap.Image().bits());
}

void BM_Scaling(benchmark::State& state, std::string (*make)(int), const char* unit) {
    std::string text = To1251(make(int(state.range(0))));
    mathpic::surface::TFont font = PictureFont(12);
    ResetPeak();
    for (auto _ : state)
        VisiblePicture(text, font);
    state.SetComplexityN(state.range(0));
    state.counters[unit] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["peak_MB"] = PeakKilobytes() / 1024;
}

void BM_SumTerms(benchmark::State& state) {
    BM_Scaling(state, corpus::SumOf, "per_term");
}
void BM_FractionDepth(benchmark::State& state) {
    BM_Scaling(state, corpus::NestedFraction, "per_level");
}
void BM_BracketDepth(benchmark::State& state) {
    BM_Scaling(state, corpus::NestedBrackets, "per_level");
}

void RegisterStages() {
    const char* const sets[] = {"programs", "reference"};
    for (int set = 0; set < 2; ++set) {
        std::string name = std::string("/") + sets[set];
        benchmark::RegisterBenchmark(("BM_StageTranslate" + name).c_str(), BM_StageTranslate, set)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_StageLayout" + name).c_str(), BM_StageLayout, set)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_StageAllocate" + name).c_str(), BM_StageAllocateAndPaint,
                                     set, false)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_StagePaint" + name).c_str(), BM_StageAllocateAndPaint,
                                     set, true)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_StagePngQt" + name).c_str(), BM_StagePng, set, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_StagePngEncoder" + name).c_str(), BM_StagePng, set, true)
            ->Unit(benchmark::kMicrosecond);
    }
}

BENCHMARK(BM_SumTerms)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FractionDepth)
    ->RangeMultiplier(2)
    ->Range(1, 64)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_BracketDepth)
    ->RangeMultiplier(2)
    ->Range(1, 64)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Whole pictures are registered per formula, so each shows its own median.
struct TRegistrar {
    TRegistrar() {
        RegisterStages();
        for (int points : {12, 20})
            for (bool renderer : {true, false})
                benchmark::RegisterBenchmark(("BM_Typical/" +
                                              std::string(renderer ? "Render" : "ExprBitmap") +
                                              "/" + std::to_string(points))
                                                 .c_str(),
                                             BM_Typical, renderer, points)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        for (int points : {12, 20}) {
            for (const auto& c : corpus::ProgramCases()) {
                std::string suffix = c.Name + "/" + std::to_string(points);
                benchmark::RegisterBenchmark(("BM_Picture/" + suffix).c_str(), BM_Picture,
                                             mathpic::picture::ExprBitmap, c.Formula, points)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true)
                    ->Unit(benchmark::kMicrosecond);
            }
            benchmark::RegisterBenchmark(
                ("BM_PictureSet/reference/" + std::to_string(points)).c_str(), BM_PictureSet,
                mathpic::picture::ExprBitmap, Formulas(corpus::ReferenceCases()), points)
                ->Unit(benchmark::kMillisecond);
        }
        for (int points : {12, 20})
            for (const auto& c : corpus::LongCases())
                benchmark::RegisterBenchmark(
                    ("BM_Picture/" + c.Name + "/" + std::to_string(points)).c_str(), BM_Picture,
                    mathpic::picture::ExprBitmap, c.Formula, points)
                    ->Unit(benchmark::kMicrosecond);
    }
};
const TRegistrar kRegistrar;

} // namespace
