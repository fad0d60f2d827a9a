#pragma once
// Compiled class files: a compiled class saved after compilation and read back instead of
// compiling its source again while the source is unchanged. Integers are 32-bit little-endian; a
// string is an integer n (its length plus one) and n bytes ending in NUL; a string list is a
// count and that many strings. The file holds the version, the source stamp, the parent's
// resource path, the members the parent lacks, the class's own functions (class name, name, and
// for compiled ones argument names, local names and compiled information) and the main body's
// compiled information (link elements, code size in bytes, code).
//
// A class file is outside data: nothing in it is trusted. Reading checks every count and length
// against the bytes there are, every link element against the instruction it patches, and every
// instruction whose operand only means something in this run against its link element, so that
// LinkCode rewrites every such operand by name; the code then meets the same verifier as freshly
// compiled code before it first runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/resolver.h"
#include "platform/digest.h"
#include "vm/compiled_info.h"

namespace pelka::vm {
class TRTTI;
}

namespace pelka::compiler {

// Files from 10900 on carry a digest of their source; older ones, a 32-bit stamp that anybody can
// match, are not read.
inline constexpr int32_t kClassFileVersion = 10900;

// The folder name under which class files are kept: it changes with the instruction set and the
// code generator, so that class files of another build are never read.
std::string ClassFileFolderName();

// "class" followed by the source file's name with every character but ASCII letters, digits and
// "_" left out: "Usr\Foo.txt" gives "classUsrFootxt".
std::string ClassFileName(std::string_view source_file);

// The stamp of a source text: a digest of its bytes, so that any edit changes it, whenever and
// however the file was saved, and no other text can be made to match it.
platform::Digest SourceStamp(std::string_view source);

// The class file of a compiled class; `parent_path` is its superclass's resource path, or "".
std::string WriteClassFile(const vm::TRTTI& type, const platform::Digest& stamp,
                           const std::string& parent_path);

// Reads a class file into `type`, which holds nothing yet: true when it was loaded and the class
// is compiled. False, with the class untouched, when the file is of another version, another
// stamp, or its parent is not compiled yet. Raises, possibly after filling in part of the class,
// when the file is damaged ("クラスファイル" + name + "は壊れています。"), names a parent that does
// not exist ("親クラス" + path + "はありません。"), or a name fails to link.
bool ReadClassFile(std::string_view bytes, vm::TRTTI& type, const platform::Digest& stamp,
                   ResourceLookup& root);

// Writes into the code every operand that a link element stands for, found by its name.
void LinkCode(vm::TCompiledInfo& info, vm::TRTTI& type, ResourceLookup& root);

// "op=" + the opcode's name + " ,addr=" + the address + " ,info=" + the name, as the debugger
// lists link elements.
std::string LinkInfoText(const vm::TCInfoElem& element);

}  // namespace pelka::compiler
