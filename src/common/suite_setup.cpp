/*
 * Looks up setup row 1 through the QYS buffer, overwriting its ID, and tests one column.
 */
#include "common/suite_setup.h"

#include "platform/bruma/tables/qy_setup.h"
#include "platform/runtime/value.h"

namespace cb {

std::optional<bool> SingleEntryVariant() {
    QYS.ID = 1;
    if (Access::QYSETUP.GetByKey(QYS.KEY1) != 0) return std::nullopt;
    return cb::ToInt(QYS.Column_5.str()) == 2;
}

}  // namespace cb
