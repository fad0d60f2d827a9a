#pragma once
// Which tag makes which kind of resource, and how resource files are read, linked files included.
#include <memory>
#include <string>
#include <string_view>

#include "resource/resource.h"

namespace pelka::resource {

class ResourceWorld;
class TSGML;

// Resources made inside each other deeper than this are refused, links included: every level
// costs a recursion when the tree is built, walked and destroyed.
inline constexpr int kMaxResourceDepth = 256;
// Resource files larger than this are refused rather than read into memory.
inline constexpr size_t kMaxResourceFileSize = 16 * 1024 * 1024;
// What the links of one load may read in all: a file linked twice counts twice, so that links
// that fan out to the same files again cannot multiply a small game into endless work. A load is
// everything made from one text or one linked file that nothing else is making, as a page is.
inline constexpr size_t kMaxLinkedFilesPerLoad = 1000;
inline constexpr size_t kMaxLinkedBytesPerLoad = 64 * 1024 * 1024;
// Resources one load makes, its linked files' included.
inline constexpr size_t kMaxResourcesPerLoad = 1'000'000;

// The resource that `element` describes: a list, class, global value, parameter, generator,
// character pattern, the content of a linked file, or a custom resource when a class
// "classes.customres." + tag exists. Any other tag is reported ("...は不正なタグ名です") and makes
// nothing.
std::unique_ptr<TResource> CreateResource(ResourceWorld& world, const TSGML& element);

// Reads the first element of `text` and makes its resource.
std::unique_ptr<TResource> ReadResourceText(ResourceWorld& world, std::string_view text);

// The text the system reads from the bytes of a resource file (the kernel's resource file, a
// project file, a page or any file a link names) or of a class source: CP932, a UTF-8 file
// converted (platform::SourceTextToCp932), each line followed by CR LF. The compiler's positions
// and a class's stamp are those of this text.
std::string SourceTextOfFile(std::string_view bytes);

// SourceTextOfFile of the file. A missing file is reported ("...が見つかりません") and raises the
// file-open error.
std::string ReadResourceFile(ResourceWorld& world, const std::string& path);

// The resource held by the file `src`, resolved against the base folder; its `src` becomes the
// resolved path. A file that links back to one being read is refused, and so is a file that takes
// the load past its budget of linked files or bytes.
std::unique_ptr<TResource> LoadLinkedFile(ResourceWorld& world, const std::string& src);

}  // namespace pelka::resource
