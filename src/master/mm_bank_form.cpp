// MM_BankForm is its slot values and nothing else: the identifier and the name are stored as
// entered, and a refused write (a duplicate or empty identifier) is the framework's to report.
#include "master/mm_bank_form.h"

#include "common/templates/record_form.h"
#include "platform/bruma/tables/ca_banks.h"

namespace {

// The history copy: one per thread, blank on the thread's first call, kept between calls.
thread_local CABANKS_Record bank_history;

class BankForm : public cb::templates::RecordForm {
  public:
    BankForm() : RecordForm("MM_BankForm", "telbu$telbu006") {
        PrimaryFile = &Access::CABANKS;
        PrimaryTable = &Relate::CABANKS;
        OpenedTables = {&Relate::CABANKS};
        SetHistory(CAB, bank_history, {{"?CAB:BankID", 1}, {"?CAB:Description", 2}});
        ResizerSlot = {2, 1};
    }
};

}  // namespace

void MM_BankForm() {
    BankForm form;
    form.Procedure();
}
