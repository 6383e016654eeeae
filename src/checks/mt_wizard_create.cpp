// MT_Wizard1_Create..MT_Wizard5_Create: the create window of a wizard run, a member of the
// process window template. It keeps the vouchers' date within the period and after the
// session's date limits, offers the wizard's transaction types, and on OK removes the rows
// that no longer qualify, finds the rate period (none: nothing is made), counts the checks
// and has the database make the vouchers. Wizard 2 may deposit into another bank account,
// wizard 5 first checks the couple lists of its checks' bank accounts, and the cancel
// wizards 3 and 4 name the contra list and account. Every value enters SQL quoted; a failed
// call keeps the window open on its session.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checks/mt_wizard.h"
#include "checks/mt_wizard_kinds.h"
#include "common/templates/process_window.h"
#include "lists/mt_wizard3_list_cal.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_check_wizard.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace {

using cb::Clip;
using cb::ClipCopy;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::checks::WizardDocType;
using cb::checks::WizardEntityID;
using cb::checks::wizard::AskInt;
using cb::checks::wizard::Kind;
using cb::checks::wizard::KindOf;
using cb::checks::wizard::ShownDate;
using cb::db::SqlInt;
using cb::db::SqlText;

// One class serves all five wizards, and kind_.number picks the branches that differ. A bank or
// contra account is held twice, as the text on screen and as its numeric key, and the two must
// change together because Call sends only the key.
class CreateWindow : public cb::templates::ProcessWindow {
  public:
    // The kind is kept by reference, so it has to outlive the window. The session is only carried
    // here; Ok tests that it is still reserved before it processes anything.
    CreateWindow(const Kind& kind, std::int32_t session, cb::Date date)
        : ProcessWindow(kind.create, kind.create_module),
          kind_(kind),
          session_(session),
          process_date_(date) {
        cb::checks::wizard::RegisterWizardRoutines();
        // Accounts are read through two buffers: GLC7 takes the type's cash account and the contra
        // account, while GLC takes the bank picked in wizard 2.
        Tables = {&Relate::QYPERIOD,        &Relate::CATRTYPE, &Relate::QYXRPERIOD,
                  &Relate::QYXRATE,         &Relate::GLCOA,    &Relate::GLCOA2,
                  &Relate::CACONTRAACCLIST, &Relate::QYSETUP,  &Relate::ARTABLENAMES};
        Carrier = true;
        // Every close of the window, whichever way, stands for the session list's 1.
        CounterSlot = Counter::Window2;
        CountOpening = false;
        // The lookup numbers are the ones Before passes on for its buttons. Number 1 means the
        // contra list in wizards 3 and 4 but the bank account in wizard 2; wizards 1 and 5 have no
        // lookups.
        if (Cancelling()) {
            Lookups = {{.number = 1,
                        .pick = [this] { ListPick(); },
                        .key_field = "CAC5:ListID",
                        .file = &Access::CACONTRAACCLIST,
                        .key = &CACONTRAACCLIST_Record::KEY1},
                       {.number = 2,
                        .pick = [] { MT_Wizard3_ListCOA(); },
                        .key_field = "GLC7:Code",
                        .file = &Access::GLCOA,
                        .key = &GLCOA_Record::CODE_}};
        } else if (kind_.number == 2) {
            Lookups = {{.number = 1,
                        .pick = [] { MT_Wizard2_ListBank(); },
                        .key_field = "GLC:LongDesc",
                        .file = &Access::GLCOA2,
                        .key = &GLCOA_Record::FK_GLCOA_REFERENCE_CACASHACCOUNTS}};
        }
    }

