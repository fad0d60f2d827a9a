#pragma once

namespace pelka::compiler {

// The script language as grammar texts for the grammar component, kept exactly as written: the
// lexical grammar (LexNode) and the syntax grammar (GramNode), one rule item per line, each
// ending with the terminator line "@".
extern const char kLexicalGrammar[];
extern const char kSyntaxGrammar[];

}  // namespace pelka::compiler
