// TeX's environments and the rows of a display: matrices, arrays, cases and the aligned and
// gathered displays, their cells read as lists and set on a table; \tag, \hline, \substack.
#include "engine/engine.h"
#include "surface/codec.h"
#include "translator/tex_parser.h"

#include <algorithm>
#include <vector>

namespace mathpic::translator {

using namespace engine;

namespace {

using TColumn = TExprTable::TColumn;

// Cells of one environment, the padding of short rows included.
constexpr long long kMaxGridCells = 10000;
// The columns an array's argument names, and twice the pairs of alignedat.
constexpr int kMaxColumns = 1000;
// Steps of reading an array's columns, repetitions included: *{1000}{*{1000}{|}} ends.
constexpr int kMaxColumnSteps = 100000;
// Rules one above another, or side by side.
constexpr int kMaxRules = 8;

// Room across in stroke widths (an eighteenth of an em, as a mu), down in stroke heights.
constexpr int kArrayColSep = 9;   // \arraycolsep, 5pt, on each side of an array's column
constexpr int kMatrixSep = 18;    // between two matrix columns: twice \arraycolsep
constexpr int kSmallSep = 4;      // smallmatrix: \thickspace at script size
constexpr int kAlignSep = 18;     // \minalignsep, 10pt, between two aligned pairs
constexpr int kCasesSep = 18;     // the \quad between a value and its condition
constexpr int kTagSep = 36;       // a \qquad between the widest row and the tags
constexpr int kMultlineGap = 18;  // \multlinegap, 10pt: the first and the last row stand in
constexpr int kArrayRowGap = 3;   // rows of arrays and matrices
constexpr int kCasesRowGap = 6;   // the \arraystretch of 1.2 that cases set
constexpr int kDisplayRowGap = 6; // \jot, 3pt, between the rows of a display
constexpr int kSmallRowGap = 1;
// The TeX look's room, in mu and tenths of an em.
constexpr int kTexAlignSep = 36; // 2 em between two aligned pairs
constexpr int kTexJot = 3;       // \jot, 3pt, added between the rows of a display

// The rows' strut in the TeX look, in \arraystretch: cases stretch it by 1.2, the small
// matrices' rows stand 0.6 em apart.
void SetTexRows(TExprTable::TLayout& layout, TTexLayout kind, bool small) {
    layout.TexStretch = small ? 0.5L : kind == TTexLayout::Cases ? 1.2L : 1.0L;
    bool display =
        kind != TTexLayout::Matrix && kind != TTexLayout::Array && kind != TTexLayout::Cases;
    layout.TexJot = display && !small ? kTexJot : 0;
}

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

// [x] where x is one of the letters: its place in them, or -1 with nothing read when the text
// goes on otherwise (a cell that begins with a bracket).
int ReadLetterOption(TTexReader& r, std::string_view letters) {
    TTexLexer& lexer = r.Lexer();
    TTexToken t = lexer.Peek();
    if (!t.Is('[')) return -1;
    int at = t.Stop;
    while (IsTexBlank(lexer.Ch(at)))
        ++at;
    std::size_t which = letters.find(char(lexer.Ch(at)));
    if (!lexer.Ch(at) || which == std::string_view::npos) return -1;
    int close = at + 1;
    while (IsTexBlank(lexer.Ch(close)))
        ++close;
    if (lexer.Ch(close) != ']') return -1;
    lexer.Pos = close + 1;
    return int(which);
}

// After \\: a star, and the room [2pt] asked for (the layout keeps its own).
void SkipRowBreakOptions(TTexReader& r) {
    TTexLexer& lexer = r.Lexer();
    if (lexer.Peek().Is('*')) lexer.Take(lexer.Peek());
    TTexToken t = lexer.Peek();
    if (!t.Is('[')) return;
    int& pos = lexer.Pos;
    pos = t.Start + 1;
    while (pos <= lexer.Limit() && lexer.Ch(pos) != ']')
        ++pos;
    if (pos > lexer.Limit()) r.Fail(TErrorCode::ExpectSquare, pos);
    ++pos;
}

// A count in braces, from 1 to most.
int ReadCount(TTexReader& r, int most) {
    TTexLexer& lexer = r.Lexer();
    lexer.SkipBlanks();
    int start = lexer.Pos + 1;
    std::string raw = r.RawArgument();
    long long n = 0;
    bool digits = !raw.empty();
    for (char c : raw) {
        if (!IsTexDigit((unsigned char)c)) digits = false;
        if (digits && n <= most) n = n * 10 + (c - '0');
    }
    if (!digits || n < 1 || n > most) r.Fail(TErrorCode::ExpectNumber, start);
    return int(n);
}

// An array's columns as its argument names them: l c r, | for a rule, @{} for no room at a
// boundary, *{n}{…} for n repetitions.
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
                if (int(Columns.size()) >= kMaxColumns) R.Fail(TErrorCode::TooManyColumns, at);
                TColumn col;
                col.Align = c == 'l' ? saLeft : c == 'r' ? saRight : saCentre;
                col.Rules = PendingRules;
                // the room of the previous column's right side and of this one's left side
                col.Gap = (Columns.empty() || NoRoom ? 0 : Gap) + (NoRoom ? 0 : Gap);
                Columns.push_back(col);
                PendingRules = 0, NoRoom = false;
            } else if (c == '|') {
                if (PendingRules < kMaxRules) ++PendingRules;
            } else if (c == '@' || c == '*') {
                std::size_t open = i + 1;
                while (open < text.size() && IsTexBlank((unsigned char)text[open]))
                    ++open;
                std::size_t close = Group(text, open, at);
                std::string_view inside = text.substr(open + 1, close - open - 1);
                if (c == '@') {
                    // only an empty @{}: text between columns is no column of the grid
                    if (inside.find_first_not_of(" \t\r\n") != std::string_view::npos)
                        R.Fail(TErrorCode::InvalidChar, at);
                    NoRoom = true;
                    i = close;
                    continue;
                }
                int n = 0;
                for (char d : inside) {
                    if (!IsTexDigit((unsigned char)d) || n > kMaxColumns)
                        R.Fail(TErrorCode::ExpectNumber, at);
                    n = n * 10 + (d - '0');
                }
                if (inside.empty()) R.Fail(TErrorCode::ExpectNumber, at);
                std::size_t open2 = close + 1;
                while (open2 < text.size() && IsTexBlank((unsigned char)text[open2]))
                    ++open2;
                std::size_t close2 = Group(text, open2, at);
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
        if (Columns.empty()) R.Fail(TErrorCode::ExpectArgument, at);
        layout.Columns = std::move(Columns);
        layout.RulesAfter = PendingRules;
        layout.GapAfter = NoRoom ? 0 : Gap;
    }