  protected:
    // The optional fields are bound only for the wizards that use them, under the same conditions
    // by which Before handles their controls.
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:DATE", date_).Bind("LOC:TRTYPE", type_, 50).List("?TRTYPESTR", types_);
        if (kind_.number == 2) b.Bind("LOC:USEBANKCOAID", other_bank_).Bind("BANKSTR", bank_, 100);
        if (Cancelling()) b.Bind("LOC:LISTID", list_, 10).Bind("LOC:ACCCODE", account_, 100);
    }

    void SetUp() override {
        cb::Window& w = *window();
        date_ = process_date_;
        FillTypes();
        // The inner isnull gives 0 for a session without rows and value_or gives 0 when the query
        // has no answer. When the checks belong to several accounts the lowest key counts, so 12
        // and 40 give 12.
        if (kind_.number == 2) {
            // The wizard lists of a deposit are those of the bank its checks go into.
            cb::checks::WizardListBank() =
                static_cast<std::int32_t>(AskInt("select isnull(min(b.BankCOAID),0) from " +
                                                 cb::checks::wizard::SessionRows(kind_, session_))
                                              .value_or(0));
            // The deposit starts on the checks' own bank; the bank field and its button stay
            // hidden until the box is set to 1.
            other_bank_ = 0;
            w.Hide("?BANKSTR");
            w.Hide("?CALLLOOKUP");
        }
        // When no check needs a contra account the six controls go away together, and
        // fields_shown_ records it so that Ok does not demand values the user cannot enter and
        // Call sends blanks.
        if (kind_.number == 4 && !Wizard4ShowsFields()) {
            for (const char* c : {"?LISTPROMPT", "?LOC:LISTID", "?CALLLOOKUP", "?CODEPROMPT",
                                  "?LOC:ACCCODE", "?CALLLOOKUP:2"})
                w.Hide(c);
            fields_shown_ = false;
        }
        w.Display();
        // This brings the date handed over by the session list through DateAccepted as well, so a
        // date before the checks' limit is corrected before the user has touched the field.
        PostAccepted(Control("?LOC:DATE"));
    }

    std::optional<int> Before(int field) override {
        cb::Window& w = *window();
        // While the whole window is being accepted, the single-field tests for date, type, bank
        // text, list and account are skipped. Ok therefore repeats the checks for missing values
        // itself.
        const bool all = AcceptAll();
        if (field == Control("?LOC:DATE") && !all) return DateAccepted();
        if (field == Control("?TRTYPESTR") && !all) {
            Update();
            TypeChosen();
            return std::nullopt;
        }
        if (field == Control("?OK")) return Ok();
        if (field == Control("?CANCEL")) {
            Update();
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelBenign;
        }
        if (kind_.number == 2) {
            if (field == Control("?LOC:USEBANKCOAID")) {
                Update();
                // Unticking hides the bank but keeps its text and key. That does no harm to the
                // call, because Ok and Call look at them only while other_bank_ is 1.
                if (other_bank_ == 1) {
                    w.Unhide("?BANKSTR");
                    w.Unhide("?CALLLOOKUP");
                } else {
                    w.Hide("?BANKSTR");
                    w.Hide("?CALLLOOKUP");
                }
                w.Display();
                return std::nullopt;
            }
            if (field == Control("?CALLLOOKUP")) {
                Update();
                // The text typed so far goes into the buffer before the pick list runs. Only a
                // completed pick replaces the description and the key, both from the same record;
                // a cancelled one leaves them as they were.
                GLC.LongDesc = bank_;
                if (Run(1, cb::bruma::SelectRecord) == cb::bruma::RequestCompleted) {
                    bank_ = ClipCopy(GLC.LongDesc.str());
                    bank_key_ = GLC.COAID;
                }
                Reset(1);
                return cb::bruma::kLevelBenign;
            }
            if (field == Control("?BANKSTR") && !all) return BankTyped();
        }
        if (Cancelling()) {
            if (field == Control("?LOC:LISTID") && !all) return ListAccepted();
            if (field == Control("?LOC:ACCCODE") && !all) return AccountAccepted();
            if (field == Control("?CALLLOOKUP")) {
                // The accepted event sends a picked list through ListAccepted, the same test as a
                // typed one, which also fills in the account.
                PostAccepted(Control("?LOC:LISTID"));
                LookupButton(Control("?LOC:LISTID"), 1);
                return cb::bruma::kLevelBenign;
            }
            if (field == Control("?CALLLOOKUP:2")) {
                PostAccepted(Control("?LOC:ACCCODE"));
                LookupButton(Control("?LOC:ACCCODE"), 2);
                return cb::bruma::kLevelBenign;
            }
        }
        return std::nullopt;
    }

  private:
    bool Cancelling() const { return kind_.number == 3 || kind_.number == 4; }
    // The document kind of the vouchers wizard 3 and 4 book against: "7" and "6".
    std::int16_t SingleEntity(const std::string& doc_type) const {
        // A result of 0 admits accounts of any entity and 1 only those of the type's own entity.
        // The -1 for any other kind matches neither, so the callers refuse the account.
        if (doc_type == "6") return CA.SingleEntity6;
        if (doc_type == "7") return CA.SingleEntity7;
        return -1;
    }

    // The wizard's types the login may use, numbered automatically, whose cash account
    // belongs to the current entity.
    void FillTypes() {
        types_.clear();
        cb::db::Status status;
        cb::db::Connection* db = cb::db::ThreadConnection(&status);
        cb::db::Rows rows;
        if (db != nullptr) {
            // The user link, the type and its cash account are inner joins, so a type missing any
            // of them is not offered. A null Numbering is treated as blank and passes the test
            // against '1'.
            status = db->Query(
                "SELECT t.TrType, t.Description FROM CATRTYPEUSERS u JOIN CATRTYPE t ON t.TrType "
                "= u.TrType JOIN GLCOA g ON g.COAID = t.COAID WHERE t.DocType = ?1 AND "
                "rtrim(u.LoginID) = ?2 AND coalesce(t.Numbering, '') <> '1' AND rtrim(g.EntityID) "
                "= ?3 ORDER BY u.TrType, t.Description",
                std::vector<cb::db::SqlValue>{std::string(kind_.doc_type),
                                              std::string(Clip(GLO.CURRENTLOGIN.str())),
                                              std::string(Clip(GLO.CURRENTENTITYID.str()))},
                rows);
        }
        // The list was cleared beforehand, so after a failure it stays empty and no type can be
        // chosen from it.
        if (db == nullptr || !status.ok()) {
            cb::bruma::React(SqlReaction::StopBox, status.message);
            return;
        }
        // The query returns the code first and the description second: the user sees the
        // description, while the row's value is the code that the later lookups and the call need.
        for (const auto& r : rows.rows) {
            cb::ListRow row;
            row.cells.push_back(cb::ListCell{ClipCopy(cb::db::ValueText(r[1]))});
            row.value = ClipCopy(cb::db::ValueText(r[0]));
            types_.push_back(row);
        }
    }

    // The chosen type and its cash account into their buffers; false when the type is gone.
    bool ReadType() {
        // Both shared buffers are overwritten, so anything needed from GLC7 must be copied out
        // before this runs again. A missing cash account clears GLC7 and still returns true,
        // leaving a blank entity rather than that of an earlier record.
        CAT.TrType = type_;
        if (type_.empty() || Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) return false;
        GLC7.COAID = CAT.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
        return true;
    }

    void TypeChosen() {
        // Wizards 1 and 2 leave here because they do not use the shared kind and entity. For the
        // others these values must be set before a contra list or account is entered, since both
        // tests compare against them.
        if (kind_.number < 3 || !ReadType()) return;
        WizardDocType() = Clip(CAT.DocType.str());
        WizardEntityID() = Clip(GLC7.EntityID.str());
    }

    // Two tests run in order, first the current period and then the limit of the session's checks.
    // Each failure puts an acceptable starting value back into the field and returns the user to
    // it.
    std::optional<int> DateAccepted() {
        Update();
        QYP.PeriodID = GLO.CURRENTPERIOD;
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0) return std::nullopt;
        if (date_ < QYP.StartDate || date_ > QYP.EndDate) {
            cb::Message("Date must be within " + ShownDate(QYP.StartDate) + " and " +
                            ShownDate(QYP.EndDate) + " for this period.",
                        Translate("Warning"), cb::Icon::Stop);
            // The fallback is the run's process date, not the last date typed.
            date_ = process_date_;
            window()->Display();
            return Refuse(Control("?LOC:DATE"));
        }
        SqlCarrierView view(cb::bruma::kSlotDate, 0, SqlReaction::StopBox);
        // The highest limit among the session's checks decides, because one voucher date serves
        // them all. With limits of 3 and 10 March the date must be 10 March or later.
        if (view.Run("select max(DBA.CA_DateLimitCheck(a.ChkNo," + SqlInt(kind_.date_kind) +
                         ")) from DBA.CAChecks a join DBA.CAChecksToProcess b on a.ChkNo=b.ChkNo "
                         "where b.ProcessType=" +
                         SqlInt(kind_.process_type) + " and b.SessionID=" + SqlInt(session_),
                     SqlReaction::StopBox) != 0) {
            return std::nullopt;
        }
        // No row, or a null maximum, means there is no limit. The comparison below is strict, so
        // with a limit of 10 March the 10th passes while the 8th is moved forward to the 10th.
        const cb::Date limit = view.Next() == 0 ? DUM.DateSlot : cb::Date();
        if (!limit.IsNull() && date_ < limit) {
            cb::Message("Date must be equal or greater than " + ShownDate(limit) + ".",
                        Translate("Warning"), cb::Icon::Stop);
            date_ = limit;
            window()->Display();
            return Refuse(Control("?LOC:DATE"));
        }
        return std::nullopt;
    }

    // A typed description names one bank account of the current entity that is not blocked;
    // anything else is refused.
    std::optional<int> BankTyped() {
        Update();
        // Clearing the field is allowed here and drops the key too; Ok asks for a bank again if
        // the other-bank box is still set.
        if (Clip(bank_).empty()) {
            bank_key_ = 0;
            return std::nullopt;
        }
        // The description is not a unique key, so the count must be exactly one. Two accounts with
        // the same description give 0 and are refused like an unknown one, instead of one being
        // picked at random.
        const std::optional<std::int64_t> found = AskInt(
            "select if count(*)=1 then max(g.COAID) else 0 endif from DBA.GLCOA g join "
            "DBA.CACashAccounts c on c.COAID=g.COAID where c.CB_=2 and g.Blocked=0 and "
            "g.EntityID=" +
            SqlText(Clip(GLO.CURRENTENTITYID.str())) + " and g.LongDesc=" + SqlText(Clip(bank_)));
        bank_key_ = found ? static_cast<std::int32_t>(*found) : 0;
        if (bank_key_ == 0) {
            bank_.clear();
            window()->Display();
            return Refuse(Control("?BANKSTR"));
        }
        return std::nullopt;
    }

    // Wizard 4 asks for a list and an account only when one of its session's checks lacks
    // a check row of the opposite direction.
    bool Wizard4ShowsFields() {
        // A check with IO 0 needs a detail row with TransID 1, and one with IO 1 a row with
        // TransID 2. A single check without its row is enough to show the fields; no answer from
        // the query counts as not needed.
        return AskInt(
                   "select if exists (select 1 from DBA.CAChecks a join DBA.CAChecksToProcess "
                   "b on a.ChkNo=b.ChkNo where b.ProcessType=" +
                   SqlInt(kind_.process_type) + " and b.SessionID=" + SqlInt(session_) +
                   " and not exists (select 1 from DBA.CACheckDtl d where d.ChkNo=b.ChkNo "
                   "and ((d.TransID=1 and a.IO=0) or (d.TransID=2 and a.IO=1)))) then 1 else "
                   "0 endif")
                   .value_or(0) == 1;
    }

    // Wizard 3 needs a wizard list in every case. Wizard 4 needs one only when setting row 1 has
    // CheckToReceivable_ at 1, and an unreadable row means not required.
    bool WizardListRequired() {
        if (kind_.number == 3) return true;
        ART.ID = 1;
        return Access::ARTABLENAMES.GetByKey(ARTABLENAMES_Record::KEY1) == 0 &&
               ART.CheckToReceivable_ == 1;
    }

    // The contra-list pick list on the chosen type's context, offering what the typed test
    // accepts: wizard lists only where the wizard requires one.
    void ListPick() {
        // Without a readable type the kind is blanked, so the pick list does not work on the kind
        // left in the buffer by an earlier record.
        if (!ReadType()) CAT.DocType = "";
        MT_Wizard3_ListCAL(1, WizardListRequired());
    }

    // The list is tested first, then the account it points to; only when both pass are the
    // account's code and key taken over. GLC7 holds that account afterwards, not the type's cash
    // account.
    std::optional<int> ListAccepted() {
        Update();
        cb::Window& w = *window();
        const std::string kind = WizardDocType();
        bool valid = false;
        CAC5.ListID = list_;
        if (!Clip(list_).empty() &&
            Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) == 0) {
            // Kind "6" excludes ConnType 1 and kind "7" excludes ConnType 2, while ConnType 3 is
            // refused below for both. An empty kind matches neither side, so a list entered before
            // a type is chosen is refused.
            const bool conn_ok =
                (kind == "6" && CAC5.ConnType != 1) || (kind == "7" && CAC5.ConnType != 2);
            const bool wizard_ok = !WizardListRequired() || CAC5.Wizard_ == 1;
            if (conn_ok && wizard_ok && CAC5.ConnType != 3 && CAC5.Blocked_ == 0) {
                GLC7.COAID = CAC5.COAID;
                const std::int16_t single = SingleEntity(kind);
                // With a single-entity setting of 1 the account's entity must equal that of the
                // type's cash account; with 0 the entity does not matter.
                if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0 && GLC7.Blocked != 1 &&
                    (single == 0 ||
                     (single == 1 && Clip(GLC7.EntityID.str()) == WizardEntityID()))) {
                    valid = true;
                }
            }
        }
        if (!valid) {
            // A refused list leaves no account behind: the key follows what is shown.
            list_.clear();
            account_.clear();
            account_key_ = 0;
            w.Display();
            return Refuse(Control("?LOC:LISTID"));
        }
        account_ = ClipCopy(GLC7.Code.str());
        account_key_ = GLC7.COAID;
        // A list with a fixed account locks the account field and its button. Choosing another
        // list without one must open them again, hence the explicit enabling.
        if (CAC5.FixedCOAID != 0) {
            w.Disable("?LOC:ACCCODE");
            w.Disable("?CALLLOOKUP:2");
        } else {
            w.Enable("?LOC:ACCCODE");
            w.Enable("?CALLLOOKUP:2");
        }
        w.Display();
        return std::nullopt;
    }

    std::optional<int> AccountAccepted() {
        Update();
        const std::string kind = WizardDocType();
        // The chosen type's kind must be the one this wizard books against, so with no type chosen
        // every account is refused.
        const std::string wanted = kind_.number == 3 ? "7" : "6";
        GLC7.Code = account_;
        bool valid = false;
        // Besides being unblocked, a typed account may not be a system account, a condition
        // ListAccepted does not put on the list's own account.
        if (!Clip(account_).empty() && Access::GLCOA.GetByKey(GLCOA_Record::CODE_) == 0 &&
            GLC7.Blocked == 0 && GLC7.SystemAcc_ == 0 && kind == wanted) {
            const std::int16_t single = SingleEntity(wanted);
            valid = single == 0 || (single == 1 && Clip(GLC7.EntityID.str()) == WizardEntityID());
        }
        if (!valid) {
            account_.clear();
            account_key_ = 0;
            window()->Display();
            return Refuse(Control("?LOC:ACCCODE"));
        }
        // The key is copied out because Ok later calls RatePeriod, whose ReadType loads the type's
        // cash account into GLC7 before Call builds the statement.
        account_key_ = GLC7.COAID;
        return std::nullopt;
    }

    // The rate period of the type's default rate type covering the date, and the rate of the
    // two reporting currencies in it (0 after the warning when it has none).
    std::int32_t RatePeriod() {
        // Clearing the rate first keeps the rate of an earlier attempt, with another type or date,
        // from reaching the call.
        rate_ = 0;
        if (!ReadType()) return 0;
        // Both ends of a rate period are inclusive, and the lowest number wins where periods
        // overlap: if 7 and 9 both cover the date, 7 is used. No match and no answer both become
        // 0, which Ok treats as no period.
        const std::int64_t period =
            AskInt("select isnull((select min(XRPeriod) from DBA.QYXRPeriod where XRType=" +
                   SqlText(Clip(CAT.DefaultXRType.str())) + " and Date1<=" +
                   cb::db::SqlDate(date_) + " and Date2>=" + cb::db::SqlDate(date_) + "),0)")
                .value_or(0);
        if (period == 0) return 0;
        // The rate is looked up by period and currency pair. A missing rate only warns, since the
        // period is still returned and the run goes on with a rate of 0.
        QYX4.XRPeriod = static_cast<std::int32_t>(period);
        QYX4.Ccy1 = GLO.CCY1.str();
        QYX4.Ccy2 = GLO.CCY2.str();
        if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) == 0) {
            rate_ = QYX4.Rate;
        } else {
            cb::Message(
                "WARNING: 2nd currency rate for date " + ShownDate(date_) + " is unavailable.", "",
                cb::Icon::None);
        }
        return static_cast<std::int32_t>(period);
    }

    // Every bank account of the session's checks has a wizard couple list whose couple type
    // books on the chosen type's cash account; false after the box naming the first that has
    // not.
    bool CoupleListsAgree() {
        QYS.Clear();
        QYS.ID = 1;
        // A nonzero CoupleInDetail_ skips the whole test. A setup row that cannot be read does
        // not, so the lists are then checked.
        if (Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) == 0 && QYS.CoupleInDetail_ != 0)
            return true;
        cb::db::Status status;
        cb::db::Connection* db = cb::db::ThreadConnection(&status);
        cb::db::Rows banks;
        if (db != nullptr) {
            status = db->Query(
                "SELECT DISTINCT b.BankCOAID FROM CACHECKSTOPROCESS a JOIN CACHECKS b ON b.ChkNo "
                "= a.ChkNo WHERE a.ProcessType = ?1 AND a.SessionID = ?2 ORDER BY 1",
                std::vector<cb::db::SqlValue>{std::int64_t{kind_.process_type},
                                              std::int64_t{session_}},
                banks);
        }
        if (db == nullptr || !status.ok()) {
            cb::bruma::React(SqlReaction::StopBox, status.message);
            return false;
        }
        // Both queries below share this condition, so the list named in the box comes from the
        // same set that was just tested. It starts with a space because it is appended directly
        // after "and".
        const std::string couple =
            " a.Blocked_=0 and a.CreateCouple_=1 and a.Wizard_=1 and a.COAID=b.COAID and "
            "b.System_=1 and b.DocType='4'";
        for (const auto& row : banks.rows) {
            const std::string bank = SqlInt(cb::db::WholeNumber(row[0]).value_or(0));
            // The path runs from the bank's wizard list to its couple type, to that type's own
            // list, to that list's account. If bank 20 leads to account 31, the test passes for a
            // chosen type whose cash account is 31 and fails for one with 32.
            const std::optional<std::int64_t> ok = AskInt(
                "select if exists (select 1 from DBA.CAContraAccList as a join DBA.CATrType as b "
                "on(a.CoupleTrType=b.TrType) join DBA.CAContraAccList as c on(b.ListID=c.ListID) "
                "where a.COAID=" +
                bank + " and" + couple +
                " and c.COAID=(select COAID from DBA.CATrType where TrType=" + SqlText(type_) +
                ")) then 1 else 0 endif");
            if (!ok) return false;
            if (*ok == 1) continue;
            // The box names the bank's lowest matching list, or shows empty quotes if none could
            // be read. The loop stops there, so further banks with the same trouble are not
            // reported in this run.
            SqlCarrierView view(cb::bruma::kSlotCode, 0, SqlReaction::StopBox);
            std::string list;
            if (view.Run("select min(a.ListID) from DBA.CAContraAccList as a join DBA.CATrType as "
                         "b on(a.CoupleTrType=b.TrType) where a.COAID=" +
                             bank + " and" + couple,
                         SqlReaction::StopBox) == 0 &&
                view.Next() == 0) {
                list = ClipCopy(DUM.CodeSlot.str());
            }
            cb::Message(
                "This contra account ('" + list + "') has wrong setting. Please check again!",
                Translate("Warning"), cb::Icon::Information);
            return false;
        }
        return true;
    }

    // The order matters: required fields, the session's reservation, removal of unfit rows, the
    // rate period, the couple lists, the count and last the call. Every early return leaves before
    // any voucher is requested.
    int Ok() {
        namespace wz = cb::checks::wizard;
        Update();
        cb::Window& w = *window();
        if (date_.IsNull()) return Refuse(Control("?LOC:DATE"));
        if (type_.empty()) return Refuse(Control("?TRTYPESTR"));
        // The text alone is not enough: a description whose key is still 0 has not been matched to
        // an account.
        if (kind_.number == 2 && other_bank_ == 1 && (Clip(bank_).empty() || bank_key_ == 0))
            return Refuse(Control("?BANKSTR"));
        if (Cancelling() && fields_shown_) {
            if (Clip(list_).empty()) return Refuse(Control("?LOC:LISTID"));
            // An empty account is tolerated when the field is disabled, because the account then
            // comes from the list.
            if (Clip(account_).empty() && !w.Disabled("?LOC:ACCCODE"))
                return Refuse(Control("?LOC:ACCCODE"));
        }
        // Only the session an entry window holds is processed.
        if (!wz::SessionReserved(session_)) return EndNow();
        const std::optional<std::int64_t> invalid = AskInt(wz::HasInvalid(kind_, session_, date_));
        // Without a clear answer nothing is removed or made, and the window stays open.
        if (!invalid) return cb::bruma::kLevelBenign;
        if (*invalid == 1) {
            cb::Message(
                Translate("Invalid check(s) is detected and will be automatically deleted from "
                          "the list"),
                Translate("Warning"), cb::Icon::Exclamation);
            // The test, this removal and the count further down all take the same kind, session
            // and date, so date_ must not change between them.
            cb::bruma::CarrierStatement(wz::PurgeInvalid(kind_, session_, date_),
                                        SqlReaction::FileError);
        }
        // This has to precede Call, which sends the rate_ set in here along with the period.
        const std::int32_t period = RatePeriod();
        if (period == 0) {
            // No rate period, no voucher: the user chooses another type or date.
            cb::Message(Translate("There is no appropriate Exchange Rate ID for this type."),
                        Translate("Warning"), cb::Icon::Exclamation);
            // The user may try again with another type or date, but rows removed above do not come
            // back.
            return Refuse(Control("?TRTYPESTR"));
        }
        if (kind_.number == 5 && !CoupleListsAgree()) {
            Post(cb::kEventCloseWindow);
            return cb::bruma::kLevelBenign;
        }
        // Counting after the removal keeps the dropped checks out of the number. The message only
        // informs: the call follows even when the count is 0.
        const std::int64_t ready =
            AskInt("select count(*) from " + wz::QualifyingSessionRows(kind_, session_, date_))
                .value_or(0);
        cb::Message(std::to_string(ready) + " check(s) ready to process.", Translate("Information"),
                    cb::Icon::Information);
        // The window closes only after the call succeeded; otherwise the user's entries remain for
        // another attempt.
        if (cb::bruma::CarrierStatement(Call(period), SqlReaction::FileError) != 0)
            return cb::bruma::kLevelBenign;
        Post(cb::kEventCloseWindow);
        return cb::bruma::kLevelBenign;
    }

    // The arguments are positional. Ten are common to all wizards; a deposit into another bank
    // adds its account key as the eleventh, and the cancel wizards add the list and the account as
    // the eleventh and twelfth.
    std::string Call(std::int32_t period) const {
        std::string procedure;
        switch (kind_.number) {
            case 1:
                procedure = "CA_WizClearIssue";
                break;
            case 2:
                // The procedure for another bank is chosen by the same flag that later appends the
                // bank key, so name and argument count stay in step.
                procedure = other_bank_ == 1 ? "CA_WizDepositeOtherBank" : "CA_WizDeposite";
                break;
            case 3:
                procedure = "CA_WizCancelIssue";
                break;
            case 4:
                procedure = "CA_WizCancelReceive";
                break;
            default:
                procedure = "CA_WizRejected";
                break;
        }
        std::string sql =
            "NoResultCall DBA." + procedure + "(" + SqlInt(session_) + "," +
            cb::db::SqlDate(date_) + "," + SqlText(Clip(type_)) + "," + cb::db::SqlReal(rate_) +
            "," + SqlInt(period) + "," + SqlText(Clip(GLO.CURRENTENTITYID.str())) + "," +
            SqlInt(GLO.CURRENTPERIOD) + "," + SqlText(Clip(GLO.CURRENTSITEID.str())) + "," +
            SqlText(Clip(GLO.CURRENTLOGIN.str())) + "," + SqlText(Clip(GLO.CCY1.str()));
        if (kind_.number == 2 && other_bank_ == 1) sql += "," + SqlInt(bank_key_);
        if (Cancelling()) {
            const bool shown = fields_shown_;
            // The account key travels as quoted text, so key 31 is sent as '31'. With the fields
            // hidden the pair is an empty list and '0'.
            sql += "," + SqlText(shown ? Clip(list_) : std::string()) + "," +
                   SqlText(std::to_string(shown ? account_key_ : 0));
        }
        return sql + ")";
    }

    const Kind& kind_;
    std::int32_t session_;
    // The date the run was started with, left unchanged as the fallback for date_.
    cb::Date process_date_;
    cb::Date date_;
    std::string type_;
    cb::ListQueue types_;
    // Valid only after RatePeriod has run for the current type and date.
    double rate_ = 0;
    std::int32_t other_bank_ = 0;
    std::string bank_;
    // 0 stands for no account matched, as it does for account_key_.
    std::int32_t bank_key_ = 0;
    std::string list_;
    std::string account_;
    std::int32_t account_key_ = 0;
    // Turned off only in SetUp for wizard 4; wizard 3 always shows the list and account.
    bool fields_shown_ = true;
};

// The window lives on the stack for one run, so no entry carries over to the next opening except
// the values shared per thread.
void RunCreate(int number, std::int32_t session, cb::Date date) {
    CreateWindow window(KindOf(number), session, date);
    window.Procedure();
}

}  // namespace

// The five entry points differ only in the number that selects the kind.
void MT_Wizard1_Create(std::int32_t session, cb::Date date) {
    RunCreate(1, session, date);
}
void MT_Wizard2_Create(std::int32_t session, cb::Date date) {
    RunCreate(2, session, date);
}
void MT_Wizard3_Create(std::int32_t session, cb::Date date) {
    RunCreate(3, session, date);
}
void MT_Wizard4_Create(std::int32_t session, cb::Date date) {
    RunCreate(4, session, date);
}
void MT_Wizard5_Create(std::int32_t session, cb::Date date) {
    RunCreate(5, session, date);
}
