// The instruction set, one line per opcode, in the order of their codes. It is included with
// OPCODE and UNUSED_CODE defined to build the Opcode enum, the table the encoder, the verifier and
// the listing read, and the interpreter's dispatch table; it undefines both at its end. Adding an
// instruction takes a line here and a handler labelled op_<name> in the interpreter.
//
//   OPCODE(name, code, mnemonic, takes, puts, flow, operand kinds...)  // what it does
//
// name      the enumerator is Op_<name>; codes are stored in class files and never change
// mnemonic  the listing text, with a trailing blank when its operands are set apart
// takes     values it reads from the top of the stack, besides the arguments a kCount operand
//           counts
// puts      values it leaves there in their place when it goes on
// flow      where it goes after it runs (Flow in opcodes.h)
// operands  the kinds of its operand words, in order (Operand in opcodes.h)
//
// UNUSED_CODE(code) holds the place of a code that is no instruction.

// clang-format off
OPCODE(Pop,                           0, "Pop",                     1, 0, kNext)                                 // drop the top value
OPCODE(Push,                          1, "Push ",                   0, 1, kNext, kTag, kPayload)                 // push an inline value record
OPCODE(PushString,                    2, "PushString ",             0, 1, kNext, kTextLength)                    // push a new String object holding the inline text
OPCODE(PushThis,                      3, "PushThis",                0, 1, kNext)                                 // push the receiver
OPCODE(SMemberValPtr,                 4, "SMemberValPtr ",          1, 1, kNext, kMember)                        // object on top -> pointer to its member at an index
OPCODE(DMemberValPtr,                 5, "DMemberValPtr ",          1, 1, kNext, kName, kCache)                  // object on top -> pointer to its member of a name
OPCODE(LocalValPtr,                   6, "LocalValPtr ",            0, 1, kNext, kLocal)                         // push a pointer to a local
OPCODE(ArgValPtr,                     7, "ArgValPtr ",              0, 1, kNext, kArgument)                      // push a pointer to an argument
OPCODE(PushThis_SMemberValPtr,        8, "PushThis_SMemberValPtr ", 0, 1, kNext, kIgnored, kMember)              // fused: pointer to the receiver's member
OPCODE(PushThis_SMemberValPtr_Deref,  9, "PushThis_SMemberValPtr ", 0, 1, kNext, kIgnored, kMember, kIgnored)    // fused: value of the receiver's member
OPCODE(DMemberValPtr_Deref,          10, "DMemberValPtr_Deref ",    1, 1, kNext, kNameNumber, kCache, kIgnored)  // fused: object on top -> value of its named member
OPCODE(LocalValPtr_Deref,            11, "LocalValPtr_Deref ",      0, 1, kNext, kLocal, kIgnored)               // fused: push a local's value
OPCODE(ArgValPtr_Deref,              12, "ArgValPtr_Deref ",        0, 1, kNext, kArgument, kIgnored)            // fused: push an argument's value
UNUSED_CODE(13)
OPCODE(DCall,                        14, "DCall ",                  1, 1, kNext, kCount, kName, kCache)          // call a method by name of the receiver's class
OPCODE(SCall,                        15, "SCall ",                  1, 1, kNext, kCount, kMethod)                // call the method at an index of the receiver's class
OPCODE(SuperCall,                    16, "SuperCall ",              1, 1, kNext, kCount, kSuperFunction)         // call exactly the given function
OPCODE(NativeCall,                   17, "NativeCall ",             1, 1, kNext, kCount, kNativeFunction)        // call the given native function
OPCODE(Constructor,                  18, "Constructor ",            1, 1, kNext, kCount, kClass)                 // placeholder -> new instance, then its constructor
OPCODE(Add,                          19, "Add",                     2, 1, kNext)                                 // left, right -> sum
OPCODE(Sub,                          20, "Sub",                     2, 1, kNext)                                 // left, right -> difference
OPCODE(Mul,                          21, "Mul",                     2, 1, kNext)                                 // left, right -> product
OPCODE(Div,                          22, "Div",                     2, 1, kNext)                                 // left, right -> quotient
OPCODE(Mod,                          23, "Mod",                     2, 1, kNext)                                 // left, right -> remainder
OPCODE(GT,                           24, "GT",                      2, 1, kNext)                                 // left, right -> 1.0 if left > right, else 0.0
OPCODE(GTE,                          25, "GTE",                     2, 1, kNext)                                 // left, right -> 1.0 if left >= right, else 0.0
OPCODE(LT,                           26, "LT",                      2, 1, kNext)                                 // left, right -> 1.0 if left < right, else 0.0
OPCODE(LTE,                          27, "LTE",                     2, 1, kNext)                                 // left, right -> 1.0 if left <= right, else 0.0
OPCODE(EQ,                           28, "EQ",                      2, 1, kNext)                                 // left, right -> 1.0 if they are equal, else 0.0
OPCODE(NEQ,                          29, "NEQ",                     2, 1, kNext)                                 // left, right -> 1.0 if they differ, else 0.0
OPCODE(And,                          30, "And",                     0, 0, kNext)                                 // no effect; never emitted
OPCODE(Or,                           31, "Or",                      0, 0, kNext)                                 // no effect; never emitted
OPCODE(Is,                           32, "Is ",                     1, 1, kNext, kClass)                         // top -> 1 if it is an object of the class or a subclass, else 0
OPCODE(Not,                          33, "Not",                     1, 1, kNext)                                 // logical not
OPCODE(Neg,                          34, "Neg",                     1, 1, kNext)                                 // arithmetic negation
OPCODE(Subst,                        35, "Subst",                   2, 1, kNext)                                 // pointer, value -> value stored through the pointer
OPCODE(AddSubst,                     36, "AddSubst",                2, 1, kNext)                                 // pointer, value -> pointer; target + value stored
OPCODE(SubSubst,                     37, "SubSubst",                2, 1, kNext)                                 // pointer, value -> pointer; target - value stored
OPCODE(Deref,                        38, "Deref",                   1, 1, kNext)                                 // pointer on top -> the value it points to
OPCODE(Jump,                         39, "Jump",                    0, 0, kJump, kOffset)                        // jump by a byte offset from this instruction
OPCODE(JumpZero,                     40, "JumpZero",                1, 0, kJumpIf, kOffset)                      // pop; jump if false
OPCODE(Jump_And,                     41, "Jump_And",                1, 0, kJumpKeep, kOffset)                    // false: jump keeping it; else pop
OPCODE(Jump_Or,                      42, "Jump_Or",                 1, 0, kJumpKeep, kOffset)                    // true: jump keeping it; else pop
OPCODE(Ret,                          43, "Ret",                     1, 0, kEnd)                                  // return the top value into the caller's receiver slot
OPCODE(InitForIn,                    44, "InitForin",               2, 4, kNext)                                 // variable pointer, array -> + cell list, index 0
OPCODE(DoForIn,                      45, "DoForin",                 4, 4, kJumpIf, kOffset)                      // next cell into the variable, or jump out
OPCODE(ClearForIn,                   46, "ClearForin",              4, 0, kNext)                                 // drop the iteration state, the array and the pointer
OPCODE(Point,                        47, "Point ",                  0, 0, kNext, kSourceClass, kPosition, kWord) // set the current source position
OPCODE(Halt,                         48, "Halt",                    0, 0, kEnd)                                  // stop the process; ends every code block, never listed
// clang-format on

#undef OPCODE
#undef UNUSED_CODE
