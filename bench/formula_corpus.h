#pragma once
// Formula corpus shared by the picture benchmarks and the picture comparison tests: the
// language reference's cases (docs/pictures.txt), typical formulas, the formulas the two
// programs write, and long formulas.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace corpus {

struct TCase {
    std::string Name;
    std::string Formula; // UTF-8
};

// Cases of a file of name TAB formula lines ('#' begins a comment line).
inline std::vector<TCase> CasesFromFile(const std::filesystem::path& file) {
    std::vector<TCase> cases;
    std::ifstream in(file);
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos || tab + 1 == line.size())
            continue;
        cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return cases;
}

// The reference cases: docs/pictures.txt (name TAB formula, one a line) beside this header's
// folder, one case or more for every keyword and every operator of the language.
inline std::vector<TCase> ReferenceCases() {
    std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path() / ".." / "docs" / "pictures.txt";
    std::vector<TCase> cases = CasesFromFile(file);
    if (cases.empty()) throw std::runtime_error("no formulas in " + file.string());
    return cases;
}

// About two dozen formulas of the kinds people write most (fractions, roots, scripts,
// brackets, big operators, matrices, cases, accents, Greek, relations): typical.txt beside
// this header, which mathpic --batch also reads.
inline std::vector<TCase> TypicalCases() {
    std::filesystem::path file = std::filesystem::path(__FILE__).parent_path() / "typical.txt";
    std::vector<TCase> cases = CasesFromFile(file);
    if (cases.empty()) throw std::runtime_error("no formulas in " + file.string());
    return cases;
}

// The formulas fractor and mirrix write for their worked examples.
inline const std::vector<TCase>& ProgramCases() {
    static const std::vector<TCase> cases = {
        {"fractor_1", "2/p-1/(p+2)"},
        {"fractor_2", "1/p-2/(p+1)+1/(p+0.5)"},
        {"fractor_3", "4/p+9.6/(p+1)-19.2/(p+2)+5.6/(p+4)"},
        {"fractor_4", "1/p-1/(p+0.333333333333333)"},
        {"mirrix_matrix", "!(Matrix(3,3,1,0,0,6,-5,12,2,-2,5))"},
        {"mirrix_check", "!(Matrix(3,3,1,0,0,0,1,0,0,0,1))"},
    };
    return cases;
}

// a_1+a_2+...+a_n.
inline std::string SumOf(int terms) {
    std::string s;
    for (int i = 1; i <= terms; ++i)
        s += (i > 1 ? "+a_" : "a_") + std::to_string(i);
    return s;
}

// 1/(1+1/(1+...)) nested depth deep.
inline std::string NestedFraction(int depth) {
    std::string s = "x";
    for (int i = 0; i < depth; ++i)
        s = "1/(1+" + s + ")";
    return s;
}

// ((...(x+1)...)+1) nested depth deep; each level keeps a sum inside so its brackets show.
inline std::string NestedBrackets(int depth) {
    std::string s = "x";
    for (int i = 0; i < depth; ++i)
        s = "(" + s + "+1)*y";
    return s;
}

// A column of one cell per line: tall without being wide.
inline std::string Column(int lines) {
    std::string s = "standl(";
    for (int i = 1; i <= lines; ++i)
        s += (i > 1 ? ",x_" : "x_") + std::to_string(i) + "=i^2";
    return s + ")";
}

// Long formulas: wide sums, deep nests, a big matrix; some are wider than 2000 or taller than
// 1000 pixels at the programs' sizes.
inline std::vector<TCase> LongCases() {
    std::string matrix = "matrix(8,8";
    for (int i = 0; i < 64; ++i)
        matrix.append(",").append(std::to_string(i * 37 % 101 - 50));
    matrix += ")";
    return {
        {"sum_40", SumOf(40)},
        {"sum_400_wide", SumOf(400)},
        {"fraction_12", NestedFraction(12)},
        {"fraction_50_tall", NestedFraction(50)},
        {"brackets_12", NestedBrackets(12)},
        {"column_80_tall", Column(80)},
        {"matrix_8x8", matrix},
        {"mixed", "summa(int(f_k(x)*diff(x),0,inf)/(k!+sqrt(k)),k=1,inf)=lim(n->inf,"
                  "prod((1+1/n)^n,i=1,n))"},
    };
}

// Every case above.
inline std::vector<TCase> AllCases() {
    std::vector<TCase> all = ReferenceCases();
    for (const auto& c : ProgramCases())
        all.push_back(c);
    for (const auto& c : LongCases())
        all.push_back(c);
    return all;
}

} // namespace corpus
