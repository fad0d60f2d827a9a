/*
 * Passes a character pattern's initialisation to the world's pattern book, and writes its save
 * line with the source path made relative to the base folder.
 */
#include "resource/cpattern.h"

#include "platform/paths.h"
#include "resource/pattern_book.h"
#include "resource/resource_world.h"
#include "resource/sgml.h"

namespace pelka::resource {

void TCPat::InitStep(TInitContext& context) {
  if (PatternBook* book = world().patterns()) book->InitPattern(*this, context);
}

void TCPat::SaveTag(std::vector<std::string>& lines, const std::string&) {
  lines.push_back("<cpattern name=\"" + TagValue(name()) + "\" src=\"" +
                  TagValue(platform::RelativePath(src(), world().base_folder())) + "\"/>");
}

}  // namespace pelka::resource
