#include "raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace mathpic::surface {
namespace {

using i128 = __int128;

// Outlines are worked in 64-bit integers when every point lies within this many 1/256 pixel
// of the origin (half a million pixels): then no product below overflows, and the work costs
// half of what the 128-bit integers that far-off outlines need cost.
constexpr std::int64_t kNear = std::int64_t(1) << 27;

// floor(a / b) for b > 0.
template <class TInt> TInt FloorDiv(TInt a, TInt b) {
    if constexpr (sizeof(TInt) > sizeof(std::int64_t)) {
        // the 64-bit division is much cheaper where the values allow it
        if (a >= INT64_MIN && a <= INT64_MAX && b <= INT64_MAX)
            return FloorDiv<std::int64_t>(std::int64_t(a), std::int64_t(b));
    }
    TInt q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// A coordinate given as Num / Den (in 1/256 pixel), Den > 0.
template <class TInt> struct TRational {
    TInt Num;
    TInt Den;
};

template <class TInt> bool Less(const TRational<TInt>& a, const TRational<TInt>& b) {
    return i128(a.Num) * b.Den < i128(b.Num) * a.Den;
}

// The pixels nearest to v (in 1/256 pixel): one, or two on a tie.
template <class TInt> void Nearest(const TRational<TInt>& v, TInt& first, TInt& last) {
    TInt unit = v.Den * kFixOne;
    TInt f = FloorDiv<TInt>(v.Num, unit);
    TInt rem2 = 2 * (v.Num - f * unit);
    if (rem2 < unit)
        first = last = f;
    else if (rem2 > unit)
        first = last = f + 1;
    else
        first = f, last = f + 1;
}

std::int64_t Snap(double v) {
    return std::int64_t(std::nearbyint(v));
}

// Items grouped by their row in [top, bottom], keeping their order within a row.
template <class T, class TRowOf>
std::vector<T> ByRow(const std::vector<T>& items, int top, int bottom, TRowOf rowOf) {
    std::vector<std::size_t> start(std::size_t(bottom - top) + 2, 0);
    for (const T& item : items)
        ++start[std::size_t(rowOf(item) - top) + 1];
    for (std::size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<T> sorted(items.size());
    for (const T& item : items)
        sorted[start[std::size_t(rowOf(item) - top)]++] = item;
    return sorted;
}

// Sorts the few items of one row: an insertion sort below a handful, std::sort above.
template <class TIt, class TLess> void SortSmall(TIt first, TIt last, TLess less) {
    if (last - first > 16) {
        std::sort(first, last, less);
        return;
    }
    for (TIt i = first + (first != last); i < last; ++i)
        for (TIt k = i; k > first && less(*k, *(k - 1)); --k)
            std::iter_swap(k, k - 1);
}

// Spans are ordered by a counting sort on their rows, then by column within each row: a
// figure gives few spans per row, and sorting them all at once is what filling used to spend
// its time on.
class TRows {
  public:
    TRows(int width, int height) : FWidth(width), FHeight(height) {}
    void Reserve(std::size_t spans) { FSpans.reserve(spans); }
    template <class TInt> void Add(TInt y, TInt x1, TInt x2) {
        if (y < 0 || y >= FHeight || x2 < 0 || x1 >= FWidth || x1 > x2) return;
        int row = int(y), a = int(std::max<TInt>(x1, 0)), b = int(std::min<TInt>(x2, FWidth - 1));
        // a flat piece of outline gives one pixel per column: runs grow in place
        if (!FSpans.empty()) {
            TSpan& last = FSpans.back();
            if (last.Y == row && a <= last.X2 + 1 && b >= last.X1 - 1) {
                last.X1 = std::min(last.X1, a), last.X2 = std::max(last.X2, b);
                return;
            }
        }
        FTop = std::min(FTop, row), FBottom = std::max(FBottom, row);
        FSpans.push_back({row, a, b});
    }
    std::vector<TSpan> Merged() const {
        std::vector<TSpan> out;
        if (FSpans.empty()) return out;
        std::vector<TSpan> sorted =
            ByRow(FSpans, FTop, FBottom, [](const TSpan& s) { return s.Y; });
        for (std::size_t i = 0; i < sorted.size();) {
            std::size_t end = i;
            while (end < sorted.size() && sorted[end].Y == sorted[i].Y)
                ++end;
            SortSmall(sorted.begin() + std::ptrdiff_t(i), sorted.begin() + std::ptrdiff_t(end),
                      [](const TSpan& a, const TSpan& b) { return a.X1 < b.X1; });
            std::size_t first = out.size();
            for (std::size_t k = i; k < end; ++k) {
                const TSpan& s = sorted[k];
                if (out.size() > first && s.X1 <= out.back().X2 + 1)
                    out.back().X2 = std::max(out.back().X2, s.X2);
                else
                    out.push_back(s);
            }
            i = end;
        }
        return out;
    }

  private:
    int FWidth, FHeight;
    int FTop = INT_MAX, FBottom = INT_MIN;
    std::vector<TSpan> FSpans;
};

// The pen along one piece: on every row (steep pieces) or column (flat pieces) the piece
// crosses, the pixel nearest to it.
template <class TInt> void Stroke(TFixPoint a, TFixPoint b, int width, int height, TRows& rows) {
    TInt dx = b.X - a.X, dy = b.Y - a.Y;
    bool steep = (dy < 0 ? -dy : dy) >= (dx < 0 ? -dx : dx);
    if (dx == 0 && dy == 0) {
        TInt x1, x2, y1, y2;
        Nearest<TInt>({a.X, 1}, x1, x2);
        Nearest<TInt>({a.Y, 1}, y1, y2);
        for (TInt y = y1; y <= y2; ++y)
            rows.Add(y, x1, x2);
        return;
    }
    // major coordinate u, minor w
    TInt u0 = steep ? a.Y : a.X, u1 = steep ? b.Y : b.X;
    TInt w0 = steep ? a.X : a.Y, w1 = steep ? b.X : b.Y;
    if (u0 > u1) std::swap(u0, u1), std::swap(w0, w1);
    TInt limit = steep ? height : width;
    TInt first = std::max<TInt>(-FloorDiv<TInt>(-u0, kFixOne), 0);
    TInt last = std::min<TInt>(FloorDiv<TInt>(u1, kFixOne), limit - 1);
    TInt du = u1 - u0, dw = w1 - w0;
    for (TInt k = first; k <= last; ++k) {
        TInt u = k * kFixOne;
        TRational<TInt> w{w0 * du + (u - u0) * dw, du};
        TInt m1, m2;
        Nearest(w, m1, m2);
        if (steep) {
            rows.Add(k, m1, m2);
        } else {
            for (TInt m = m1; m <= m2; ++m)
                rows.Add(m, k, k);
        }
    }
}

template <class TInt>
std::vector<TSpan> CollectIn(const std::vector<std::vector<TFixPoint>>& figures, int width,
                             int height, bool interior, bool outline) {
    // every piece crosses at most its rise in rows, and gives about as many spans
    std::size_t rowsCrossed = 0;
    for (const auto& fig : figures)
        for (std::size_t i = 0; i < fig.size(); ++i) {
            TInt rise = TInt(fig[(i + 1) % fig.size()].Y) - fig[i].Y;
            rowsCrossed +=
                std::size_t(std::min<TInt>((rise < 0 ? -rise : rise) / kFixOne + 2, height));
        }
    TRows rows(width, height);
    rows.Reserve(std::min<std::size_t>(2 * rowsCrossed, std::size_t(1) << 20));
    if (interior) {
        // crossings of every piece with the rows through pixel centres, half-open in y
        struct TCrossing {
            int Row;
            TRational<TInt> X;
        };
        std::vector<TCrossing> crossings;
        crossings.reserve(std::min<std::size_t>(rowsCrossed, std::size_t(1) << 20));
        for (const auto& fig : figures) {
            for (std::size_t i = 0; i < fig.size(); ++i) {
                TFixPoint a = fig[i], b = fig[(i + 1) % fig.size()];
                if (a.Y == b.Y) continue;
                if (a.Y > b.Y) std::swap(a, b);
                TInt first = std::max<TInt>(-FloorDiv<TInt>(-TInt(a.Y), kFixOne), 0);
                TInt last = std::min<TInt>(FloorDiv<TInt>(TInt(b.Y) - 1, kFixOne), height - 1);
                TInt dy = b.Y - a.Y, dx = b.X - a.X;
                for (TInt r = first; r <= last; ++r)
                    crossings.push_back({int(r), {TInt(a.X) * dy + (r * kFixOne - a.Y) * dx, dy}});
            }
        }
        if (!crossings.empty()) {
            int top = INT_MAX, bottom = INT_MIN;
            for (const TCrossing& c : crossings)
                top = std::min(top, c.Row), bottom = std::max(bottom, c.Row);
            crossings = ByRow(crossings, top, bottom, [](const TCrossing& c) { return c.Row; });
        }
        for (std::size_t i = 0; i < crossings.size();) {
            std::size_t end = i;
            while (end < crossings.size() && crossings[end].Row == crossings[i].Row)
                ++end;
            SortSmall(crossings.begin() + std::ptrdiff_t(i),
                      crossings.begin() + std::ptrdiff_t(end),
                      [](const TCrossing& a, const TCrossing& b) { return Less(a.X, b.X); });
            for (std::size_t k = i; k + 1 < end; k += 2) {
                const auto& l = crossings[k].X;
                const auto& r = crossings[k + 1].X;
                rows.Add(TInt(crossings[i].Row), -FloorDiv<TInt>(-l.Num, l.Den * kFixOne),
                         FloorDiv<TInt>(r.Num, r.Den * kFixOne));
            }
            i = end;
        }
    }
    if (outline)
        for (const auto& fig : figures)
            for (std::size_t i = 0; i < fig.size(); ++i)
                Stroke<TInt>(fig[i], fig[(i + 1) % fig.size()], width, height, rows);
    return rows.Merged();
}

} // namespace

void TRasterizer::AddFigure(const std::vector<TFixPoint>& points) {
    if (!points.empty()) FFigures.push_back(points);
}

void TRasterizer::AddBezier(std::vector<TFixPoint>& figure, TFixPoint p1, TFixPoint p2,
                            TFixPoint p3) {
    TFixPoint p0 = figure.back();
    auto dist = [](TFixPoint a, TFixPoint b) {
        return std::hypot(double(a.X - b.X), double(a.Y - b.Y)) / kFixOne;
    };
    double length = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
    int n = std::clamp(int(std::ceil(length / 3)), 1, 128);
    for (int k = 1; k <= n; ++k) {
        double t = double(k) / n, s = 1 - t;
        double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
        figure.push_back({Snap(b0 * p0.X + b1 * p1.X + b2 * p2.X + b3 * p3.X),
                          Snap(b0 * p0.Y + b1 * p1.Y + b2 * p2.Y + b3 * p3.Y)});
    }
}

std::vector<TSpan> TRasterizer::Fill(bool outline) const {
    return Collect(true, outline);
}

std::vector<TSpan> TRasterizer::Collect(bool interior, bool outline) const {
    bool near = true;
    for (const auto& fig : FFigures)
        for (const TFixPoint& p : fig)
            near = near && p.X > -kNear && p.X < kNear && p.Y > -kNear && p.Y < kNear;
    return near ? CollectIn<std::int64_t>(FFigures, FWidth, FHeight, interior, outline)
                : CollectIn<i128>(FFigures, FWidth, FHeight, interior, outline);
}

} // namespace mathpic::surface