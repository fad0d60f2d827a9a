/*
 * Builds the texts of compiler errors and source-lint findings. Texts written in Japanese go
 * through Cp into CP932 and are kept in function-local statics, so each is converted once, on the
 * first call that needs it. Texts in English are built on every call with no conversion. Names,
 * paths and file names from the caller are joined in as given, with their bytes unchanged.
 * Functions without parameters return a reference to their static, which lasts until the program
 * exits.
 */
#include "compiler/messages.h"

#include "platform/cp932.h"
#include "vm/code_verifier.h"

namespace pelka::compiler {
namespace {

// Every fixed Japanese text goes through this conversion. Callers store the result in a static
// rather than converting it for each message.
std::string Cp(const char* utf8) {
  return platform::Utf8ToCp932(utf8);
}

// Wraps a name in single quotes for the English lint texts. A quote inside the name is kept as it
// is.
std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

}  // namespace

std::string MsgParentUndefined(const std::string& dotted) {
  // Only the fixed tail is converted. The dotted name is put in front of it unchanged.
  static const std::string tail = Cp("は未定義です");
  return dotted + tail;
}

const std::string& MsgIsNotClass() {
  static const std::string text = Cp("isの後ろがクラスでありません");
  return text;
}

std::string MsgNewUndefined(const std::string& dotted) {
  static const std::string tail = Cp("は定義されていません");
  return dotted + tail;
}

// With dotted "a.b" and kind "TCPat", the result is "a.b(TCPat)" followed by the converted tail.
std::string MsgNewNotClass(const std::string& dotted, const std::string& kind) {
  static const std::string tail = Cp("はクラスではありません");
  return dotted + "(" + kind + ")" + tail;
}

const std::string& MsgAssignToCall() {
  static const std::string text = Cp("代入式の左辺が関数呼び出しです");
  return text;
}

std::string MsgFunctionUndefined(const std::string& name) {
  static const std::string head = Cp("関数");
  static const std::string tail = Cp("は未定義です");
  return head + name + tail;
}

std::string MsgSuperFunctionUndefined(const std::string& name) {
  static const std::string head = Cp("関数super.");
  static const std::string tail = Cp("は未定義です");
  return head + name + tail;
}

std::string MsgSuperNative(const std::string& name) {
  static const std::string head = Cp("関数super.");
  static const std::string tail = Cp("はNativeのため、呼び出せません");
  return head + name + tail;
}

std::string MsgSuperNotCall(const std::string& name) {
  // The tail starts with " : ", so the name and the explanation read as two parts of one line.
  static const std::string tail = Cp(" : super.の後ろには関数呼び出ししか記述できません");
  return "super." + name + tail;
}

const std::string& MsgThisAfterValue() {
  static const std::string text = Cp("thisは名前の連なりの先頭にしか記述できません");
  return text;
}

const std::string& MsgSuperAtEnd() {
  static const std::string text = Cp("superの後ろには関数呼び出しが必要です");
  return text;
}

const std::string& MsgSuperWithoutParent() {
  static const std::string text = Cp("親クラスがないため、super()は呼び出せません");
  return text;
}

const std::string& MsgSuperNoConstructor() {
  static const std::string text = Cp("親クラスにコンストラクタがないため、super()は呼び出せません");
  return text;
}

const std::string& MsgNestedTooDeeply() {
  static const std::string text = Cp("式や文の入れ子が深すぎます");
  return text;
}

// std::to_string writes the bound in decimal on each call, between the cached head and tail.
std::string MsgTooManyArguments() {
  static const std::string head = Cp("引数が多すぎます（最大");
  static const std::string tail = Cp("個）");
  return head + std::to_string(vm::kMaxArgs) + tail;
}

std::string MsgTooManyLocals(const std::string& function) {
  static const std::string head = Cp("関数");
  static const std::string middle = Cp("のローカル変数が多すぎます（最大");
  static const std::string tail = Cp("個）");
  return head + function + middle + std::to_string(vm::kMaxLocals) + tail;
}

std::string MsgNotAnInteger(const std::string& text) {
  return "'" + text + "' is not a valid integer value";
}

std::string MsgNotAReal(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

// With name "draw" and is_method true, this gives "a statement that is only the name 'draw' does
// nothing; did you mean draw()?".
std::string MsgNameStatement(const std::string& name, bool is_method) {
  return "a statement that is only the name " + Quoted(name) + " does nothing" +
         (is_method ? "; did you mean " + name + "()?" : "");
}

std::string MsgUnassignedMember(const std::string& name, bool is_method) {
  return Quoted(name) + " is read but never given a value, so it is always null" +
         (is_method ? " (a method is called with parentheses)" : "");
}

std::string MsgUnassignedMemberOfValue(const std::string& name) {
  return "member " + Quoted(name) + " is read but no class gives it a value, so it is always null";
}

std::string MsgUnassignedLocal(const std::string& name) {
  return "local variable " + Quoted(name) +
         " is read but never given a value in this function, so it is always null";
}

std::string MsgUnassignedGlobal(const std::string& name) {
  return "global " + Quoted(name) + " is read but nothing gives it a value, so it is always null";
}

std::string MsgUndefinedMethod(const std::string& name) {
  return "no class defines a method " + Quoted(name) + ": the call fails when it runs";
}

std::string MsgSongText(const std::string& callee, const std::string& file) {
  // Replaces the last four characters with ".lmt", so "music.mml" gives "music.lmt". For a name
  // shorter than four characters the count wraps around and substr keeps the whole name, so "ab"
  // gives "ab.lmt".
  const std::string compiled = file.substr(0, file.size() - 4) + ".lmt";
  return callee + " names the song text \"" + file +
         "\", but plays a compiled music file: compile the text with pelka-mml into \"" + compiled +
         "\"";
}

std::string MsgMissingFile(const std::string& callee, const std::string& file) {
  return callee + " names the file \"" + file + "\", which does not exist";
}

std::string MsgSyntaxError(const std::string& file, const std::string& expected) {
  static const std::string head = Cp("文法エラー:");
  // An empty expected text leaves the message on one line. Otherwise the expected text follows
  // after a newline.
  return expected.empty() ? head + file : head + file + "\n" + expected;
}

std::string MsgSourceTooLarge(const std::string& file) {
  return file + ": too large: more than 123456 statements in one block or items in one list";
}

std::string MsgParentMissing(const std::string& path) {
  // Unlike the texts above, these convert their fixed parts on every call instead of caching them.
  return Cp("親クラス") + path + Cp("はありません。");
}

std::string MsgClassFileDamaged(const std::string& class_name) {
  return Cp("クラスファイル") + class_name + Cp("は壊れています。");
}

std::string MsgValueNotFound(const std::string& name) {
  return Cp("値") + name + Cp("が見つかりません");
}

std::string MsgMethodNotFound(const std::string& name) {
  return Cp("メソッド") + name + Cp("が見つかりません");
}

std::string MsgSuperMethodNotFound(const std::string& name) {
  return Cp("メソッドsuper.") + name + Cp("が見つかりません");
}

std::string MsgNativeMethodNotFound(const std::string& name) {
  return Cp("nativeメソッド") + name + Cp("が見つかりません");
}

std::string MsgClassNotFound(const std::string& name) {
  return Cp("クラス") + name + Cp("が見つかりません");
}

}  // namespace pelka::compiler