  private:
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
    bool NoRoom = false;
    int Steps = 0;
};

// The rows of an environment or of the formula as read: cells as lists, and each row's tag.
struct TGrid {
    std::vector<std::vector<TChain>> Rows;
    std::vector<TChain> Tags;           // one a row, empty where none
    std::vector<std::uint8_t> RowRules; // \hline above each row, and below the last
    std::size_t Columns = 0;            // the most cells of a row
    bool Tagged = false;
};

struct TRowsSpec {
    TTexLayout Layout;
    TTexStyle Style;
    int MaxColumns = 0; // cells of a row, 0 for any number
    bool Tags = false;  // a row may carry \tag
    bool RowBreaks = true;
    bool RowRules = true;
    TListEnd End = TListEnd::Cell;
    int Start = 1; // where the construct begins, for a table too large
};

// Rows up to what ends them (not taken): \end in an environment, the end of the text or of a
// group, where the caller checks what came.
TGrid ReadRows(TTexReader& r, const TRowsSpec& spec) {
    TTexLexer& lexer = r.Lexer();
    TGrid grid;
    auto newRow = [&grid] {
        grid.Rows.emplace_back();
        grid.Tags.emplace_back();
        grid.RowRules.push_back(0);
    };
    newRow();
    struct TRestore {
        TTexReader& R;
        TTexReader::TRowTag* Saved;
        ~TRestore() { R.RowTag = Saved; }
    } restore{r, r.RowTag};
    TTexReader::TRowTag rowTag;
    rowTag.Depth = r.Depth();
    r.RowTag = spec.Tags ? &rowTag : nullptr;
    long long cells = 0;
    bool emptyRow = true; // the row being read has one cell, and that empty
    for (;;) {
        std::vector<TChain>& row = grid.Rows.back();
        if (row.empty() && spec.RowRules) {
            for (TTexToken t = lexer.Peek(); t.IsCommand("hline"); t = lexer.Peek()) {
                lexer.Take(t);
                std::uint8_t& rules = grid.RowRules.back();
                if (rules < kMaxRules) ++rules;
            }
        }
        bool alignLeft = (spec.Layout == TTexLayout::Align || spec.Layout == TTexLayout::AlignAt) &&
                         row.size() % 2 == 1;
        if (alignLeft) r.LeadWithOrd();
        int cellStart = lexer.Peek().Start;
        TChain cell = r.ReadListIn(spec.End, spec.Style);
        TTexToken t = lexer.Peek();
        emptyRow = row.empty() && t.Start == cellStart;
        row.push_back(std::move(cell));
        if (++cells > kMaxGridCells) r.Fail(TErrorCode::TooLargeTable, spec.Start);
        grid.Columns = std::max(grid.Columns, row.size());
        if (t.Is('&') && spec.End != TListEnd::Text) {
            if (spec.MaxColumns && int(row.size()) >= spec.MaxColumns)
                r.Fail(TErrorCode::TooManyColumns, t.Start);
            lexer.Take(t);
            continue;
        }
        if (!t.IsRowBreak() || !spec.RowBreaks) break;
        lexer.Take(t);
        SkipRowBreakOptions(r);
        grid.Tags.back() = std::move(rowTag.Tag);
        rowTag.Tag = {};
        newRow();
    }
    grid.Tags.back() = std::move(rowTag.Tag);
    // a row break after the last row leaves one empty cell: no row, its rules below the last
    if (grid.Rows.size() > 1 && emptyRow && !grid.Tags.back().Head) {
        grid.Rows.pop_back();
        grid.Tags.pop_back();
    } else {
        grid.RowRules.push_back(0);
    }
    for (const TChain& tag : grid.Tags)
        grid.Tagged = grid.Tagged || tag.Head;
    return grid;
}

