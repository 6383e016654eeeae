// The batch processes' steps. Counts and runs take their vouchers by one selection, which the
// database keeps (CA_BatchCount beside CA_BatchPost and CA_BatchUnpost), so the figures the
// box reports are of the vouchers the run was offered. Every value goes into SQL through the
// quoting helpers.
#include "approval/batch_run_window.h"

#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace cb::approval {

using namespace cb::bruma;
using cb::db::BatchSelection;
using cb::db::SqlInt;
using cb::db::SqlText;

namespace {

std::string Shown(Date d) {
    return d.IsNull() ? "" : cb::FormatPicture(cb::Value(d), "@d6-");
}

void Warn(const std::string& text, cb::Icon icon) {
    cb::Message(text, "Warning", icon);
}

// The rows of a one-column query, each shown as it is.
void Fill(const std::string& sql, std::vector<ListQueue*> queues) {
    // The queues are emptied before the query runs, so a failed query leaves them empty instead of
    // showing old rows. Each row then goes into every queue given, which lets the From and To
    // lists share one query.
    for (ListQueue* q : queues) q->clear();
    SqlCarrierView view(kSlotCode, 0, SqlReaction::FileError);
    if (view.Run(sql, SqlReaction::FileError) != 0) return;
    while (view.Next() == 0) {
        for (ListQueue* q : queues) {
            cb::ListRow row;
            row.cells.push_back(cb::ListCell{ClipCopy(DUM.CodeSlot.str())});
            q->push_back(std::move(row));
        }
    }
}

// Relies on Fill giving each row one cell and on the query's ordering: front is the lowest value,
// back the highest. With types CA, CR and JV the range starts as CA to JV. An empty list gives an
// empty text, which Refusal turns down for the types.
std::string FirstCell(const ListQueue& q, bool last) {
    if (q.empty()) return "";
    return (last ? q.back() : q.front()).cells.front().text;
}

}  // namespace

// The procedure name is copied to the base, not moved, because the rights declaration below still
// needs it.
BatchRunWindow::BatchRunWindow(std::string procedure, std::string module, bool posting)
    : ProcessWindow(procedure, std::move(module)), posting_(posting) {
    cb::db::RegisterPeriodRoutines();
    Tables = {&Relate::QYPERIOD};
    Carrier = true;
    CounterSlot = Counter::Window;
    FirstControl = 6;
    ResponseButtons = {{"?CANCELBUTTON", false}};
    RightsSlot = cb::RightsDecl{procedure, "Access", {}};
}

void BatchRunWindow::BindLocals(cb::WindowBindings& b) {
    b.Bind("LOC:FromDate", from_date_).Bind("LOC:ToDate", to_date_);
    b.Bind("LOC:FromType", from_type_, 5).Bind("LOC:ToType", to_type_, 5);
    b.Bind("LOC:FromEntity", from_entity_, 10).Bind("LOC:ToEntity", to_entity_, 10);
    b.Bind("LOC:FromNo", from_no_, 15).Bind("LOC:ToNo", to_no_, 15);
    b.List("?FROMTYPEID", from_types_).List("?TOTYPEID", to_types_);
    b.List("?FROMENTITY", from_entities_).List("?TOENTITY", to_entities_);
    // The drop list holds batch descriptions; the batch's ID is found through the chosen position,
    // never through this text.
    if (posting_) b.Bind("LOC:BatchIDStr", batch_, 50).List("?FROMBATCHIDSTR", batches_);
}

// Fills the shared QYP buffer, so the method is const only for the window's own members. Callers
// read it again before each check instead of trusting what the buffer held earlier.
bool BatchRunWindow::ReadPeriod() const {
    QYP.PeriodID = GLO.CURRENTPERIOD;
    return Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0;
}

