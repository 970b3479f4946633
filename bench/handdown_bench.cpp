// Cost of handing font and canvas down a chain from its root: linear in the number of nodes.
#include "engine/expr_node.h"
#include "surface/canvas.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace mathpic::engine;

namespace {

// A root chain over n plain nodes, appended through a tail pointer.
std::unique_ptr<TExprChain> RootOver(long n) {
    PExpr head = std::make_unique<TExprClass>();
    TExprClass* tail = head.get();
    for (long i = 1; i < n; ++i) {
        tail->SetNext(std::make_unique<TExprClass>());
        tail = tail->Next();
    }
    return std::make_unique<TExprChain>(std::move(head));
}

mathpic::surface::TFont FontOf(int height) {
    mathpic::surface::TFont f;
    f.SetName("Times New Roman");
    f.SetHeight(height);
    return f;
}

void BM_SetFontAtRoot(benchmark::State& state) {
    mathpic::surface::TCanvas canvas;
    auto root = RootOver(state.range(0));
    root->SetCanvas(&canvas);
    // two fonts in turn, so every hand-down copies a changed font into every node
    const mathpic::surface::TFont fonts[2] = {FontOf(-16), FontOf(-17)};
    int turn = 0;
    for (auto _ : state) {
        root->SetFont(fonts[turn]);
        turn ^= 1;
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetFontAtRoot)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SetCanvasAtRoot(benchmark::State& state) {
    mathpic::surface::TCanvas canvases[2];
    auto root = RootOver(state.range(0));
    root->SetFont(FontOf(-16));
    // the same canvas again would do nothing; two canvases in turn attach the chain each time
    int turn = 0;
    for (auto _ : state) {
        root->SetCanvas(&canvases[turn]);
        turn ^= 1;
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetCanvasAtRoot)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
