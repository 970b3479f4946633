// TeX input beside the formula language on the same formulas: the translate stage alone and
// the whole picture.
#include "picture/picture.h"
#include "picture/renderer.h"
#include "translator/unicode_input.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using mathpic::translator::TInputLanguage;

struct TPair {
    const char* Tex;
    const char* Formula; // the formula-language text of the same tree
};

// Textbook formulas, each written both ways.
const TPair kPairs[] = {
    {R"(x=\frac{-b\pm\sqrt{b^2-4ac}}{2a})", "x=(-b+-SQRT(b^2-4*a*c))/(2*a)"},
    {R"(\int_{-\infty}^{\infty} e^{-x^2}\,dx=\sqrt{\pi})",
     "INT(e^(-x^2)**SPACE(3)**d*x,-INF,INF)=SQRT(pi)"},
    {R"(e^x=\sum_{k=0}^{\infty}\frac{x^k}{k!})", "e^x=SUMMA((x^k)/(k!),k=0,INF)"},
    {R"(n!\approx\sqrt{2\pi n}\left(\frac{n}{e}\right)^n)", "n!~~SQRT(2*pi*n)*!(n/e)^n"},
    {R"(\lim_{x\to 0}\frac{\sin x}{x}=1)", "LIM(x->0,sin(x)/x)=1"},
    {R"(\begin{pmatrix}a&b\\c&d\end{pmatrix})", "!(MATRIX(2,2,a,b,c,d))"},
    {R"(|x|=\begin{cases}x & x\ge 0\\-x & x<0\end{cases})", "|x|=CASE(x,x>=0,-x,x<0)"},
    {R"(\sin^2\alpha+\cos^2\alpha=1)", "sin(alpha)^2+cos(alpha)^2=1"},
    {R"(\frac{1}{p}-\frac{2}{p+1}+\frac{1}{p+0.5})", "1/p-2/(p+1)+1/(p+0.5)"},
    {R"(\binom{n}{k}=\frac{n!}{k!(n-k)!})", "!(STANDC(n,k))=(n!)/(k!*(n-k)!)"},
};

std::vector<std::string> Texts(TInputLanguage language) {
    std::vector<std::string> texts;
    for (const TPair& p : kPairs)
        texts.push_back(language == TInputLanguage::Tex ? p.Tex : p.Formula);
    return texts;
}

void PerFormula(benchmark::State& state, std::size_t count) {
    state.SetItemsProcessed(state.iterations() * std::int64_t(count));
    state.counters["per_formula"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Text to tree, the Unicode edge included, as the picture service reads a formula.
void BM_InputTranslate(benchmark::State& state, TInputLanguage language) {
    std::vector<std::string> texts = Texts(language);
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(mathpic::translator::BuildUtf8(t, language));
    PerFormula(state, texts.size());
}

// The whole picture with the settings of the programs.
void BM_InputPicture(benchmark::State& state, TInputLanguage language) {
    std::vector<std::string> texts = Texts(language);
    for (auto _ : state)
        for (const std::string& t : texts) {
            mathpic::picture::TDrawSession session;
            mathpic::picture::SetDrawSize(12);
            mathpic::picture::SetDrawLanguage(language);
            benchmark::DoNotOptimize(mathpic::picture::ExprBitmap("", t, " "));
        }
    PerFormula(state, texts.size());
}

BENCHMARK_CAPTURE(BM_InputTranslate, formula, TInputLanguage::Formula)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InputTranslate, tex, TInputLanguage::Tex)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InputPicture, formula, TInputLanguage::Formula)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InputPicture, tex, TInputLanguage::Tex)->Unit(benchmark::kMicrosecond);

// The TeX formulas in either look, through a renderer as a caller keeps one: the TeX look
// reads the math table and boxes characters by their ink, on the same caches.
void BM_LookPicture(benchmark::State& state, mathpic::picture::TLook look) {
    std::vector<std::string> texts = Texts(TInputLanguage::Tex);
    mathpic::picture::TRenderStyle style;
    style.Language = TInputLanguage::Tex;
    style.Look = look;
    mathpic::picture::TRenderer renderer(style);
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(renderer.Render(t));
    PerFormula(state, texts.size());
}

BENCHMARK_CAPTURE(BM_LookPicture, classic, mathpic::picture::TLook::Classic)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LookPicture, tex, mathpic::picture::TLook::Tex)->Unit(benchmark::kMicrosecond);

} // namespace
