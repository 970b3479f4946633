#pragma once
// What the readers of TeX's environments share (tex_environments.cpp, tex_diagrams.cpp): the
// rows read, an array's column spec, and the steps that set rows on a table. Internal to the
// translator.
#include "engine/engine.h"
#include "translator/tex_builders.h"
#include "translator/tex_parser.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace mathpic::translator::environments {

using namespace engine;
using TColumn = TExprTable::TColumn;

// Cells of one environment, the padding of short rows included.
inline constexpr long long kMaxGridCells = 10000;
// The columns an array's argument names, and twice the pairs of alignedat.
inline constexpr int kMaxColumns = 1000;
// Steps of reading an array's columns, repetitions included: *{1000}{*{1000}{|}} ends.
inline constexpr int kMaxColumnSteps = 100000;
// Rules one above another, or side by side.
inline constexpr int kMaxRules = 8;
inline constexpr int kCdRowGap = 2; // a diagram's rows: its arrows keep room of their own

// The rows of an environment or of the formula as read: cells as lists, and each row's tag.
struct TGrid {
    std::vector<std::vector<TChain>> Rows;
    std::vector<TChain> Tags;           // one a row, empty where none
    std::vector<std::uint8_t> RowRules; // \hline above each row, and below the last
    std::vector<int> RowRoom;           // the room \\[len] asks for above each row, in mu
    std::vector<int> RowAligns;         // \shoveleft, \shoveright: a row's own, or -1
    // \multicolumn and \intertext, their columns counted as written; \cline likewise
    std::vector<TExprTable::TSpan> Spans;
    std::vector<TExprTable::TPartRule> PartRules;
    std::size_t Columns = 0; // the most cells of a row
    bool Tagged = false;
};

// An array's columns as its argument names them: l c r, p{len} m{len} b{len} for a column of
// text that wide, | for a rule, @{text} for text instead of the room at a boundary, !{text} for
// text in the middle of it, *{n}{…} for n repetitions. The texts between columns are columns of
// their own that every row repeats.
class TColumnSpec {
  public:
    TColumnSpec(TTexReader& r, int gap) : R(r), Gap(gap) {}

