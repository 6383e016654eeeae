// MM_BondGroupChDate: the start and due dates of the group in CAG. OK writes one line to the
// exception log, also when no date changed (its change text is then empty), and stores the
// new dates with it in one transaction: a log line that fails stores no date, and nothing of
// the group but its two dates is written.
#include "bonds/bond_support.h"
#include "bonds/bonds.h"
#include "common/templates/process_window.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::Date;

class BondGroupChDate : public cb::templates::ProcessWindow {
  public:
    BondGroupChDate() : ProcessWindow("MM_BondGroupChDate", "telbu$MM_BondGroupChDate") {
        Tables = {&Relate::CABONDGROUP};
        ResponseButtons = {{"?Cancel", false}};
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:StartDate", start_);
        b.Bind("LOC:DueDate", due_);
    }

    void SetUp() override {
        start_ = CAG.BondStartDate;
        due_ = CAG.BondDueDate;
        login_ = cb::ClipCopy(GLO.CURRENTLOGIN.str());
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        if (field != Control("?OK")) return std::nullopt;
        if (!due_.IsNull() && due_.DayNumber() < start_.DayNumber()) {
            cb::Message(
                "Bond Group Due Date must be greater than or equal with Bond Group Start Date",
                "Warning", cb::Icon::Information);
            return Refuse(Control("?LOC:DueDate"));
        }
        std::string change;
        if (start_.DayNumber() != CAG.BondStartDate.DayNumber())
            change = "StartDate : " + cb::bonds::DayText(CAG.BondStartDate) + " to " +
                     cb::bonds::DayText(start_);
        if (due_.DayNumber() != CAG.BondDueDate.DayNumber()) {
            if (!change.empty()) change += "; ";
            change += "DueDate : " + cb::bonds::DayText(CAG.BondDueDate) + " to " +
                      cb::bonds::DayText(due_);
        }
        const std::string text = "User " + login_ + " changes Bond Group (" +
                                 cb::ClipCopy(CAG.BondGroupID.str()) + ") " + change;
        if (!Store(text, !change.empty())) return Refuse(Control("?LOC:StartDate"));
        if (!change.empty()) {
            CAG.BondStartDate = start_;
            CAG.BondDueDate = due_;
        }
        SetResponse(cb::bruma::RequestCompleted);
        return std::nullopt;
    }

  private:
    // The log line and, when a date changed, the two dates, in one transaction; false after
    // the driver's message.
    bool Store(const std::string& text, bool dates) {
        cb::db::Status status;
        cb::db::Connection* db = cb::db::ThreadConnection(&status);
        if (db != nullptr) {
            cb::db::TransactionGuard transaction(*db);
            status = transaction.begin_status();
            if (status.ok())
                status = cb::db::RunOriginalSql(*db,
                                                "NORESULTCALL DBA.QYInsert_QYExceptionLog(0, " +
                                                    cb::db::SqlText(text) +
                                                    ", 'CA', 'Master', 'Bond Group')",
                                                nullptr);
            if (status.ok() && dates)
                status = db->Exec(
                    "UPDATE CABONDGROUP SET BondStartDate = ?2, BondDueDate = ?3 WHERE "
                    "BondGroupID = ?1",
                    std::vector<cb::db::SqlValue>{
                        std::string(cb::Clip(CAG.BondGroupID.str())),
                        start_.IsNull() ? cb::db::SqlValue{} : cb::db::SqlValue{start_.ToIso()},
                        due_.IsNull() ? cb::db::SqlValue{} : cb::db::SqlValue{due_.ToIso()}});
            if (status.ok()) status = transaction.Commit();
        }
        if (status.ok()) return true;
        cb::Message(status.message, "File Error", cb::Icon::Stop);
        return false;
    }

    Date start_;
    Date due_;
    std::string login_;
};

}  // namespace

void MM_BondGroupChDate() {
    BondGroupChDate window;
    window.Procedure();
}