// 1.-4. The period's dates, the login's first and last ordinary type, the user's entity range,
//       every number; the batches of the login.
void BatchRunWindow::SetUp() {
    if (ReadPeriod()) {
        from_date_ = QYP.StartDate;
        to_date_ = QYP.EndDate;
    }
    // Quoted once here and used by both the type query and the batch query.
    const std::string login = SqlText(GLO.CURRENTLOGIN.padded());
    Fill(
        "select t.TrType from DBA.CATRTYPE t join DBA.CATRTYPEUSERS u on u.TrType=t.TrType"
        " where u.LoginID=" +
            login + " and isnull(t.System_,0)=0 order by t.TrType",
        {&from_types_, &to_types_});
    from_type_ = FirstCell(from_types_, false);
    to_type_ = FirstCell(to_types_, true);
    // The lists offer only entities inside the user's range, but the starting values are the
    // range's own bounds, whether or not an entity with that exact ID exists.
    Fill("select EntityID from DBA.QYENTITY where EntityID>=" + SqlText(GLO.ENTITY1.str()) +
             " and EntityID<=" + SqlText(GLO.ENTITY2.str()) + " order by EntityID",
         {&from_entities_, &to_entities_});
    from_entity_ = ClipCopy(GLO.ENTITY1.str());
    to_entity_ = ClipCopy(GLO.ENTITY2.str());
    // Numbers are text here, and "0" sorts before "Z", so the starting values pass the order check
    // in Refusal.
    from_no_ = "0";
    to_no_ = "Z";
    if (posting_) {
        batches_.clear();
        batch_ids_.clear();
        SqlCarrierView view(kSlotText, kSlotCode);
        if (view.Run("select b.Description, u.BatchID from DBA.GLBatchUsers u join DBA.GLBatch b"
                     " on b.BatchID=u.BatchID where u.LoginID=" +
                         login + " order by u.LoginID, u.BatchID, b.Description",
                     SqlReaction::FileError) == 0) {
            // Each pass adds one entry to batches_ and one to batch_ids_, so list row n belongs to
            // batch_ids_[n-1]. Filtering or sorting one of them alone would post into the wrong
            // batch.
            while (view.Next() == 0) {
                cb::ListRow row;
                row.cells.push_back(cb::ListCell{DUM.TextSlot.str()});
                batches_.push_back(std::move(row));
                batch_ids_.push_back(ClipCopy(DUM.CodeSlot.str()));
            }
        }
    }
    window()->Hide(Control("?MESSAGE_STR"));
    window()->Display();
}

std::optional<int> BatchRunWindow::Before(int field) {
    if (field == Control("?FROMDATE") || field == Control("?TODATE")) {
        // While all fields are being accepted together the single-date check is left out; Refusal
        // tests both dates again on OK.
        if (AcceptAll()) return std::nullopt;
        return TakeDate(field);
    }
    if (field == Control("?OKBUTTON")) return Ok();
    return std::nullopt;
}

int BatchRunWindow::TakeDate(int field) {
    Update();
    if (!ReadPeriod()) return kLevelBenign;
    // In a period from 1 to 31 March, a From Date of 5 April is reported, set back to 1 March and
    // refused.
    if (field == Control("?FROMDATE") && (from_date_ < QYP.StartDate || from_date_ > QYP.EndDate)) {
        Warn("From Date must be between " + Shown(QYP.StartDate) + " and " + Shown(QYP.EndDate),
             cb::Icon::Stop);
        from_date_ = QYP.StartDate;
        window()->Display();
        return Refuse(field);
    }
    // The lower bound is the From Date, not the period's start. With From Date 10 March, a To Date
    // of 5 March is set to 31 March, the period's end.
    if (field == Control("?TODATE") && (to_date_ < from_date_ || to_date_ > QYP.EndDate)) {
        Warn("To Date must be between " + Shown(from_date_) + " and " + Shown(QYP.EndDate),
             cb::Icon::Stop);
        to_date_ = QYP.EndDate;
        window()->Display();
        return Refuse(field);
    }
    return kLevelBenign;
}

