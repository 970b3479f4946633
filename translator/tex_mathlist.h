#pragma once
// TeX's math list: atoms in the order written, each with its class, nucleus, subscript and
// superscript, and the spaces written between them. Built into one node chain: the nuclei side
// by side in order, the room between two atoms taken from TeX's table of classes (TeXbook,
// chapter 18), a binary sign without a left operand turned ordinary (Appendix G, rules 5 and 6).
// Internal to the translator.
#include "translator/expr_rules.h"

#include <cstdint>
#include <vector>

namespace mathpic::translator {

enum class TAtomClass : std::uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// TeX's four styles are the engine's: the style a list is read in is the one its nodes are
// laid out in (each script one style smaller, a fraction's parts as FractionStyleOf gives them).
using TTexStyle = engine::TMathStyle;
using engine::FractionStyleOf;
using engine::ScriptStyleOf;
using engine::StyleScale;

struct TAtom {
    TAtomClass Class = TAtomClass::Ord;
    TChain Nucleus;
    // A binary sign or relation drawn by its code: a TExprSign with the room of an operator,
    // or, turned ordinary, the character alone.
    char32_t Sign = 0;
    TChain Sub, Sup;
    bool HasSub = false, HasSup = false;
    int Primes = 0;
    // Written space, in mu: no atom, the room is added as written and classes pass over it.
    bool IsSpace = false;
    int Space = 0;
    int Position = 0; // where the atom starts, 1-based
};

class TMathList {
  public:
    explicit TMathList(const TExprRules& rules) : FRules(rules) {}

    bool Empty() const { return FAtoms.empty(); }
    std::vector<TAtom>& Atoms() { return FAtoms; }
    // The last atom that is no space, or nothing.
    TAtom* LastAtom();

    void Add(TAtom atom) { FAtoms.push_back(std::move(atom)); }
    void AddSpace(int mu, int position);
    // An atom whose nucleus is the chain.
    void Add(TAtomClass cls, TChain nucleus, int position);
    // A binary sign or relation by its code.
    void AddSign(TAtomClass cls, char32_t code, int position);

    // The chain of the list in style s; an empty list gives an empty chain.
    TChain Build(TTexStyle style);

  private:
    TChain BuildAtom(TAtom& atom, TTexStyle style);

    const TExprRules& FRules;
    std::vector<TAtom> FAtoms;
};

// The room between two atoms in style s, in mu, as TeX's table of classes gives it.
int InterAtomSpace(TAtomClass left, TAtomClass right, TTexStyle s);

} // namespace mathpic::translator
