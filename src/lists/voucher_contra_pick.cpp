// The kind clauses of the voucher-line pick lists, stated once.
#include "lists/voucher_contra_pick.h"

#include "platform/bruma/globals.h"
#include "platform/db/quote.h"

namespace cb::lists {

using db::SqlInt;
using db::SqlText;

// Builds SQL condition text for pick lists to join into their filters. SingleEntityFlag maps a
// document kind to its CA switch, and the two kind clauses write that switch in as a number, so a
// filter keeps the value it was built with. A kind outside 1 to 9 gets 0, which does not tie the
// row to the given entity.
int SingleEntityFlag(int kind) {
    switch (kind) {
        case 1:
            return CA.SingleEntity1;
        case 2:
            return CA.SingleEntity2;
        case 3:
            return CA.SingleEntity3;
        case 4:
            return CA.SingleEntity4;
        case 5:
            return CA.SingleEntity5;
        case 6:
            return CA.SingleEntity6;
        case 7:
            return CA.SingleEntity7;
        case 8:
            return CA.SingleEntity8;
        case 9:
            return CA.SingleEntity9;
        default:
            return 0;
    }
}

std::string KindClause(const std::string& voucher_kind, int kind, const std::string& entity,
                       const std::string& alias) {
    const std::string flag = SqlInt(SingleEntityFlag(kind));
    // For voucher kind 4, kind 4, flag 1 and entity E1 this gives '4'='4' and (1=0 or (1=1 and
    // EntityID='E1')), so only E1 passes. Flag 0 admits every entity.
    return "(" + SqlText(voucher_kind) + "=" + SqlText(std::to_string(kind)) + " and (" + flag +
           "=0 or (" + flag + "=1 and " + alias + ".\"EntityID\"=" + SqlText(entity) + ")))";
}

std::string RangeKindClause(const std::string& voucher_kind, int kind, const std::string& entity,
                            const std::string& alias) {
    const std::string flag = SqlInt(SingleEntityFlag(kind));
    // Here flag 0 still keeps the entity between GLO.ENTITY1 and GLO.ENTITY2, both included.
    return "(" + SqlText(voucher_kind) + "=" + SqlText(std::to_string(kind)) + " and ((" + flag +
           "=0 and " + alias + ".\"EntityID\">=" + SqlText(std::string(GLO.ENTITY1)) + " and " +
           alias + ".\"EntityID\"<=" + SqlText(std::string(GLO.ENTITY2)) + ") or (" + flag +
           "=1 and " + alias + ".\"EntityID\"=" + SqlText(entity) + ")))";
}

std::string LoginEntityClause(const std::string& alias) {
    // Tested per row through the alias, so a login without LoginEntities rows matches nothing.
    return "exists (select 1 from DBA.LoginEntities where EntityID=" + alias +
           ".\"EntityID\" and LoginID=" + SqlText(std::string(GLO.CURRENTLOGIN)) + ")";
}

}  // namespace cb::lists
