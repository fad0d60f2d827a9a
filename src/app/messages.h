#pragma once
// The start-up and frame-loop texts that the player shows, as CP932.
#include <array>
#include <string>

#include "platform/cp932.h"

namespace pelka::app::messages {

inline const std::string& RuntimeError() {
  static const std::string text = platform::Utf8ToCp932("実行時エラー:");
  return text;
}

inline const std::string& AutoRun() {
  static const std::string text = platform::Utf8ToCp932("自動実行");
  return text;
}

// The debugger window's caption while execution is stopped.
inline const std::string& Stopped() {
  static const std::string text = platform::Utf8ToCp932("停止中");
  return text;
}

// The open command waits while the debugger holds execution.
inline const std::string& StopDebuggerFirst() {
  static const std::string text =
      platform::Utf8ToCp932("先にデバッグウィンドウの「停止」を押してください");
  return text;
}

// The application information window.
inline const std::string& AboutCaption() {
  static const std::string text = platform::Utf8ToCp932("アプリケーション情報");
  return text;
}

// The fixed labels of the game's fields, top to bottom.
inline const std::array<std::string, 7>& AboutFieldLabels() {
  static const std::array<std::string, 7> labels = {
      platform::Utf8ToCp932("タイトル"),          platform::Utf8ToCp932("バージョン"),
      platform::Utf8ToCp932("製作者名"),          platform::Utf8ToCp932("メールアドレス"),
      platform::Utf8ToCp932("Webページアドレス"), platform::Utf8ToCp932("配布条件"),
      platform::Utf8ToCp932("アプリケーションID")};
  return labels;
}

// "このプログラムは" [the system's name] "で作成されています".
inline const std::string& AboutMadeWith() {
  static const std::string text = platform::Utf8ToCp932("このプログラムは");
  return text;
}
inline const std::string& AboutMadeWithEnd() {
  static const std::string text = platform::Utf8ToCp932("で作成されています");
  return text;
}

// The main window's menus and items, as MainMenu::Item orders them after the three menus.
inline const std::array<std::string, 3>& MenuTitles() {
  static const std::array<std::string, 3> texts = {
      platform::Utf8ToCp932("ファイル(&F)"),
      platform::Utf8ToCp932("オプション(&O)"),
      platform::Utf8ToCp932("ヘルプ(&H)"),
  };
  return texts;
}

inline const std::string& DrawingMethodMenu() {
  static const std::string text = platform::Utf8ToCp932("描画方法(&D)");
  return text;
}

inline const std::array<std::string, 10>& MenuItems() {
  static const std::array<std::string, 10> texts = {
      platform::Utf8ToCp932("終了(&X)"),
      platform::Utf8ToCp932("サウンド(&S)"),
      platform::Utf8ToCp932("&A方式"),
      platform::Utf8ToCp932("&B方式"),
      platform::Utf8ToCp932("&C方式"),
      platform::Utf8ToCp932("ヘルプ(&H)"),
      platform::Utf8ToCp932("Pelkaホームページ(&T)"),
      "&About..",
      platform::Utf8ToCp932("一時停止/再開(&P)"),
      platform::Utf8ToCp932("デバッグ(&D)"),
  };
  return texts;
}

// The debugger window's run buttons (TFormDebug's Step, Run, RunTo and Stop) and its five
// labels.
inline const std::array<std::string, 4>& DebuggerRunButtons() {
  static const std::array<std::string, 4> texts = {
      platform::Utf8ToCp932("ステップ実行"),
      platform::Utf8ToCp932("実行"),
      platform::Utf8ToCp932("まで実行"),
      platform::Utf8ToCp932("停止"),
  };
  return texts;
}

inline const std::array<std::string, 5>& DebuggerLabels() {
  static const std::array<std::string, 5> texts = {
      platform::Utf8ToCp932("スレッド"), platform::Utf8ToCp932("関数"),
      platform::Utf8ToCp932("変数"),     platform::Utf8ToCp932("スタック"),
      platform::Utf8ToCp932("機械語"),
  };
  return texts;
}

}  // namespace pelka::app::messages
