#pragma once
// The machine's own message texts, as CP932 bytes.
#include <cstdint>
#include <string>

namespace pelka::vm {

// "クラス" + display name + "はコンパイルが完了していないため、インスタンスを生成できません".
std::string MsgNotCompiled(const std::string& display_name);
// Display name + "：メモリ不足": every slot of the class's pool holds a referenced object.
std::string MsgPoolFull(const std::string& display_name);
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
// "WritePush Error": an object reference cannot be an inline constant.
inline constexpr const char* kMsgWritePush = "WritePush Error";
// A code block whose last instruction runs past its end or that has no Op_Halt.
inline constexpr const char* kMsgCodeTruncated = "code block ends without Op_Halt";
inline constexpr const char* kMsgArenaExhausted = "value arena exhausted";
inline constexpr const char* kMsgHostTableFull = "host object table full";
inline constexpr const char* kMsgTooManyMembers = "too many member variables";
inline constexpr const char* kMsgNoStringClass = "classes.lang.String is not loaded";

}  // namespace pelka::vm
