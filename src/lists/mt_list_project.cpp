// MT_ListProject: its slot values and the filter from the account and the voucher's kind.
#include "lists/mt_list_project.h"

#include "common/templates/select_list_window.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"

namespace {

using cb::templates::ListSlots;

// Offers the financed projects of one bank-loan account, narrowed by the kind of voucher being
// edited. The opener passes the account to the constructor, which stores it and lays out the
// slots; BuildFilter combines it with the kind found in the CAT4 buffer when the window opens. The
// account does not come from a table buffer, but the kind does, so CAT4 must hold the voucher by
// then.
class ProjectPick : public cb::templates::SelectListWindow {
  public:
    explicit ProjectPick(std::int32_t account)
        : SelectListWindow("MT_ListProject", "telbu$telbu198"), account_(account) {
        OwnTables = {&Relate::CATRHDR, &Relate::QYPROJECTS};
        Slots.prefix = "QYP2";
        Slots.select_fields = {
            {"QYP2:ProjectID", "QYP2:KEY1"}, {"QYP2:Description"},    {"QYP2:ThirdPartyFinancing"},
            {"QYP2:ProposalDate"},           {"QYP2:ProposedAmount"}, {"QYP2:BankDisbDocNo"},
            {"QYP2:ProjectStartDate"},       {"QYP2:ProjectEndDate"},
        };
        // The two fields numbered 0 travel with the row without a column, and both are also named
        // in FilterFields below.
        Slots.queue_fields = {{1, "QYP2:ProjectID"},           {2, "QYP2:Description"},
                              {3, "QYP2:ProposalDate"},        {4, "QYP2:ProposedAmount"},
                              {5, "QYP2:ProjectStartDate"},    {6, "QYP2:ProjectEndDate"},
                              {0, "QYP2:ThirdPartyFinancing"}, {0, "QYP2:BankDisbDocNo"}};
        FilterFields = {"QYP2:ProjectID", "QYP2:ThirdPartyFinancing", "QYP2:BankDisbDocNo"};
        Slots.sort_choices = {{"Project ID", "QYP2:ProjectID"},
                              {"Description", "QYP2:Description"},
                              {"Proposal Date", "QYP2:ProposalDate"},
                              {"Proposed Amount", "QYP2:ProposedAmount"},
                              {"Project Start Date", "QYP2:ProjectStartDate"},
                              {"Project End Date", "QYP2:ProjectEndDate"}};
    }

  protected:
    // The bank receipt line records the start of a project's loan, so a receipt offers the
    // projects still waiting for it and a disbursement those already started.
    void BuildFilter(ListSlots& slots) override {
        // For account 1105 the base condition ends in "BankLoanAccount"= 1105. Kind "3" then adds
        // that LoanStartDate is null and kind "4" that it is not null. Under any other kind no
        // date test is added, so started and waiting projects are both offered.
        slots.global_filter = "QYP2.\"ThirdPartyFinancing\"=1 and QYP2.\"BankLoanAccount\"= " +
                              cb::db::SqlInt(account_);
        const std::string kind = CAT4.DocType.str();
        if (kind == "3") {
            slots.global_filter += " and QYP2.\"LoanStartDate\" is null";
        } else if (kind == "4") {
            slots.global_filter += " and QYP2.\"LoanStartDate\" is not null";
        }
    }

  private:
    std::int32_t account_;
};

}  // namespace

void MT_ListProject(std::int32_t account) {
    ProjectPick window(account);
    window.Procedure();
}
