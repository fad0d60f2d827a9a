#pragma once
// The machine's own message texts, as CP932 bytes.
#include <cstdint>
#include <string>

namespace pelka::vm {

// "クラス" + display name + "はコンパイルが完了していないため、インスタンスを生成できません".
std::string MsgNotCompiled(const std::string& display_name);
// Display name + "：メモリ不足": every slot of the class's pool holds a referenced object.
std::string MsgPoolFull(const std::string& display_name);
// Class name + "：メモリ不足": a string or an array would pass the script memory budget.
std::string MsgOutOfMemory(const std::string& class_name);
// "native関数が実装されていません": a native method that nobody bound was called.
const std::string& MsgNativeNotImplemented();
// "クラス" + class + "のnative関数" + name + "は未定義です": binding a name the class lacks.
std::string MsgNativeUndefined(const std::string& class_name, const std::string& name);
// Value text + ":参照カウントが負になりました": a release below zero.
std::string MsgNegativeRefCount(const std::string& value_text);
// "Decref failed at " + class + "." + member: a release failed while finalising an object.
std::string MsgDecrefFailed(const std::string& class_name, const std::string& member);
// "異常な命令が入っています:" + code: the peephole pass met a code it cannot take.
std::string MsgBadInstructionCode(int32_t code);
// "異常な命令が入っています": the listing met a code that is no instruction.
const std::string& MsgBadInstruction();
// v + "はオブジェクトではないため、メンバ変数" + name + "を参照できません".
std::string MsgNotObjectMember(const std::string& value_text, const std::string& name);
// "変数" + name + "は定義されていません".
std::string MsgUndefinedVariable(const std::string& name);
// v + "はオブジェクトではないため、関数" + name + "を呼び出せません".
std::string MsgNotObjectCall(const std::string& value_text, const std::string& name);
// "関数" + name + "は定義されていません".
std::string MsgUndefinedFunction(const std::string& name);
// "Native関数" + name + "は呼び出せません".
std::string MsgNativeNotCallable(const std::string& name);
// "inの後ろの値が配列でありません".
const std::string& MsgNotArray();
// "関数" + name + "は未定義です": a process asked for a method its object's class lacks.
std::string MsgMethodUndefined(const std::string& name);
// "WritePush Error": an object reference cannot be an inline constant.
inline constexpr const char* kMsgWritePush = "WritePush Error";
// A code block whose last instruction runs past its end or that has no Op_Halt.
inline constexpr const char* kMsgCodeTruncated = "code block ends without Op_Halt";
inline constexpr const char* kMsgArenaExhausted = "value arena exhausted";
inline constexpr const char* kMsgHostTableFull = "host object table full";
inline constexpr const char* kMsgTooManyMembers = "too many member variables";
inline constexpr const char* kMsgDivisionByZero = "Division by zero";
inline constexpr const char* kMsgStackOverflow =
    "stack overflow: the process's 1024-byte stack is full";
inline constexpr const char* kMsgDamagedCode = "damaged code block: ";
inline constexpr const char* kMsgNoCode = "no code to run for ";
inline constexpr const char* kMsgNotAssignable = "assignment to a value that is not a variable";
inline constexpr const char* kMsgMemberRange = "member index out of range: ";
inline constexpr const char* kMsgUnknownOperand = "code names a class or function that is gone";
inline constexpr const char* kMsgBadInstructionAt = "invalid instruction";
inline constexpr const char* kMsgNoStringClass = "classes.lang.String is not loaded";
// "List index out of bounds (" + index + ")": an array native was given a cell that is not there.
std::string MsgListIndex(int32_t index);
// An array native whose first argument is no live cell list (a freed array, a forged value).
inline constexpr const char* kMsgNotCellList = "not the cell list of an array: ";
// A process whose class or function was thrown away since it last ran.
inline constexpr const char* kMsgProcessCodeGone = "the code this process runs is gone";

}  // namespace pelka::vm
