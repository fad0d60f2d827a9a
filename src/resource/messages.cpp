/*
 * Each fixed text is converted from UTF-8 to CP932 once, on its first call, and kept in a
 * function-local static. Callers therefore get a reference that stays valid for the rest of the
 * program. The formatting functions build new strings from cached pieces plus their arguments. C++
 * makes the first-call initialisation of these statics thread-safe.
 */
#include "resource/messages.h"

#include "platform/cp932.h"

namespace pelka::resource {

const std::string& MsgInitFailed() {
  static const std::string text = platform::Utf8ToCp932("初期化に失敗しました");
  return text;
}

const std::string& MsgCircularReference() {
  static const std::string text = platform::Utf8ToCp932("循環参照があります");
  return text;
}

const std::string& MsgNotFoundSuffix() {
  static const std::string text = platform::Utf8ToCp932("が見つかりません");
  return text;
}

const std::string& MsgPatternFileMissingSuffix() {
  static const std::string text =
      platform::Utf8ToCp932("というキャラクタパターンのファイルはありません");
  return text;
}

const std::string& MsgBadTagNameSuffix() {
  static const std::string text = platform::Utf8ToCp932("は不正なタグ名です");
  return text;
}

// The class name is inserted between two converted pieces without being converted itself, so the
// whole message is CP932 only if the name already is.
std::string MsgGeneratorClassMissing(const std::string& class_name) {
  static const std::string before = platform::Utf8ToCp932("クラス");
  static const std::string after =
      platform::Utf8ToCp932("はありません。オブジェクトの作成を中止します");
  return before + class_name + after;
}

std::string MsgGeneratorClassMissingFor(const std::string& name, const std::string& class_name) {
  static const std::string between = platform::Utf8ToCp932("のクラス");
  static const std::string after =
      platform::Utf8ToCp932("はありません。オブジェクトの作成を中止します");
  return name + between + class_name + after;
}

std::string MsgGeneratorClassNotCompiled(const std::string& class_name) {
  static const std::string after =
      platform::Utf8ToCp932("はコンパイルされていないので、オブジェクトを生成できません");
  return class_name + after;
}

// These texts are plain ASCII, whose bytes are the same in CP932, so they are not converted.
std::string MsgTooManyAttributes(size_t limit) {
  return std::string(kMsgTagError) + ": a tag holds more than " + std::to_string(limit) +
         " attributes";
}

std::string MsgResourcesOverBudget(size_t limit) {
  return "one load makes more than " + std::to_string(limit) + " resources";
}

std::string MsgTooManyElementsInText(size_t limit) {
  return std::string(kMsgTagError) + ": a text holds more than " + std::to_string(limit) +
         " elements";
}

std::string MsgNestedTooDeep(int limit) {
  return std::string(kMsgTagError) + ": elements nested more than " + std::to_string(limit) +
         " deep";
}

std::string MsgTooManyElements(size_t limit) {
  return std::string(kMsgTagError) + ": an element holds more than " + std::to_string(limit) +
         " elements";
}

std::string MsgLinkedFilesOverBudget(const std::string& path, size_t limit) {
  return path + " is one linked file more than the " + std::to_string(limit) +
         " that one load may read";
}

// The limit is shown in whole MiB, rounded down. For example, a limit of 50,000,000 bytes divides
// by 1,048,576 to 47.68 and shows as "47 MiB".
std::string MsgLinkedBytesOverBudget(const std::string& path, size_t limit) {
  return path + " brings the linked files of one load past " +
         std::to_string(limit / (1024 * 1024)) + " MiB";
}

}  // namespace pelka::resource
