#pragma once
// Chemical formulas and equations as mhchem writes them (\ce{2H2 + O2 -> 2H2O}), turned into
// the TeX that draws them: element symbols upright, counts after a symbol lowered, charges
// raised, arrows for the reaction signs. Internal to the translator.
#include <string>
#include <string_view>

namespace mathpic::translator {

// The TeX of the argument of \ce (code page 1251). Commands, $…$ and braced groups are passed
// on as written.
std::string ChemistryTex(std::string_view ce);

} // namespace mathpic::translator
