#pragma once
// The base of every resource of the one resource tree. Resources are addressed by dotted names
// from the root ("classes.lang.Object"); lists own their children. Every kind overrides the
// virtual operations below that concern it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resource/script_host.h"

namespace pelka::resource {

class ResourceWorld;
class TSGML;
class TResource;

// One initialisation pass: how many resources are still pending, done, or failed.
struct TInitContext {
  int32_t pending = 0;
  int32_t done = 0;
  int32_t failed = 0;
};

class TIterator {
 public:
  virtual ~TIterator() = default;
  virtual bool HasNext() = 0;
  virtual TResource* Next() = 0;
  // Removes and destroys what Next returned last; iteration goes on with the following one.
  virtual void Remove() = 0;
};

// A visitor for Accept's pre-order walk.
class TResourceIterator {
 public:
  virtual ~TResourceIterator() = default;
  virtual void Visit(TResource& resource) = 0;
};

class TResource {
 public:
  // `name` and `src` from the element; a relative `src` is resolved against the base folder.
  TResource(ResourceWorld& world, const TSGML& element);
  // A resource without name or source.
  explicit TResource(ResourceWorld& world);
  // Runs the script-side object's onDestroy before releasing it.
  virtual ~TResource();
  TResource(const TResource&) = delete;
  TResource& operator=(const TResource&) = delete;

  // Iterator over the direct children; none for a resource that is not a list.
  virtual std::unique_ptr<TIterator> CreateIterator();
  // A list takes ownership and calls the child's Attached; other kinds drop the child.
  virtual void AddChild(std::unique_ptr<TResource> child);
  virtual TResource* FindChild(std::string_view name);
  // The value record that a script name bound to this resource reads and writes, if any.
  virtual HostValue* ValueCell();
  // The script-side object, made on first request by evaluating
  // "$_2=new BuiltInResource($_1);" with "$_1" holding this resource. None without a machine.
  virtual HostValue* ScriptObject();
  virtual TResource* Find(std::string_view path);
  // A list removes and destroys the child if it holds it; other kinds ignore it.
  virtual void RemoveChild(TResource* child);
  // Initialisation passes over the subtree until nothing is pending; raises "初期化に失敗しました"
  // when a step failed and "循環参照があります" when a pass made no progress.
  virtual bool Init();
  virtual void InitStep(TInitContext& context);
  virtual void SaveTag(std::vector<std::string>& lines, const std::string& indent);
  // Forgets, without releasing, what the script side holds; used when the running world is
  // thrown away.
  virtual void ClearRefs();
  virtual void Attached(TResource* parent);
  // Told by a child whose name changed; a list finds it by its new name from then on.
  virtual void ChildRenamed();
  virtual void MarkValues();
  virtual void SweepValues();
  virtual void ListNames(std::vector<std::string>& lines, const std::string& prefix);
  virtual void Accept(TResourceIterator& visitor);
  // A detached copy made by writing the tag and reading it back.
  virtual std::unique_ptr<TResource> Clone();

  std::string FullName() const;
  const std::string& name() const { return name_; }
  // Renaming a child tells its list, which finds children by name.
  void set_name(std::string name);
  const std::string& src() const { return src_; }
  void set_src(std::string src) { src_ = std::move(src); }
  TResource* parent() const { return parent_; }
  void set_parent(TResource* parent) { parent_ = parent; }
  ResourceWorld& world() const { return world_; }

 protected:
  // Custom resources make their own script-side object.
  void SetScriptObject(std::unique_ptr<HostValue> object) { value_ = std::move(object); }
  HostValue* script_value() { return value_.get(); }
  // Runs the object's onDestroy and releases it; a fault of the script side is reported on the
  // console, never thrown. A kind whose object still needs the kind's own parts in onDestroy calls
  // this first thing in its destructor.
  void DestroyScriptObject();

 private:
  ResourceWorld& world_;
  std::string name_;
  std::string src_;
  TResource* parent_ = nullptr;
  std::unique_ptr<HostValue> value_;
};

}  // namespace pelka::resource
