// MT_ListContra1 and MT_ListContra2: their windows and the filter built from the caller's
// voucher when they open; MT_CHOOSELISTID chooses between them.
#include "lists/mt_list_contra.h"

#include "lists/contra_pick.h"
#include "lists/voucher_contra_pick.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"

namespace {

// Both contra lists are this one window, differing only in the connection type passed to the
// constructor. Each opener builds it and runs Procedure; BuildFilter then takes the kind and
// entity from the CAT4 buffer, so the voucher must be loaded there before a list opens.
class ReceiveChecksListPick : public cb::lists::ContraPick {
  public:
    ReceiveChecksListPick(const char* procedure, const char* module, int connection)
        : ContraPick(procedure, module, ""), connection_(connection) {}

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        // The four conditions must hold together: with connection_ 2 the third reads
        // CAC5."ConnType"=2, and a block on either the list or its account drops the row.
        slots.global_filter = cb::lists::KindClause(CAT4.DocType.str(), 5, CAT4.EntityID.str()) +
                              " and CAC5.\"ConnType\"=" + cb::db::SqlInt(connection_) +
                              " and CAC5.\"Blocked_\"=0 and GLC7.\"Blocked\"=0";
    }

  private:
    int connection_;
};

}  // namespace

void MT_ListContra1() {
    ReceiveChecksListPick window("MT_ListContra1", "telbu$telbu168", 2);
    window.Procedure();
}

void MT_ListContra2() {
    ReceiveChecksListPick window("MT_ListContra2", "telbu$telbu169", 0);
    window.Procedure();
}

void MT_CHOOSELISTID(std::int32_t line) {
    if (line >= 8) {
        MT_ListContra2();
    } else {
        MT_ListContra1();
    }
}
