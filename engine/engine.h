#pragma once
// Every formula node class.
#include "expr_bigops.h"
#include "expr_brackets.h"
#include "expr_fractions.h"
#include "expr_node.h"
#include "expr_scripts.h"
#include "expr_stacks.h"
#include "expr_symbols.h"
#include "expr_text.h"
