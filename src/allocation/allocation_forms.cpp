// MT_Allocation1Form and MT_Allocation2Form: one member of the record form template over
// RPPMTALLOCATION, the second adding the principal and interest parts. The checks of a chosen
// schedule, the proposals and the limits are the allocation rules' (vouchers/allocation_rules.h);
// the form reads what they need from the database by key (never a buffer another window left),
// and its write is tested again inside the write's transaction (vouchers/allocation_store.h),
// so two stations cannot pay one schedule twice and a locked voucher keeps its allocations.
#include "allocation/allocation_forms.h"

#include <optional>
#include <string>

#include "allocation/allocation_picks.h"
#include "common/amount_picture.h"
#include "common/templates/record_form.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/bruma/tables/rp_invoices.h"
#include "platform/bruma/voucher_library.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/allocation_rules.h"
#include "vouchers/allocation_store.h"

namespace {

using cb::ClipCopy;
using cb::Decimal;
using cb::Icon;
using cb::bruma::ChangeRecord;
using cb::bruma::DeleteRecord;
using cb::bruma::InsertRecord;
using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
namespace rules = cb::vouchers;

// The level that CheckBefore and WriteAlongside return to turn a record down; a result of nullopt
// or 0 from them lets the base form go on.
constexpr int kRefuse = 5;

// One remembered record for each form, although both write the same table, so the split form's
// parts never mix with the history of the one-amount form. They live outside the form object
// because that object is gone once its procedure returns.
thread_local RPPMTALLOCATION_Record allocation_history;
thread_local RPPMTALLOCATION_Record split_history;

// Looks the number up by name in the table's declaration, so the history pairs don't depend on
// column order. A name the declaration lacks gives 0.
int Column(const char* name) {
    const cb::bruma::ColumnDecl* c = RPPMTALLOCATION_Record::Decl().FindColumn(name);
    return c != nullptr ? c->number : 0;
}

std::int64_t ConfigNumber(const std::string& key) {
    return rules::FilterAmountFormat(cb::bruma::GetConfig(key, "G", "G", "0"));
}

// Reads the voucher's state from the CAT4 buffer and asks for the detail approval only if the
// header alone doesn't lock it. OwnSetup uses it just to set up the controls; the tests at OK and
// at the write go to the stored voucher through CheckStoredAllocation.
bool VoucherInBufferLocked() {
    return rules::AllocationsLocked(CAT4.Approved, 0, CAT4.Void_, false) ||
           cb::bruma::GetDetailApproved(ClipCopy(CAT4.SiteID.str()), CAT4.CATRSys, "CA") == 1;
}

// Serves both windows, with split_ choosing between one amount and a principal and interest pair.
// A new record starts at the lookup, which posts to the schedule field; ScheduleAccepted then ends
// in Refuse, which clears the allocation and disables OK, or in Accept, which proposes amounts and
// enables it. Typed amounts are afterwards held to limit_, proposed_ and stored_. The form works
// on shared buffers: CAT2 for the line, CAT4 for its voucher, VIN3 for the schedule and PMA for
// the record being edited. The line and its voucher must be in CAT2 and CAT4 before it runs.
class AllocationForm : public cb::templates::RecordForm {
  public:
    AllocationForm(bool split, Decimal unallocated)
        : RecordForm(split ? "MT_Allocation2Form" : "MT_Allocation1Form",
                     split ? "telbu$MT_Allocation2Form" : "telbu$MT_Allocation1Form"),
          split_(split),
          open_(unallocated) {
        PrimaryFile = &Access::RPPMTALLOCATION;
        PrimaryTable = &Relate::RPPMTALLOCATION;
        OpenedTables = {
            &Relate::CATRDTL,     &Relate::CATRHDR,       &Relate::CATRTYPE,
            &Relate::DUMMYTOTALS, &Relate::GLCOA,         &Relate::QYPERIOD,
            &Relate::QYXRATE,     &Relate::VINVOICETOPAY, &Relate::VCAADVANCE_TO_SETTLE};
        std::vector<std::pair<std::string, int>> history = {{"?PMA:TRDATE", Column("TrDate")},
                                                            {"?PMA:SCHNO_", Column("SchNo_")}};
        // The parts go into the history only for the split form; the other form has no handling
        // for them.
        if (split_) {
            history.push_back({"?PMA:PRINCIPALAMT", Column("PrincipalAmt")});
            history.push_back({"?PMA:INTERESTAMT", Column("InterestAmt")});
        }
        history.push_back({"?PMA:AMOUNT", Column("Amount")});
        SetHistory(PMA, split_ ? split_history : allocation_history, history);
    }

