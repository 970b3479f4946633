#pragma once
// The library as a renderer user includes it: <mathpic/mathpic.h> brings mathpic::TRenderer
// with its style and layout, and the errors a picture may end in.
#include <mathpic/picture/renderer.h>
#include <mathpic/translator/expr_builder.h>

#pragma GCC visibility push(default)
namespace mathpic {

using picture::EMissingCharacter;
using picture::EPictureTooLarge;
using picture::ETextEncoding;
using picture::kMargin;
using picture::kMaxPixels;
using picture::kMaxSide;
using picture::TLook;
using picture::TPictureLayout;
using picture::TRenderer;
using picture::TRenderStyle;
using translator::EIncorrectExpr;
using translator::TInputLanguage;
using translator::TMessageLanguage;

} // namespace mathpic
#pragma GCC visibility pop
