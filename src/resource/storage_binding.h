#pragma once
// The storage natives reach files, the page's folder, script evaluation and resources through
// the resource world.
#include "storage/storage_host.h"

namespace pelka::resource {

class ResourceWorld;

// A view of `world` for the storage natives; it must not outlive the world.
storage::StorageHost MakeStorageHost(ResourceWorld& world);

}  // namespace pelka::resource
