// MR_CashReport, the menu of the four cash reports, and the report windows: each takes its
// dates (and account codes), has CA_DailyCash prepare the login's rows and prints its report
// when that worked. The four windows are one window with two switches (a from date, a code
// range); what they differ in is their description and report.
//
// Codes and dates enter the call as quoted literals (or NULL for no date); the all-accounts
// windows pass "0" and "zzzz", which the routine reads as every account.
#include <memory>
#include <string>
#include <vector>

#include "common/print_report.h"
#include "common/rights.h"
#include "common/templates/process_window.h"
#include "lists/select_ca_cash_account.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/book_routines.h"
#include "platform/db/quote.h"
#include "platform/report/report_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "reports/cash_reports.h"

namespace {

// The text pointers are not owned; the MR_ functions at the end fill them with string literals,
// which last as long as the program. The procedure text is used twice, so MR_DailyCash also yields
// the name telbu$MR_DailyCash.
struct ReportKind {
    const char* procedure;
    const char* report;
    bool date_range;
    bool code_range;
};

// SetUp prepares the entity range and names, Before handles typed codes and the two lookups, After
// does the work of OK, and Shutdown drops the names. The copy in kind_ is not changed after
// construction and decides which of these steps apply.
class CashReportWindow : public cb::templates::ProcessWindow {
  public:
    explicit CashReportWindow(const ReportKind& kind)
        : ProcessWindow(kind.procedure, std::string("telbu$") + kind.procedure), kind_(kind) {
        Tables = {&Relate::QY_PRINTBUTTONPARAMETER};
        // CodeAccepted reads this table by key, and it runs only in windows with a code range.
        if (kind_.code_range) Tables.push_back(&Relate::GLCOA2);
        Carrier = true;
        ResponseButtons = {{"?CANCEL", false}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:FromDate", from_date_)
            .Bind("LOC:FromCode", from_code_, 100)
            .Bind("LOC:ToCode", to_code_, 100)
            .Bind("LOC:FromDesc", from_desc_, 255)
            .Bind("LOC:ToDesc", to_desc_, 255);
    }

    void SetUp() override {
        cb::db::RegisterBookRoutines();
        // GLO.DATE is shared state, not a member: it is the end date of the call and, without a
        // from date, the start date too, so the daily windows pass the same date twice.
        GLO.DATE = cb::Date::Today();
        // The entity range is copied once here, so later BindNames calls keep using it even if GLO
        // changes while the window is open.
        from_entity_ = cb::ClipCopy(GLO.ENTITY1.str());
        to_entity_ = cb::ClipCopy(GLO.ENTITY2.str());
        BindNames();
        window()->Display();
    }

    void Shutdown() override {
        names_.clear();
        cb::report::CrystalReport().Reset();
    }

    // An empty optional means that this class did not handle the field. Windows without a code
    // range leave at once, so their code controls are not even looked up.
    std::optional<int> Before(int field) override {
        if (!kind_.code_range) return std::nullopt;
        if (field == Control("?LOC:FromCode")) return CodeAccepted(field, from_code_, from_desc_);
        if (field == Control("?LOC:ToCode")) return CodeAccepted(field, to_code_, to_desc_);
        if (field == Control("?LOOKUPFROM")) return PickCode(from_code_, from_desc_);
        if (field == Control("?LOOKUPTO")) return PickCode(to_code_, to_desc_);
        return std::nullopt;
    }

    // Only ?OK does work here, and result goes back unchanged on each path, even after a failed
    // call.
    int After(int field, int result) override {
        if (field != Control("?OK")) return result;
        // This has to come first: BindNames and the call text below read the members that
        // BindLocals ties to the screen.
        window()->Update();
        BindNames();
        const std::string from =
            kind_.date_range ? cb::db::SqlDate(from_date_) : cb::db::SqlDate(GLO.DATE);
        // With a code range, 1010 and 1999 become '1010','1999'. Either branch yields exactly two
        // arguments, so the call keeps the same shape for all four reports.
        const std::string codes = kind_.code_range
                                      ? cb::db::SqlText(cb::ClipCopy(from_code_)) + "," +
                                            cb::db::SqlText(cb::ClipCopy(to_code_))
                                      : std::string("'0','zzzz'");
        // The arguments go by position: from date, to date, from code, to code, login.
        const std::string call = "NoResultCall DBA.CA_DailyCash(" + from + "," +
                                 cb::db::SqlDate(GLO.DATE) + "," + codes + "," +
                                 cb::db::SqlText(GLO.CURRENTLOGIN.str()) + ")";
        // NoCheck leaves the failure to this branch, which shows the carrier's message and skips
        // the print, so no report is printed from rows that were not prepared.
        if (cb::bruma::CarrierStatement(call, cb::bruma::SqlReaction::NoCheck) != 0) {
            cb::Message(cb::bruma::LastCarrierStatus().message, "File Error", cb::Icon::Stop);
        } else {
            PrintReport(kind_.report, PrintKind::Master("Report Daily Cash"));
        }
        // Success and failure both end here, so after an error the window closes as well and the
        // user has to open it again to retry.
        cb::report::CrystalReport().Reset();
        Post(cb::kEventCloseWindow);
        return result;
    }

  private:
    // The names the report's evaluated parameters read.
    void BindNames() {
        // The old set is destroyed before the new one is built, so two sets with the same names do
        // not exist side by side.
        names_.clear();
        std::vector<std::pair<const char*, cb::Value>> names = {{"Loc:FromEntity", from_entity_},
                                                                {"Loc:ToEntity", to_entity_}};
        // The optional names follow the switches: MR_DailyCash binds only the two entities,
        // MR_DateRangeCashSpec binds five names.
        if (kind_.date_range) names.push_back({"FromDate", from_date_});
        if (kind_.code_range) {
            names.push_back({"FromCode", cb::ClipCopy(from_code_)});
            names.push_back({"ToCode", cb::ClipCopy(to_code_)});
        }
        for (const auto& [name, value] : names)
            names_.push_back(std::make_unique<cb::bruma::BoundName>(name, value));
    }

    // A typed code: one of a cash or bank account, else emptied with its description and
    // the focus kept; then its description, or the pick list when its ledger row is gone.
    std::optional<int> CodeAccepted(int field, std::string& code, std::string& desc) {
        window()->Update(field);
        code = cb::ClipCopy(code);
        cb::bruma::SqlCarrierView view(cb::bruma::kSlotInt, 0, cb::bruma::SqlReaction::FileError);
        std::int64_t found = 0;
        // A count is enough here, since the code is accepted as soon as one account matches,
        // however many share it.
        if (view.Run("select count(*) from DBA.CACashAccounts c join DBA.GLCOA a on a.COAID = "
                     "c.COAID where c.CB_ in (1,2) and a.Code = " +
                         cb::db::SqlText(code),
                     cb::bruma::SqlReaction::NoCheck) != 0) {
            // After a failed query found is still 0, so the code is emptied and refused below just
            // like an unknown one.
            cb::Message(view.FileError(), "File Error", cb::Icon::Stop);
        } else if (view.Next() == 0) {
            found = DUM.IntSlot;
        }
        if (found == 0) {
            code.clear();
            desc.clear();
            window()->Display();
            return Refuse(field);
        }
        GLC.Clear();
        GLC.Code = code;
        // A result of 0 means that the ledger row was found and GLC now holds its description.
        if (Access::GLCOA2.GetByKey(GLC.CODE_) == 0) {
            desc = cb::ClipCopy(GLC.LongDesc.str());
        } else {
            // The pick list takes its request from GlobalRequest and answers through
            // GlobalResponse and GLC, so the request must be set before the call and the response
            // tested before GLC is read.
            GlobalRequest = cb::bruma::SelectRecord;
            SelectCACashAccount();
            if (GlobalResponse != cb::bruma::RequestCompleted) {
                desc.clear();
                window()->Display();
                return Refuse(field);
            }
            code = cb::ClipCopy(GLC.Code.str());
            desc = cb::ClipCopy(GLC.LongDesc.str());
        }
        window()->Display();
        return cb::bruma::kLevelNotify;
    }

    // Cancelling the pick list leaves code and description as they were, unlike CodeAccepted,
    // which clears the description and refuses the field.
    std::optional<int> PickCode(std::string& code, std::string& desc) {
        window()->Update();
        GLC.Clear();
        GLC.Code = cb::ClipCopy(code);
        GlobalRequest = cb::bruma::SelectRecord;
        SelectCACashAccount();
        if (GlobalResponse == cb::bruma::RequestCompleted) {
            code = cb::ClipCopy(GLC.Code.str());
            desc = cb::ClipCopy(GLC.LongDesc.str());
        }
        Reset(1);
        return cb::bruma::kLevelNotify;
    }

    ReportKind kind_;
    cb::Date from_date_;
    std::string from_code_, to_code_, from_desc_, to_desc_;
    std::string from_entity_, to_entity_;
    std::vector<std::unique_ptr<cb::bruma::BoundName>> names_;
};

void RunReport(const ReportKind& kind) {
    CashReportWindow window(kind);
    window.Procedure();
}

class CashReportMenu : public cb::templates::ProcessWindow {
  public:
    CashReportMenu() : ProcessWindow("MR_CashReport", "telbu$MR_CashReport") {
        // The bit numbers count the names in the list from 1: Access is 1, DailyCR is 2 and
        // governs ?DAILY, and DateRangeCRAcc is 5 and governs ?DATERANGESPEC. Moving a name means
        // changing its bit too.
        RightsSlot = cb::RightsDecl{"MR_CashReport",
                                    "Access|DailyCR|DateRangeCR|DailyCRAcc|DateRangeCRAcc||||||||"
                                    "|||||||||||||||||||",
                                    {{cb::RightBit(2), "?DAILY", cb::RightEffect::Hide},
                                     {cb::RightBit(3), "?DATERANGE", cb::RightEffect::Hide},
                                     {cb::RightBit(4), "?DAILYSPEC", cb::RightEffect::Hide},
                                     {cb::RightBit(5), "?DATERANGESPEC", cb::RightEffect::Hide}}};
    }

