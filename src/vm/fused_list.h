// The interpreter's fused forms, one line per form. A fused form stands for a run of consecutive
// instructions the compiler writes often; the quickening pass marks where one starts, and its
// handler runs the whole run at once when the slice has a unit for each instruction (and, for the
// forms on integers, every value is one), else it runs the first instruction alone. It is
// included with FUSED and FUSED_JUMP defined; it undefines both at its end. Longer forms come
// first: where two forms start, the first wins.
//
//   FUSED(name, shape, operator)   // the handler is fused_<name>
//
// shape     the instructions around the operator (Shape in fused_shapes.h); "k" below is an
//           integer constant pushed by Op_Push, "x" and "y" locals, "a" an argument
// operator  the arithmetic or comparison instruction of the form, or the one it ends with
//
// Forms on integers charge and check everything at once. Forms that push values of any kind
// (a method handing a member and its argument to a native, a call with two locals) and a jump
// back to a loop's Op_DoForIn go on straight into the handler of their last instruction.

// An Op_Jump back to a loop's condition, where one of the forms below starts, is fused with it:
//
//   FUSED_JUMP(name, form)         // the handler is fused_<name>; form names a FUSED line

// clang-format off
FUSED_JUMP(Jump_LocalInt_LT_Jump,     LocalInt_LT_Jump)     // while (x < k) ... at the loop's end
FUSED_JUMP(Jump_LocalInt_LTE_Jump,    LocalInt_LTE_Jump)
FUSED_JUMP(Jump_LocalInt_GT_Jump,     LocalInt_GT_Jump)
FUSED_JUMP(Jump_LocalInt_GTE_Jump,    LocalInt_GTE_Jump)
FUSED_JUMP(Jump_LocalInt_EQ_Jump,     LocalInt_EQ_Jump)
FUSED_JUMP(Jump_LocalInt_NEQ_Jump,    LocalInt_NEQ_Jump)
FUSED_JUMP(Jump_LocalLocal_LT_Jump,   LocalLocal_LT_Jump)   // while (x < y) ...
FUSED_JUMP(Jump_LocalLocal_LTE_Jump,  LocalLocal_LTE_Jump)
FUSED_JUMP(Jump_LocalLocal_GT_Jump,   LocalLocal_GT_Jump)
FUSED_JUMP(Jump_LocalLocal_GTE_Jump,  LocalLocal_GTE_Jump)
FUSED_JUMP(Jump_LocalLocal_EQ_Jump,   LocalLocal_EQ_Jump)
FUSED_JUMP(Jump_LocalLocal_NEQ_Jump,  LocalLocal_NEQ_Jump)
FUSED(Member_Arg_NativeCall, kMemberArgCall, NativeCall)  // native(m, a) in a method
FUSED(AssignInt_Add,       kAssignInt,     Add)  // x = x + k;
FUSED(AssignInt_Sub,       kAssignInt,     Sub)  // x = x - k;
FUSED(AssignLocal_Add,     kAssignLocal,   Add)  // x = x + y;
FUSED(AssignLocal_Sub,     kAssignLocal,   Sub)  // x = x - y;
FUSED(LocalInt_LT_Jump,    kLocalIntJump,  LT)   // if (x < k) ... / while (x < k) ...
FUSED(LocalInt_LTE_Jump,   kLocalIntJump,  LTE)
FUSED(LocalInt_GT_Jump,    kLocalIntJump,  GT)
FUSED(LocalInt_GTE_Jump,   kLocalIntJump,  GTE)
FUSED(LocalInt_EQ_Jump,    kLocalIntJump,  EQ)
FUSED(LocalInt_NEQ_Jump,   kLocalIntJump,  NEQ)
FUSED(ArgInt_LT_Jump,      kArgIntJump,    LT)   // if (a < k) ...
FUSED(ArgInt_LTE_Jump,     kArgIntJump,    LTE)
FUSED(ArgInt_GT_Jump,      kArgIntJump,    GT)
FUSED(ArgInt_GTE_Jump,     kArgIntJump,    GTE)
FUSED(ArgInt_EQ_Jump,      kArgIntJump,    EQ)
FUSED(ArgInt_NEQ_Jump,     kArgIntJump,    NEQ)
FUSED(LocalLocal_LT_Jump,  kLocalLocalJump, LT)  // if (x < y) ...
FUSED(LocalLocal_LTE_Jump, kLocalLocalJump, LTE)
FUSED(LocalLocal_GT_Jump,  kLocalLocalJump, GT)
FUSED(LocalLocal_GTE_Jump, kLocalLocalJump, GTE)
FUSED(LocalLocal_EQ_Jump,  kLocalLocalJump, EQ)
FUSED(LocalLocal_NEQ_Jump, kLocalLocalJump, NEQ)
FUSED(LocalInt_Add,        kLocalInt,      Add)  // x + k
FUSED(LocalInt_Sub,        kLocalInt,      Sub)
FUSED(LocalInt_Mul,        kLocalInt,      Mul)
FUSED(LocalInt_Mod,        kLocalInt,      Mod)
FUSED(ArgInt_Add,          kArgInt,        Add)  // a + k
FUSED(ArgInt_Sub,          kArgInt,        Sub)
FUSED(ArgInt_Mul,          kArgInt,        Mul)
FUSED(ArgInt_Mod,          kArgInt,        Mod)
FUSED(LocalLocal_Add,      kLocalLocal,    Add)  // x + y
FUSED(LocalLocal_Sub,      kLocalLocal,    Sub)
FUSED(LocalLocal_Mul,      kLocalLocal,    Mul)
FUSED(LocalLocal_Mod,      kLocalLocal,    Mod)
FUSED(Int_LT_Jump,         kIntJump,       LT)   // if (<top> < k) ...
FUSED(Int_LTE_Jump,        kIntJump,       LTE)
FUSED(Int_GT_Jump,         kIntJump,       GT)
FUSED(Int_GTE_Jump,        kIntJump,       GTE)
FUSED(Int_EQ_Jump,         kIntJump,       EQ)
FUSED(Int_NEQ_Jump,        kIntJump,       NEQ)
FUSED(LocalPair_DCall,     kLocalPairCall, DCall)  // o.f(y) with o in local x
FUSED(LocalPair_SCall,     kLocalPairCall, SCall)
FUSED(Jump_DoForIn,        kJumpTo,        DoForIn)  // the end of a for-in loop's body
FUSED(Assign_Add,          kAssign,        Add)  // <pointer> = <left> + <right>;
FUSED(Assign_Sub,          kAssign,        Sub)
FUSED(Assign_Mul,          kAssign,        Mul)
FUSED(Int_Add,             kInt,           Add)  // <top> + k
FUSED(Int_Sub,             kInt,           Sub)
FUSED(Int_Mul,             kInt,           Mul)
FUSED(Int_Mod,             kInt,           Mod)
// clang-format on

#undef FUSED
#undef FUSED_JUMP
