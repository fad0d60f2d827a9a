/*
 * Parses markup into a TSGML tree with regular-expression matches on the text that remains after a
 * cursor, which ParseElement moves past each tag it consumes. An element takes its name and its
 * quoted attributes from its opening tag. Unless the tag ends in "/>" or names one of the leaf
 * kinds, child elements are parsed recursively until any closing tag. Running out of tags is
 * recorded in alerts instead of being thrown.
 */
#pragma once
// The markup reader written word for word with the regular-expression service and the patterns
// that define the syntax. The real reader scans by hand; tests hold the two against each other.
#include <memory>
#include <string>
#include <vector>

#include "platform/bregexp.h"
#include "resource/sgml.h"

namespace pelka::resource::testing {

class RegexTagReader {
 public:
  struct NoTag {};

  // Throws NoTag where the real reader raises "Tag Error".
  std::unique_ptr<TSGML> ReadTagDocument(const std::string& text) {
    size_t position = 0;
    return ParseElement(text, position);
  }

  std::vector<std::string> alerts;

 private:
  // The %25 substitution runs last, so "%253c" becomes "%3c" here and only turns into "<" on a
  // second call.
  std::string Decode(std::string text) {
    regexp_.Subst("s/%3c/</g", text);
    regexp_.Subst("s/%3e/>/g", text);
    regexp_.Subst("s/%22/\"/g", text);
    regexp_.Subst("s/%25/%/g", text);
    return text;
  }

  std::unique_ptr<TSGML> ParseElement(const std::string& text, size_t& position) {
    // The pattern is not anchored, so any text before the next tag is skipped.
    if (!regexp_.Match("/<[^>]*>/", text.substr(position))) throw NoTag{};
    const std::string tag = regexp_.Strings(0);
    position += static_cast<size_t>(regexp_.MatchEnd());
    const bool self_closing = regexp_.Match("/\\/>$/", tag);
    regexp_.Match("/<([\\w\\d]*)/", tag);
    auto element = std::make_unique<TSGML>(regexp_.Captures()[1].value_or(""));
    // Attribute matching starts after the tag name, so the name itself is not read as an
    // attribute.
    size_t from = static_cast<size_t>(regexp_.MatchEnd());
    while (regexp_.Match("/([\\w\\d]*)=\"([^\"]*)\"/", tag.substr(from))) {
      from += static_cast<size_t>(regexp_.MatchEnd());
      const std::string name = regexp_.Captures()[1].value_or("");
      const std::string value = regexp_.Captures()[2].value_or("");
      // Decoding twice turns a doubly escaped "%2522" into a quote.
      element->SetAttr(name, Decode(Decode(value)));
    }
    const std::string& name = element->GetTagName();
    // These names never take children, even when the tag does not end in "/>".
    const bool leaf = name == "class" || name == "globalvalue" || name == "link" ||
                      name == "generator" || name == "cpattern";
    if (self_closing || leaf) return element;
    element->CreateSubItems();
    while (true) {
      const std::string rest = text.substr(position);
      // With no tag left, the rest of the text is recorded and the cursor goes to the end. Each
      // enclosing element then stops the same way and adds its own alert with empty remaining
      // text.
      if (!regexp_.Match("/<[^>]*>/", rest)) {
        alerts.push_back("invalid Tag : " + rest);
        position = text.size();
        return element;
      }
      const size_t end = static_cast<size_t>(regexp_.MatchEnd());
      // Any closing tag ends the element, whatever name it carries.
      if (regexp_.Match("/^<\\/[^>]*>/", regexp_.Strings(0))) {
        position += end;
        return element;
      }
      element->AddSubItem(ParseElement(text, position));
    }
  }

  platform::TBRegExp regexp_;
};

}  // namespace pelka::resource::testing
