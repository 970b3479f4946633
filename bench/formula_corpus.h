#pragma once
// Formula corpus shared by the picture benchmarks and the picture comparison tests: the
// language reference's cases (docs/pictures.txt when it is there, a built-in list of every
// construct otherwise), typical formulas, the formulas the two programs write, and long
// formulas.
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

// One case or more for every keyword and every operator of the language.
inline const std::vector<TCase>& BuiltInReference() {
    static const std::vector<TCase> cases = {
        {"number", "12.5"},
        {"exp_number", "#1.5E-7"},
        {"sum", "a+b-c"},
        {"signs", "+-a-+b"},
        {"product_juxtaposed", "2*x*y"},
        {"product_dot", "x*2"},
        {"product_signs", "a*+b/+c*.d**e//f"},
        {"fraction", "a/b"},
        {"fraction_compound", "(a+b)/(c-d)*e"},
        {"relations", "a<b=c>d<>e>=f<=g"},
        {"relations_more", "a>>b<<c->d~~e==f>~g<~h=~k~l"},
        {"power", "x^2"},
        {"power_tower", "x^2^3"},
        {"index", "x_1^2"},
        {"index_name", "a12+x_(i+1)"},
        {"strokes", "f```(x)"},
        {"factorial", "n!+(n+1)!"},
        {"ellipsis", "a_1+...+a_n"},
        {"vector_prefix", "_a+_b"},
        {"round", "(a+b)*(c+d)"},
        {"forced_round", "!(a)"},
        {"square", "[a+b]"},
        {"braces", "{a,b,c}"},
        {"bars", "|x-y|"},
        {"join", "a & b"},
        {"list", "a, b, c"},
        {"greek", "alpha+beta+gamma+Delta+Omega+pi*r^2"},
        {"greek_all", "alpha*beta*gamma*delta*epsilon*zeta*eta*theta*iota*kappa*lambda*mu*nu*xi*"
                      "omicron*pi*rho*sigma*tau*upsilon*phi*chi*psi*omega"},
        {"lambda_nabla", "plambda+nabla*f"},
        {"names", "inf+plank+nil+comma+const+asterix+minus"},
        {"parallel", "a*parallel*b*perpendicular*c*angle*d*empty"},
        {"cyrillic", "Скорость=Путь/Время"},
        {"sqrt", "sqrt(x^2+y^2)"},
        {"sqr", "sqr(a+b)"},
        {"log", "log(2,x)+Log(10,y+1)"},
        {"abs", "abs(x)"},
        {"pow", "pow(a+b,2)+pow(x^2,3)"},
        {"root", "root(3,x)"},
        {"ind", "ind(x,i+1)"},
        {"lim", "lim(x->0,sin(x)/x)"},
        {"lim_forced", "lim!(n->inf,1/n)"},
        {"func", "func(F,x,y)+FUNC!(g,t)"},
        {"space", "a*space(10)*b"},
        {"diff", "diff(x)+diff(x,2)"},
        {"pdiff", "pdiff(x)+pdiff(x,2)"},
        {"diffn", "diffn(x)+diffn(x,3)"},
        {"pdiffn", "pdiffn(x)+pdiffn(x,3)"},
        {"diffr", "diffr(x)+diffr(x,2)"},
        {"pdiffr", "pdiffr(x)+pdiffr(x,2)"},
        {"diffrf", "diffrf(y,x)+diffrf(y,x,2)"},
        {"pdiffrf", "pdiffrf(u,t)+pdiffrf(u,t,2)"},
        {"string", "string(\"text \"\"quoted\"\"\")+string(plain text)"},
        {"strokes_kw", "strokes(f,2)+strokes(g)"},
        {"fact", "fact(n)+fact(n+1)"},
        {"at", "at(x^2,x=1)"},
        {"accents", "line(x)+vect(a)+cap(n)+tilde(y)+points(t)+points(s,2)"},
        {"stands", "standl(a,bb,ccc)+standc(a,bb,ccc)+standr(a,bb,ccc)"},
        {"matrix", "matrix(2,2,a,b,c,d)"},
        {"summa", "summa(a_i,i=1,n)+summa(x)"},
        {"prod", "prod(a_k,k=1,m)"},
        {"circ", "circ(f*dl,L)"},
        {"int", "int(f(x)*diff(x),a,b)"},
        {"intm", "intm(2,f*diff(x)*diff(y),D)+intm(0,f,V)"},
        {"case", "case(1,x>0,0,x=0,-1,x<0)"},
        {"comma_kw", "a*comma(3)*b"},
        {"brackets", "brackets((],x)+brackets(0],y)+brackets({|,z)"},
        {"system", "system(x+y=1,x-y=2)"},
        {"num", "num(0.001234)+num(3.14159,2)+num(12345.678,3,4,2)"},
        {"symbol", "symbol(8730)+symbol(9786)"},
        {"angle_kw", "angle(ABC)"},
        {"functions", "sin(x)+sin(x+1)+f(x)+sin!(x)+phi(t)+f1(x)+log2(x)+sin(x)^2"},
    };
    return cases;
}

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
// folder when it can be read and holds any, else the built-in list.
inline std::vector<TCase> ReferenceCases() {
    std::vector<TCase> cases = CasesFromFile(std::filesystem::path(__FILE__).parent_path() / ".." /
                                             "docs" / "pictures.txt");
    return cases.empty() ? BuiltInReference() : cases;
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
