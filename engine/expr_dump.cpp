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
    auto [end, error] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return error == std::errc() ? std::string(buf, end) : std::string("nan");
}

// A JSON number; JSON has none for infinities and NaN, so they are null.
std::string JsonNumber(long double v) {
    return std::isfinite(v) ? Number(v) : "null";
}

std::string Quoted(const std::string& cp1251) {
    std::string s = "\"";
    for (char c : surface::Cp1251ToUtf8(cp1251)) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

std::string JsonString(const std::string& utf8) {
    std::string s = "\"";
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

struct TChild {
    const char* Name;
    const TExprClass* First;
};

// Attributes as (name, text, json value) and the child chains of one node.
struct TNodeInfo {
    std::string Text;                                      // dump attributes
    std::vector<std::pair<std::string, std::string>> Json; // json attributes
    std::vector<TChild> Children;
};

std::string HexColor(TColor c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s = "#";
    for (int v : {surface::RedOf(c), surface::GreenOf(c), surface::BlueOf(c)})
        s += kDigits[v >> 4], s += kDigits[v & 15];
    return s;
}

TNodeInfo Describe(const TExprClass* n) {
    TNodeInfo info;
    auto json = [&](const char* name, std::string value) { info.Json.emplace_back(name, value); };
    if (auto s = dynamic_cast<const TExprSimple*>(n)) {
        info.Text = " " + Quoted(s->Content());
        json("content", JsonString(surface::Cp1251ToUtf8(s->Content())));
    }
    if (auto num = dynamic_cast<const TExprNumber*>(n)) {
        info.Text = " " + Number(num->Value()) + (num->ExpForm() ? " exp" : "");
        json("value", JsonNumber(num->Value()));
        json("mantissa", JsonString(num->Mantissa()));
        json("exponent", JsonString(num->Exponent()));
        json("expForm", num->ExpForm() ? "true" : "false");
    }
    if (auto e = dynamic_cast<const TExprExpNumber*>(n)) {
        info.Text += " p=" + std::to_string(e->Precision()) + " d=" + std::to_string(e->Digits()) +
                     " m=" + std::to_string(e->MinExp());
        json("precision", std::to_string(e->Precision()));
        json("digits", std::to_string(e->Digits()));
        json("minExp", std::to_string(e->MinExp()));
    }
    if (auto s = dynamic_cast<const TExprExtSymbol*>(n)) {
        info.Text = " " + std::to_string(unsigned(s->Symbol()));
        json("symbol", std::to_string(unsigned(s->Symbol())));
    }
    if (auto s = dynamic_cast<const TExprSpace*>(n)) {
        info.Text = " " + std::to_string(s->Amount());
        json("amount", std::to_string(s->Amount()));
    }
    if (auto s = dynamic_cast<const TExprStrokes*>(n)) {
        info.Text = " " + std::to_string(s->Count());
        json("count", std::to_string(s->Count()));
    }
    if (auto b = dynamic_cast<const TExprBracketed*>(n)) {
        info.Text =
            " (" + std::to_string(b->LeftKind()) + "," + std::to_string(b->RightKind()) + ")";
        json("leftKind", std::to_string(b->LeftKind()));
        json("rightKind", std::to_string(b->RightKind()));
    }
    if (auto a = dynamic_cast<const TExprArgument*>(n)) {
        if (a->BracketsForced()) info.Text += " forced";
        json("bracketsForced", a->BracketsForced() ? "true" : "false");
    }
    if (auto c = dynamic_cast<const TExprCap*>(n)) {
        info.Text =
            " kind=" + std::to_string(c->CapKind()) + " n=" + std::to_string(c->PointCount());
        json("capKind", std::to_string(c->CapKind()));
        json("pointCount", std::to_string(c->PointCount()));
    }
    if (auto s = dynamic_cast<const TExprStand*>(n)) {
        info.Text = " align=" + std::to_string(s->StandAlign());
        json("align", std::to_string(s->StandAlign()));
    }
    if (auto m = dynamic_cast<const TExprMatrix*>(n)) {
        info.Text = " " + std::to_string(m->ColCount()) + "x" + std::to_string(m->RowCount());
        json("colCount", std::to_string(m->ColCount()));
        json("rowCount", std::to_string(m->RowCount()));
    }
    if (auto i = dynamic_cast<const TExprIntegral*>(n)) {
        info.Text = " n=" + std::to_string(i->SignCount());
        json("signCount", std::to_string(i->SignCount()));
    }
    if (auto b = dynamic_cast<const TExprBox*>(n)) {
        if (b->Fill() != clNone) json("fill", JsonString(HexColor(b->Fill())));
        if (b->Framed()) json("framed", "true");
    }
    if (n->Color() != clNone) json("color", JsonString(HexColor(n->Color())));
    if (auto p = dynamic_cast<const TExprParent*>(n)) info.Children.push_back({"son", p->Son()});
    if (auto p = dynamic_cast<const TExprBigParent*>(n))
        info.Children.push_back({"son2", p->Son2()});
    if (auto p = dynamic_cast<const TExprTwinParent*>(n)) {
        info.Children.push_back({"twin1", p->Twin1()});
        info.Children.push_back({"twin2", p->Twin2()});
    }
    return info;
}

void DumpNode(const TExprClass* n, std::string& out);

void DumpChain(const TExprClass* first, std::string& out) {
    for (const TExprClass* n = first; n; n = n->Next()) {
        if (n != first) out += ", ";
        DumpNode(n, out);
    }
}

void DumpNode(const TExprClass* n, std::string& out) {
    TNodeInfo info = Describe(n);
    out += n->ClassName();
    out += info.Text;
    bool open = false;
    for (const TChild& c : info.Children) {
        if (!c.First) continue;
        out += open ? " " : "{";
        open = true;
        out += c.Name;
        out += "=[";
        DumpChain(c.First, out);
        out += "]";
    }
    if (open) out += "}";
}

void JsonNode(const TExprClass* n, std::string& out) {
    TNodeInfo info = Describe(n);
    out += "{\"class\": \"";
    out += n->ClassName();
    out += "\"";
    for (const auto& [name, value] : info.Json)
        out += ", \"" + name + "\": " + value;
    for (const TChild& c : info.Children) {
        if (!c.First) continue;
        out += ", \"";
        out += c.Name;
        out += "\": [";
        for (const TExprClass* m = c.First; m; m = m->Next()) {
            if (m != c.First) out += ", ";
            JsonNode(m, out);
        }
        out += "]";
    }
    out += "}";
}

} // namespace

std::string Dump(const TExprClass* first) {
    std::string out;
    DumpChain(first, out);
    return out;
}

std::string DumpJson(const TExprClass* node) {
    std::string out;
    if (node) JsonNode(node, out);
    return out;
}

} // namespace mathpic::engine