/*
 * Builds the machine's error texts. Japanese fragments are UTF-8 literals converted to CP932 once,
 * through function-local statics, then joined with the caller's names. Texts written wholly in
 * ASCII are built without conversion.
 */
#include "vm/messages.h"

#include "platform/cp932.h"

namespace pelka::vm {
namespace {

std::string Cp(const char* utf8) {
  return platform::Utf8ToCp932(utf8);
}

}  // namespace

std::string MsgNotCompiled(const std::string& display_name) {
  // Static locals convert on first call only; C++ makes that initialisation thread-safe.
  static const std::string head = Cp("クラス");
  static const std::string tail =
      Cp("はコンパイルが完了していないため、インスタンスを生成できません");
  return head + display_name + tail;
}

std::string MsgPoolFull(const std::string& display_name) {
  // A full pool yields the same text as a budget overflow, so the two cannot be told apart by
  // message.
  return MsgOutOfMemory(display_name);
}

std::string MsgOutOfMemory(const std::string& class_name) {
  static const std::string tail = Cp("：メモリ不足");
  return class_name + tail;
}

const std::string& MsgNativeNotImplemented() {
  // Returned by reference; the static lives until program exit.
  static const std::string text = Cp("native関数が実装されていません");
  return text;
}

std::string MsgNativeUndefined(const std::string& class_name, const std::string& name) {
  static const std::string head = Cp("クラス");
  static const std::string middle = Cp("のnative関数");
  static const std::string tail = Cp("は未定義です");
  return head + class_name + middle + name + tail;
}

std::string MsgNegativeRefCount(const std::string& value_text) {
  static const std::string tail = Cp(":参照カウントが負になりました");
  return value_text + tail;
}

std::string MsgDecrefFailed(const std::string& class_name, const std::string& member) {
  // Plain ASCII, joined as given with no conversion.
  return "Decref failed at " + class_name + "." + member;
}

std::string MsgBadInstructionCode(int32_t code) {
  // The code is appended in decimal: code 42 gives the bad-instruction text followed by ":42".
  return MsgBadInstruction() + ":" + std::to_string(code);
}

const std::string& MsgBadInstruction() {
  static const std::string text = Cp("異常な命令が入っています");
  return text;
}

std::string MsgNotObjectMember(const std::string& value_text, const std::string& name) {
  static const std::string middle = Cp("はオブジェクトではないため、メンバ変数");
  static const std::string tail = Cp("を参照できません");
  return value_text + middle + name + tail;
}

std::string MsgUndefinedVariable(const std::string& name) {
  static const std::string head = Cp("変数");
  static const std::string tail = Cp("は定義されていません");
  return head + name + tail;
}

std::string MsgNotObjectCall(const std::string& value_text, const std::string& name) {
  static const std::string middle = Cp("はオブジェクトではないため、関数");
  static const std::string tail = Cp("を呼び出せません");
  return value_text + middle + name + tail;
}

std::string MsgUndefinedFunction(const std::string& name) {
  static const std::string head = Cp("関数");
  static const std::string tail = Cp("は定義されていません");
  return head + name + tail;
}

std::string MsgNativeNotCallable(const std::string& name) {
  static const std::string head = Cp("Native関数");
  static const std::string tail = Cp("は呼び出せません");
  return head + name + tail;
}

const std::string& MsgNotArray() {
  static const std::string text = Cp("inの後ろの値が配列でありません");
  return text;
}

std::string MsgMethodUndefined(const std::string& name) {
  static const std::string head = Cp("関数");
  static const std::string tail = Cp("は未定義です");
  return head + name + tail;
}

std::string MsgListIndex(int32_t index) {
  // Index -1 gives "List index out of bounds (-1)".
  return "List index out of bounds (" + std::to_string(index) + ")";
}

}  // namespace pelka::vm