  protected:
    // The LOC fields are for display: they show facts of the chosen schedule from shown_, and
    // nothing is copied from them into the record.
    void BindLocals(cb::WindowBindings& b) override {
        RecordForm::BindLocals(b);
        b.Bind("LOC:SchAmt", shown_.amount);
        b.Bind("LOC:Invoice", shown_.invoice, 15);
        b.Bind("LOC:TrDate", shown_.date);
        b.Bind("LOC:Ccy", shown_.currency, 3);
        b.Bind("LOC:InvAmt", shown_.net);
        b.Bind("LOC:PrincipalAmount", shown_.principal);
        b.Bind("LOC:InterestAmount", shown_.interest);
    }

    // Ties the new record to the line in CAT2 and dates it with the voucher's date from CAT4.
    // These values are set before the base form primes its own.
    void PrimeFields() override {
        PMA.SiteID = CAT2.SiteID.str();
        PMA.CATRSys = CAT2.CATRSys;
        PMA.CA_DetSys = CAT2.CA_DetSys;
        PMA.No_ = 0;
        PMA.TrDate = CAT4.TrDate;
        PMA.FromCA_ = 1;
        RecordForm::PrimeFields();
    }

    // A delete is asked and carried out before any window opens.
    int PrimeUpdate() override {
        // Inserts and changes take the base form's path. Each delete path below returns 1, whether
        // it was declined, refused or done, and only a finished delete sets Response to
        // RequestCompleted, so the caller can tell them apart.
        if (Request != DeleteRecord) return RecordForm::PrimeUpdate();
        const int answer =
            cb::Message(Translate("Are you sure you want to delete the highlighted record?"),
                        Translate("Confirm Delete"), Icon::Question, cb::kButtonYes | cb::kButtonNo,
                        cb::kButtonNo);
        if (answer != cb::kButtonYes) return 1;
        // The voucher by the line's key; one that cannot be read keeps its allocation.
        const rules::AllocationCheck check =
            rules::DeleteAllocation({ClipCopy(PMA.SiteID.str()), PMA.CATRSys, PMA.CA_DetSys},
                                    PMA.No_, ClipCopy(CAT2.SiteID.str()), CAT2.CATRSys);
        if (check.refusal != rules::AllocationRefusal::None) {
            Tell(check, true);
            return 1;
        }
        Response = RequestCompleted;
        return 1;
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        const std::string picture = cb::AmountPicture();
        // One list covers both windows: a control the current window lacks has number 0 and is
        // skipped.
        for (const char* c : {"?LOC:SCHAMT", "?LOC:INVAMT", "?PMA:AMOUNT", "?PMA:PRINCIPALAMT",
                              "?PMA:INTERESTAMT", "?LOC:PRINCIPALAMOUNT", "?LOC:INTERESTAMOUNT"})
            if (Control(c) != 0) w.SetPicture(Control(c), picture);
        // The entity of the line's account: a schedule of another entity is never taken.
        GLC7.COAID = CAT2.COAID;
        // A failed read doesn't stop the form here. It leaves entity_ empty and is reported by
        // ScheduleAccepted, which then refuses any schedule.
        account_found_ = Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0;
        entity_ = account_found_ ? ClipCopy(GLC7.EntityID.str()) : "";
        // Nothing has been allocated yet, so opening_ is zero and the whole open amount is the
        // limit. The posted event opens the schedule lookup at once, as if its button had been
        // pressed.
        if (Request == InsertRecord) {
            opening_ = Decimal();
            limit_ = open_;
            Post(cb::kEventAccepted, Control("?CALLLOOKUP"));
        } else if (Request == ChangeRecord) {
            // A change keeps its schedule: number and lookup are both disabled, and chosen_ comes
            // from the stored record instead of from a pick.
            w.Disable("?PMA:SCHNO_");
            w.Disable("?CALLLOOKUP");
            // opening_ and stored_ must be taken before the cap below can lower PMA.Amount.
            // Available adds opening_ back, and PartAccepted compares typed parts with what was
            // really stored.
            opening_ = PMA.Amount;
            chosen_ = {ClipCopy(PMA.SchSiteID.str()), PMA.SchSys, PMA.SchNo_};
            stored_ = {PMA.PrincipalAmt, PMA.InterestAmt, PMA.Amount};
            if (ReadSchedule()) {
                const std::string kind = Kind();
                // The split form passes 1 in place of the schedule's amount, so its limit doesn't
                // depend on that amount, only on the discrepancy and what is available. If the
                // schedule can't be read, this block is skipped and limit_ keeps its initial
                // value.
                limit_ = rules::FormChangeLimit(kind, CopyMode(), Available(),
                                                split_ ? Decimal::FromInt(1) : VIN3.Amount,
                                                VIN3.Discrepancy, opening_);
                // A check voucher's allocation cannot pay more than its line leaves: the
                // amount is capped there, and OK stays for the capped amount.
                if (rules::IsCheckOrSettlementKind(kind) && PMA.Amount > limit_)
                    PMA.Amount = limit_;
                ShowSchedule();
            }
            if (VoucherInBufferLocked()) {
                w.Disable("?CALLLOOKUP");
                w.SetReadOnly(Control("?PMA:AMOUNT"), true);
            }
            // Until a new proposal is made, the stored parts serve as the proposal that
            // PartAccepted measures typed values against.
            proposed_ = stored_;
        }
    }

