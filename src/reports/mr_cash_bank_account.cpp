// MR_CashBankAccount is its slot values: the book view joined to the cash and bank accounts of
// the period and entity range of the moment it opens, the open-window counter, the detail on
// a double click or Change, insert and delete refused, and the book's print.
#include <string>

#include "common/amount_picture.h"
#include "common/rights.h"
#include "common/templates/sql_list_window.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_reconciliation.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/text.h"
#include "reports/books.h"

namespace {

using cb::templates::ListSlots;

// Insert and delete are no actions of the book: refused, with nothing shown.
class BookRows : public cb::templates::SqlList {
  protected:
    bool InsertGuard() override { return false; }
    bool DeleteGuard() override { return false; }
};

// Shows the book of one period and one entity range. The constructor copies both out of the
// globals, and the filter, the title and the bound names all read those copies, so a reload still
// matches the title after the globals have changed. The update form leads to MR_BookDetail, while
// BookRows turns insert and delete away.
class CashBankBook : public cb::templates::SqlListWindow {
  public:
    CashBankBook() : SqlListWindow("MR_CashBankAccount", "telbu$MR_CashBankAccount") {
        OpenedTables = {&Relate::CACASHACCOUNTS, &Relate::DUMMYTOTALS,
                        &Relate::QY_PRINTBUTTONPARAMETER, &Relate::VCA_BOOKHEADER};
        Slots.prefix = "CAC3";
        Slots.select_fields = {{"CAC3:COAID", "CAC3:KEY1"},
                               {"VCB1:COAID", "VCB1:PK_BEGIN"},
                               {"VCB1:Code"},
                               {"VCB1:CurrencyID"},
                               {"VCB1:LongDesc"},
                               {"VCB1:EntityID"},
                               {"VCB1:Beginning"},
                               {"VCB1:Debit"},
                               {"VCB1:Credit"},
                               {"VCB1:Ending"},
                               {"VCB1:PeriodID"}};
        // Number 0 carries a field in the row without a column. OwnSetup sets the amount picture
        // by number on columns 5 to 8, Beginning to Ending, so a new order here must be followed
        // there.
        Slots.queue_fields = {{1, "VCB1:Code"},       {2, "VCB1:LongDesc"},  {3, "VCB1:EntityID"},
                              {4, "VCB1:CurrencyID"}, {5, "VCB1:Beginning"}, {6, "VCB1:Debit"},
                              {7, "VCB1:Credit"},     {8, "VCB1:Ending"},    {0, "CAC3:COAID"},
                              {0, "VCB1:PeriodID"},   {0, "VCB1:COAID"}};
        Slots.joins = {{"VCB1:PK_COAID", "CAC3:COAID"}};
        Slots.sort_choices = {
            {"Account Code", "VCB1:Code"},   {"Long Description", "VCB1:LongDesc"},
            {"Entity ID", "VCB1:EntityID"},  {"Currency", "VCB1:CurrencyID"},
            {"Beginning", "VCB1:Beginning"}, {"Debit", "VCB1:Debit"},
            {"Credit", "VCB1:Credit"},       {"Ending", "VCB1:Ending"}};
        Slots.update_form = [] { MR_BookDetail(); };
        UseList(rows_);
        // Print is the fifth name between the bars, which is why its right is RightBit(5); moving
        // the name means changing the number too. Hide is what happens to the button when the
        // right is missing.
        RightsSlot = cb::RightsDecl{"MR_CashBankAccount",
                                    "Access||||Print|||||||||||||||||||||||||||",
                                    {{cb::RightBit(5), "?PRINT", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010020", PrintKind::Master("Report Cash and Bank Book")}};
        // The period and the entity range stay those of the moment the window opened.
        period_ = GLO.CURRENTPERIOD;
        from_entity_ = cb::ClipCopy(GLO.ENTITY1.str());
        to_entity_ = cb::ClipCopy(GLO.ENTITY2.str());
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        // The brackets are needed because AND binds tighter than OR: without them, rows with CB_ 1
        // would come in for every period and entity. BETWEEN takes in both ends, so two equal
        // entities give just that one, and a first entity above the second gives no rows.
        slots.where_clause =
            "(CAC3.\"CB_\"=1 or CAC3.\"CB_\"=2) and VCB1.\"PeriodID\"=" + cb::db::SqlInt(period_) +
            " and VCB1.\"EntityID\" between " + cb::db::SqlText(from_entity_) + " and " +
            cb::db::SqlText(to_entity_) + " ";
    }

    void OwnSetup() override {
        window()->SetTitle("Cash & Bank Book for Period = " + std::to_string(period_));
        // The names are bound to the range kept at opening, not to the globals. names_ owns the
        // bindings, so they last as long as the window object.
        names_.push_back(
            std::make_unique<cb::bruma::BoundName>("FromEntity", cb::Value(from_entity_)));
        names_.push_back(std::make_unique<cb::bruma::BoundName>("ToEntity", cb::Value(to_entity_)));
        const std::string picture = cb::AmountPicture();
        for (int column = 5; column <= 8; ++column)
            window()->SetColumnPicture(Control("?LIST"), column, picture);
    }

    int TakeWindowEvent() override {
        // Both tests come before the base handler, so the count is already 1 when the base handles
        // the opening and back to 0 when it handles the close.
        if (Event() == cb::kEventOpenWindow) cb::bruma::SetCountWindow(1);
        if (Event() == cb::kEventCloseWindow) cb::bruma::SetCountWindow(0);
        return SqlListWindow::TakeWindowEvent();
    }

  private:
    std::int32_t period_ = 0;
    std::string from_entity_, to_entity_;
    std::vector<std::unique_ptr<cb::bruma::BoundName>> names_;
    BookRows rows_;
};

}  // namespace

void MR_CashBankAccount() {
    CashBankBook window;
    window.Procedure();
}
