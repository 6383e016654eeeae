// MT_ListCAL2: its slot values and the filter built from the caller's voucher when it opens.
#include "lists/mt_list_cal2.h"

#include "lists/contra_pick.h"
#include "lists/voucher_contra_pick.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"

namespace {

// Offers the contra lists that sit on the cash account of the current voucher's type. The
// constructor sets the fixed slots, and BuildFilter reads the kind, entity and type from the CAT4
// buffer, so the caller must have filled CAT4 before opening the window.
class CoupleListPick : public cb::templates::SelectListWindow {
  public:
    CoupleListPick() : SelectListWindow("MT_ListCAL2", "telbu$telbu148") {
        OwnTables = {&Relate::APTABLENAMES, &Relate::ARTABLENAMES, &Relate::CACONTRAACCLIST,
                     &Relate::CATRDTL, &Relate::CATRHDR};
        cb::lists::ContraListView(Slots);
        Slots.select_fields = cb::templates::KeyedFields(
            {"CAC5:ListID", "CAC5:Description", "GLC7:COAID", "GLC7:Code", "GLC7:Blocked"},
            cb::lists::ContraKeys());
        Slots.queue_fields = {
            {1, "CAC5:ListID"}, {2, "CAC5:Description"}, {3, "GLC7:Code"}, {0, "GLC7:Blocked"}};
        FilterFields = {"CAC5:Blocked_", "GLC7:Blocked"};
        cb::lists::ContraSortChoices(Slots);
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        const std::string kind = CAT4.DocType.str();
        const std::string entity = CAT4.EntityID.str();
        // The cash account of the voucher's type; a type that is not there asks for account 0.
        std::int32_t account = 0;
        // GetByKey looks up by the key field in the buffer, so TrType has to be set first. This
        // replaces whatever row the caller had in CAT.
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0) account = CAT.COAID;
        std::string kinds;
        // Kinds 1 and 3 are left out; MT_ListCAL3 handles those. The result reads "clause or
        // clause ...", with no leading "or" because the first pass finds the text empty.
        for (int k : {2, 4, 5, 6, 7, 8, 9}) {
            if (!kinds.empty()) kinds += " or ";
            kinds += cb::lists::KindClause(kind, k, entity);
        }
        // The parentheses around the kind clauses are needed: "and" binds tighter than "or", so
        // without them a row could pass on one kind clause and skip the account or blocked tests.
        slots.global_filter =
            "CAC5.\"COAID\"=" + cb::db::SqlInt(account) + " AND CAC5.\"WIZARD_\"=0 AND (" + kinds +
            ") and CAC5.\"Blocked_\"=0 and GLC7.\"Blocked\"=0 AND CAC5.\"ConnType\" <> 3";
    }
};

}  // namespace

void MT_ListCAL2() {
    CoupleListPick window;
    window.Procedure();
}
