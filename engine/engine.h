#pragma once
// Every formula node class.
#include <mathpic/engine/expr_bigops.h>
#include <mathpic/engine/expr_boxes.h>
#include <mathpic/engine/expr_brackets.h>
#include <mathpic/engine/expr_fences.h>
#include <mathpic/engine/expr_fractions.h>
#include <mathpic/engine/expr_marks.h>
#include <mathpic/engine/expr_node.h>
#include <mathpic/engine/expr_scripts.h>
#include <mathpic/engine/expr_stacks.h>
#include <mathpic/engine/expr_symbols.h>
#include <mathpic/engine/expr_text.h>
