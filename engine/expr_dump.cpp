/*
 * Turns a node tree into two text forms, a compact line and JSON. Each class's Describe fills one
 * TNodeDescription with its text attributes, its JSON members and the heads of its child chains,
 * and two recursive writers, DumpNode and JsonNode, read it, so both forms rest on the same
 * overrides. An override calls its base first, which puts inherited children and members ahead of
 * its own, and then sets or extends Text. JSON values are stored ready to print, so quoting and
 * escaping are the describing side's duty.
 */
#include "expr_dump.h"

#include "engine.h"
#include "surface/codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mathpic::engine {
namespace {

// 15 significant digits with "." whatever the locale (printf would take the locale's comma).
std::string Number(long double v) {
    char buf[64];
    // The general form drops trailing zeros and turns to an exponent from 15 integer digits'
    // overflow or below 1e-4: 2 gives "2", 1e20 gives "1e+20".
    auto [end, error] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return error == std::errc() ? std::string(buf, end) : std::string("nan");
}

// A JSON number; JSON has none for infinities and NaN, so they are null.
std::string JsonNumber(long double v) {
    return std::isfinite(v) ? Number(v) : "null";
}

// Converts before escaping: in UTF-8 the bytes of a longer character are all 0x80 or above, so
// none can be taken for a quote or a backslash. Control characters pass unescaped, so this serves
// the one-line form and not JSON.
std::string Quoted(const std::string& cp1251) {
    std::string s = "\"";
    for (char c : surface::Cp1251ToUtf8(cp1251)) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

// Takes text that is UTF-8 already; a caller holding cp1251 must convert it first.
std::string JsonString(const std::string& utf8) {
    std::string s = "\"";
    // Read as unsigned: as signed chars, bytes from 0x80 up would be negative and fall into the
    // control-character branch.
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            s += buf;
        } else {
            s += char(c);
        }
    }
    return s + "\"";
}

// Splits each component into two hex digits, high half first: 200 is 12 * 16 + 8, so "c8". A
// component must lie in 0 to 255, or the index leaves the digit table.
std::string HexColor(TColor c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s = "#";
    for (int v : {surface::RedOf(c), surface::GreenOf(c), surface::BlueOf(c)})
        s += kDigits[v >> 4], s += kDigits[v & 15];
    return s;
}

// The value is copied into the output as it stands, so it must already be valid JSON: a number,
// true, null or the result of JsonString.
void Json(TNodeDescription& d, const char* name, std::string value) {
    d.Json.emplace_back(name, std::move(value));
}

// The node's own description, then its colour.
TNodeDescription Described(const TExprClass* n) {
    TNodeDescription d;
    n->Describe(d);
    // Colour goes to JSON alone, so two nodes that differ only in colour have the same one-line
    // dump.
    if (n->Color() != clNone) Json(d, "color", JsonString(HexColor(n->Color())));
    return d;
}

// Declared ahead because DumpChain and DumpNode call each other.
void DumpNode(const TExprClass* n, std::string& out);

// A null head writes nothing, so the dump of an empty chain is an empty string.
void DumpChain(const TExprClass* first, std::string& out) {
    for (const TExprClass* n = first; n; n = n->Next()) {
        if (n != first) out += ", ";
        DumpNode(n, out);
    }
}

void DumpNode(const TExprClass* n, std::string& out) {
    TNodeDescription info = Described(n);
    out += n->ClassName();
    out += info.Text;
    // Set by the first child chain that is not empty: it opens the brace, later chains are parted
    // by a space, and a node without children gets no braces at all.
    bool open = false;
    for (const auto& [name, first] : info.Children) {
        if (!first) continue;
        out += open ? " " : "{";
        open = true;
        out += name;
        out += "=[";
        DumpChain(first, out);
        out += "]";
    }
    if (open) out += "}";
}