    // The text at position start (its first character).
    void Read(std::string_view text, int start, int depth = 0) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (++Steps > kMaxColumnSteps) R.Fail(TErrorCode::TooManyColumns, start + int(i));
            char c = text[i];
            int at = start + int(i);
            if (IsTexBlank((unsigned char)c)) continue;
            if (c == 'l' || c == 'c' || c == 'r') {
                Add(c == 'l' ? saLeft : c == 'r' ? saRight : saCentre, at);
            } else if (c == 'p' || c == 'm' || c == 'b') {
                std::size_t open = Open(text, i + 1), close = Group(text, open, at);
                Add(saLeft, at);
                Columns.back().Width = WidthOf(start + int(open) + 1, start + int(close));
                Text.back() = true;
                i = close;
            } else if (c == '|') {
                if (PendingRules < kMaxRules) ++PendingRules;
            } else if (c == '@' || c == '!') {
                std::size_t open = Open(text, i + 1), close = Group(text, open, at);
                if (text.substr(open + 1, close - open - 1).find_first_not_of(" \t\r\n") !=
                    std::string_view::npos) {
                    Insert(start + int(open) + 1, c == '!', at);
                    RepeatedText += (long long)(close - open);
                }
                NoRoom = NoRoom || c == '@';
                HalfRoom = c == '!';
                i = close;
            } else if (c == '*') {
                std::size_t open = Open(text, i + 1), close = Group(text, open, at);
                std::string_view inside = text.substr(open + 1, close - open - 1);
                int n = 0;
                for (char d : inside) {
                    if (!IsTexDigit((unsigned char)d) || n > kMaxColumns)
                        R.Fail(TErrorCode::ExpectNumber, at);
                    n = n * 10 + (d - '0');
                }
                if (inside.empty()) R.Fail(TErrorCode::ExpectNumber, at);
                std::size_t open2 = Open(text, close + 1), close2 = Group(text, open2, at);
                if (depth >= 4) R.Fail(TErrorCode::TooDeep, at);
                for (int k = 0; k < n; ++k)
                    Read(text.substr(open2 + 1, close2 - open2 - 1), start + int(open2) + 1,
                         depth + 1);
                i = close2;
            } else {
                R.Fail(TErrorCode::InvalidChar, at);
            }
        }
    }

    // The columns read, with the rules and room after the last.
    void Finish(TExprTable::TLayout& layout, int at) {
        if (Written.empty()) R.Fail(TErrorCode::ExpectArgument, at);
        layout.Columns = std::move(Columns);
        layout.RulesAfter = PendingRules;
        layout.GapAfter = NoRoom || Inserted.back() ? 0 : Gap;
    }

    // What stands in each column of the layout: 0 for the cell written there, or where the
    // text between columns begins.
    std::vector<int> Inserted;
    // Each column written: its place in the layout, and whether its cells are text.
    std::vector<int> Written;
    std::vector<bool> Text;
    // The characters of those texts, each row reads them all.
    long long RepeatedText = 0;

  private:
    void Add(std::uint8_t align, int at) {
        if (int(Columns.size()) >= kMaxColumns) R.Fail(TErrorCode::TooManyColumns, at);
        TColumn col;
        col.Align = align;
        col.Rules = PendingRules;
        // the room of the previous column's right side and of this one's left side; after
        // a text in the middle of the room only this one's
        col.Gap = HalfRoom ? Gap : (Columns.empty() || NoRoom ? 0 : Gap) + (NoRoom ? 0 : Gap);
        Written.push_back(int(Columns.size()));
        Text.push_back(false);
        Inserted.push_back(0);
        Columns.push_back(col);
        PendingRules = 0, NoRoom = false, HalfRoom = false;
    }

    // A text between columns starting at position from: in the middle of the room (!) or in
    // its place (@).
    void Insert(int from, bool middle, int at) {
        if (int(Columns.size()) >= kMaxColumns) R.Fail(TErrorCode::TooManyColumns, at);
        TColumn col;
        col.Rules = PendingRules;
        col.Gap = middle && !Columns.empty() && !NoRoom ? Gap : 0;
        Inserted.push_back(from);
        Columns.push_back(col);
        PendingRules = 0;
    }

    // The width of a text column written from position from to to, in mu.
    int WidthOf(int from, int to) {
        TTexLexer& lexer = R.Lexer();
        int saved = lexer.Pos;
        lexer.Pos = from;
        long double mu = ReadTexLength(R, false);
        lexer.SkipBlanks();
        if (lexer.Pos != to) R.Fail(TErrorCode::ExpectBrace, lexer.Pos);
        lexer.Pos = saved;
        return int(std::max(mu, 0.0L) + 0.5L);
    }

    static std::size_t Open(std::string_view text, std::size_t i) {
        while (i < text.size() && IsTexBlank((unsigned char)text[i]))
            ++i;
        return i;
    }

    // The place of the brace that closes the group opening at open.
    std::size_t Group(std::string_view text, std::size_t open, int at) {
        if (open >= text.size() || text[open] != '{') R.Fail(TErrorCode::ExpectOpenBrace, at);
        int depth = 0;
        for (std::size_t k = open; k < text.size(); ++k) {
            if (text[k] == '{') ++depth;
            if (text[k] == '}' && --depth == 0) return k;
        }
        R.Fail(TErrorCode::ExpectBrace, at);
    }

    TTexReader& R;
    int Gap;
    std::vector<TColumn> Columns;
    std::uint8_t PendingRules = 0;
    bool NoRoom = false;   // after @{…}: no room before the next column
    bool HalfRoom = false; // after !{…}: only the next column's own room
    int Steps = 0;
};

// The rows' strut in the TeX look (tex_environments.cpp).
void SetTexRows(TExprTable::TLayout& layout, TTexLayout kind, bool small);
// An environment's name in braces after \begin or \end.
std::string ReadEnvironmentName(TTexReader& r);
// After \\: a star, and the room asked for ([2pt]), in mu.
int ReadRowBreakOptions(TTexReader& r);
// One cell as one node: nothing of a letter's height when empty.
TChain CellNode(const TExprRules& rules, TChain cell);
// The columns of a layout that takes no argument, for n of them.
std::vector<TColumn> ColumnsOf(TTexLayout layout, std::size_t n, std::uint8_t align, bool small);
// The table of the rows read, its columns laid out.
TChain BuildTable(TTexReader& r, TGrid& grid, TExprTable::TLayout layout, TTexLayout kind,
                  int start, const std::vector<int>& inserted = {});

// A commutative diagram (amscd), the CD environment's builder (tex_diagrams.cpp).
void ReadDiagram(TTexReader& r, const TTexToken& begin, const TTexEnvironment&, TMathList& list);

} // namespace mathpic::translator::environments
