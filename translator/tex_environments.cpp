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

} // namespace

void ReadEnvironment(TTexReader& r, const TTexToken& begin, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    std::string name = ReadEnvironmentName(r);
    const TTexEnvironment* env = FindTexEnvironment(name);
    if (!env) {
        throw EIncorrectExpr(TErrorCode::UnknownEnvironment, begin.Start, name);
    }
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
    if (env->Left != bkNone || env->Right != bkNone)
        if (!env->Cases) grid = Bracketed(r.Rules(), std::move(grid), env->Left, env->Right);
    list.Add(TAtomClass::Inner, std::move(grid), begin.Start);
}

} // namespace mathpic::translator
