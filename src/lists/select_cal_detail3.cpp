// Select_CAL_Detail3: the contra pick list with its filter built, once, when the window opens,
// from the switch, the entity range, the voucher's entity and the login of that moment.
#include "lists/select_cal_detail3.h"

#include "lists/contra_pick.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"

namespace {

class ContraPickDetail3 : public cb::lists::ContraPick {
  public:
    ContraPickDetail3() : ContraPick("Select_CAL_Detail3", "telbu$telbu247", "") {}

  protected:
    // Every text enters the filter as a quoted literal, so a quote in a login or an entity
    // code cannot change the statement. A switch other than 0 or 1 admits nothing.
    void BuildFilter(cb::templates::ListSlots& slots) override {
        using cb::db::SqlInt;
        using cb::db::SqlText;
        // The voucher's entity, taken from the caller's header buffer as the window opens.
        header_entity_ = std::string(CAT4.EntityID);
        const std::string login = std::string(GLO.CURRENTLOGIN);  // Text: without trailing blanks
        const std::string single = SqlInt(CA.SingleEntity9);
        slots.global_filter =
            "CAC5.\"Blocked_\"=0 and GLC7.\"Blocked\"=0 and ((" + single +
            "=0 and GLC7.\"EntityID\">=" + SqlText(std::string(GLO.ENTITY1)) +
            " and GLC7.\"EntityID\"<=" + SqlText(std::string(GLO.ENTITY2)) + ") or (" + single +
            "=1 and GLC7.\"EntityID\"=" + SqlText(header_entity_) +
            ")) and exists (select 1 from DBA.LoginEntities where EntityID=GLC7.\"EntityID\" and "
            "LoginID=" +
            SqlText(login) + ") and (CAC5.\"ConnType\"=0 or CAC5.\"ConnType\"=1)";
    }

  private:
    std::string header_entity_;  // CString(11): the voucher's entity, empty until the window opens
};

}  // namespace

void Select_CAL_Detail3() {
    ContraPickDetail3 window;
    window.Procedure();
}