// One cell as one node: nothing of a letter's height when empty.
TChain CellNode(const TExprRules& rules, TChain cell) {
    if (!cell.Head) return TExprRules::Atom<TExprEmpty>();
    if (cell.Several()) return rules.Node<TExprChain>(cell.Height + 1, cell.Release());
    return cell;
}

// The columns of a layout that takes no argument, for n of them.
std::vector<TColumn> ColumnsOf(TTexLayout layout, std::size_t n, std::uint8_t align, bool small) {
    std::vector<TColumn> columns(n);
    for (std::size_t c = 0; c < n; ++c) {
        TColumn& col = columns[c];
        switch (layout) {
        case TTexLayout::Matrix:
            col.Align = align;
            col.Gap = c ? (small ? kSmallSep : kMatrixSep) : 0;
            break;
        case TTexLayout::Align:
        case TTexLayout::AlignAt:
            col.Align = c % 2 ? saLeft : saRight;
            col.Gap = c && c % 2 == 0 && layout == TTexLayout::Align ? kAlignSep : 0;
            col.TexGap = col.Gap ? kTexAlignSep : 0;
            break;
        case TTexLayout::Cases:
            col.Align = saLeft;
            col.Gap = c ? kCasesSep : 0;
            break;
        case TTexLayout::Array:
        case TTexLayout::Gather:
        case TTexLayout::Multline:
        case TTexLayout::Equation:
            col.Align = saCentre;
            break;
        }
    }
    return columns;
}

int RowGapOf(TTexLayout layout, bool small) {
    if (small) return kSmallRowGap;
    switch (layout) {
    case TTexLayout::Matrix:
    case TTexLayout::Array:
        return kArrayRowGap;
    case TTexLayout::Cases:
        return kCasesRowGap;
    case TTexLayout::Align:
    case TTexLayout::AlignAt:
    case TTexLayout::Gather:
    case TTexLayout::Multline:
    case TTexLayout::Equation:
        return kDisplayRowGap;
    }
    return kDisplayRowGap;
}

