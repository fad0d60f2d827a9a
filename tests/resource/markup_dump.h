#pragma once
// A compact text of an element tree for table tests: name(attr=value ...){children}. "{}" is an
// empty child list; an element without a child list has no braces.
#include <string>

#include "resource/sgml.h"

namespace pelka::resource::testing {

inline std::string Dump(const TSGML& element) {
  std::string text = element.GetTagName();
  if (element.AttrCount() > 0) {
    text += "(";
    for (int i = 0; i < element.AttrCount(); ++i) {
      if (i > 0) text += " ";
      text += element.AttrName(i) + "=" + element.AttrValue(i);
    }
    text += ")";
  }
  if (element.HasSubItemList()) {
    text += "{";
    bool first = true;
    for (const auto& child : element.SubItems()) {
      if (!first) text += " ";
      first = false;
      text += Dump(*child);
    }
    text += "}";
  }
  return text;
}

}  // namespace pelka::resource::testing
