// threads: the same formulas drawn on several threads at once, each thread with renderers of
// its own, give the pictures one thread draws alone.
//   threads [THREADS]
// Exit status: 0 all pictures alike, 1 a picture differs or a formula failed.
#include <mathpic/mathpic.h>

#include <QGuiApplication>
#include <QImage>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Read by all workers at once without a lock, which holds because nothing changes it. A formula's
// index here is also its index in each row of `alone`.
const std::vector<std::string> kFormulas = {
    "x=(-b+-sqrt(b^2-4*a*c))/(2*a)",
    "summa(1/k^2,k=1,inf)=pi^2/6",
    "int(e^(-x^2)*diff(x),-inf,inf)=sqrt(pi)",
    "lim(x->0,sin(x)/x)=1",
    "!(matrix(2,2,a,b,c,d))",
    "abs(x)=case(x,x>=0,-x,x<0)",
    "vect(F)=m*vect(a)",
    "alpha+beta<=gamma",
};

// The order is fixed: black, then green. The baseline and the workers each call this anew and pair
// their pictures by position.
std::vector<mathpic::TRenderStyle> Styles() {
    mathpic::TRenderStyle black;
    mathpic::TRenderStyle green;
    green.Points = 20;
    green.FormulaColor = QColor(0, 128, 0);
    green.Background = Qt::transparent;
    return {black, green};
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "abc" or "-3" still runs one thread.
    const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    try {
        std::vector<std::vector<QImage>> alone;
        // The baseline is finished before a worker starts; from then on `alone` is only read. A
        // formula that throws here goes to the outer catch, and no thread is started.
        for (const mathpic::TRenderStyle& style : Styles()) {
            mathpic::TRenderer renderer(style);
            std::vector<QImage>& pictures = alone.emplace_back();
            for (const std::string& formula : kFormulas)
                pictures.push_back(renderer.Render(formula));
        }
        std::atomic<int> differences{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                // An exception leaving a thread's function would end the process through
                // std::terminate. Caught here, it counts as one difference, however many pictures
                // that worker still had to draw.
                try {
                    std::vector<mathpic::TRenderer> renderers;
                    for (const mathpic::TRenderStyle& style : Styles())
                        renderers.emplace_back(style);
                    for (int round = 0; round < 10; ++round)
                        for (std::size_t s = 0; s < renderers.size(); ++s)
                            for (std::size_t f = 0; f < kFormulas.size(); ++f)
                                if (renderers[s].Render(kFormulas[f]) != alone[s][f]) ++differences;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "threads: %s\n", e.what());
                    ++differences;
                }
            });
        // The workers hold references to `alone` and `differences`, so all must end before the
        // total is read and those locals go.
        for (std::thread& worker : workers)
            worker.join();
        // The 10 repeats the round count of the worker loop: 10 rounds * 2 styles * 8 formulas =
        // 160 pictures a thread.
        std::printf("%d threads drew %zu pictures each: %d differ from those drawn alone\n",
                    threads, 10 * Styles().size() * kFormulas.size(), differences.load());
        return differences == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "threads: %s\n", e.what());
        return 1;
    }
}
