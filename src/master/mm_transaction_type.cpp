// MM_TransactionType: its slot values, and the Numbering button kept to the highlighted row:
// a type numbered by hand has no counters to show.
#include "master/mm_transaction_type.h"

#include "common/templates/sql_list_window.h"
#include "master/mm_copy_user.h"
#include "master/mm_numbering.h"
#include "master/mm_transaction_type_form.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"

namespace {

// Counts from 1 and must match the {5, "CAT:Numbering"} entry of queue_fields below, because
// NumberingButton reads cell 5 - 1 = 4. If the columns are reordered without changing this, the
// button follows another field.
constexpr int kNumberingColumn = 5;

class TransactionTypeList : public cb::templates::SqlListWindow {
  public:
    TransactionTypeList() : SqlListWindow("MM_TransactionType", "telbu$MM_TransactionType") {
        OpenedTables = {&Relate::CATRTYPE, &Relate::CATRTYPEUSERS, &Relate::CANUMBERING,
                        &Relate::DUMMYTOTALS, &Relate::QY_PRINTBUTTONPARAMETER};
        Slots.prefix = "CAT";
        Slots.select_fields = {
            {"CAT:TrType", "CAT:KEY1"},
            {"CAT:Description"},
            {"CAT:DocType"},
            {"CAT:Code", "CAT:FK_CODE"},
            {"CAT:Numbering"},
            {"CAT:Checks_"},
            {"CAT:AppSetID", "CAT:FK_CATRTYPE_REF_QYAPPROVALSET"},
            // The account number is read with the row, so the "COAID" sort choice has a
            // field to order by although no column shows it.
            {"CAT:COAID", "CAT:FK_CATRTYPE_REF_CACASHACCOUNTS"},
        };
        Slots.queue_fields = {{1, "CAT:TrType"},   {2, "CAT:Description"}, {3, "CAT:DocType"},
                              {4, "CAT:Code"},     {5, "CAT:Numbering"},   {6, "CAT:Checks_"},
                              {7, "CAT:AppSetID"}, {0, "CAT:COAID"}};
        Slots.sort_choices = {{"Type", "CAT:TrType"},         {"Description", "CAT:Description"},
                              {"Doc Type", "CAT:DocType"},    {"Account Code", "CAT:Code"},
                              {"Numbering", "CAT:Numbering"}, {"Checks", "CAT:Checks_"},
                              {"COAID", "CAT:COAID"}};
        Slots.update_form = MM_TransactionTypeForm;
        // MM_Numbering takes no argument and filters on CAT.TrType, so the CAT buffer must hold
        // the intended type when its button is pressed.
        ExtraButtons = {{"?CopyUsers", [] { MM_CopyUser(CAT.TrType.str()); }},
                        {"?Numbering", [] { MM_Numbering(); }}};
        // The bit numbers follow the position in the name string, counted from 1: Insert is 2,
        // Numbering 5, Print 7. Inserting a name in the middle shifts every right after it.
        RightsSlot = cb::RightsDecl{
            "TCATRType",
            "Access|Insert|Change|Delete|Numbering|CopyUser|Print|||||||||||||||||||||||||",
            {{cb::RightBit(2), "?INSERT", cb::RightEffect::Disable},
             {cb::RightBit(3), "?CHANGE", cb::RightEffect::Disable},
             {cb::RightBit(4), "?DELETE", cb::RightEffect::Disable},
             {cb::RightBit(5), "?Numbering", cb::RightEffect::Hide},
             {cb::RightBit(6), "?CopyUsers", cb::RightEffect::Disable},
             {cb::RightBit(7), "?PRINT", cb::RightEffect::Hide}}};
        Prints = {{"?PRINT", "2010013", PrintKind::Master("Master CA Transaction Type")}};
    }

  protected:
    // Gives the button its first state, before any list event has arrived.
    void OwnSetup() override { NumberingButton(); }

    // The base class handles the event first, so the selection read afterwards is the new one.
    int TakeFieldEvent() override {
        const int rv = SqlListWindow::TakeFieldEvent();
        if (Field() == Control("?LIST")) NumberingButton();
        return rv;
    }

    // Runs after any accepted control, not just the list, since a form opened from a button may
    // have changed the numbering of the highlighted type.
    int TakeAccepted() override {
        const int rv = SqlListWindow::TakeAccepted();
        NumberingButton();
        return rv;
    }

  private:
    // Enabled while the highlighted type is numbered other than by hand.
    void NumberingButton() {
        const int button = Control("?Numbering");
        const cb::ControlState* list = window() != nullptr ? window()->Control("?LIST") : nullptr;
        // Without the button, the window or the list there is nothing to decide, so the state is
        // left as it is.
        if (button == 0 || list == nullptr) return;
        bool numbered = false;
        // The selection counts from 1 and the rows from 0: selection 3 reads rows[2]. No
        // selection, or one past the last row, leaves the button disabled. In a valid row, text
        // "1" disables it and "4" enables it.
        if (list->selected >= 1 && list->selected <= static_cast<int>(list->rows.size())) {
            const auto& cells = list->rows[static_cast<std::size_t>(list->selected - 1)].cells;
            numbered = cells.size() >= kNumberingColumn && cells[kNumberingColumn - 1].text != "1";
        }
        if (numbered) {
            window()->Enable(button);
        } else {
            window()->Disable(button);
        }
    }
};

}  // namespace

void MM_TransactionType() {
    TransactionTypeList window;
    window.Procedure();
}
