// The suite's globals. GLO (GLO:CURRENTLOGIN -> GLO.CURRENTLOGIN) and CA (the single-entity
// flags, CA:SingleEntity1 -> CA.SingleEntity1) exist once per process and are shared by the
// process's windows; GlobalRequest and GlobalResponse exist once per thread. All of them are
// reachable by name ("GLO:CurrentLogin", "GLOBALREQUEST") through the variable resolver.
#pragma once

#include "platform/bruma/table.h"

// name, type, size: the types of table columns.
#define CB_GLO_GLOBALS(G)                                                              \
    /* context of the session */                                                       \
    G(CURRENTLOGIN, Text, 12)                                                          \
    G(CURRENTPERIOD, Long, 0)                                                          \
    G(CURRENTSITEID, Text, 10)                                                         \
    G(CURRENTENTITYID, Text, 10)                                                       \
    G(CURRENTUSERGROUP, Text, 20)                                                      \
    G(DOCTYPE, Text, 1) /* a DocumentKind, "1".."9" */                                 \
    G(DATE, Date, 0)                                                                   \
    /* the user's ranges, as list filters use them */                                  \
    G(SITEID1, Text, 10)                                                               \
    G(SITEID2, Text, 10)                                                               \
    G(ENTITY1, Text, 10)                                                               \
    G(ENTITY2, Text, 10)                                                               \
    /* the two reporting currencies */                                                 \
    G(CCY1, Text, 3)                                                                   \
    G(CCY2, Text, 3)                                                                   \
    /* report log-on, filled by the host; never shown or logged */                     \
    G(DSN, Text, 40)                                                                   \
    G(UID, Text, 20)                                                                   \
    G(PWD, Text, 20)                                                                   \
    /* module defaults of the user */                                                  \
    G(CACURRENTXRPERIOD, Long, 0)                                                      \
    G(DEFAULTCONTRAACCLIST, Text, 11)                                                  \
    G(DEFAULTPROJECTID, CString, 11)                                                   \
    G(DEFAULTBANK, Text, 20)                                                           \
    G(CANOTCOPY, Short, 0)        /* 1 = checks' amount not copied into the line */    \
    G(CACOPYALLOCATION, Short, 0) /* 1 = allocated amount copied into the line */      \
    G(CAIMMEDIATEAPPROVE, Short, 0)                                                    \
    G(RECEIVECHECK, Short, 0) /* 1 = single-entry receipt of customer checks */        \
    G(LISTID1, CString, 11)                                                            \
    G(LISTID2, CString, 11)                                                            \
    G(LISTID3, CString, 11)                                                            \
    G(LISTID4, CString, 11)                                                            \
    G(LISTID5, CString, 11)                                                            \
    G(LISTID6, CString, 11)                                                            \
    G(LISTID7, CString, 11)                                                            \
    G(LISTID8, CString, 11)                                                            \
    G(LISTID9, CString, 11)                                                            \
    G(LISTID10, CString, 11)                                                           \
    /* globals of single subsystems */                                                 \
    G(WizardDocType, Text, 1)                                                          \
    G(WizardEntityID, CString, 10)                                                     \
    G(BankBalance, Decimal, 0) /* reconciliation: the bank's ending balance entered */ \
    G(EndingBalance, Decimal, 0)                                                       \
    G(CC_No, Long, 0) /* the cost-centre number the cost-centre list offers */

// Kept per thread: the supplier-group range of the supplier pick lists, which each line form
// sets as it opens, and the cost-centre permission a line form hands to the cost-centre row
// form it opens; a form on one thread does not change another thread's. By name
// "GLO:FromSuppGroup", "GLO:ToSuppGroup", "GLO:CCEditAllowed" (the calling thread's).
#define CB_THREAD_GLOBALS(G)                                                          \
    G(FromSuppGroup, Long, 0) /* supplier group A range of the supplier pick lists */ \
    G(ToSuppGroup, Long, 0)                                                           \
    G(CCEditAllowed, Short, 0) /* 1 = cost centres of locked vouchers may be edited */

#define CB_CA_GLOBALS(G)                                                          \
    /* per DocumentKind n: 1 = line pick lists offer only the voucher's entity */ \
    G(SingleEntity1, Short, 0)                                                    \
    G(SingleEntity2, Short, 0)                                                    \
    G(SingleEntity3, Short, 0)                                                    \
    G(SingleEntity4, Short, 0)                                                    \
    G(SingleEntity5, Short, 0)                                                    \
    G(SingleEntity6, Short, 0)                                                    \
    G(SingleEntity7, Short, 0)                                                    \
    G(SingleEntity8, Short, 0)                                                    \
    G(SingleEntity9, Short, 0)

namespace cb::bruma {

struct GloGlobals {
    CB_GLO_GLOBALS(CB_DETAIL_MEMBER)
};

struct ThreadGlobals {
    CB_THREAD_GLOBALS(CB_DETAIL_MEMBER)
};

struct CaGlobals {
    CB_CA_GLOBALS(CB_DETAIL_MEMBER)
};

// GLOBALREQUEST: what a window is asked to do with its record.
enum RecordRequest : int {
    InsertRecord = 1,
    ChangeRecord = 2,
    DeleteRecord = 3,
    SelectRecord = 4,
    ViewRecord = 6,
};

// GLOBALRESPONSE: how the window ended.
enum RequestResult : int {
    RequestCompleted = 1,
    RequestCancelled = 2,
};

// Clears GLO and CA, and the calling thread's Glo (start of a session, tests).
void ResetGlobals();

// The supplier-group range of the calling thread, as a line form sets it when it opens: with
// configuration ZUV_UserLimited other than 1 from entries "Glo:FromSuppGroup" and
// "Glo:ToSuppGroup" of section "Preserved" of the user's settings file ".\ap.ini", otherwise
// from the current login's preserved values of module "AP". A bound stored nowhere is 0 from
// the settings file and keeps its value from the login's values (0 until one was loaded).
void LoadSupplierGroupRange();

// Makes the globals known to the variable resolver (once; every user of this header does it).
bool RegisterGlobalsResolver();

}  // namespace cb::bruma

inline cb::bruma::GloGlobals GLO;
inline cb::bruma::CaGlobals CA;
inline thread_local cb::bruma::ThreadGlobals Glo;  // Glo:FromSuppGroup -> Glo.FromSuppGroup
// The application name the module registers with the access-control library (20 characters).
inline cb::bruma::Text<20> AppNameDesc;
inline thread_local int GlobalRequest = 0;   // a RecordRequest, 0 = none
inline thread_local int GlobalResponse = 0;  // a RequestResult, 0 = none
inline const bool cb_globals_resolver_registered = cb::bruma::RegisterGlobalsResolver();