    // Acts only on OK outside view mode; nullopt leaves other fields to the base form. Update
    // comes first so the tests see what was typed last. The entry date is stamped only after both
    // tests pass, so a refused OK leaves it unchanged.
    std::optional<int> CheckBefore(int field) override {
        if (field != Control(OkButton) || ViewMode()) return std::nullopt;
        Update();
        cb::Window& w = *window();
        // The total is rebuilt from the parts before its sign is tested: a principal of 700 and
        // interest of 50 give 750, whatever the amount field held.
        if (split_) PMA.Amount = PMA.PrincipalAmt + PMA.InterestAmt;
        if (!rules::AmountSignAllowed(Kind(), PMA.Amount)) {
            w.Select(Control("?PMA:AMOUNT"));
            return kRefuse;
        }
        // The stored voucher is read, not CAT4, because another station may have approved it while
        // this window was open.
        if (StoredVoucherLocked()) {
            cb::Message(Translate("Cannot change detail from approved transaction."),
                        Translate("Warning"), Icon::Exclamation);
            return kRefuse;
        }
        PMA.EntryDate = cb::Date::Today();
        return std::nullopt;
    }

    int React(int field) override {
        if (field == 0 || ViewMode()) return cb::bruma::kLevelBenign;
        if (field == Control("?CALLLOOKUP")) {
            Lookup();
        } else if (AcceptAll()) {
            // While all fields are being accepted together, the schedule and amount handlers must
            // not run: ScheduleAccepted would end in Accept and replace a typed amount with a
            // fresh proposal.
            return cb::bruma::kLevelBenign;
        } else if (field == Control("?PMA:SCHNO_")) {
            ScheduleAccepted();
        } else if (field == Control("?PMA:AMOUNT")) {
            AmountAccepted();
        } else if (split_ && field == Control("?PMA:PRINCIPALAMT")) {
            PartAccepted(true);
        } else if (split_ && field == Control("?PMA:INTERESTAMT")) {
            PartAccepted(false);
        }
        return cb::bruma::kLevelBenign;
    }

