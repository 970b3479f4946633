// TeX's environments and the rows of a display: matrices, arrays, cases and the aligned and
// gathered displays, their cells read as lists and set on a table; \tag, \hline, \substack.
#include "engine/engine.h"
#include "surface/codec.h"
#include "translator/tex_builders.h"
#include "translator/tex_grid.h"
#include "translator/tex_parser.h"

#include <algorithm>
#include <vector>

namespace mathpic::translator {

using namespace engine;

namespace environments {

// Characters of the texts between columns read again for every row: what repeats them
// beyond this is refused as too large a table.
constexpr long long kMaxRepeatedText = 200000;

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

// After \\: a star, and the room asked for ([2pt]), in mu.
int ReadRowBreakOptions(TTexReader& r) {
    TTexLexer& lexer = r.Lexer();
    if (lexer.Peek().Is('*')) lexer.Take(lexer.Peek());
    TTexToken t = lexer.Peek();
    if (!t.Is('[')) return 0;
    lexer.Pos = t.Stop;
    long double mu = ReadTexLength(r, false);
    lexer.SkipBlanks();
    if (lexer.Ch(lexer.Pos) != ']') r.Fail(TErrorCode::ExpectSquare, lexer.Pos);
    ++lexer.Pos;
    return int(std::lround(mu));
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

struct TRowsSpec {
    TTexLayout Layout;
    TTexStyle Style;
    int MaxColumns = 0; // cells of a row, 0 for any number
    bool Tags = false;  // a row may carry \tag
    bool RowBreaks = true;
    bool RowRules = true;
    TListEnd End = TListEnd::Cell;
    int Start = 1;                 // where the construct begins, for a table too large
    bool Spans = false;            // cells may span columns (\multicolumn)
    bool InterText = false;        // rows of text may stand between the rows (\intertext)
    std::vector<bool> TextColumns; // the columns whose cells are text
};

// \cline{i-j} before a row: a rule under columns i to j only.
void ReadCline(TTexReader& r, TGrid& grid) {
    TTexLexer& lexer = r.Lexer();
    lexer.SkipBlanks();
    int at = lexer.Pos + 1;
    std::string raw = r.RawArgument();
    std::size_t dash = raw.find('-');
    auto number = [&](std::string_view digits) {
        std::size_t a = digits.find_first_not_of(' '), b = digits.find_last_not_of(' ');
        if (a == std::string_view::npos) r.Fail(TErrorCode::ExpectNumber, at);
        digits = digits.substr(a, b - a + 1);
        int n = 0;
        for (char d : digits) {
            if (!IsTexDigit((unsigned char)d) || n > kMaxColumns)
                r.Fail(TErrorCode::ExpectNumber, at);
            n = n * 10 + (d - '0');
        }
        if (n < 1) r.Fail(TErrorCode::ExpectNumber, at);
        return n;
    };
    if (dash == std::string::npos) r.Fail(TErrorCode::ExpectNumber, at);
    int first = number(std::string_view(raw).substr(0, dash));
    int last = number(std::string_view(raw).substr(dash + 1));
    if (last < first) r.Fail(TErrorCode::ExpectNumber, at);
    if (grid.PartRules.size() < std::size_t(kMaxRules) * 100)
        grid.PartRules.push_back({int(grid.Rows.size()) - 1, first - 1, last - 1});
}

// \multicolumn{n}{col}{text} at the start of a cell (the command taken): the text, in its one
// column's alignment and with its rules, across n columns from column at.
TChain ReadMulticolumn(TTexReader& r, const TRowsSpec& spec, TGrid& grid, std::size_t at,
                       std::size_t& count) {
    TTexLexer& lexer = r.Lexer();
    count = std::size_t(ReadCount(r, kMaxColumns));
    lexer.SkipBlanks();
    int specAt = lexer.Pos + 1;
    std::string raw = r.RawArgument();
    TColumnSpec column(r, 0);
    column.Read(raw, specAt);
    if (column.Written.size() != 1) r.Fail(TErrorCode::InvalidChar, specAt);
    TExprTable::TLayout one;
    column.Finish(one, specAt);
    TExprTable::TSpan span;
    span.Row = int(grid.Rows.size()) - 1;
    span.First = int(at);
    span.Count = int(count);
    span.Align = one.Columns[std::size_t(column.Written.front())].Align;
    span.RulesBefore = one.Columns.front().Rules;
    span.RulesAfter = one.RulesAfter;
    grid.Spans.push_back(span);
    if (column.Text.front()) return ReadTexTextLine(r, true);
    return r.ArgumentIn(spec.Style, TTexReader::TCramping::Uncramped);
}

// \hdotsfor[spacing]{n} at the start of a cell (the command taken): dots across n columns from
// column at, three to a column.
TChain DotsFor(TTexReader& r, TGrid& grid, std::size_t at, std::size_t& count) {
    bool spaced = false;
    TChain spacing = r.OptionalArgument(spaced);
    (void)spacing;
    count = std::size_t(ReadCount(r, kMaxColumns));
    TExprTable::TSpan span;
    span.Row = int(grid.Rows.size()) - 1;
    span.First = int(at);
    span.Count = int(count);
    grid.Spans.push_back(span);
    TMathList dots(r.Rules());
    for (std::size_t k = 0; k < 3 * count; ++k) {
        if (k) dots.AddSpace(6, r.Lexer().Pos);
        dots.Add(TAtomClass::Ord, TExprRules::Atom<TExprSimple>("."), r.Lexer().Pos);
    }
    return dots.Build(r.Style());
}

// Rows up to what ends them (not taken): \end in an environment, the end of the text or of a
// group, where the caller checks what came.
TGrid ReadRows(TTexReader& r, const TRowsSpec& spec) {
    TTexLexer& lexer = r.Lexer();
    TGrid grid;
    auto newRow = [&grid] {
        grid.Rows.emplace_back();
        grid.Tags.emplace_back();
        grid.RowRules.push_back(0);
        grid.RowRoom.push_back(0);
        grid.RowAligns.push_back(-1);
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
            for (TTexToken t = lexer.Peek();; t = lexer.Peek()) {
                if (t.IsCommand("hline")) {
                    lexer.Take(t);
                    std::uint8_t& rules = grid.RowRules.back();
                    if (rules < kMaxRules) ++rules;
                } else if (t.IsCommand("cline")) {
                    lexer.Take(t);
                    ReadCline(r, grid);
                } else {
                    break;
                }
            }
        }
        if (row.empty() && spec.InterText) {
            TTexToken t = lexer.Peek();
            if (t.IsCommand("intertext") || t.IsCommand("shortintertext")) {
                // a line of text at the left, between two rows
                lexer.Take(t);
                TNestingGuard guard = r.Nested();
                row.push_back(ReadTexTextLine(r, true));
                TExprTable::TSpan line;
                line.Row = int(grid.Rows.size()) - 1;
                line.Whole = true;
                grid.Spans.push_back(line);
                if (++cells > kMaxGridCells) r.Fail(TErrorCode::TooLargeTable, spec.Start);
                grid.Columns = std::max<std::size_t>(grid.Columns, 1);
                newRow();
                continue;
            }
        }
        if (row.empty() && spec.Layout == TTexLayout::Multline) {
            TTexToken t = lexer.Peek();
            if (t.IsCommand("shoveleft") || t.IsCommand("shoveright")) {
                // the row set at the left or the right, as the first and the last are
                lexer.Take(t);
                grid.RowAligns.back() = t.IsCommand("shoveleft") ? saLeft : saRight;
                TNestingGuard guard = r.Nested();
                TChain shoved = r.ArgumentIn(spec.Style, TTexReader::TCramping::Uncramped);
                TChain rest = r.ReadListIn(spec.End, spec.Style, TTexReader::TCramping::Uncramped);
                shoved.Append(std::move(rest));
                row.push_back(std::move(shoved));
                if (++cells > kMaxGridCells) r.Fail(TErrorCode::TooLargeTable, spec.Start);
                grid.Columns = std::max<std::size_t>(grid.Columns, 1);
                TTexToken next = lexer.Peek();
                emptyRow = false;
                if (!next.IsRowBreak()) break;
                lexer.Take(next);
                int room = next.IsCommand("cr") ? 0 : ReadRowBreakOptions(r);
                grid.Tags.back() = std::move(rowTag.Tag);
                rowTag.Tag = {};
                newRow();
                grid.RowRoom.back() = room;
                continue;
            }
        }
        bool alignLeft = (spec.Layout == TTexLayout::Align || spec.Layout == TTexLayout::AlignAt) &&
                         row.size() % 2 == 1;
        TTexToken first = lexer.Peek();
        int cellStart = first.Start;
        TChain cell;
        std::size_t span = 1;
        bool text = row.size() < spec.TextColumns.size() && spec.TextColumns[row.size()];
        if (first.IsCommand("hdotsfor") && spec.Spans) {
            lexer.Take(first);
            TNestingGuard guard = r.Nested();
            cell = DotsFor(r, grid, row.size(), span);
            if (spec.MaxColumns && row.size() + span > std::size_t(spec.MaxColumns))
                r.Fail(TErrorCode::TooManyColumns, first.Start);
            cell.Append(r.ReadListIn(spec.End, spec.Style, TTexReader::TCramping::Uncramped));
        } else if (first.IsCommand("multicolumn") && spec.Spans) {
            lexer.Take(first);
            TNestingGuard guard = r.Nested();
            cell = ReadMulticolumn(r, spec, grid, row.size(), span);
            if (spec.MaxColumns && row.size() + span > std::size_t(spec.MaxColumns))
                r.Fail(TErrorCode::TooManyColumns, first.Start);
            cell.Append(text
                            ? ReadTexTextLine(r, false)
                            : r.ReadListIn(spec.End, spec.Style, TTexReader::TCramping::Uncramped));
        } else if (text) {
            cell = ReadTexTextLine(r, false);
        } else {
            if (alignLeft) r.LeadWithOrd();
            cell = r.ReadListIn(spec.End, spec.Style, TTexReader::TCramping::Uncramped);
        }
        TTexToken t = lexer.Peek();
        emptyRow = row.empty() && t.Start == cellStart;
        row.push_back(std::move(cell));
        for (std::size_t k = 1; k < span; ++k)
            row.emplace_back();
        cells += (long long)span;
        if (cells > kMaxGridCells) r.Fail(TErrorCode::TooLargeTable, spec.Start);
        grid.Columns = std::max(grid.Columns, row.size());
        if (t.Is('&') && spec.End != TListEnd::Text) {
            if (spec.MaxColumns && int(row.size()) >= spec.MaxColumns)
                r.Fail(TErrorCode::TooManyColumns, t.Start);
            lexer.Take(t);
            continue;
        }
        if (!t.IsRowBreak() || !spec.RowBreaks) break;
        lexer.Take(t);
        int room = t.IsCommand("cr") ? 0 : ReadRowBreakOptions(r);
        grid.Tags.back() = std::move(rowTag.Tag);
        rowTag.Tag = {};
        newRow();
        grid.RowRoom.back() = room;
    }
    grid.Tags.back() = std::move(rowTag.Tag);
    // a row break after the last row leaves one empty cell: no row, its rules and room below
    // the last
    if (grid.Rows.size() > 1 && emptyRow && !grid.Tags.back().Head) {
        grid.Rows.pop_back();
        grid.Tags.pop_back();
        grid.RowAligns.pop_back();
    } else {
        grid.RowRules.push_back(0);
        grid.RowRoom.push_back(0);
    }
    for (const TChain& tag : grid.Tags)
        grid.Tagged = grid.Tagged || tag.Head;
    return grid;
}

// One cell as one node: nothing of a letter's height when empty.
TChain CellNode(const TExprRules& rules, TChain cell) {
    if (!cell.Head) return TExprRules::Atom<TExprEmpty>();
    if (cell.Several()) return rules.Node<TExprChain>(std::move(cell));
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

// The text between columns that starts at position from, read anew for a row.
TChain InsertedText(TTexReader& r, int from) {
    TTexLexer& lexer = r.Lexer();
    int saved = lexer.Pos;
    lexer.Pos = from;
    TNestingGuard guard = r.Nested();
    TChain text = r.ReadList(TListEnd::Group);
    lexer.Pos = saved;
    return text;
}

// The table of the rows read, its columns laid out (the tags' added here). inserted: for each
// column of the layout, 0 where the cells written stand, else where the text that every row
// repeats there begins; empty when every column is written.
TChain BuildTable(TTexReader& r, TGrid& grid, TExprTable::TLayout layout, TTexLayout kind,
                  int start, const std::vector<int>& inserted) {
    const TExprRules& rules = r.Rules();
    std::size_t columns = layout.Columns.size();
    std::size_t rows = grid.Rows.size();
    if ((long long)(columns + grid.Tagged) * (long long)rows > kMaxGridCells)
        r.Fail(TErrorCode::TooLargeTable, start);
    // the layout's column of each column written, and one past the last
    std::vector<int> place;
    for (std::size_t c = 0; c < columns; ++c)
        if (c >= inserted.size() || !inserted[c]) place.push_back(int(c));
    place.push_back(int(columns));
    // a cell across written columns covers the texts between them and after the last, and
    // before the first at the table's edge
    for (TExprTable::TSpan& span : grid.Spans) {
        if (span.Whole) continue;
        int first = std::min(span.First, int(place.size()) - 1);
        int after = std::min(span.First + span.Count, int(place.size()) - 1);
        span.First = first == 0 ? 0 : place[std::size_t(first)];
        span.Count = std::max(place[std::size_t(after)] - span.First, 1);
    }
    auto covered = [&](std::size_t row, std::size_t c) {
        for (const TExprTable::TSpan& span : grid.Spans)
            if (span.Row == int(row) &&
                (span.Whole || (int(c) >= span.First && int(c) < span.First + span.Count)))
                return true;
        return false;
    };
    for (TExprTable::TPartRule& rule : grid.PartRules) {
        int last = int(place.size()) - 2;
        rule.First = place[std::size_t(std::clamp(rule.First, 0, last))];
        rule.Last = place[std::size_t(std::clamp(rule.Last, 0, last))];
    }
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
        for (std::size_t i = 0; i < rows && i < grid.RowAligns.size(); ++i)
            if (grid.RowAligns[i] >= 0) layout.RowAligns[i] = std::uint8_t(grid.RowAligns[i]);
    }
    layout.RowRules = std::move(grid.RowRules);
    if (std::any_of(grid.RowRoom.begin(), grid.RowRoom.end(), [](int mu) { return mu != 0; }))
        layout.RowRoom = std::move(grid.RowRoom);
    layout.Spans = std::move(grid.Spans);
    layout.PartRules = std::move(grid.PartRules);
    TChain cells;
    for (std::size_t i = 0; i < rows; ++i) {
        std::vector<TChain>& row = grid.Rows[i];
        std::size_t written = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            bool text = c < inserted.size() && inserted[c];
            TChain cell;
            if (!text) {
                if (written < row.size()) cell = std::move(row[written]);
                ++written;
            } else if (!covered(i, c)) {
                cell = InsertedText(r, inserted[c]);
            }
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
    return rules.Node<TExprTable>(std::move(cells), int(rows), std::move(layout));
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
    spec.Spans = true;
    spec.InterText = env->Layout == TTexLayout::Align || env->Layout == TTexLayout::AlignAt ||
                     env->Layout == TTexLayout::Gather;
    std::vector<int> inserted;
    long long repeated = 0;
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
        spec.MaxColumns = int(columns.Written.size());
        spec.TextColumns = columns.Text;
        if (std::any_of(columns.Inserted.begin(), columns.Inserted.end(), [](int p) { return p; }))
            inserted = columns.Inserted;
        repeated = columns.RepeatedText;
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
    if (repeated * (long long)grid.Rows.size() > kMaxRepeatedText)
        r.Fail(TErrorCode::TooLargeTable, begin.Start);

    if (env->Layout != TTexLayout::Array) {
        std::size_t n = env->Layout == TTexLayout::Cases ? 2 : grid.Columns;
        layout.Columns = ColumnsOf(env->Layout, n, align, small);
    }
    layout.RowGap = RowGapOf(env->Layout, small);
    SetTexRows(layout, env->Layout, small);
    TChain table = BuildTable(r, grid, std::move(layout), env->Layout, begin.Start, inserted);
    // between delimiters an inner atom, as \left…\right makes one; alone an ordinary one
    const bool bracketed = env->Left != TDelimiterKind::None || env->Right != TDelimiterKind::None;
    if (bracketed) table = Bracketed(r.Rules(), std::move(table), env->Left, env->Right);
    list.Add(bracketed ? TAtomClass::Inner : TAtomClass::Ord, std::move(table), begin.Start);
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
    {"CD", ReadDiagram},
};
// clang-format on

} // namespace environments

using namespace environments;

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
    // a tag of plain text is one text; one with math or commands a line of them
    int open = lexer.Pos;
    while (IsTexBlank(lexer.Ch(open)))
        ++open;
    bool plain = true;
    for (int at = open + 1, depth = 1; lexer.Ch(at) && depth > 0; ++at) {
        unsigned char c = lexer.Ch(at);
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        if (c == '$' || c == '\\') plain = false;
    }
    if (plain || lexer.Ch(open) != '{') {
        std::string text = r.TextArgument(true);
        slot->Tag = TExprRules::Atom<TExprSimple>(star ? text : "(" + text + ")");
        return;
    }
    TChain tag = star ? TChain() : TExprRules::Atom<TExprSimple>("(");
    tag.Append(ReadTexTextLine(r, true));
    if (!star) tag.Append(TExprRules::Atom<TExprSimple>(")"));
    slot->Tag = CellNode(r.Rules(), std::move(tag));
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
