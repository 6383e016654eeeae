// MM_ListCALBondGroup: the contra lists of one connection type whose list and account are
// not blocked, for the five list fields of the group form.
#include "bonds/bonds.h"
#include "common/templates/select_list_window.h"
#include "lists/contra_pick.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"

namespace {

class BondGroupContraPick : public cb::templates::SelectListWindow {
  public:
    // The connection type is kept until BuildFilter needs it, because the filter is not made in
    // the constructor.
    explicit BondGroupContraPick(short connection_type)
        : SelectListWindow("MM_ListCALBondGroup", "telbu$MM_ListCALBondGroup"),
          type_(connection_type) {
        OwnTables = {&Relate::CACONTRAACCLIST};
        // The shared contra view is applied first. The fields, queue and sort choices assigned
        // after it replace whatever it put in those slots, so the order matters.
        cb::lists::ContraListView(Slots);
        Slots.select_fields = cb::templates::KeyedFields(
            {"CAC5:ListID", "CAC5:Description", "GLC7:Code", "CAC5:ConnType"},
            cb::lists::ContraKeys());
        // COAID is added with its own second name after the keyed fields are built; both the queue
        // and the "COAID" sort choice refer to it.
        Slots.select_fields.push_back({"CAC5:COAID", "CAC5:FK_CACONTRAACCLIST_REF_GLCOA"});
        Slots.queue_fields = {{1, "CAC5:ListID"},
                              {2, "CAC5:Description"},
                              {3, "GLC7:Code"},
                              {0, "CAC5:COAID"},
                              {0, "CAC5:ConnType"}};
        Slots.sort_choices = {{"List ID", "CAC5:ListID"},
                              {"Description", "CAC5:Description"},
                              {"Account Code", "GLC7:Code"},
                              {"COAID", "CAC5:COAID"}};
    }

  protected:
    void BuildFilter(cb::templates::ListSlots& slots) override {
        // Both blocked flags must be 0, so an open list on a blocked account is left out too. For
        // connection type 3 the condition ends in "ConnType" = 3.
        slots.global_filter =
            "GLC7.\"Blocked\" = 0 AND CAC5.\"Blocked_\" = 0 AND CAC5.\"ConnType\" = " +
            cb::db::SqlInt(type_);
    }

  private:
    short type_;
};

}  // namespace

void MM_ListCALBondGroup(short connection_type) {
    BondGroupContraPick window(connection_type);
    window.Procedure();
}
