// TeX's commutative diagrams (amscd's CD): rows of objects with the arrows between them and
// rows of upright arrows, set on a stretching table.
#include "translator/tex_grid.h"

namespace mathpic::translator::environments {

namespace {

// An arrow's label up to the character that closes it (taken), in script style.
TChain ReadArrowLabel(TTexReader& r, TListEnd end, char close) {
    TNestingGuard guard = r.Nested();
    TChain label = r.ReadListIn(end, TTexStyle::Script, TTexReader::TCramping::Uncramped);
    TTexToken t = r.Lexer().Peek();
    if (!t.Is(close)) r.Fail(TErrorCode::ExpectArgument, t.Start);
    r.Lexer().Take(t);
    if (!label.Head) return TExprRules::Atom<TExprClass>();
    return CellNode(r.Rules(), std::move(label));
}

// After @: an arrow of a commutative diagram with its labels, @>a>b> @<a<b< @VaVbV @AaAbA, or
// one without, @= @| @.
TChain ReadArrow(TTexReader& r, bool& upright) {
    TTexLexer& lexer = r.Lexer();
    static constexpr struct {
        char Code;
        TCdArrow Kind;
        TListEnd Label; // Cell for none
    } kArrows[] = {
        {'>', TCdArrow::Right, TListEnd::LabelRight}, {'<', TCdArrow::Left, TListEnd::LabelLeft},
        {'V', TCdArrow::Down, TListEnd::LabelDown},   {'A', TCdArrow::Up, TListEnd::LabelUp},
        {'=', TCdArrow::Equals, TListEnd::Cell},      {'|', TCdArrow::Parallel, TListEnd::Cell},
        {'.', TCdArrow::None, TListEnd::Cell},
    };
    unsigned char c = lexer.Ch(lexer.Pos);
    for (const auto& a : kArrows) {
        if (c != (unsigned char)a.Code) continue;
        ++lexer.Pos;
        upright =
            a.Kind == TCdArrow::Down || a.Kind == TCdArrow::Up || a.Kind == TCdArrow::Parallel;
        TChain labels;
        if (a.Label != TListEnd::Cell) {
            labels.Append(ReadArrowLabel(r, a.Label, a.Code));
            labels.Append(ReadArrowLabel(r, a.Label, a.Code));
        }
        return r.Rules().Node<TExprCdArrow>(std::move(labels), a.Kind);
    }
    r.Fail(TErrorCode::InvalidChar, lexer.Pos);
}

} // namespace

// A commutative diagram (amscd): rows of objects with the arrows between them, and rows of
// upright arrows, each under an object, what is written between them between the objects'
// columns. Arrows reach across their column or their row.
void ReadDiagram(TTexReader& r, const TTexToken& begin, const TTexEnvironment&, TMathList& list) {
    TTexLexer& lexer = r.Lexer();
    TGrid grid;
    long long cells = 0;
    int room = 0; // asked for above the row being read
    bool lastEmpty = false;
    for (;;) {
        std::vector<TChain> objects, arrows; // an object before each arrow, and after the last
        bool upright = false, written = false;
        int firstAt = lexer.Peek().Start;
        for (;;) {
            objects.push_back(
                r.ReadListIn(TListEnd::Diagram, TTexStyle::Text, TTexReader::TCramping::Uncramped));
            written = written || objects.back().Head;
            TTexToken t = lexer.Peek();
            if (!t.Is('@')) break;
            lexer.Take(t);
            bool up = false;
            arrows.push_back(ReadArrow(r, up));
            upright = upright || up;
            if (cells + (long long)(2 * arrows.size()) > kMaxGridCells)
                r.Fail(TErrorCode::TooLargeTable, begin.Start);
        }
        std::vector<TChain> row;
        if (upright || (!written && !arrows.empty())) {
            // the upright arrows under the objects: nothing stands before the first
            if (objects.front().Head) r.Fail(TErrorCode::InvalidChar, firstAt);
            for (std::size_t k = 0; k < arrows.size(); ++k) {
                if (k) row.push_back(std::move(objects[k]));
                row.push_back(std::move(arrows[k]));
            }
            if (objects.back().Head && arrows.size() + 1 == objects.size())
                row.push_back(std::move(objects.back()));
        } else {
            for (std::size_t k = 0; k < objects.size(); ++k) {
                row.push_back(std::move(objects[k]));
                if (k < arrows.size()) row.push_back(std::move(arrows[k]));
            }
        }
        cells += (long long)row.size();
        grid.Columns = std::max(grid.Columns, row.size());
        grid.Rows.push_back(std::move(row));
        grid.Tags.emplace_back();
        grid.RowRules.push_back(0);
        grid.RowRoom.push_back(room);
        lastEmpty = !written && arrows.empty();
        TTexToken t = lexer.Peek();
        if (t.Is('&')) r.Fail(TErrorCode::InvalidChar, t.Start);
        if (!t.IsRowBreak()) break;
        lexer.Take(t);
        room = t.IsCommand("cr") ? 0 : ReadRowBreakOptions(r);
    }
    // a row break after the last row adds no row: its room goes below the last
    if (grid.Rows.size() > 1 && lastEmpty) {
        grid.Rows.pop_back();
        grid.Tags.pop_back();
    } else {
        grid.RowRules.push_back(0);
        grid.RowRoom.push_back(room);
    }
    TTexToken t = lexer.Peek();
    if (!t.IsCommand(TTexKind::End)) throw EIncorrectExpr(TErrorCode::ExpectEnd, t.Start, "CD");
    lexer.Take(t);
    int at = lexer.Pos;
    if (ReadEnvironmentName(r) != "CD") throw EIncorrectExpr(TErrorCode::ExpectEnd, at, "CD");
    TExprTable::TLayout layout;
    layout.Columns = ColumnsOf(TTexLayout::Gather, grid.Columns, saCentre, false);
    layout.RowGap = kCdRowGap;
    layout.Stretch = true;
    SetTexRows(layout, TTexLayout::Array, false);
    list.Add(TAtomClass::Ord,
             BuildTable(r, grid, std::move(layout), TTexLayout::Array, begin.Start), begin.Start);
}

} // namespace mathpic::translator::environments