    // The schedule's open amount and the voucher's state, read again where the row is written.
    int WriteAlongside(int request) override {
        if (request != InsertRecord && request != ChangeRecord) return 0;
        const rules::ScheduleKey schedule{ClipCopy(PMA.SchSiteID.str()), PMA.SchSys, PMA.SchNo_};
        // The refusal is kept in pending_ and not shown here, so no message box waits for the user
        // while the write's transaction is open. TakeCompleted tells it afterwards.
        pending_ =
            rules::CheckStoredAllocation(ClipCopy(CAT2.SiteID.str()), CAT2.CATRSys, &schedule);
        return pending_.refusal == rules::AllocationRefusal::None ? 0 : kRefuse;
    }

    // Lets the base form finish first, then reports a refusal left by WriteAlongside. pending_ is
    // cleared before the message so the same refusal can't be told again on the next attempt. The
    // base form's result is returned either way.
    int TakeCompleted() override {
        const int rv = RecordForm::TakeCompleted();
        if (pending_.refusal != rules::AllocationRefusal::None) {
            const rules::AllocationCheck told = pending_;
            pending_ = {};
            Tell(told, false);
        }
        return rv;
    }

  private:
    struct Shown {
        Decimal amount;
        std::string invoice;
        cb::Date date;
        std::string currency;
        Decimal net;
        Decimal principal;
        Decimal interest;
    };

    std::string Kind() const { return ClipCopy(CAT4.DocType.str()); }
    bool CopyMode() const { return rules::CopyModeApplies(Kind(), GLO.CACOPYALLOCATION); }
    // Adds back what this allocation already held, so a change can reuse its own amount: with 300
    // open and 200 stored, 500 is available. On an insert opening_ is zero and this is just open_.
    Decimal Available() const { return open_ + opening_; }

    // The text of a failed check is shown untranslated as a file error; the other refusals are
    // translated warnings. A locked voucher gets the stop icon only when deleting.
    void Tell(const rules::AllocationCheck& check, bool deleting) {
        const std::string text = rules::RefusalText(check, deleting);
        if (check.refusal == rules::AllocationRefusal::Failed)
            cb::Message(text, Translate("File Error"), Icon::Stop);
        else
            cb::Message(Translate(text), Translate("Warning"),
                        check.refusal == rules::AllocationRefusal::Locked && deleting
                            ? Icon::Stop
                            : Icon::Exclamation);
    }

    // With no schedule passed, only the voucher is checked. Any refusal counts as locked,
    // including a check that failed, so an unknown state blocks the write.
    bool StoredVoucherLocked() {
        const rules::AllocationCheck check =
            rules::CheckStoredAllocation(ClipCopy(CAT2.SiteID.str()), CAT2.CATRSys, nullptr);
        return check.refusal != rules::AllocationRefusal::None;
    }

    // The remembered schedule, with the form's schedule number, from the database.
    bool ReadSchedule() {
        // An empty site means no schedule has been picked or loaded yet, so there is no invoice to
        // look in.
        if (chosen_.site.empty()) return false;
        VIN3.SiteID = chosen_.site;
        VIN3.Sys = static_cast<std::int32_t>(chosen_.sys);
        // Site and Sys come from the remembered pick, but the number comes from the form. After a
        // pick of number 1, typing 2 reads schedule 2 under the same site and Sys. Only when this
        // returns true may callers use VIN3.
        VIN3.No_ = PMA.SchNo_;
        return Access::VINVOICETOPAY.GetByKey(VINVOICETOPAY_Record::PK) == 0;
    }

    // Gives what is left to settle of the voucher's advance, for kind "9" only: 1,000 advanced
    // with 400 settled leaves 600. For other kinds, or when the advance can't be read, nullopt
    // means that no advance limit applies.
    std::optional<Decimal> AdvanceOutstanding() {
        if (Kind() != "9") return std::nullopt;
        VCAS.TrNo = CAT4.AdvanceNo.str();
        if (Access::VCAADVANCE_TO_SETTLE.GetByKey(VCAADVANCE_TO_SETTLE_Record::NO_) != 0)
            return std::nullopt;
        return VCAS.TAmountCA - VCAS.AmtSettled;
    }

