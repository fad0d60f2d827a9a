#pragma once
// A custom resource: an element whose tag T names a class "classes.customres." + T of the
// kernel. Its behaviour lives in a script object of that class, made when the resource is made;
// its string fields are stored as "resinst" child elements. Pages, memory cards and the net
// ranking are made this way.
//
// A ranking with a "browserURL" keeps a copy of its element, which scripts reach through CMML
// objects. The host references to these elements, like the one to the resource itself, exist
// as long as the resource: a CMML object or resource object that a script keeps afterwards
// refers to nothing, and its natives answer nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resource/resource.h"
#include "vm/value.h"

namespace pelka::resource {

class LiveHandle;
class MachineHost;

// The kernel's class of the script objects that wrap a kept element.
inline constexpr const char* kCMMLClass = "classes.lang.CMML";

class TCustomResource : public TResource {
 public:
  // Makes the script object: a ranking with a "browserURL" through its constructor, given this
  // resource and a CMML object of the element; any other tag as an instance of the class T
  // names (short names through the alias table) without a constructor, its "_generator" field
  // holding this resource. String fields are then set from the "resinst" children. Without a
  // machine, or when T names no class, there is no object.
  TCustomResource(ResourceWorld& world, const TSGML& element);
  // The object's onDestroy runs while the kept element can still be reached.
  ~TCustomResource() override;

  // Its own object; never a BuiltInResource made on request.
  HostValue* ScriptObject() override;
  // The object's onInit(): 0 or 1 counts pending, 2 done, 3 failed, other answers nothing. An
  // onInit that raises counts failed. Without an object nothing is counted.
  void InitStep(TInitContext& context) override;
  // One entry: the element named after the object's class with "name" and "src", and a
  // "resinst" child for each member holding a string; values are encoded so that they read
  // back. Nothing without an object.
  void SaveTag(std::vector<std::string>& lines, const std::string& indent) override;

  // The host reference scripts hold to this resource; 0 without a machine.
  uint32_t Handle();
  // The host reference to `element`, which must be the kept element or one `depth` levels inside
  // it.
  uint32_t ElementHandle(TSGML& element, int depth);
  // How many levels inside the kept element an element handed out lies.
  int ElementDepth(const TSGML& element) const;

  // What scripts add to the kept element is bounded, so that a script adding in a loop meets a
  // runtime error rather than taking all memory, and nesting stays within what the reader and
  // the writer of markup take. Each Take raises its error instead of counting past the limit: one
  // more element `depth` levels inside the kept one; `added` more bytes of attribute text. Bytes
  // of a replaced attribute are given back once it is gone.
  static constexpr size_t kMaxAddedElements = 250'000;
  static constexpr size_t kMaxAddedTextBytes = size_t{64} << 20;
  void TakeElement(int depth);
  void TakeText(size_t added);
  void GiveText(size_t freed);
  // The kept element, or none.
  TSGML* element() const { return element_.get(); }

 private:
  void ConstructWithElement(MachineHost& host, const TSGML& element);
  void Instantiate(MachineHost& host, const std::string& tag);
  void StoreStringFields(MachineHost& host, const TSGML& element);
  // The record of the script object, which a resource made with a machine has.
  vm::TValueRec& ObjectRecord();

  std::unique_ptr<TSGML> element_;
  // Declared after the element, so they go before it.
  std::unique_ptr<LiveHandle> handle_;
  struct HandedOut {
    std::unique_ptr<LiveHandle> handle;
    int depth = 0;
  };
  std::map<const TSGML*, HandedOut> element_handles_;
  size_t added_elements_ = 0;
  size_t added_text_bytes_ = 0;
};

// A new CMML object for `element`, `depth` levels inside the element `owner` keeps:
// "$_tmp_cmml2" := the element's host reference, then "$_tmp_cmml=new CMML($_tmp_cmml2);". The
// value left in "$_tmp_cmml".
vm::TValueRec MakeCMMLObject(MachineHost& host, TCustomResource& owner, TSGML& element, int depth);

}  // namespace pelka::resource