// Followers in a chain are walked by the loop and only children recurse, so the depth of calls
// follows the nesting of the tree and not the length of its chains.
void JsonNode(const TExprClass* n, std::string& out) {
    TNodeDescription info = Described(n);
    out += "{\"class\": \"";
    out += n->ClassName();
    out += "\"";
    for (const auto& [name, value] : info.Json)
        out += ", \"" + name + "\": " + value;
    for (const auto& [name, first] : info.Children) {
        if (!first) continue;
        out += ", \"";
        out += name;
        out += "\": [";
        for (const TExprClass* m = first; m; m = m->Next()) {
            if (m != first) out += ", ";
            JsonNode(m, out);
        }
        out += "]";
    }
    out += "}";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Each class's description

void TExprClass::Describe(TNodeDescription&) const {}

void TExprParent::Describe(TNodeDescription& d) const {
    TExprClass::Describe(d);
    // Added even when null; the writers skip empty chains, so no override has to test for them.
    d.Children.emplace_back("son", Son());
}

void TExprBigParent::Describe(TNodeDescription& d) const {
    TExprParent::Describe(d);
    d.Children.emplace_back("son2", Son2());
}

void TExprTwinParent::Describe(TNodeDescription& d) const {
    TExprParent::Describe(d);
    d.Children.emplace_back("twin1", Twin1());
    d.Children.emplace_back("twin2", Twin2());
}

void TExprSimple::Describe(TNodeDescription& d) const {
    TExprClass::Describe(d);
    d.Text = " " + Quoted(Content());
    Json(d, "content", JsonString(surface::Cp1251ToUtf8(Content())));
}

void TExprNumber::Describe(TNodeDescription& d) const {
    TExprClass::Describe(d);
    // The two forms part on values that are not finite: the text keeps the word for them, while
    // JSON has null.
    d.Text = " " + Number(Value()) + (ExpForm() ? " exp" : "");
    Json(d, "value", JsonNumber(Value()));
    Json(d, "mantissa", JsonString(Mantissa()));
    Json(d, "exponent", JsonString(Exponent()));
    Json(d, "expForm", ExpForm() ? "true" : "false");
}

void TExprExpNumber::Describe(TNodeDescription& d) const {
    TExprNumber::Describe(d);
    // Appends, since the base has already put the value in Text; an assignment here would lose it.
    d.Text += " p=" + std::to_string(Precision()) + " d=" + std::to_string(Digits()) +
              " m=" + std::to_string(MinExp());
    Json(d, "precision", std::to_string(Precision()));
    Json(d, "digits", std::to_string(Digits()));
    Json(d, "minExp", std::to_string(MinExp()));
}

void TExprExtSymbol::Describe(TNodeDescription& d) const {
    TExprClass::Describe(d);
    d.Text = " " + std::to_string(unsigned(Symbol()));
    Json(d, "symbol", std::to_string(unsigned(Symbol())));
}

void TExprSpace::Describe(TNodeDescription& d) const {
    TExprClass::Describe(d);
    d.Text = " " + std::to_string(Amount());
    Json(d, "amount", std::to_string(Amount()));
}

void TExprStrokes::Describe(TNodeDescription& d) const {
    TExprClass::Describe(d);
    d.Text = " " + std::to_string(Count());
    Json(d, "count", std::to_string(Count()));
}

void TExprBracketed::Describe(TNodeDescription& d) const {
    TExprChain::Describe(d);
    const std::string left = std::to_string(int(LeftKind())),
                      right = std::to_string(int(RightKind()));
    // The kinds appear as their enum numbers: a round bracket on the left and a bar on the right
    // give " (1,4)".
    d.Text = " (" + left + "," + right + ")";
    Json(d, "leftKind", left);
    Json(d, "rightKind", right);
}

void TExprArgument::Describe(TNodeDescription& d) const {
    TExprBracketed::Describe(d);
    // The text mentions forcing only when it is set; JSON states it either way.
    if (BracketsForced()) d.Text += " forced";
    Json(d, "bracketsForced", BracketsForced() ? "true" : "false");
}

void TExprBox::Describe(TNodeDescription& d) const {
    TExprChain::Describe(d);
    // An absent member stands for no fill or no frame. Neither shows in the one-line form.
    if (Fill() != clNone) Json(d, "fill", JsonString(HexColor(Fill())));
    if (Framed()) Json(d, "framed", "true");
}

void TExprCap::Describe(TNodeDescription& d) const {
    TExprParent::Describe(d);
    d.Text = " kind=" + std::to_string(int(CapKind())) + " n=" + std::to_string(PointCount());
    Json(d, "capKind", std::to_string(int(CapKind())));
    Json(d, "pointCount", std::to_string(PointCount()));
}

void TExprStyled::Describe(TNodeDescription& d) const {
    TExprChain::Describe(d);
    static constexpr const char* kStyles[] = {"display", "text", "script", "scriptscript"};
    // The mask keeps the index within the four names whatever value the style holds.
    const char* style = kStyles[std::size_t(Style()) & 3];
    d.Text = std::string(" style=") + style;
    Json(d, "style", JsonString(style));
}

void TExprRatio::Describe(TNodeDescription& d) const {
    TExprBigParent::Describe(d);
    // An ordinary fraction adds nothing beyond its children; the alignment is written for
    // continued ones alone.
    if (!Continued()) return;
    d.Text = " continued align=" + std::to_string(NumeratorAlign());
    Json(d, "continued", "true");
    Json(d, "align", std::to_string(NumeratorAlign()));
}

void TExprStand::Describe(TNodeDescription& d) const {
    TExprParent::Describe(d);
    d.Text = " align=" + std::to_string(StandAlign());
    Json(d, "align", std::to_string(StandAlign()));
}

void TExprMatrix::Describe(TNodeDescription& d) const {
    TExprParent::Describe(d);
    // Columns come first: three columns and two rows give " 3x2".
    d.Text = " " + std::to_string(ColCount()) + "x" + std::to_string(RowCount());
    Json(d, "colCount", std::to_string(ColCount()));
    Json(d, "rowCount", std::to_string(RowCount()));
}

// The fences' kinds in order, a closing form marked ', such as 6 4 6'.
void TExprFenced::Describe(TNodeDescription& d) const {
    TExprParent::Describe(d);
    std::string kinds;
    for (const TFence& f : Fences())
        kinds += (kinds.empty() ? "" : " ") + std::to_string(int(f.Kind)) + (f.Closing ? "'" : "");
    d.Text = " " + kinds;
    Json(d, "fences", JsonString(kinds));
}

// The columns' alignments as l c r, a | for each rule.
void TExprTable::Describe(TNodeDescription& d) const {
    TExprParent::Describe(d);
    std::string cols;
    auto rules = [&](int k) { cols.append(std::size_t(k), '|'); };
    for (const TColumn& c : Layout().Columns) {
        // A column's rules stand before its letter and RulesAfter closes the row: a left column
        // with one rule, a right column with none and two rules after give "|lr||".
        rules(c.Rules);
        cols += c.Align == saLeft ? 'l' : c.Align == saRight ? 'r' : 'c';
    }
    rules(Layout().RulesAfter);
    d.Text = " " + cols + "x" + std::to_string(RowCount());
    Json(d, "columns", JsonString(cols));
    Json(d, "rowCount", std::to_string(RowCount()));
}

void TExprIntegral::Describe(TNodeDescription& d) const {
    TExprGroupOp::Describe(d);
    d.Text = " n=" + std::to_string(SignCount());
    Json(d, "signCount", std::to_string(SignCount()));
}

std::string Dump(const TExprClass* first) {
    std::string out;
    DumpChain(first, out);
    return out;
}

// Null gives an empty string, which is not a JSON document, so a caller that parses the result
// must allow for it.
std::string DumpJson(const TExprClass* node) {
    std::string out;
    if (node) JsonNode(node, out);
    return out;
}

} // namespace mathpic::engine
