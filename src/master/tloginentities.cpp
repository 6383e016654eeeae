// TLOGINENTITIES: its slot values and the filter on the current login.
#include "master/tloginentities.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/db/quote.h"

namespace {

using cb::templates::ListSlots;

// Lets the user pick one of the entities linked to the current login: the constructor describes
// the list, joining each link to its entity for the description, and BuildFilter narrows it to the
// login held in GLO.
class LoginEntityPick : public cb::templates::SelectListWindow {
  public:
    LoginEntityPick() : SelectListWindow("TLOGINENTITIES", "telbu$TLOGINENTITIES") {
        OwnTables = {&Relate::LOGINENTITIES};
        Slots.prefix = "LGE";
        Slots.joins = {{"QYE:KEY1", "LGE:EntityID"}};
        Slots.select_fields = {
            {"LGE:EntityID", "LGE:ENTITYID_"},
            {"QYE:Description"},
            {"LGE:LoginID"},
        };
        Slots.queue_fields = {{1, "LGE:EntityID"}, {2, "QYE:Description"}, {0, "LGE:LoginID"}};
        Slots.sort_choices = {{"Entity ID", "LGE:EntityID"}, {"Description", "QYE:Description"}};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        // SqlText supplies the quotes around the login, so none are added here.
        slots.global_filter = "LGE.\"LoginID\" = " + cb::db::SqlText(GLO.CURRENTLOGIN.str());
    }
};

}  // namespace

void TLOGINENTITIES() {
    LoginEntityPick window;
    window.Procedure();
}
