#include "util/heap.h"

#include <malloc.h>

namespace zorvel {

void ReturnFreedMemory() {
    malloc_trim(0);
}

}  // namespace zorvel
