#pragma once
// Small widgets shared by the tool windows, drawn with the UI toolkit. Texts are CP932.
#include <string>

namespace pelka::app {

// A text.
void ToolText(const std::string& text);
// A text drawn as a link: underlined, in the link colour, with a hand cursor over it. True when
// it was clicked.
bool ToolLink(const std::string& text);

}  // namespace pelka::app
