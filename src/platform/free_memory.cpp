/*
 * Returns the heap's whole free pages to the system through malloc_trim.
 */
#include "platform/free_memory.h"

#include <malloc.h>

namespace pelka::platform {

void ReturnFreeMemory() {
  malloc_trim(0);
}

}  // namespace pelka::platform
