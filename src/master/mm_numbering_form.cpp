// MM_NumberingForm: its slot values and the sequence set of a new counter, worked out as the
// numbering does; a type without automatic numbering, or a missing period, closes the form.
#include "master/mm_numbering_form.h"

#include <string>

#include "common/templates/record_form.h"
#include "master/mt_getnewtrno.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/runtime/message.h"

namespace {

thread_local CANUMBERING_Record counter_history;

class NumberingForm : public cb::templates::RecordForm {
  public:
    explicit NumberingForm(std::int32_t period)
        : RecordForm("MM_NumberingForm", "telbu$MM_NumberingForm"), period_(period) {
        PrimaryFile = &Access::CANUMBERING;
        PrimaryTable = &Relate::CANUMBERING;
        OpenedTables = {&Relate::CANUMBERING, &Relate::CATRTYPE, &Relate::QYPERIOD};
        SetHistory(CAN, counter_history, {{"?CAN:SeqSet", 2}, {"?CAN:NextNo", 3}});
    }

    // A refused early set-up still runs to its end, then closes the form: no completed answer.
    int Init() override {
        const int rv = RecordForm::Init();
        return rv == cb::bruma::kLevelBenign && refused_ ? cb::bruma::kLevelFatal : rv;
    }

  protected:
    void PrimeFields() override {
        CAN.TrType = CAT.TrType.str();
        RecordForm::PrimeFields();
        if (Request == cb::bruma::InsertRecord) CAN.SeqSet = sequence_set_;
    }

    void EarlySetup() override {
        if (Request != cb::bruma::InsertRecord) return;
        const std::string mode = CAT.Numbering.str();
        int year = 0;
        int month = 0;
        if (mode == "4" || mode == "5") {
            QYP.PeriodID = period_;
            if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) {
                cb::Message("Period record: " + std::to_string(period_) + " not found.");
                refused_ = true;
                return;
            }
            year = QYP.Year;
            month = QYP.Month;
        }
        if (!cb::numbering::SequenceSet(mode, period_, year, month, sequence_set_)) {
            cb::Message("Manual/Numbering not defined.");
            refused_ = true;
        }
    }

  private:
    std::int32_t period_;
    bool refused_ = false;
    std::string sequence_set_;  // a new counter's, worked out before the row is primed
};

}  // namespace

void MM_NumberingForm(std::int32_t period) {
    NumberingForm form(period);
    form.Procedure();
}
