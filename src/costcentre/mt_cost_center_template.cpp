// MT_CostCenterTemplate: the account's templates, and below them the rows of the one
// highlighted (the lower list follows the upper one after every event). The search entry
// positions the templates by their ID.
#include "costcentre/mt_cost_center_template.h"

#include <optional>
#include <string>

#include "common/templates/select_list_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace {

using cb::db::SqlInt;
using cb::db::SqlText;

// The upper list (Slots, QYC5) holds the account's templates and the lower one (SecondSlots, QYC6)
// the rows of the highlighted template. The base class runs both; this class sets their filters
// and refilters the lower list after each event.
class TemplatePick : public cb::templates::SelectListWindow {
  public:
    // The account is copied out of the GLC7 buffer here, so the caller must have the right record
    // in it before the window is constructed. Both lists filter by this copy, not by the buffer.
    TemplatePick()
        : SelectListWindow("MT_CostCenterTemplate", "telbu$MT_CostCenterTemplate", Layout::Search),
          coaid_(GLC7.COAID) {
        OwnTables = {&Relate::QYCCTPL, &Relate::QYCCTPLDTL, &Relate::GLCOSTCENTER,
                     &Relate::GLCOSTCENTERNAMES};
        Slots.prefix = "QYC5";
        Slots.select_fields = {
            {"QYC5:TemplateID", "QYC5:PK_QYCCTPL"}, {"QYC5:Description"}, {"QYC5:COAID"}};
        Slots.queue_fields = {{1, "QYC5:TemplateID"}, {2, "QYC5:Description"}, {0, "QYC5:COAID"}};
        Slots.where_clause = "QYC5.COAID = " + SqlInt(coaid_);
        cb::templates::ListSlots rows;
        rows.name = "SQL6";
        rows.prefix = "QYC6";
        // Order matters: GLC8 is reached from the template row by number and ID, and GLC5 is then
        // reached through GLC8's CC_No.
        rows.joins = {{"GLC8:KEY1", "QYC6:CC_No,QYC6:CC_ID"}, {"GLC5:KEY1", "GLC8:CC_No"}};
        rows.select_fields = {{"QYC6:TemplateID", "QYC6:PK_QYCCTPLDTL"},
                              {"QYC6:LineNo"},
                              {"QYC6:CC_No"},
                              {"QYC6:CC_ID"},
                              {"QYC6:Pct"},
                              {"QYC6:COAID"},
                              {"GLC5:Description"},
                              {"GLC8:Description"}};
        rows.queue_fields = {{1, "GLC5:Description"}, {2, "GLC8:Description"}, {3, "QYC6:Pct"},
                             {0, "QYC6:TemplateID"},  {0, "QYC6:LineNo"},      {0, "QYC6:CC_No"},
                             {0, "QYC6:CC_ID"},       {0, "QYC6:COAID"}};
        // A condition that is never true, so the lower list starts empty until FollowTemplate
        // gives it a real one.
        rows.where_clause = "1 = 2";
        rows.list = "?LIST:2";
        SecondSlots = rows;
    }

  protected:
    int TakeEvent() override {
        const int rv = SelectListWindow::TakeEvent();
        // The base goes first, so the highlight read here is the one the event left behind. The
        // window may be gone by then, hence the test.
        if (window() != nullptr) FollowTemplate();
        return rv;
    }

  private:
    // The lower list shows the rows of the highlighted template ("1 = 2" without one).
    void FollowTemplate() {
        std::optional<std::string> chosen;
        if (List().RowCount() > 0 && List().SelectedRow() >= 1) {
            // The ID is read from the QYC5 record, not from the list, so the record must first be
            // brought in line with the highlighted row.
            List().Update();
            chosen = cb::ClipCopy(QYC5.TemplateID.str());
        }
        // Events that leave the highlight alone cause no new query. On the first call chosen and
        // shown_ can both be empty and so equal; started_ lets that call through all the same.
        if (started_ && chosen == shown_) return;
        started_ = true;
        shown_ = chosen;
        // The account is tested as well as the template ID, so rows of another account under the
        // same ID stay out.
        SecondList()->SetWhereClause(chosen ? "QYC6.TemplateID = " + SqlText(*chosen) +
                                                  " AND QYC6.COAID = " + SqlInt(coaid_)
                                            : std::string("1 = 2"));
        SecondList()->Reset(1);
    }

    std::int32_t coaid_;
    bool started_ = false;
    std::optional<std::string> shown_;
};

}  // namespace

// Each call builds a new window, so the account is taken afresh from the buffer every time.
void MT_CostCenterTemplate() {
    TemplatePick window;
    window.Procedure();
}