// Steps 2.-6. of OK: a value is a refusal (the window stays open).
std::optional<int> BatchRunWindow::Refusal() {
    if (ReadPeriod()) {
        // Copied out of the shared buffer, so the later checks keep these bounds whatever is read
        // into QYP.
        const Date start = QYP.StartDate, end = QYP.EndDate;
        // The previous period is found by date: period numbers need not be consecutive.
        if (posting_ && QYP.StartingPeriod_ != 1) {
            // A starting period is exempt, having no earlier period whose closing rate could be
            // asked for.
            SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
            // The newest end date comes first and only one row is read. For a period starting 1
            // March, with others ending 31 January and 28 February, that row is February's.
            if (view.Run("select ClosingRateID from DBA.QYPeriod where EndDate < " +
                             cb::db::SqlDate(start) + " order by EndDate desc",
                         SqlReaction::NoCheck) != 0) {
                cb::Message("Closing Rate = " + view.FileError());
                return kLevelNotify;
            }
            view.Next();
            if (DUM.IntSlot == 0) {
                Warn("There is no closing rate in previous period.", cb::Icon::Exclamation);
                return kLevelNotify;
            }
        }
        const std::string in_period =
            "Date must be in " + Shown(start) + " until " + Shown(end) + " for this period";
        // Both dates are held against the whole period here, and the entry is left as typed,
        // whereas TakeDate resets it.
        if (from_date_ < start || from_date_ > end) {
            Warn(in_period, cb::Icon::Stop);
            return Refuse(Control("?FROMDATE"));
        }
        if (to_date_ < start || to_date_ > end) {
            Warn(in_period, cb::Icon::Stop);
            return Refuse(Control("?TODATE"));
        }
    }
    // Missing entries are refused without a box.
    if (Clip(from_type_).empty()) return Refuse(Control("?FROMTYPEID"));
    if (Clip(to_type_).empty()) return Refuse(Control("?TOTYPEID"));
    if (Clip(from_no_).empty()) return Refuse(Control("?FROMNO"));
    if (Clip(to_no_).empty()) return Refuse(Control("?TONO"));
    if (posting_) {
        // Selected() counts from 1, so 0 means no row is chosen. The upper bound matters as well:
        // Ok() uses this position as an index into batch_ids_ without testing it again.
        const int chosen = window()->Selected(Control("?FROMBATCHIDSTR"));
        if (Clip(batch_).empty() || chosen < 1 || chosen > static_cast<int>(batch_ids_.size()))
            return Refuse(Control("?FROMBATCHIDSTR"));
    }
    // Gives nothing when the order is right, otherwise warns and returns the refusal, so the first
    // wrong range ends the checks and the user sees one box at a time.
    auto order = [this](bool wrong, const char* text, const char* control) -> std::optional<int> {
        if (!wrong) return std::nullopt;
        Warn(text, cb::Icon::Exclamation);
        return Refuse(Control(control));
    };
    if (auto r = order(to_date_ < from_date_, "To Date must be later than or equal with From Date",
                       "?TODATE"))
        return r;
    if (auto r = order(ClipCopy(from_type_) > ClipCopy(to_type_),
                       "To Type must be greater than or equal with From Type", "?TOTYPEID"))
        return r;
    if (auto r = order(ClipCopy(from_entity_) > ClipCopy(to_entity_),
                       "To Entity must be greater than or equal with From Entity", "?TOENTITY"))
        return r;
    // Compared as text, character by character: From "9" to "10" is refused, while "09" to "10"
    // passes.
    if (auto r = order(ClipCopy(from_no_) > ClipCopy(to_no_),
                       "To No must be greater than or equal with From No", "?TONO"))
        return r;
    return std::nullopt;
}