    // The typed number is moved to VIN3 before the pick list opens. A completed pick is copied to
    // chosen_ because VIN3 is a shared buffer; a cancelled one leaves chosen_ and the number
    // alone. Both cases post to the schedule field, so the checks run again and a cancelled first
    // pick ends in Refuse.
    void Lookup() {
        Update();
        VIN3.No_ = PMA.SchNo_;
        const int response = CallLookup(
            cb::bruma::SelectRecord, split_ ? MT_CHOOSETYPEALLOCATION2 : MT_CHOOSETYPEALLOCATION1);
        if (response == RequestCompleted) {
            PMA.SchNo_ = VIN3.No_;
            chosen_ = {ClipCopy(VIN3.SiteID.str()), VIN3.Sys, VIN3.No_};
        }
        window()->Display();
        Post(cb::kEventAccepted, Control("?PMA:SCHNO_"));
    }

    // Clears the schedule's key, all amounts and the display, but keeps PMA.SchNo_ and chosen_, so
    // another number of the same pick can still be typed. OK stays disabled until Accept enables
    // it.
    void Refuse() {
        cb::Window& w = *window();
        PMA.SchSiteID = "";
        PMA.SchSys = 0;
        PMA.Amount = Decimal();
        PMA.PrincipalAmt = Decimal();
        PMA.InterestAmt = Decimal();
        limit_ = Decimal();
        shown_ = {};
        w.Display();
        w.Disable(Control(OkButton));
    }

