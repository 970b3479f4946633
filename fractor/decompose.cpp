#include "fractor/decompose.h"

#include "controls/number_text.h"

#include <cmath>
#include <vector>

namespace fractor {

namespace {

// A truncated power series in s, lowest power first.
using TSeries = std::vector<double>;

[[noreturn]] void OutOfRange() {
    throw EDecompose(OutOfRangeText);
}

void MulLinear(TSeries& f, double a, double b) {
    for (std::size_t j = f.size(); j-- > 0;)
        f[j] = a * f[j] + (j > 0 ? b * f[j - 1] : 0.0);
}

// f := f / (a + b s), term by term, so no reciprocal of a has to be formed and raised.
void DivLinear(TSeries& f, double a, double b) {
    if (a == 0 || !std::isfinite(a)) OutOfRange();
    for (std::size_t j = 0; j < f.size(); ++j)
        f[j] = (f[j] - (j > 0 ? b * f[j - 1] : 0.0)) / a;
}

bool IsValidConst(double v) {
    return v != 0 && std::isfinite(v);
}

} // namespace

void TDecomposition::Decompose() {
    const int n = DenOrder;
    const int m = NumOrder;
    Coef.fill(0);
    Pole.fill(0);
    Power.fill(0);
    PolyCoef.fill(0);
    PolyDegree = -1;
    if (n < 0 || n > MaxOrder || m < 0 || m > MaxOrder || !IsValidConst(Gain))
        throw EDecompose(InvalidDataText);
    for (int i = 1; i <= n; ++i)
        if (!IsValidConst(DenConst[i])) throw EDecompose(InvalidDataText);
    for (int k = 1; k <= m; ++k)
        if (!IsValidConst(NumConst[k])) throw EDecompose(InvalidDataText);

    const double K = Gain;
    const auto& T = DenConst;
    const auto& tau = NumConst;
    std::array<double, MaxOrder + 1> coef{}, pole{};
    std::array<int, MaxOrder + 1> power{};
    coef[0] = K;
    pole[0] = 0;
    power[0] = 1;

    int slot = 1;
    for (int i = 1; i <= n; ++i) {
        bool seen = false;
        int r = 0;
        for (int j = 1; j <= n; ++j) {
            if (T[i] - T[j] != 0) continue;
            if (j < i) seen = true;
            ++r;
        }
        if (seen) continue;
        const double Ti = T[i];
        if (r == 1) {
            // A simple pole: the residue at -1/Ti as a product of ratios.
            double c = 1;
            for (int j = 1; j <= n; ++j) {
                if (j == i) continue;
                double diff = Ti - T[j];
                if (!std::isfinite(diff)) OutOfRange();
                c = (Ti / diff) * c;
            }
            double q = 1;
            for (int k = 1; k <= m; ++k)
                q = ((Ti - tau[k]) * q) / Ti;
            coef[slot] = ((-K) * c) * q;
            pole[slot] = -1 / Ti;
            power[slot] = 1;
            ++slot;
            continue;
        }
        // Pole of multiplicity r: with p = -1/Ti + s, (p + 1/Ti)^r W(p) is
        // K prod((Ti - tau_k)/Ti + tau_k s) / (Ti^(r-1) (-1 + Ti s) prod((Ti - Tj)/Ti + Tj s)),
        // and the numerator of 1/(p + 1/Ti)^k is its coefficient of s^(r-k).
        TSeries g(static_cast<std::size_t>(r), 0.0);
        g[0] = K;
        for (int k = 1; k <= m; ++k)
            MulLinear(g, (Ti - tau[k]) / Ti, tau[k]);
        for (int e = 1; e < r; ++e)
            for (double& x : g)
                x /= Ti;
        DivLinear(g, -1, Ti);
        for (int j = 1; j <= n; ++j)
            if (T[j] - Ti != 0) DivLinear(g, (Ti - T[j]) / Ti, T[j]);
        for (int k = 1; k <= r; ++k) {
            coef[slot] = g[static_cast<std::size_t>(r - k)];
            pole[slot] = -1 / Ti;
            power[slot] = k;
            ++slot;
        }
    }

    std::array<double, MaxOrder> poly{};
    int polyDegree = -1;
    if (m > n) {
        // Quotient of K prod(tau_k p + 1) by p prod(T_i p + 1), from the monic forms and the
        // ratio of the leading coefficients taken pair by pair to keep it in range.
        double scale = K;
        for (int k = 1; k <= m; ++k)
            scale *= k <= n ? tau[k] / T[k] : tau[k];
        std::vector<double> num(static_cast<std::size_t>(m) + 1, 0.0);
        num[0] = 1;
        for (int k = 1; k <= m; ++k) {
            for (int d = k; d > 0; --d)
                num[d] = num[d - 1] + num[d] / tau[k];
            num[0] /= tau[k];
        }
        std::vector<double> den(static_cast<std::size_t>(n) + 2, 0.0);
        den[1] = 1;
        for (int i = 1; i <= n; ++i) {
            for (int d = i + 1; d > 0; --d)
                den[d] = den[d - 1] + den[d] / T[i];
            den[0] /= T[i];
        }
        polyDegree = m - n - 1;
        for (int d = m; d >= n + 1; --d) {
            double q = num[d];
            poly[d - (n + 1)] = q;
            for (int t = 0; t <= n + 1; ++t)
                num[d - (n + 1) + t] -= q * den[t];
        }
        for (int d = 0; d <= polyDegree; ++d)
            poly[d] *= scale;
    }

    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(coef[i]) || !std::isfinite(pole[i])) OutOfRange();
    for (int d = 0; d <= polyDegree; ++d)
        if (!std::isfinite(poly[d])) OutOfRange();

    Coef = coef;
    Pole = pole;
    Power = power;
    PolyCoef = poly;
    PolyDegree = polyDegree;
}

namespace {

void AppendTerm(std::string& text, double value, const std::string& tail) {
    if (value == 0) return;
    if (value > 0 && !text.empty()) text += '+';
    text += mathpic::controls::FormatGeneral(value);
    text += tail;
}

std::string PowerTail(int power) {
    return power >= 2 ? "^" + std::to_string(power) : "";
}

} // namespace

std::string TDecomposition::ResultText() const {
    std::string text;
    for (int d = PolyDegree; d >= 0; --d) {
        std::string tail = d == 0 ? "" : d == 1 ? "*p" : "*p^" + std::to_string(d);
        AppendTerm(text, PolyCoef[d], tail);
    }
    int n = DenOrder < 0 ? 0 : DenOrder > MaxOrder ? MaxOrder : DenOrder;
    for (int i = 0; i <= n; ++i) {
        std::string tail;
        if (Pole[i] == 0)
            tail = "/p" + PowerTail(Power[i]);
        else
            tail = std::string(Pole[i] > 0 ? "/(p-" : "/(p+") +
                   mathpic::controls::FormatGeneral(std::fabs(Pole[i])) + ")" + PowerTail(Power[i]);
        AppendTerm(text, Coef[i], tail);
    }
    return text.empty() ? "0" : text;
}

} // namespace fractor
