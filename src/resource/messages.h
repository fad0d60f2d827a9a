#pragma once
// The resource subsystem's own message texts, as CP932 bytes.
#include <cstddef>
#include <string>

namespace pelka::resource {

// "初期化に失敗しました": some resource failed to initialise.
const std::string& MsgInitFailed();
// "循環参照があります": an initialisation pass made no progress.
const std::string& MsgCircularReference();
// Suffix after a path: "が見つかりません" (is not found).
const std::string& MsgNotFoundSuffix();
// Suffix after a file name: "というキャラクタパターンのファイルはありません" (a pattern file is
// missing).
const std::string& MsgPatternFileMissingSuffix();
// Suffix after a tag name: "は不正なタグ名です" (is not a valid tag name).
const std::string& MsgBadTagNameSuffix();
// "クラス" + name + "はありません。オブジェクトの作成を中止します": a generator's class is missing.
std::string MsgGeneratorClassMissing(const std::string& class_name);
// name + "のクラス" + class + "はありません。オブジェクトの作成を中止します": the same, while a
// page generates all its objects.
std::string MsgGeneratorClassMissingFor(const std::string& name, const std::string& class_name);
// class + "はコンパイルされていないので、オブジェクトを生成できません".
std::string MsgGeneratorClassNotCompiled(const std::string& class_name);

// A generator native given something else than a generator.
inline constexpr const char* kMsgInvalidGenerator = "invalid generator at chattr";
// The multi-statement evaluator's note of a failed run, followed by the failure's number.
inline constexpr const char* kMsgEvaluationFailedAt = "pnt4";

// The markup reader's own texts.
inline constexpr const char* kMsgTagError = "Tag Error";
inline constexpr const char* kMsgInvalidTag = "invalid Tag : ";
// "Tag Error: a tag holds more than N attributes".
std::string MsgTooManyAttributes(size_t limit);
// "Tag Error: an element holds more than N elements".
std::string MsgTooManyElements(size_t limit);
// "Tag Error: a text holds more than N elements".
std::string MsgTooManyElementsInText(size_t limit);
// "Tag Error: elements nested more than N deep".
std::string MsgNestedTooDeep(int limit);

// A load of linked files over its budget: path + " is one linked file more than the N that one
// load may read", and path + " brings the linked files of one load past N MiB".
std::string MsgLinkedFilesOverBudget(const std::string& path, size_t limit);
// "one load makes more than N resources".
std::string MsgResourcesOverBudget(size_t limit);
std::string MsgLinkedBytesOverBudget(const std::string& path, size_t limit);

}  // namespace pelka::resource
