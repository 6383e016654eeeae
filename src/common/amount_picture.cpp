/*
 * Chooses the amount picture from a setting asked for at each call; after clipping, anything but
 * "4" gives two decimals.
 */
#include "common/amount_picture.h"

#include "platform/bruma/settings.h"
#include "platform/runtime/text.h"

namespace cb {

std::string AmountPicture() {
    return Clip(bruma::GetConfig("CA_AmtFormat", "G", "G", "2")) == "4" ? "@n-25.4" : "@n-25.2";
}

}  // namespace cb
