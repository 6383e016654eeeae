// The list's window is its owner's: the list never opens or keeps a window of its own.
#include "platform/bruma/ktx_sizes.h"

namespace cb::bruma {

Window* KtxSizes::ListWindow() const {
    return Owner != nullptr ? Owner->window() : nullptr;
}

}  // namespace cb::bruma