// Each value brings its own leading comma, so the result can follow any earlier argument directly.
// Counts, post and unpost all use this text; its order of dates, types, numbers, entities must
// match the routines' parameters.
std::string BatchRunWindow::Ranges() const {
    std::string out;
    for (const std::string& v :
         {from_date_.ToIso(), to_date_.ToIso(), ClipCopy(from_type_), ClipCopy(to_type_),
          ClipCopy(from_no_), ClipCopy(to_no_), ClipCopy(from_entity_), ClipCopy(to_entity_)}) {
        out += "," + SqlText(v);
    }
    return out;
}

// An empty result means the query failed, which callers must keep apart from a count of 0. The
// selection is sent as its numeric value, so renumbering BatchSelection would change what the
// database counts.
std::optional<std::int64_t> BatchRunWindow::Count(BatchSelection selection) const {
    SqlCarrierView view(kSlotInt, 0, SqlReaction::FileError);
    if (view.Run("Select DBA.CA_BatchCount(" + SqlInt(static_cast<std::int64_t>(selection)) + "," +
                     SqlText(GLO.CURRENTLOGIN.padded()) + Ranges() + ")",
                 SqlReaction::FileError) != 0)
        return std::nullopt;
    view.Next();
    return DUM.IntSlot;
}

int BatchRunWindow::Ok() {
    Update();
    if (const auto refused = Refusal()) return *refused;
    // 7. The user sees that the database works.
    window()->Unhide(Control("?MESSAGE_STR"));
    // Drawn now because the statements below hold up the window until they finish.
    window()->Display();
    // 8.-9. The counts before the run: a count that cannot be made ends the action before
    //       anything is sent.
    const auto before = Count(posting_ ? BatchSelection::ApprovedUnposted : BatchSelection::Posted);
    // Unposting has no unapproved vouchers to report, so it takes a plain 0, which lets the test
    // below treat both directions alike.
    const auto unapproved =
        posting_ ? Count(BatchSelection::UnapprovedUnposted) : std::optional<std::int64_t>(0);
    if (!before || !unapproved) {
        window()->Hide(Control("?MESSAGE_STR"));
        return kLevelNotify;
    }
    // 10. The run; a failure is told and the counts still say what was done.
    const std::string login = SqlText(GLO.CURRENTLOGIN.padded());
    if (posting_) {
        // Refusal has already proved the position to be in range; the third row, for example, is
        // batch_ids_[2].
        const int chosen = window()->Selected(Control("?FROMBATCHIDSTR"));
        CarrierStatement("NoResultCall DBA.CA_BatchPost(" + login + "," +
                             SqlText(batch_ids_[static_cast<std::size_t>(chosen - 1)]) + Ranges() +
                             ")",
                         SqlReaction::FileError);
    } else {
        CarrierStatement("NoResultCall DBA.CA_BatchUnpost(" + login + Ranges() + ")",
                         SqlReaction::FileError);
    }
    // 11.-12. What is still waiting, and the figures.
    const auto after = Count(posting_ ? BatchSelection::ApprovedUnposted : BatchSelection::Posted);
    // If the second count fails no figures are shown, but the run has been sent, so the window
    // still closes.
    if (after) {
        if (posting_) {
            // With 10 approved vouchers before the run, 2 after it and 3 unapproved, the box says
            // 8 posted and 5 failed: the 2 left over and the 3 that were never eligible.
            cb::Message(std::to_string(*before - *after) + " Journal(s) posted successfully.|" +
                            std::to_string(*unapproved + *after) +
                            " Journal(s) failed to be posted.",
                        "CA Post to GL", cb::Icon::Information);
        } else {
            // With 10 posted vouchers before and 2 after, the box says 8 unposted and 2 failed.
            cb::Message(std::to_string(*before - *after) + " Journal(s) unposted successfully.|" +
                            std::to_string(*after) + " Journal(s) failed to be unposted.",
                        "CA Unpost from GL", cb::Icon::Information);
        }
    }
    return EndNow();
}

}  // namespace cb::approval
