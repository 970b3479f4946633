// The typesetting rules shared by the readers: products, fractions, roots, big operators,
// limits, values at a point, scripts, primes, accents and bracketed groups.
#include "translator/expr_rules.h"

#include <algorithm>
#include <cmath>

namespace mathpic::translator {

using namespace engine;

// ---------------------------------------------------------------------------------------------
// Chains

TChain TChain::Of(PExpr node, int height) {
    TChain c;
    c.Tail = node ? node->Last() : nullptr;
    c.Head = std::move(node);
    c.Height = c.Head ? height : 0;
    return c;
}

void TChain::Append(TChain&& other) {
    if (!other.Head) return;
    if (Head)
        Tail->SetNext(std::move(other.Head));
    else
        Head = std::move(other.Head);
    Tail = other.Tail;
    Height = std::max(Height, other.Height);
    other.Tail = nullptr;
    other.Height = 0;
}

void TChain::Append(PExpr node) {
    Append(Of(std::move(node), 1));
}

PExpr TChain::Release() {
    Tail = nullptr;
    return std::move(Head);
}

// ---------------------------------------------------------------------------------------------
// Basics

EIncorrectExpr LimitError(TLimit limit, long long low, long long high, int position) {
    TErrorCode code = TErrorCode::NumberInRange;
    switch (limit) {
    case TLimit::Range:
        code = TErrorCode::NumberInRange;
        break;
    case TLimit::AtMost:
        code = TErrorCode::NumberAtMost;
        break;
    case TLimit::Primes:
        code = TErrorCode::PrimesAtMost;
        break;
    case TLimit::Cells:
        code = TErrorCode::CellsAtMost;
        break;
    }
    return EIncorrectExpr::Limit(code, position, low, high);
}

[[noreturn]] void TExprRules::Fail(TErrorCode code, int position) const {
    throw EIncorrectExpr(code, position);
}

TChain TExprRules::Made(PExpr node, int height) const {
    if (height > kMaxHeight) Fail(TErrorCode::TooDeep, FPosition);
    return TChain::Of(std::move(node), height);
}

TChain TExprRules::Placed(TChain base, int height) const {
    if (height > kMaxHeight) Fail(TErrorCode::TooDeep, FPosition);
    base.Height = std::max(base.Height, height);
    return base;
}

// ---------------------------------------------------------------------------------------------
// Products

TProduct TProduct::Of(TChain factor) {
    TProduct p;
    p.Chain = std::move(factor);
    p.ScanFrom = p.Chain.Head.get();
    return p;
}

int TProduct::FlagsOf(TExprClass* node) {
    auto it = Flags.find(node);
    if (it != Flags.end()) return it->second;
    int f = node->CalcMultFlags();
    Flags.emplace(node, f);
    return f;
}

bool TProduct::Joins(TExprClass* p) {
    return p->Next() && (FlagsOf(p) & mfJoinsRight) && (FlagsOf(p->Next()) & mfJoinsLeft);
}

// The front of the product has changed up to `boundary`: the first joinable pair may now lie
// there. Nodes at and after ScanFrom were scanned before and are unchanged.
void TProduct::RescanFront(TExprClass* boundary) {
    for (TExprClass* p = Chain.Head.get(); p; p = p->Next()) {
        if (Joins(p)) {
            ScanFrom = p;
            return;
        }
        if (p == boundary) break;
    }
    if (!ScanFrom) ScanFrom = boundary;
}

void TExprRules::MultiplyInto(TProduct& p, TChain x) const {
    if (!x.Head) return;
    if (!p.Chain.Head) {
        p = TProduct::Of(std::move(x));
        return;
    }
    TExprClass* first = p.Chain.Head.get();
    TExprClass* last = p.Chain.Tail;
    TExprClass* x1 = x.Head.get();
    TExprClass* xn = x.Tail;
    // a*b: the factor stands after the product.
    if ((p.FlagsOf(last) & mfJoinsRight) && (p.FlagsOf(x1) & mfJoinsLeft)) {
        p.Chain.Append(std::move(x));
        return;
    }
    // x*2: the factor goes in front.
    if ((p.FlagsOf(xn) & mfJoinsRight) && (p.FlagsOf(first) & mfJoinsLeft)) {
        x.Append(std::move(p.Chain));
        p.Chain = std::move(x);
        p.RescanFront(xn);
        return;
    }
    // 2*x*3: numbers are multiplied out into the last number of the factor.
    TExprNumber* firstNumber = first->AsNumber();
    TExprNumber* lastNumber = xn->AsNumber();
    if (firstNumber && lastNumber) {
        long double value = lastNumber->Value() * firstNumber->Value();
        if (!std::isfinite(value)) Fail(TErrorCode::TooBig, FPosition);
        // a product below the smallest real would be drawn as 0
        if (value == 0 && lastNumber->Value() != 0 && firstNumber->Value() != 0)
            Fail(TErrorCode::TooSmall, FPosition);
        lastNumber->SetValue(value);
        p.Flags.erase(xn); // the sign of the value decides its flags
        p.Flags.erase(first);
        TChain rest;
        rest.Tail = p.Chain.Tail == first ? nullptr : p.Chain.Tail;
        rest.Head = first->CutOffNext();
        rest.Height = p.Chain.Height;
        if (p.ScanFrom == first) p.ScanFrom = nullptr;
        p.Chain.Release(); // frees the old first number
        x.Append(std::move(rest));
        p.Chain = std::move(x);
        p.RescanFront(xn);
        return;
    }
    // The factor may stand between two factors that admit it.
    if ((p.FlagsOf(x1) & mfJoinsLeft) && (p.FlagsOf(xn) & mfJoinsRight)) {
        for (TExprClass* q = p.ScanFrom; q && q->Next(); q = q->Next()) {
            p.ScanFrom = q;
            if (!p.Joins(q)) continue;
            xn->SetNext(q->CutOffNext());
            q->SetNext(x.Release());
            p.Chain.Height = std::max(p.Chain.Height, x.Height);
            return;
        }
        p.ScanFrom = p.Chain.Tail;
    }
    p.Chain.Append(std::make_unique<TExprSign>(scMiddleDot));
    p.Chain.Append(std::move(x));
}

namespace {

// A fraction part shows no round brackets of its own: the bar groups it already.
void DropRoundBrackets(TExprClass* part) {
    constexpr int kRoundShown = mfRoundBracketed | mfBracketed;
    TExprBracketed* b = part ? part->AsBracketed() : nullptr;
    if (b && (b->CalcMultFlags() & kRoundShown) == kRoundShown) b->RemoveBrackets();
}

} // namespace

TChain TExprRules::Fraction(TChain numerator, TChain denominator) const {
    auto part = [this](TChain& chain) {
        if (!chain.Several()) return std::move(chain);
        return Node<TExprChain>(std::move(chain));
    };
    TChain n = part(numerator), d = part(denominator);
    DropRoundBrackets(n.Head.get());
    DropRoundBrackets(d.Head.get());
    return Node<TExprRatio>(std::move(n), std::move(d));
}

TChain TExprRules::Root(TChain x, TChain index) const {
    return Node<TExprRoot>(std::move(x), std::move(index));
}

TChain TExprRules::BigOperator(TBigOperator kind, TChain x, TChain lower, TChain upper,
                               int signCount) const {
    switch (kind) {
    case TBigOperator::Summa:
        return Node<TExprSumma>(std::move(x), std::move(lower), std::move(upper));
    case TBigOperator::Prod:
        return Node<TExprProd>(std::move(x), std::move(lower), std::move(upper));
    case TBigOperator::Circ:
        return Node<TExprCirc>(std::move(x), std::move(lower), std::move(upper));
    case TBigOperator::Integral:
        break;
    }
    return Node<TExprIntegral>(std::move(x), std::move(lower), std::move(upper), signCount);
}

TChain TExprRules::Limit(TChain condition, TChain y) const {
    TChain lim = Node<TExprLim>(std::move(condition));
    if (!y.Head) return lim;
    return Node<TExprCommonFunc>(std::move(lim), std::move(y));
}

TChain TExprRules::AtValue(TChain x, TChain condition) const {
    return Node<TExprAtValue>(std::move(x), std::move(condition));
}

// ---------------------------------------------------------------------------------------------
// Groups, scripts and accents

TChain TExprRules::RoundGroup(TChain content) const {
    if (!content.Several()) return content;
    return Node<TExprArgument>(std::move(content));
}

void TExprRules::BracketChain(TChain& x) {
    TExprChain* group = x.Head ? x.Head->AsChain() : nullptr;
    if (!group || !group->Son() || !group->Son()->Next()) return;
    // Round brackets on both sides already: a new group would be the same.
    TExprBracketed* b = group->AsBracketed();
    if (b && b->PlainBrackets() && b->LeftKind() == TBracketKind::Round &&
        b->RightKind() == TBracketKind::Round)
        return;
    PExpr rest = group->CutOffNext();
    PExpr content = group->CutOffSon();
    x.Head = std::make_unique<TExprBracketed>(std::move(content), TBracketKind::Round,
                                              TBracketKind::Round);
    if (rest)
        x.Head->SetNext(std::move(rest));
    else
        x.Tail = x.Head.get();
}

TChain TExprRules::AddScript(TChain base, TChain e, int slot) const {
    // A script of several nodes (a signed exponent such as x^-1) is one run: an index measures
    // and draws a single node in each slot.
    if (e.Several()) e = Node<TExprChain>(std::move(e));
    // The script sits one level below an index, two below a function application.
    auto placed = [&](int height) { return Placed(std::move(base), height); };
    // A base of several nodes (n! is n and the sign) is one run too: the index would draw only
    // its first node.
    if (base.Several()) base = Node<TExprChain>(std::move(base));
    {
        TExprClass* node = base.Head.get();
        if (TExprCommonFunc* f = node ? node->AsApplication() : nullptr) {
            TExprIndex* s = f->Son() ? f->Son()->AsIndex() : nullptr;
            if (!s) {
                int h = std::max(base.Height + 1, e.Height + 2);
                PExpr function = f->CutOffSon();
                PExpr sub = slot == 1 ? e.Release() : nullptr;
                PExpr sup = slot == 2 ? e.Release() : nullptr;
                f->SetSon(std::make_unique<TExprIndex>(std::move(function), std::move(sub),
                                                       std::move(sup)));
                return placed(h);
            }
            if (!s->Twin(slot)) {
                int h = std::max(base.Height, e.Height + 2);
                s->SetTwin(slot, e.Release());
                return placed(h);
            }
        } else if (TExprIndex* i = node ? node->AsIndex() : nullptr; i && !i->Twin(slot)) {
            int h = std::max(base.Height, e.Height + 1);
            i->SetTwin(slot, e.Release());
            return placed(h);
        }
    }
    TChain sub = slot == 1 ? std::move(e) : TChain();
    TChain sup = slot == 2 ? std::move(e) : TChain();
    return Node<TExprIndex>(std::move(base), std::move(sub), std::move(sup));
}

TChain TExprRules::AddSuperscript(TChain base, TChain e) const {
    return AddScript(std::move(base), std::move(e), 2);
}

TChain TExprRules::AddSubscript(TChain base, TChain e) const {
    return AddScript(std::move(base), std::move(e), 1);
}

TChain TExprRules::AddAccent(TChain base, TCapKind kind, int count) const {
    if (!base.Head) return base;
    // A base of several nodes (n! is n and the sign) is one run too: the index would draw only
    // its first node.
    if (base.Several()) base = Node<TExprChain>(std::move(base));
    {
        // The accent goes one level below the head, onto the child it takes: that child had
        // at most the head's levels less one.
        TExprClass* node = base.Head.get();
        int h = base.Height + 1;
        if (TExprCommonFunc* f = node->AsApplication()) {
            TChain function = AddAccent(TChain::Of(f->CutOffSon(), base.Height), kind, count);
            f->SetSon(function.Release());
            return Placed(std::move(base), h);
        }
        if (TExprIndex* i = node->AsIndex(); i && !i->Twin2()) {
            TChain son = TChain::Of(i->CutOffSon(), base.Height);
            i->SetSon(Node<TExprCap>(std::move(son), kind, count).Release());
            return Placed(std::move(base), h);
        }
    }
    return Node<TExprCap>(std::move(base), kind, count);
}

void TExprRules::Unbracket(TChain& script) {
    if (TExprArgument* a = script.Head ? script.Head->AsArgument() : nullptr) a->RemoveBrackets();
}

namespace {

bool IsLimit(TExprClass* node) {
    TExprCommonFunc* f = node ? node->AsApplication() : nullptr;
    TExprClass* function = f ? f->Son() : nullptr;
    if (TExprIndex* i = function ? function->AsIndex() : nullptr) function = i->Son();
    return function && function->IsLimit();
}

// Whether the node already carries a superscript of its own: an index with one, or a function
// application whose function node has one (sin(x)^2).
bool HasSuperscript(TExprClass* node) {
    if (TExprCommonFunc* f = node ? node->AsApplication() : nullptr) node = f->Son();
    TExprIndex* i = node ? node->AsIndex() : nullptr;
    return i && i->Twin2();
}

// A base written in round brackets whose brackets carry meaning under the script: without
// them a fraction or a root would take the script at its corner, a big operator or a limit
// would seem to raise its operand, and a second superscript would stand on the first.
bool KeepsRoundBrackets(TExprClass* node, bool superscript) {
    if (!node) return false;
    if (node->KeepsBracketsBeforeScript() || IsLimit(node)) return true;
    return superscript && HasSuperscript(node);
}

} // namespace

void TExprRules::ScriptBase(TItem& base, bool superscript) const {
    bool keep = base.InRoundBrackets && !base.Chain.Several() &&
                KeepsRoundBrackets(base.Chain.Head.get(), superscript);
    base.InRoundBrackets = false;
    if (keep) {
        base.Chain =
            Node<TExprBracketed>(std::move(base.Chain), TBracketKind::Round, TBracketKind::Round);
        return;
    }
    BracketChain(base.Chain);
}

void TExprRules::Power(TItem& base, TChain exponent) const {
    Unbracket(exponent);
    ScriptBase(base, true);
    base.Chain = AddSuperscript(std::move(base.Chain), std::move(exponent));
    base.Shape = ShapeCompound;
}

void TExprRules::Index(TItem& base, TChain subscript) const {
    Unbracket(subscript);
    ScriptBase(base, false);
    base.Chain = AddSubscript(std::move(base.Chain), std::move(subscript));
}

void TExprRules::Primes(TItem& base, int count) const {
    ScriptBase(base, true);
    base.Chain = AddSuperscript(std::move(base.Chain), Atom<TExprStrokes>(count));
}

void TExprRules::Factorial(TItem& base) const {
    base.InRoundBrackets = false;
    BracketChain(base.Chain);
    base.Chain.Append(std::make_unique<TExprSimple>("!"));
}

} // namespace mathpic::translator