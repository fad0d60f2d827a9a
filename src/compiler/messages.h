#pragma once
// The compiler's own message texts, as CP932 bytes.
#include <string>

namespace pelka::compiler {

// Parent class of an extends clause not found: dotted name + "は未定義です".
std::string MsgParentUndefined(const std::string& dotted);
// "isの後ろがクラスでありません".
const std::string& MsgIsNotClass();
// Class after "new" not found: dotted name + "は定義されていません".
std::string MsgNewUndefined(const std::string& dotted);
// Resource after "new" that is no class: dotted + "(" + kind + ")" + "はクラスではありません".
std::string MsgNewNotClass(const std::string& dotted, const std::string& kind);
// "代入式の左辺が関数呼び出しです".
const std::string& MsgAssignToCall();
// "関数" + name + "は未定義です".
std::string MsgFunctionUndefined(const std::string& name);
// "関数super." + name + "は未定義です".
std::string MsgSuperFunctionUndefined(const std::string& name);
// "関数super." + name + "はNativeのため、呼び出せません".
std::string MsgSuperNative(const std::string& name);
// "super." + name + " : super.の後ろには関数呼び出ししか記述できません".
std::string MsgSuperNotCall(const std::string& name);

// Outcomes the language leaves open, made compile errors of their own.
// "this" after a value in a name chain.
const std::string& MsgThisAfterValue();
// A chain that ends with "super".
const std::string& MsgSuperAtEnd();
// "super(...)" in a class without a parent.
const std::string& MsgSuperWithoutParent();
// A parent class without a constructor for "super(...)".
const std::string& MsgSuperNoConstructor();
// Nesting deeper than the generator follows.
const std::string& MsgNestedTooDeeply();
// A call with more arguments than a process's stack can take: "引数が多すぎます（最大" + the
// bound + "個）".
std::string MsgTooManyArguments();
// A function with more locals than a frame may reserve: "関数" + name +
// "のローカル変数が多すぎます（最大" + the bound + "個）".
std::string MsgTooManyLocals(const std::string& function);
// A number constant outside the 32-bit integer range: "'" + text + "' ...".
std::string MsgNotAnInteger(const std::string& text);
// A number constant with "." outside the single-precision range.
std::string MsgNotAReal(const std::string& text);

// Class files: "親クラス" + path + "はありません。", "クラスファイル" + class + "は壊れています。",
// and the names that fail to link: "値", "メソッド", "メソッドsuper.", "nativeメソッド", "クラス"
// + the name + "が見つかりません".
std::string MsgParentMissing(const std::string& path);
std::string MsgClassFileDamaged(const std::string& class_name);
std::string MsgValueNotFound(const std::string& name);
std::string MsgMethodNotFound(const std::string& name);
std::string MsgSuperMethodNotFound(const std::string& name);
std::string MsgNativeMethodNotFound(const std::string& name);
std::string MsgClassNotFound(const std::string& name);

// The source lint's findings (source_lint.cpp), likely mistakes that `pelka --check` reports; each
// name as written, in quotes.
// "a statement that is only the name 'x' does nothing", with "; did you mean x()?" for a method.
std::string MsgNameStatement(const std::string& name, bool is_method);
// "'x' is read but never given a value, so it is always null", with " (a method is called with
// parentheses)" for a method.
std::string MsgUnassignedMember(const std::string& name, bool is_method);
// "member 'x' is read but no class gives it a value, so it is always null".
std::string MsgUnassignedMemberOfValue(const std::string& name);
// "local variable 'x' is read but never given a value in this function, so it is always null".
std::string MsgUnassignedLocal(const std::string& name);
// "global '$x' is read but nothing gives it a value, so it is always null".
std::string MsgUnassignedGlobal(const std::string& name);
// "no class defines a method 'x': the call fails when it runs".
std::string MsgUndefinedMethod(const std::string& name);
// callee + " names the file \"" + file + "\", which does not exist".
std::string MsgMissingFile(const std::string& callee, const std::string& file);
// callee + " names the song text \"music.mml\", but plays a compiled music file: compile the
// text with pelka-mml into \"music.lmt\"".
std::string MsgSongText(const std::string& callee, const std::string& file);

// "文法エラー:" + the source file name, and on a second line what could have come where the
// source goes wrong (none when empty).
std::string MsgSyntaxError(const std::string& file, const std::string& expected);
// A source whose statements or list items, in one block or list, pass the parser's repetition
// limit.
std::string MsgSourceTooLarge(const std::string& file);
// The G_Err node's message; never shown for a tree the parser built.
inline constexpr const char* kMsgNodeError = "Error!? Usrsub.pas";
// A tree whose node lacks an item its rule gives it; never raised for a tree the parser built.
inline constexpr const char* kMsgMalformedTree = "malformed syntax tree";
inline constexpr const char* kMsgCompiling = "Compiling ";
inline constexpr const char* kMsgBadClassFile = "not a valid Class File";

}  // namespace pelka::compiler
