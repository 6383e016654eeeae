// The print routine, in the order its steps run. The identifier and every value go into the
// database functions' calls through the quoting helpers; the parameter rows are read through
// the table's own file manager in key order.
#include "common/print_report.h"

#include <mutex>
#include <utility>

#include "platform/bruma/carrier.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/report/preview_print.h"
#include "platform/report/report_object.h"
#include "platform/report/report_routines.h"
#include "platform/runtime/text.h"

using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;

namespace {

std::mutex evaluator_mutex;
ReportExpressionEvaluator& Evaluator() {
    static ReportExpressionEvaluator evaluator;
    return evaluator;
}

std::optional<cb::Value> Evaluate(std::string_view expression) {
    ReportExpressionEvaluator evaluator;
    {
        std::lock_guard lock(evaluator_mutex);
        evaluator = Evaluator();
    }
    // Without an evaluator of the caller's own, the framework's evaluates the expression over
    // the fields, globals and names bound on this thread.
    if (!evaluator) return cb::bruma::EvaluateExpression(expression);
    return evaluator(expression);
}

// First and last day of the current period; nullopt when the period's row is not there.
std::optional<std::pair<cb::Date, cb::Date>> CurrentPeriodDates() {
    cb::db::Status status;
    cb::db::Connection* db = cb::db::ThreadConnection(&status);
    if (!db) return std::nullopt;
    std::vector<cb::db::SqlValue> params{std::int64_t{GLO.CURRENTPERIOD}};
    cb::db::Rows rows;
    status =
        db->Query("SELECT StartDate, EndDate FROM QYPERIOD WHERE PeriodID = ?1", params, rows, 1);
    if (!status.ok() || rows.rows.empty()) return std::nullopt;
    auto date = [](const cb::db::SqlValue& v) {
        const auto* s = std::get_if<std::string>(&v);
        return s ? cb::Date::TryParseIso(*s).value_or(cb::Date()) : cb::Date();
    };
    return std::make_pair(date(rows.rows[0][0]), date(rows.rows[0][1]));
}

// A kind "S" row: the system value its value column names (exactly, case counting).
void SystemParameter(cb::report::CrystalRpt& report, const std::string& name,
                     const std::string& value) {
    if (value == "CurrentSite") {
        report.StringParameter(name, GLO.CURRENTSITEID.str());
    } else if (value == "CurrentLogin") {
        report.StringParameter(name, GLO.CURRENTLOGIN.padded());
    } else if (value == "CurrentPeriod") {
        report.StringParameter(name, std::to_string(GLO.CURRENTPERIOD));
    } else if (value == "CurrentEntity") {
        report.StringParameter(name, GLO.CURRENTENTITYID.str());
    } else if (value == "StartDate" || value == "EndDate") {
        if (auto period = CurrentPeriodDates())
            report.DateParameter(name, value == "StartDate" ? period->first : period->second);
    } else if (value == "Today") {
        report.DateParameter(name, cb::Date::Today());
    }
}

}  // namespace

PrintKind PrintKind::Master(std::string title) {
    PrintKind k;
    k.title = std::move(title);
    k.module = "None";
    k.key_text = "0";
    k.key_number = 0;
    k.mode = 1;
    return k;
}

PrintKind PrintKind::VoucherPreview(std::string title) {
    PrintKind k;
    k.title = std::move(title);
    k.module = "CA";
    k.mode = 0;
    k.keys_from_voucher = true;
    return k;
}

PrintKind PrintKind::VoucherPrint(std::string title) {
    PrintKind k = VoucherPreview(std::move(title));
    k.mode_from_permission = true;
    return k;
}

PrintKind PrintKind::BondRequest(std::string bond_id) {
    PrintKind k;
    k.title = "Submit Request for Bank";
    k.module = "CABond";
    k.key_text = std::move(bond_id);
    k.key_number = 0;
    k.mode = 2;
    return k;
}

void SetReportExpressionEvaluator(ReportExpressionEvaluator evaluator) {
    std::lock_guard lock(evaluator_mutex);
    Evaluator() = std::move(evaluator);
}

void PrintReport(std::string_view report_id, const PrintKind& kind_as_made) {
    cb::report::RegisterReportRoutines();
    PrintKind kind = kind_as_made;
    if (kind.keys_from_voucher) {
        kind.key_text = CAT4.SiteID.str();
        kind.key_number = CAT4.CATRSys;
        kind.voucher_no = CAT4.TrNo.str();
    }
    cb::report::CrystalRpt& report = cb::report::CrystalReport();

    // 1. The identifier, blank-padded in its 32-character text.
    const std::string identifier = cb::Fixed(report_id, 32);

    // 2. The report file, from the database.
    std::string file;
    {
        SqlCarrierView view(cb::bruma::kSlotText);
        view.Run("Select DBA.QY_CallReportID(" + cb::db::SqlText(identifier) + ")",
                 SqlReaction::FileError);
        view.Next();
        file = DUM.TextSlot.str();
    }

    // 3. Load it; an identifier without a report shows nothing.
    report.Reset();
    if (!report.Load(file)) {
        report.Reset();
        return;
    }

    // 4. Log on.
    report.LogOn(GLO.DSN.str(), "", GLO.UID.str(), GLO.PWD.str());

    // 5. The parameters, in key order, until the rows of another report begin.
    auto& rows = Access::QY_PRINTBUTTONPARAMETER;
    QYPBP.Clear();
    QYPBP.ReportID = identifier;
    rows.Set(QYPBP.FK_QY_PRINTBUTTONREPORTFILE);
    while (rows.GetNext() == 0) {
        if (!cb::EqualsIgnoreCase(cb::Clip(QYPBP.ReportID.str()), cb::Clip(identifier))) break;
        const std::string name = cb::ClipCopy(QYPBP.ParamName.str());
        const bool date = cb::TextEquals(QYPBP.DataType.str(), "Date");
        const std::string value = QYPBP.ParamValue.str();
        if (QYPBP.SourceKind == "S") {
            SystemParameter(report, name, value);
        } else if (QYPBP.SourceKind == "E") {
            if (std::optional<cb::Value> v = Evaluate(value)) {
                if (date) {
                    report.DateParameter(name, cb::ToDate(*v));
                } else {
                    report.StringParameter(name, cb::ToText(*v));
                }
            }
        } else if (QYPBP.SourceKind == "U") {
            if (date) {
                report.DateParameter(
                    name, cb::Date::FromDayNumber(static_cast<std::int32_t>(cb::ToInt(value))));
            } else {
                report.StringParameter(name, value);
            }
        }
    }

    for (const auto& [name, value] : kind.parameters) report.StringParameter(name, value);

    // 6. Voucher Print: the mode the database permits for this voucher.
    int mode = kind.mode;
    if (kind.mode_from_permission) {
        SqlCarrierView view(cb::bruma::kSlotInt);
        view.Run("Select DBA.QY_PermissionReportID(" + cb::db::SqlText(identifier) + "," +
                     cb::db::SqlText(kind.voucher_no) + ",'CA'," + cb::db::SqlInt(2) + ")",
                 SqlReaction::FileError);
        view.Next();
        mode = DUM.IntSlot;
    }

    // 7. Show or print.
    cb::report::QY_CRPREVIEWPRINT(report, 0, kind.title, kind.module, kind.key_text,
                                  kind.key_number, mode);

    // 8. Nothing stays loaded between prints.
    report.Reset();
}
