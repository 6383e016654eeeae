// MR_CashFlow: the currency and grouping of the cash-flow summary, the beginnings of every
// cash account at the first day of the current period in both reporting currencies, and the
// print, after which the window closes.
//
// The beginnings are read as one sum per currency over the daily balances (every account of
// CACASHACCOUNTS, whatever its kind or entity; an account without a row for that day adds
// nothing). A period that is not found, or a sum the driver fails, is said and nothing is
// printed: a summary from beginnings of 0 that no one computed would look right and be wrong.
#include <memory>
#include <string>
#include <vector>

#include "common/print_report.h"
#include "common/rights.h"
#include "common/templates/process_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/report/report_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "reports/cash_reports.h"

namespace {

using cb::Decimal;

class CashFlow : public cb::templates::ProcessWindow {
  public:
    CashFlow() : ProcessWindow("MR_CashFlow", "telbu$MR_CashFlow") {
        Tables = {&Relate::QYPERIOD, &Relate::CACASHACCOUNTS, &Relate::QY_PRINTBUTTONPARAMETER};
        Carrier = true;
        RightsSlot = cb::RightsDecl{"MR_CashFlow", "Access|||||||||||||||||||||||||||||||", {}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:PrintType_", print_type_).Bind("LOC:GroupBy_", group_by_);
    }

    void SetUp() override { BindNames(); }
    void Shutdown() override {
        names_.clear();
        cb::report::CrystalReport().Reset();
    }

    int After(int field, int result) override {
        if (field == Control("?EXIT")) {
            Post(cb::kEventCloseWindow);
            return result;
        }
        if (field != Control("?PRINT")) return result;
        window()->Update();
        // The grouping chooses the report; the currency reaches it as the bound PrintType_.
        const char* report = group_by_ == 2 ? "2010027" : "2010026";
        if (ReadBeginnings()) {
            BindNames();
            PrintReport(report, PrintKind::Master("Report Cash Flow"));
        }
        Post(cb::kEventCloseWindow);
        return result;
    }

  private:
    bool Sum(const std::string& sql, Decimal& out) {
        out = Decimal();
        cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount, 0,
                                       cb::bruma::SqlReaction::FileError);
        if (view.Run(sql, cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(view.FileError(), "File Error", cb::Icon::Stop);
            return false;
        }
        if (view.Next() == 0) out = DUM.AmountSlot;
        return true;
    }

    bool ReadBeginnings() {
        QYP.Clear();
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYP.KEY1) != 0) {
            cb::Message("The current period is not found; the cash flow is not printed.",
                        "Report Cash Flow", cb::Icon::Exclamation);
            return false;
        }
        const std::string rows =
            " from DBA.CADailyCashBalance d join DBA.CACashAccounts c on c.COAID = d.COAID"
            " where d.BalDate = " +
            cb::db::SqlDate(QYP.StartDate);
        Decimal one, two;
        if (!Sum("select sum(d.Beginning1)" + rows, one) ||
            !Sum("select sum(d.Beginning2)" + rows, two))
            return false;
        begin1_ = one;
        begin2_ = two;
        return true;
    }

    // The names the report's evaluated parameters read.
    void BindNames() {
        names_.clear();
        const std::pair<const char*, cb::Value> names[] = {
            {"CABegin1", begin1_},
            {"CABegin2", begin2_},
            {"PrintType_", static_cast<std::int64_t>(print_type_)}};
        for (const auto& [name, value] : names)
            names_.push_back(std::make_unique<cb::bruma::BoundName>(name, value));
    }

    int print_type_ = 1;
    int group_by_ = 1;
    Decimal begin1_, begin2_;
    std::vector<std::unique_ptr<cb::bruma::BoundName>> names_;
};

}  // namespace

void MR_CashFlow() {
    CashFlow window;
    window.Procedure();
}
