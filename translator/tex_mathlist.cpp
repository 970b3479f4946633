// TeX's math list and its build into a node chain.
#include "translator/tex_mathlist.h"

#include "engine/engine.h"

#include <algorithm>
#include <cstddef>

namespace mathpic::translator {

using namespace engine;

namespace {

// TeX's spacing table (TeXbook, chapter 18): rows the left class, columns the right one, in the
// order of TAtomClass. 0 none, 1 thin, 2 medium, 3 thick space; negative: only in display and
// text style. A pair TeX never forms (a binary sign next to a relation) has none.
constexpr signed char kSpacing[8][8] = {
    //  Ord Op Bin Rel Open Close Punct Inner
    {0, 1, -2, -3, 0, 0, 0, -1},     // Ord
    {1, 1, 0, -3, 0, 0, 0, -1},      // Op
    {-2, -2, 0, 0, -2, 0, 0, -2},    // Bin
    {-3, -3, 0, 0, -3, 0, 0, -3},    // Rel
    {0, 0, 0, 0, 0, 0, 0, 0},        // Open
    {0, 1, -2, -3, 0, 0, 0, -1},     // Close
    {-1, -1, 0, -1, -1, -1, -1, -1}, // Punct
    {-1, 1, -2, -3, -1, 0, -1, -1},  // Inner
};

// Thin, medium and thick space in mu (TeX's \thinmuskip, \medmuskip, \thickmuskip).
constexpr int kMuOf[4] = {0, 3, 4, 5};

// The room a TExprSign keeps on each side of its character, in mu.
constexpr int kSignRoom = 2;

bool IsSignClass(TAtomClass c) {
    return c == TAtomClass::Bin || c == TAtomClass::Rel;
}

// Whether the atom is drawn as a TExprSign, with the room of its own: a binary sign or relation
// without scripts (a script keeps close to its character) in display or text style.
bool DrawnAsSign(const TAtom& a, TTexStyle style) {
    return a.Sign && IsSignClass(a.Class) && !a.HasSub && !a.HasSup && !a.Primes &&
           style != TTexStyle::Script && style != TTexStyle::ScriptScript;
}

} // namespace

int InterAtomSpace(TAtomClass left, TAtomClass right, TTexStyle s) {
    int v = kSpacing[int(left)][int(right)];
    if (v < 0) {
        if (s == TTexStyle::Script || s == TTexStyle::ScriptScript) return 0;
        v = -v;
    }
    return kMuOf[v];
}

TAtom* TMathList::LastAtom() {
    for (auto it = FAtoms.rbegin(); it != FAtoms.rend(); ++it)
        if (!it->IsSpace) return &*it;
    return nullptr;
}

void TMathList::AddSpace(int mu, int position) {
    TAtom a;
    a.IsSpace = true;
    a.Space = mu;
    a.Position = position;
    FAtoms.push_back(std::move(a));
}

void TMathList::Add(TAtomClass cls, TChain nucleus, int position) {
    TAtom a;
    a.Class = cls;
    a.Nucleus = std::move(nucleus);
    a.Position = position;
    FAtoms.push_back(std::move(a));
}

void TMathList::AddSign(TAtomClass cls, char32_t code, int position) {
    TAtom a;
    a.Class = cls;
    a.Sign = code;
    a.Position = position;
    FAtoms.push_back(std::move(a));
}

TChain TMathList::BuildAtom(TAtom& atom, TTexStyle style) {
    TChain nucleus = std::move(atom.Nucleus);
    if (atom.Sign) {
        if (DrawnAsSign(atom, style))
            nucleus = TExprRules::Atom<TExprSign>(atom.Sign);
        else
            nucleus = TExprRules::Atom<TExprExtSymbol>(SignCharacter(atom.Sign));
    }
    if (!nucleus.Head) nucleus = TExprRules::Atom<TExprEmpty>();
    if (!atom.HasSub && !atom.HasSup && !atom.Primes) return nucleus;
    // x'^2 is x^{\prime 2}: the primes lead the superscript
    TChain sup;
    if (atom.Primes) sup = TExprRules::Atom<TExprStrokes>(atom.Primes);
    if (atom.HasSup) sup.Append(std::move(atom.Sup));
    TChain sub = std::move(atom.Sub);
    if (nucleus.Several()) nucleus = FRules.Node<TExprChain>(std::move(nucleus));
    if (sup.Several()) sup = FRules.Node<TExprChain>(std::move(sup));
    if (sub.Several()) sub = FRules.Node<TExprChain>(std::move(sub));
    return FRules.Node<TExprIndex>(std::move(nucleus), std::move(sub), std::move(sup));
}

TChain TMathList::Build(TTexStyle style) {
    // Rules 5 and 6: a binary sign is ordinary at the start, after an operator, another binary
    // sign, a relation, an opening or punctuation, and before a relation, a closing or
    // punctuation.
    TAtom* previous = nullptr;
    for (TAtom& a : FAtoms) {
        if (a.IsSpace) continue;
        if (a.Class == TAtomClass::Bin) {
            if (!previous) {
                a.Class = TAtomClass::Ord;
            } else {
                switch (previous->Class) {
                case TAtomClass::Bin:
                case TAtomClass::Op:
                case TAtomClass::Rel:
                case TAtomClass::Open:
                case TAtomClass::Punct:
                    a.Class = TAtomClass::Ord;
                    break;
                case TAtomClass::Ord:
                case TAtomClass::Close:
                case TAtomClass::Inner:
                    break;
                }
            }
        } else if (previous && previous->Class == TAtomClass::Bin &&
                   (a.Class == TAtomClass::Rel || a.Class == TAtomClass::Close ||
                    a.Class == TAtomClass::Punct)) {
            previous->Class = TAtomClass::Ord;
        }
        previous = &a;
    }
    if (previous && previous->Class == TAtomClass::Bin) previous->Class = TAtomClass::Ord;

    TChain chain;
    const TAtom* left = nullptr;
    bool leftDrawnAsSign = false;
    for (TAtom& a : FAtoms) {
        if (a.IsSpace) {
            chain.Append(std::make_unique<TExprSpace>(a.Space));
            continue;
        }
        if (left) {
            int mu = InterAtomSpace(left->Class, a.Class, style);
            // a sign keeps room of its own on each side, taken back where TeX sets less (two
            // relations side by side, a relation before punctuation)
            if (leftDrawnAsSign) mu -= kSignRoom;
            if (DrawnAsSign(a, style)) mu -= kSignRoom;
            if (mu != 0) chain.Append(std::make_unique<TExprSpace>(mu));
        }
        leftDrawnAsSign = DrawnAsSign(a, style);
        chain.Append(BuildAtom(a, style));
        left = &a;
    }
    FAtoms.clear();
    return chain;
}

} // namespace mathpic::translator
