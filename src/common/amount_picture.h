// The picture of every amount the module shows: four decimals when the suite's "CA_AmtFormat"
// is "4", else two.
#pragma once

#include <string>

namespace cb {

// "@n-25.4" when "CA_AmtFormat" is "4", else "@n-25.2".
std::string AmountPicture();

}  // namespace cb
