#pragma once
// Text forms of a node tree, for tests and the command line.
//
// Dump: one line, each node as its class name, its attributes and its child chains, e.g.
//   TExprChain{son=[TExprRatio{son=[TExprNumber 2] son2=[TExprVar "p"]}, TExprSign 8722]}
// Attributes: text atoms "content" (UTF-8); numbers their value (with ".") and " exp" when in
// exponent form; TExprExpNumber also " p=precision d=digits m=minExp"; symbols and signs
// their code; spaces their amount; primes their count; bracketed nodes "(left,right)" and
// " forced" for forced arguments; accents "kind=K n=N"; stands "align=A"; matrices "CxR";
// integrals "n=SignCount". Child chains son, son2, twin1, twin2 appear only when not empty.
//
// Json: one object per node, {"class": "...", attributes..., "son": [...], ...}.
#include <mathpic/engine/expr_node.h>

#include <string>

#pragma GCC visibility push(default)
namespace mathpic::engine {

std::string Dump(const TExprClass* first);     // the whole chain starting at first
std::string DumpJson(const TExprClass* first); // the node itself (not its followers)

} // namespace mathpic::engine
#pragma GCC visibility pop