// The table of the rows read, its columns laid out (the tags' added here).
TChain BuildTable(TTexReader& r, TGrid& grid, TExprTable::TLayout layout, TTexLayout kind,
                  int start) {
    const TExprRules& rules = r.Rules();
    std::size_t columns = layout.Columns.size();
    std::size_t rows = grid.Rows.size();
    if ((long long)(columns + grid.Tagged) * (long long)rows > kMaxGridCells)
        r.Fail(TErrorCode::TooLargeTable, start);
    if (grid.Tagged) {
        TColumn tag;
        tag.Align = saRight;
        tag.Gap = kTagSep;
        layout.Columns.push_back(tag);
    }
    if (kind == TTexLayout::Multline && rows > 1) {
        layout.RowAligns.assign(rows, saCentre);
        layout.RowAligns.front() = saLeft;
        layout.RowAligns.back() = saRight;
    }
    layout.RowRules = std::move(grid.RowRules);
    TChain cells;
    for (std::size_t i = 0; i < rows; ++i) {
        std::vector<TChain>& row = grid.Rows[i];
        for (std::size_t c = 0; c < columns; ++c) {
            TChain cell = c < row.size() ? std::move(row[c]) : TChain();
            // multline's first row stands out to the left, its last to the right
            if (kind == TTexLayout::Multline && rows > 1 && (i == 0 || i + 1 == rows)) {
                TChain room = TExprRules::Atom<TExprSpace>(kMultlineGap);
                if (i == 0) {
                    cell.Append(std::move(room));
                } else {
                    room.Append(std::move(cell));
                    cell = std::move(room);
                }
            }
            cells.Append(CellNode(rules, std::move(cell)));
        }
        if (grid.Tagged) cells.Append(CellNode(rules, std::move(grid.Tags[i])));
    }
    return rules.Node<TExprTable>(cells.Height + 1, cells.Release(), int(rows), std::move(layout));
}

// Every environment that sets rows: its cells read as lists and set on a table.
void ReadTable(TTexReader& r, const TTexToken& begin, const TTexEnvironment& environment,
               TMathList& list) {
    const TTexEnvironment* env = &environment;
    std::string name(env->Name);
    TTexLexer& lexer = r.Lexer();
    TExprTable::TLayout layout;
    if (env->Placed) {
        int place = ReadLetterOption(r, "tcb");
        layout.Anchor = place == 0 ? saLeft : place == 2 ? saRight : saCentre;
    }
    std::uint8_t align = saCentre;
    if (env->Layout == TTexLayout::Matrix && name.back() == '*') {
        int which = ReadLetterOption(r, "lcr");
        if (which >= 0) align = std::uint8_t(which);
    }
    bool small = env->Style == TTexStyle::Script;
    TRowsSpec spec;
    spec.Layout = env->Layout;
    spec.Style = env->Style;
    switch (env->Layout) {
    case TTexLayout::Array: {
        // eqnarray's columns have no room at the edges; subarray's none at all
        TColumnSpec columns(r, small ? 0 : kArrayColSep);
        lexer.SkipBlanks();
        int at = lexer.Pos + 1;
        if (env->Columns.empty()) {
            std::string raw = r.RawArgument();
            columns.Read(raw, at);
        } else {
            columns.Read(env->Columns, at);
        }
        columns.Finish(layout, at);
        if (!env->Columns.empty()) layout.Columns.front().Gap = layout.GapAfter = 0;
        spec.MaxColumns = int(layout.Columns.size());
        break;
    }
    case TTexLayout::AlignAt:
        spec.MaxColumns = 2 * ReadCount(r, kMaxColumns / 2);
        break;
    case TTexLayout::Cases:
        spec.MaxColumns = 2;
        break;
    case TTexLayout::Gather:
    case TTexLayout::Multline:
    case TTexLayout::Equation:
        spec.MaxColumns = 1;
        break;
    case TTexLayout::Matrix:
    case TTexLayout::Align:
        break;
    }
    spec.Start = begin.Start;
    spec.Tags = env->Numbered && r.RowTag && r.Depth() == r.RowTag->Depth + 1;
    spec.RowBreaks = env->Layout != TTexLayout::Equation;
    TGrid grid = ReadRows(r, spec);
    TTexToken t = lexer.Peek();
    auto expectEnd = [&](int at) -> void { throw EIncorrectExpr(TErrorCode::ExpectEnd, at, name); };
    if (!t.IsCommand(TTexKind::End)) expectEnd(t.Start);
    lexer.Take(t);
    int at = lexer.Pos;
    if (ReadEnvironmentName(r) != name) expectEnd(at);

    if (env->Layout != TTexLayout::Array) {
        std::size_t n = env->Layout == TTexLayout::Cases ? 2 : grid.Columns;
        layout.Columns = ColumnsOf(env->Layout, n, align, small);
    }
    layout.RowGap = RowGapOf(env->Layout, small);
    SetTexRows(layout, env->Layout, small);
    TChain table = BuildTable(r, grid, std::move(layout), env->Layout, begin.Start);
    // between delimiters an inner atom, as \left…\right makes one; alone an ordinary one
    const bool bracketed = env->Left != TDelimiterKind::None || env->Right != TDelimiterKind::None;
    if (bracketed) table = Bracketed(r.Rules(), std::move(table), env->Left, env->Right);
    list.Add(bracketed ? TAtomClass::Inner : TAtomClass::Ord, std::move(table), begin.Start);
}

