// The syntax-tree node classes, one line each: the class, the name of the syntax-grammar rule
// whose nodes it makes (language_grammar.cpp), and the function of generate.h that emits its code.
// The production above each line is that rule in short: { } repeats, [ ] is optional, ( ) groups,
// | chooses, quoted words are literal tokens and upper-case names are token kinds.
//
// Each includer defines SYNTAX_NODE(node_class, rule, generation) first and undefines it after;
// syntax_nodes.h declares the classes and their kinds (SyntaxKind) from this list and
// syntax_nodes.cpp maps rule names to them.
// No include guard: it is included once per use. The rule Comment has no line, its nodes being
// plain TResList; every other name the grammar uses (groups, literal lines) gets G_Err.

// Program -> Extends { FuncDecl | NativeDecl | Comment } { Sentence }
SYNTAX_NODE(G_Program, "Program", GenerateProgram)
// Extends -> [ 'extends' ResourceVal ';' ]
SYNTAX_NODE(G_Extends, "Extends", GenerateExtends)
// Sentence -> Block | While | If | Return | ExprS | Forin | Comment
SYNTAX_NODE(G_Sentence, "Sentence", GenerateFirst)
// ExprS -> Expr ';'
SYNTAX_NODE(G_ExprS, "ExprS", GenerateExprS)
// Expr -> [ LVal ( '=' | '+=' | '-=' ) ] RVal
SYNTAX_NODE(G_Expr, "Expr", GenerateExpr)
// RVal -> OrEx { '||' OrEx }
SYNTAX_NODE(G_RVal, "RVal", GenerateOrChain)
// OrEx -> AndEx { '&&' AndEx }
SYNTAX_NODE(G_OrEx, "OrEx", GenerateAndChain)
// AndEx -> IsEx { ( '!=' | '==' | '>=' | '<=' | '>' | '<' ) IsEx }
SYNTAX_NODE(G_AndEx, "AndEx", GenerateBinary)
// CompEx -> ASEx { ( '+' | '-' ) ASEx }
SYNTAX_NODE(G_CompEx, "CompEx", GenerateBinary)
// IsEx -> CompEx [ 'is' ResourceVal ]
SYNTAX_NODE(G_IsEx, "IsEx", GenerateIsEx)
// ASEx -> MDEx { ( '*' | '/' | '%' ) MDEx }
SYNTAX_NODE(G_ASEx, "ASEx", GenerateBinary)
// MDEx -> [ '-' | '!' ] Una
SYNTAX_NODE(G_MDEx, "MDEx", GenerateMDEx)
// Una -> LVal | Const | Par | NewObj
SYNTAX_NODE(G_Una, "Una", GenerateFirst)
// Par -> '(' Expr ')'
SYNTAX_NODE(G_Par, "Par", GeneratePar)
// Const -> 'null' | NUM | STRING
SYNTAX_NODE(G_Const, "Const", GenerateConst)
// No production: the grammar has no rule "This", so no tree holds this node.
SYNTAX_NODE(G_This, "This", GenerateNothing)
// NewObj -> 'new' ResourceVal '(' ArgList ')'
SYNTAX_NODE(G_NewObj, "NewObj", GenerateNewObj)
// ResourceVal -> SYMBOL { '.' SYMBOL }
SYNTAX_NODE(G_ResourceVal, "ResourceVal", GenerateResourceVal)
// LVal -> LValE { '.' LValE }
SYNTAX_NODE(G_LVal, "LVal", GenerateLVal)
// LValE -> ( SYMBOL | 'constructor' ) [ '(' ArgList ')' ]
SYNTAX_NODE(G_LValE, "LValE", GenerateLValAlone)
// ArgList -> [ Expr { ',' Expr } ]
SYNTAX_NODE(G_ArgList, "ArgList", GenerateArgList)
// Block -> '{' { Sentence } '}'
SYNTAX_NODE(G_Block, "Block", GenerateBlock)
// While -> 'while' '(' Expr ')' Sentence
SYNTAX_NODE(G_While, "While", GenerateWhile)
// Forin -> 'for' '(' LVal 'in' Expr ')' Sentence
SYNTAX_NODE(G_Forin, "Forin", GenerateForin)
// If -> 'if' '(' Expr ')' Sentence [ 'else' Sentence ]
SYNTAX_NODE(G_If, "If", GenerateIf)
// Return -> 'return' [ Expr ] ';'
SYNTAX_NODE(G_Return, "Return", GenerateReturn)
// FuncDecl -> ( 'function' | 'constructor' | 'destructor' ) SYMBOL '(' VArgList ')' VarBlock
SYNTAX_NODE(G_FuncDecl, "FuncDecl", GenerateFuncDecl)
// NativeDecl -> 'native' SYMBOL ';'
SYNTAX_NODE(G_NativeDecl, "NativeDecl", GenerateNativeDecl)
// VArgList -> [ SYMBOL { ',' SYMBOL } ]
SYNTAX_NODE(G_VArgList, "VArgList", GenerateVArgList)
// VarBlock -> '{' { VarDecl } { Sentence } '}'
SYNTAX_NODE(G_VarBlock, "VarBlock", GenerateVarBlock)
// VarDecl -> 'var' VArgList ';'
SYNTAX_NODE(G_VarDecl, "VarDecl", GenerateVarDecl)
