/*
 * Serializes a song's voice programs, each preceded by its byte length, after the version word and
 * the voice count byte.
 */
#include "tools/mml/lmt_writer.h"

namespace pelka::tools::mml {
namespace {

void PutInt32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WriteLmt(const Song& song) {
  std::string file;
  PutInt32(file, static_cast<uint32_t>(kLmtVersion));
  file.push_back(static_cast<char>(kVoiceCount));
  for (const sound::MusicProgram& program : song.programs) {
    PutInt32(file, static_cast<uint32_t>(program.size()));
    file.append(program.begin(), program.end());
  }
  return file;
}

}  // namespace pelka::tools::mml