  protected:
    int After(int field, int result) override {
        // Choosing the function first lets the four buttons share one sequence of update, run and
        // reset; other fields give a null pointer.
        void (*report)() = field == Control("?DAILY")           ? &MR_DailyCash
                           : field == Control("?DATERANGE")     ? &MR_DateRangeCash
                           : field == Control("?DAILYSPEC")     ? &MR_DailyCashSpec
                           : field == Control("?DATERANGESPEC") ? &MR_DateRangeCashSpec
                                                                : nullptr;
        if (report != nullptr) {
            window()->Update();
            report();
            Reset(0);
        } else if (field == Control("?CLOSE")) {
            Post(cb::kEventCloseWindow);
        }
        return result;
    }
};

}  // namespace

void MR_CashReport() {
    CashReportMenu window;
    window.Procedure();
}

void MR_DailyCash() {
    RunReport({"MR_DailyCash", "2010022", false, false});
}

void MR_DateRangeCash() {
    RunReport({"MR_DateRangeCash", "2010023", true, false});
}

void MR_DailyCashSpec() {
    RunReport({"MR_DailyCashSpec", "2010024", false, true});
}

void MR_DateRangeCashSpec() {
    // The switches are date range, then code range; both are set here, so the user's start date
    // and both codes reach the call.
    RunReport({"MR_DateRangeCashSpec", "2010025", true, true});
}
