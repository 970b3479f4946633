#pragma once
// Partial-fraction decomposition of W(p) = K * prod(tau_k p + 1) / (p * prod(T_i p + 1)) and
// the formula text of the result. No Qt here: the window reads and writes these fields.
#include <array>
#include <stdexcept>
#include <string>

namespace fractor {

inline constexpr int MaxOrder = 20;

// Message about equal denominator time constants. Decompose expands them into the powers of
// one pole and shows nothing; the texts stay for callers that refer to them.
inline constexpr const char* MultipleRootsCaption = "Ошибка ";
inline constexpr const char* MultipleRootsText =
    "Кратными корни\r\nДанный алгоритм не расчитан на работу с кратными корнями";

// Texts of EDecompose (UTF-8, for a message box).
inline constexpr const char* OutOfRangeText =
    "Результат разложения выходит за пределы представимых чисел";
inline constexpr const char* InvalidDataText = "Неверные исходные данные для разложения";

// Raised by Decompose; what() is a UTF-8 text for the user.
class EDecompose : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TDecomposition {
    // Input. The constants are 1-based: DenConst[1..DenOrder], NumConst[1..NumOrder].
    int DenOrder = 1;
    int NumOrder = 1;
    double Gain = 1.0;
    std::array<double, MaxOrder + 1> DenConst{};
    std::array<double, MaxOrder + 1> NumConst{};

    // Result, 0-based: fraction i is Coef[i] / (p - Pole[i])^Power[i], for i = 0 .. DenOrder.
    // Fraction 0 is the integrator's Gain / p. A run of equal time constants gives one pole with
    // consecutive slots for the powers 1 .. multiplicity.
    std::array<double, MaxOrder + 1> Coef{};
    std::array<double, MaxOrder + 1> Pole{};
    std::array<int, MaxOrder + 1> Power{};
    // Polynomial part, present when NumOrder > DenOrder: PolyCoef[k] multiplies p^k for
    // k = 0 .. PolyDegree; PolyDegree is -1 when there is none.
    int PolyDegree = -1;
    std::array<double, MaxOrder> PolyCoef{};

    // Fills the result from the input. Throws EDecompose with InvalidDataText for orders
    // outside 0 .. MaxOrder or a gain or constant that is zero or not finite, and with
    // OutOfRangeText when a result leaves the range of doubles; the result is then cleared.
    void Decompose();

    // The result as a formula text, e.g. "2/p-1/(p+2)"; "0" when every term is zero.
    std::string ResultText() const;
};

} // namespace fractor