    void ScheduleAccepted() {
        const std::string kind = Kind();
        // The rows the checks need; one that is missing refuses, with a message.
        auto missing = [&](const char* text) {
            cb::Message(Translate(text), Translate("Warning"), Icon::Stop);
            Refuse();
        };
        // A zero number or an unreadable schedule is refused without a message. The row read here
        // stays in VIN3 and feeds all the checks below and Accept.
        if (PMA.SchNo_ == 0 || !ReadSchedule()) return Refuse();
        if (!account_found_) return missing("The account of this line cannot be read.");
        // 1. Escrow, on bank receipts of projects under third-party financing.
        bool escrow_question = false;
        if (kind == "3" && ConfigNumber("UsePF_and_InvSch") == 1) {
            const rules::AccountQuery escrow = rules::EscrowAccountOf(chosen_.site, chosen_.sys);
            if (escrow.failed) {
                cb::Message(escrow.message, Translate("File Error"), Icon::Stop);
                return Refuse();
            }
            CAT.TrType = CAT4.TrType.str();
            if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0)
                return missing("The transaction type of this voucher cannot be read.");
            // Only noted here and asked after the silent refusals, so the user isn't questioned
            // about a schedule that would be turned down anyway. An escrow account of 0 raises no
            // question; 1112 against a cash account of 1111 does.
            escrow_question = escrow.account != 0 && escrow.account != CAT.COAID;
        }
        // 2.-4. and 6.: the refusals without a message.
        const std::int64_t filter_key =
            rules::KindReadsDateKeys(kind) ? ConfigNumber("CA_FilterInvoiceDate" + kind) : 0;
        // The second date setting is read for the one-amount form only; the split form passes 0 to
        // DateLimitOf.
        const std::int64_t choice_key = rules::KindReadsDateKeys(kind) && !split_
                                            ? ConfigNumber("CA_FilterTrDateDueDate" + kind)
                                            : 0;
        rules::ScheduleFacts facts;
        facts.schedule_no = PMA.SchNo_;
        facts.schedule_entity = ClipCopy(VIN3.EntityID.str());
        facts.line_entity = entity_;
        facts.schedule_period = VIN3.PeriodID;
        facts.date_limit = rules::DateLimitOf(filter_key, choice_key, split_);
        facts.voucher_date = CAT4.TrDate;
        facts.invoice_date = VIN3.TRDate;
        facts.due_date = VIN3.DueDate;
        if (rules::RefusedSilently(facts)) return Refuse();
        // 5.
        if (escrow_question &&
            cb::Message(Translate("Escrow account of selected ProjectID doesn't have same GLCOA "
                                  "with cash account of transaction type. Do you want to "
                                  "continue?") +
                            "\"",
                        Translate("Warning"), Icon::Information,
                        cb::kButtonYes | cb::kButtonNo) != cb::kButtonYes)
            return Refuse();
        // 7.-9. Closing rates and the later period's status.
        std::optional<std::int32_t> missing_rate;
        // Without a span there is no rate to look for and missing_rate stays empty. A failed query
        // refuses at once, while a period found without a rate is held back so it can be reported
        // along with a closed period.
        if (const auto span = rules::ClosingRateSpan(
                CAT2.PeriodID, VIN3.PeriodID, ClipCopy(CAT2.CurrencyID.str()),
                ClipCopy(GLO.CCY1.str()), ClipCopy(GLO.CCY2.str()))) {
            const rules::PeriodQuery q = rules::FirstPeriodWithoutClosingRate(*span);
            if (q.failed) {
                cb::Message(q.message, Translate("File Error"), Icon::Stop);
                return Refuse();
            }
            missing_rate = q.period;
        }
        QYP.PeriodID = rules::StatusPeriod(CAT2.PeriodID, VIN3.PeriodID);
        if (Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) != 0)
            return missing("The period of this allocation cannot be read.");
        const bool closed = rules::ClosedForLine(!ClipCopy(CAT2.CustomerID.str()).empty(),
                                                 !ClipCopy(CAT2.SupplierID.str()).empty(),
                                                 QYP.ARStatus, QYP.APStatus);
        // The two conditions are independent, so both messages can appear before the single
        // refusal.
        if (closed || missing_rate) {
            if (closed)
                cb::Message(Translate("Cannot create allocation from closed period!"),
                            Translate("Warning"), Icon::Stop);
            if (missing_rate)
                cb::Message(Translate("Closing rate for period ") + std::to_string(*missing_rate) +
                                Translate(" is not available. |You must supply the rate for "
                                          "correct calculation of unrealized forex reversal."),
                            Translate("Warning"), Icon::Stop);
            return Refuse();
        }
        Accept();
    }

    // Runs only after every check in ScheduleAccepted has passed, with the schedule still in VIN3.
    // It takes the key from that row, then proposes amounts.
    void Accept() {
        PMA.SchSiteID = VIN3.SiteID.str();
        PMA.SchSys = VIN3.Sys;
        PMA.SchNo_ = VIN3.No_;
        const std::string kind = Kind();
        const std::optional<Decimal> outstanding = AdvanceOutstanding();
        if (split_) {
            // An advance narrows what is available, with opening_ added back on that side too.
            // With 500 available, 100 outstanding and 200 already stored, the smaller of 500 and
            // 300 is used.
            const Decimal available =
                outstanding ? std::min(Available(), *outstanding + opening_) : Available();
            const rules::Split s =
                rules::SplitProposal(kind, CopyMode(), available, VIN3.PrincDiscrepancy,
                                     VIN3.IntDiscrepancy, VIN3.Discrepancy);
            PMA.PrincipalAmt = s.principal;
            PMA.InterestAmt = s.interest;
            PMA.Amount = s.amount;
            proposed_ = s;
        } else {
            // When the rules make no proposal, the amount already in the record stays and only the
            // advance cap below is applied to it.
            if (const std::optional<Decimal> p = rules::FormProposal(kind, CopyMode(), Available(),
                                                                     VIN3.Amount, VIN3.Discrepancy))
                PMA.Amount = *p;
            PMA.Amount = rules::CapByAdvance(PMA.Amount, outstanding);
        }
        // From here on the proposal, after any cap, is the limit that AmountAccepted passes to the
        // rules, replacing the one set in OwnSetup.
        limit_ = PMA.Amount;
        ShowSchedule();
        window()->Display();
        window()->Enable(Control(OkButton));
    }

    // Copies from VIN3, so it may only follow a successful ReadSchedule.
    void ShowSchedule() {
        shown_.amount = VIN3.Amount;
        shown_.invoice = ClipCopy(VIN3.TRNo.str());
        shown_.date = VIN3.TRDate;
        shown_.currency = ClipCopy(VIN3.CurrencyID.str());
        shown_.net = VIN3.NetAmt;
        shown_.principal = VIN3.PrincipalAmt;
        shown_.interest = VIN3.InterestAmt;
    }

    void AmountAccepted() {
        if (split_) {
            // The amount is the sum of its parts: a typed amount that differs is not taken.
            PMA.Amount = PMA.PrincipalAmt + PMA.InterestAmt;
            window()->Display();
            return;
        }
        // Reads the schedule again because VIN3 is shared. If that fails, its amount and
        // discrepancy are passed as nullopt and the rule has to decide from the remaining limits.
        const bool found = ReadSchedule();
        PMA.Amount = rules::FormAmountAccepted(
            PMA.Amount, limit_, found ? std::optional(VIN3.Amount) : std::nullopt,
            found ? std::optional(VIN3.Discrepancy) : std::nullopt, opening_, AdvanceOutstanding());
        window()->Display();
    }

    // Passes the typed parts to the rule for the part that changed, together with the last
    // proposal and the limits, and takes back all three amounts. If the schedule can't be read,
    // the typed values stay as they are.
    void PartAccepted(bool principal) {
        if (!ReadSchedule()) return;
        const rules::Split typed{PMA.PrincipalAmt, PMA.InterestAmt, PMA.Amount};
        const std::optional<Decimal> outstanding = AdvanceOutstanding();
        const Decimal available =
            outstanding ? std::min(Available(), *outstanding + opening_) : Available();
        // Only a change has stored parts to compare with; an insert passes an empty split.
        const rules::Split stored = Request == ChangeRecord ? stored_ : rules::Split{};
        const rules::Split s =
            principal ? rules::PrincipalAccepted(Kind(), CopyMode(), typed, proposed_, stored,
                                                 available, VIN3.PrincDiscrepancy)
                      : rules::InterestAccepted(CopyMode(), typed, proposed_, stored, available,
                                                VIN3.IntDiscrepancy);
        PMA.PrincipalAmt = s.principal;
        PMA.InterestAmt = s.interest;
        PMA.Amount = s.amount;
        // Focus returns to the principal field when the rule altered either part, for example 800
        // typed and 700 returned, so the user sees the correction.
        if (s.principal != typed.principal || s.interest != typed.interest)
            window()->Select(Control("?PMA:PRINCIPALAMT"));
        window()->Display();
    }

    bool split_;
    Decimal open_;     // what the line leaves unallocated, as the caller computed it
    Decimal opening_;  // the allocation's amount when the form opened to change it
    // The most recent ceiling for the one-amount form: set in OwnSetup, replaced by each accepted
    // proposal and zeroed by Refuse.
    Decimal limit_;
    bool account_found_ = false;
    std::string entity_;
    // The pick that ReadSchedule completes with the number on the form; it survives a refusal.
    rules::ScheduleKey chosen_;
    rules::Split proposed_;
    rules::Split stored_;
    Shown shown_;
    // A refusal found during the write, held until TakeCompleted can show it.
    rules::AllocationCheck pending_;
};

}  // namespace

void MT_Allocation1Form(Decimal unallocated) {
    AllocationForm form(false, unallocated);
    form.Procedure();
}

void MT_Allocation2Form(Decimal unallocated) {
    AllocationForm form(true, unallocated);
    form.Procedure();
}

// Picks the form from the setup row with ID 1: "1" in Column_5 opens the split form, and any other
// value, blank included, the one-amount form. The table can be closed first because the values are
// then read from the QYS buffer. If the row can't be read, no form opens and GlobalResponse
// reports a cancel, so the caller doesn't see an old completed response.
void MT_CHOOSEALLOCATION(Decimal unallocated) {
    Relate::QYSETUP.OpenTable();
    QYS.ID = 1;
    const bool found = Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) == 0;
    Relate::QYSETUP.CloseTable();
    if (!found) {
        cb::Message("The suite setup cannot be read.", "Warning", Icon::Stop);
        GlobalResponse = RequestCancelled;
        return;
    }
    if (ClipCopy(QYS.Column_5.str()) == "1")
        MT_Allocation2Form(unallocated);
    else
        MT_Allocation1Form(unallocated);
}
