#pragma once

#include <string>

#include "grammar/lex_list.h"

namespace pelka::compiler {

// What could have come where a source stops parsing, as a line for the author: "expected ';' or
// ')' after 'x'", "expected an expression after '='". Empty when the parser gave up for another
// reason (too deep, too long) or tried nothing there.
std::string ExpectedText(const grammar::TLexList& tokens);

}  // namespace pelka::compiler
