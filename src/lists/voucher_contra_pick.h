// What the voucher-line contra pick lists share: the kind clause of a document kind, which
// admits a list when the voucher is of that kind and its single-entity rule holds. Every value
// enters the clause through the quoting helpers.
#pragma once

#include <string>

namespace cb::lists {

// The single-entity flag of document kind k (CA:SingleEntity1..9), 0 for any other k.
int SingleEntityFlag(int kind);

// "('<voucher kind>'='k' and (<flag>=0 or (<flag>=1 and <alias>."EntityID"='<entity>')))":
// with the kind's flag 0 a list of any entity, with 1 only of the voucher's entity.
std::string KindClause(const std::string& voucher_kind, int kind, const std::string& entity,
                       const std::string& alias = "GLC7");

// The same with the user's entity range for flag 0:
// "('<kind>'='k' and ((<flag>=0 and <alias>.EntityID between the range) or (<flag>=1 and
// <alias>."EntityID"='<entity>')))".
std::string RangeKindClause(const std::string& voucher_kind, int kind, const std::string& entity,
                            const std::string& alias = "GLC7");

// "exists (select 1 from DBA.LoginEntities where EntityID=<alias>."EntityID" and
// LoginID='<login>')".
std::string LoginEntityClause(const std::string& alias = "GLC7");

}  // namespace cb::lists
