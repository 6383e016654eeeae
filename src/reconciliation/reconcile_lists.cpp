/*
 * Describes two lists to the SQL list template and draws their first column. Each slots function
 * names the fields to select and the queue column each one fills. As a row is built, the two
 * overrides share column 1: RowFlags sets its icon and FillQueueField withholds its text.
 */
#include "reconciliation/reconcile_lists.h"

#include "platform/bruma/tables/ca_reconciliation.h"

namespace cb::reconciliation {

templates::ListSlots BankTransactionSlots(const char* control) {
    templates::ListSlots s;
    s.prefix = "CR3";
    s.list = control;
    // The first entry's second name is the key that orders the list, so this entry must stay in
    // front.
    s.select_fields = {{"CR3:TrDate", "CR3:Date_"},
                       {"CR3:FMatch"},
                       {"CR3:TrNo", "CR3:TrNo_"},
                       {"CR3:ChkNo"},
                       {"CR3:ManualRef"},
                       {"CR3:OrgTrNo"},
                       {"CR3:BankDate"},
                       {"CR3:Debit"},
                       {"CR3:Credit"},
                       {"CR3:SiteID", "CR3:PK_BankBalance"},
                       {"CR3:Sys"},
                       {"CR3:EntityID"},
                       {"CR3:Reconcile"},
                       {"CR3:HdrRemarks"}};
    // Column numbers are independent of the select order: FMatch is selected second but fills
    // column 1. Fields numbered 0 travel with the row without a column.
    s.queue_fields = {{1, "CR3:FMatch"},   {2, "CR3:TrDate"},    {3, "CR3:TrNo"},
                      {4, "CR3:ChkNo"},    {5, "CR3:ManualRef"}, {6, "CR3:OrgTrNo"},
                      {7, "CR3:BankDate"}, {8, "CR3:Debit"},     {9, "CR3:Credit"},
                      {0, "CR3:SiteID"},   {0, "CR3:EntityID"},  {0, "CR3:Reconcile"},
                      {0, "CR3:Sys"},      {0, "CR3:HdrRemarks"}};
    return s;
}

templates::ListSlots StatementLineSlots(const char* control) {
    templates::ListSlots s;
    s.name = "SQL3";
    s.prefix = "CR2";
    s.list = control;
    s.select_fields = {{"CR2:Sys", "CR2:PK_BankStatement"},
                       {"CR2:FMatch"},
                       {"CR2:BankDate"},
                       {"CR2:Remark1"},
                       {"CR2:AmountDb"},
                       {"CR2:AmountCr"},
                       {"CR2:BankID", "CR2:FK_GLCOA"}};
    s.queue_fields = {{1, "CR2:FMatch"},   {2, "CR2:BankDate"}, {3, "CR2:Remark1"},
                      {4, "CR2:AmountDb"}, {5, "CR2:AmountCr"}, {0, "CR2:Sys"},
                      {0, "CR2:BankID"}};
    return s;
}

// The "M" column is the icon alone.
void BankTransactionRows::RowFlags(ListRow& row) {
    // Cells count from 0, so cells[0] is column 1; the icon is set back to 0 for an open row.
    if (!row.cells.empty()) row.cells[0].icon = CR3.FMatch != 0 ? kTickIcon : 0;
}

// Column 1 is skipped because the base would fill it with the FMatch number.
void BankTransactionRows::FillQueueField(ListRow& row, int column) {
    if (column != 1) SqlList::FillQueueField(row, column);
}

void StatementLineRows::RowFlags(ListRow& row) {
    if (!row.cells.empty()) row.cells[0].icon = CR2.FMatch != 0 ? kTickIcon : 0;
}

void StatementLineRows::FillQueueField(ListRow& row, int column) {
    if (column != 1) SqlList::FillQueueField(row, column);
}

}  // namespace cb::reconciliation