// A commutative diagram's arrows stretch across their cells and carry labels: no node draws them.
void RefusedEnvironment(TTexReader&, const TTexToken& begin, const TTexEnvironment& environment,
                        TMathList&) {
    throw EIncorrectExpr(TErrorCode::UnsupportedEnvironment, begin.Start, environment.Name);
}

using L = TTexLayout;
using D = TDelimiterKind;
using S = TTexStyle;

constexpr TTexEnvironment Env(std::string_view name, L layout, D left = D::None, D right = D::None,
                              S style = S::Text) {
    return {name, ReadTable, layout, left, right, style};
}
// A display of its own, whose rows may carry tags.
constexpr TTexEnvironment Numbered(std::string_view name, L layout, std::string_view columns = {}) {
    TTexEnvironment e = Env(name, layout, D::None, D::None, S::Display);
    e.Numbered = true;
    e.Columns = columns;
    return e;
}
// An inner display, which takes [t], [c] or [b].
constexpr TTexEnvironment Placed(std::string_view name, L layout, S style = S::Display) {
    TTexEnvironment e = Env(name, layout, D::None, D::None, style);
    e.Placed = true;
    return e;
}

// clang-format off
constexpr TTexEnvironment kEnvironments[] = {
    // matrices; the starred forms take the columns' alignment: [l], [c] or [r]
    Env("matrix", L::Matrix),                             Env("matrix*", L::Matrix),
    Env("pmatrix", L::Matrix, D::Round, D::Round),        Env("pmatrix*", L::Matrix, D::Round, D::Round),
    Env("bmatrix", L::Matrix, D::Square, D::Square),      Env("bmatrix*", L::Matrix, D::Square, D::Square),
    Env("Bmatrix", L::Matrix, D::Brace, D::Brace),        Env("Bmatrix*", L::Matrix, D::Brace, D::Brace),
    Env("vmatrix", L::Matrix, D::Bar, D::Bar),            Env("vmatrix*", L::Matrix, D::Bar, D::Bar),
    Env("Vmatrix", L::Matrix, D::DoubleBar, D::DoubleBar),
    Env("Vmatrix*", L::Matrix, D::DoubleBar, D::DoubleBar),
    Env("smallmatrix", L::Matrix, D::None, D::None, S::Script),
    Env("psmallmatrix", L::Matrix, D::Round, D::Round, S::Script),
    Env("bsmallmatrix", L::Matrix, D::Square, D::Square, S::Script),
    Env("Bsmallmatrix", L::Matrix, D::Brace, D::Brace, S::Script),
    Env("vsmallmatrix", L::Matrix, D::Bar, D::Bar, S::Script),
    Env("Vsmallmatrix", L::Matrix, D::DoubleBar, D::DoubleBar, S::Script),
    // cases
    Env("cases", L::Cases, D::Brace, D::None),            Env("dcases", L::Cases, D::Brace, D::None, S::Display),
    Env("rcases", L::Cases, D::None, D::Brace),           Env("drcases", L::Cases, D::None, D::Brace, S::Display),
    // arrays
    Placed("array", L::Array, S::Text),                   Env("subarray", L::Array, D::None, D::None, S::Script),
    Numbered("eqnarray", L::Array, "rcl"),                Numbered("eqnarray*", L::Array, "rcl"),
    // displays of several rows
    Placed("aligned", L::Align),                          Numbered("align", L::Align),
    Numbered("align*", L::Align),                         Numbered("flalign", L::Align),
    Numbered("flalign*", L::Align),                       Env("split", L::Align, D::None, D::None, S::Display),
    Placed("alignedat", L::AlignAt),                      Numbered("alignat", L::AlignAt),
    Numbered("alignat*", L::AlignAt),
    Placed("gathered", L::Gather),                        Numbered("gather", L::Gather),
    Numbered("gather*", L::Gather),
    Numbered("multline", L::Multline),                    Numbered("multline*", L::Multline),
    Numbered("equation", L::Equation),                    Numbered("equation*", L::Equation),
    {"CD", RefusedEnvironment},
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

void ReadSubstack(TTexReader& r, const TTexToken& t, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    TTexToken open = lexer.Peek();
    if (!open.Is('{')) r.Fail(TErrorCode::ExpectOpenBrace, open.Start);
    lexer.Take(open);
    TRowsSpec spec;
    spec.Layout = TTexLayout::Array;
    spec.Style = std::max(r.Style(), TTexStyle::Script);
    spec.MaxColumns = 1;
    spec.RowRules = false;
    spec.End = TListEnd::Group;
    spec.Start = t.Start;
    TGrid grid = ReadRows(r, spec);
    TTexToken close = lexer.Peek();
    if (!close.Is('}'))
        r.Fail(close.Is('&') ? TErrorCode::TooManyColumns : TErrorCode::ExpectBrace, close.Start);
    lexer.Take(close);
    TExprTable::TLayout layout;
    layout.Columns = ColumnsOf(TTexLayout::Gather, 1, saCentre, true);
    layout.RowGap = kSmallRowGap;
    SetTexRows(layout, TTexLayout::Array, true);
    list.Add(TAtomClass::Ord, BuildTable(r, grid, std::move(layout), TTexLayout::Array, t.Start),
             t.Start);
}

void ReadTag(TTexReader& r, const TTexToken& t, TMathList&) {
    TTexReader::TRowTag* slot = r.RowTag;
    if (!slot || r.Depth() != slot->Depth + 1 || slot->Tag.Head)
        r.FailNamed(TErrorCode::NotAllowedHere, t.Name, t.Start);
    TTexLexer& lexer = r.Lexer();
    bool star = lexer.Ch(lexer.Pos) == '*';
    if (star) ++lexer.Pos;
    std::string text = r.TextArgument(true);
    slot->Tag = TExprRules::Atom<TExprSimple>(star ? text : "(" + text + ")");
}

TChain ReadDisplayRows(TTexReader& r) {
    TRowsSpec spec;
    spec.Layout = TTexLayout::Gather;
    spec.Style = r.Style();
    spec.Tags = true;
    spec.RowRules = false;
    spec.End = TListEnd::Text;
    TGrid grid = ReadRows(r, spec);
    if (grid.Rows.size() == 1 && !grid.Tagged) return std::move(grid.Rows[0][0]);
    TExprTable::TLayout layout;
    layout.Columns = ColumnsOf(TTexLayout::Gather, 1, saCentre, false);
    layout.RowGap = kDisplayRowGap;
    SetTexRows(layout, TTexLayout::Gather, false);
    return BuildTable(r, grid, std::move(layout), TTexLayout::Gather, 1);
}

} // namespace mathpic::translator
