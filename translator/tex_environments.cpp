// TeX's environments: matrices, cases and the multi-line displays, their cells read as lists.
#include "engine/engine.h"
#include "surface/codec.h"
#include "translator/tex_parser.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace mathpic::translator {

using namespace engine;

namespace {

// Cells of one matrix or case list, the padding of short rows included.
constexpr long long kMaxGridCells = 10000;

std::string ReadEnvironmentName(TTexReader& r) {
    TTexLexer& lexer = r.Lexer();
    int& pos = lexer.Pos;
    lexer.SkipBlanks();
    if (lexer.Ch(pos) != '{') r.Fail(TErrorCode::ExpectOpenBrace, pos);
    ++pos;
    int start = pos;
    while (IsTexLatin(lexer.Ch(pos)) || lexer.Ch(pos) == '*')
        ++pos;
    std::string name(lexer.Slice(start, pos));
    if (lexer.Ch(pos) != '}') r.Fail(TErrorCode::ExpectBrace, pos);
    ++pos;
    return name;
}

// A matrix or a list of cases: cells parted by & and \\, in the text style.
void ReadGrid(TTexReader& r, const TTexToken& begin, const TTexEnvironment& environment,
              TMathList& list) {
    const TTexEnvironment* env = &environment;
    std::string name(env->Name);
    TTexLexer& lexer = r.Lexer();
    auto expectEnd = [&](int at) -> void { throw EIncorrectExpr(TErrorCode::ExpectEnd, at, name); };
    TTexReader::TStyleScope style(r, TTexStyle::Text);
    std::vector<std::vector<TChain>> rows(1);
    for (;;) {
        TChain cell = r.ReadList(TListEnd::Cell);
        if (!cell.Head) cell = TExprRules::Atom<TExprClass>();
        if (cell.Several()) cell = r.Rules().Node<TExprChain>(cell.Height + 1, cell.Release());
        rows.back().push_back(std::move(cell));
        TTexToken t = lexer.Peek();
        if (t.Is('&')) {
            if (env->Cases && rows.back().size() >= 2) r.Fail(TErrorCode::InvalidChar, t.Start);
            lexer.Take(t);
        } else if (t.IsRowBreak()) {
            lexer.Take(t);
            // \\[2pt]: the room between rows is the layout's own
            if (lexer.Peek().Is('[')) {
                int& pos = lexer.Pos;
                pos = lexer.Peek().Start + 1;
                while (pos <= lexer.Limit() && lexer.Ch(pos) != ']')
                    ++pos;
                if (pos > lexer.Limit()) r.Fail(TErrorCode::ExpectSquare, pos);
                ++pos;
            }
            rows.emplace_back();
        } else if (t.IsCommand(TTexKind::End)) {
            lexer.Take(t);
            int at = lexer.Pos;
            if (ReadEnvironmentName(r) != name) expectEnd(at);
            break;
        } else {
            expectEnd(t.Start);
        }
    }
    // a row break after the last row leaves one empty cell
    if (rows.size() > 1 && rows.back().size() == 1) {
        const TExprClass& cell = *rows.back()[0].Head;
        if (typeid(cell) == typeid(TExprClass)) rows.pop_back();
    }
    std::size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    if (env->Cases) columns = 2;
    if ((long long)columns * (long long)rows.size() > kMaxGridCells)
        r.Fail(TErrorCode::TooLargeTable, begin.Start);
    TChain cells;
    for (auto& row : rows) {
        for (TChain& c : row)
            cells.Append(std::move(c));
        for (std::size_t k = row.size(); k < columns; ++k)
            cells.Append(std::make_unique<TExprClass>());
    }
    int h = cells.Height + 1;
    TChain grid;
    if (env->Cases)
        grid = r.Rules().Node<TExprCase>(h, cells.Release());
    else
        grid = r.Rules().Node<TExprMatrix>(h, cells.Release(), int(columns), int(rows.size()));
    if (env->Left != TDelimiterKind::None || env->Right != TDelimiterKind::None)
        if (!env->Cases) grid = Bracketed(r.Rules(), std::move(grid), env->Left, env->Right);
    list.Add(TAtomClass::Inner, std::move(grid), begin.Start);
}

using D = TDelimiterKind;

// clang-format off
constexpr TTexEnvironment kEnvironments[] = {
    {"matrix", ReadGrid},                           {"smallmatrix", ReadGrid},
    {"pmatrix", ReadGrid, false, D::Round, D::Round}, {"bmatrix", ReadGrid, false, D::Square, D::Square},
    {"Bmatrix", ReadGrid, false, D::Brace, D::Brace}, {"vmatrix", ReadGrid, false, D::Bar, D::Bar},
    {"Vmatrix", ReadGrid, false, D::DoubleBar, D::DoubleBar},
    {"cases", ReadGrid, true, D::Brace, D::None},   {"dcases", ReadGrid, true, D::Brace, D::None},
};
// clang-format on

} // namespace

std::span<const TTexEnvironment> TexEnvironments() {
    return kEnvironments;
}

const TTexEnvironment* FindTexEnvironment(std::string_view name) {
    for (const TTexEnvironment& e : kEnvironments)
        if (e.Name == name) return &e;
    return nullptr;
}

void ReadEnvironment(TTexReader& r, const TTexToken& begin, TMathList& list) {
    std::string name = ReadEnvironmentName(r);
    const TTexEnvironment* env = FindTexEnvironment(name);
    if (!env) throw EIncorrectExpr(TErrorCode::UnknownEnvironment, begin.Start, name);
    env->Build(r, begin, *env, list);
}

} // namespace mathpic::translator
