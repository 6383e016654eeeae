// MT_ReceiveCheck2Form: a voucher header form without the line list. The header keeps the one
// customer of the voucher (in HdrRemarks); the lines are the ten fixed positions of the user's
// defaults GLO:LISTID1..10, made again from them whenever the header becomes complete or the
// customer changes, and each is opened from its own button in MT_Detail4. The form adds to
// the template the regeneration, the receipt totals, the balance of the checks against the
// lines on OK and approval, the inter-entity rule, the Checks button of line 1 and the delete,
// cancel and unapprove guards of a voucher with checks.
#include <array>
#include <optional>
#include <string>

#include "checks/check_model.h"
#include "checks/mt_check.h"
#include "checks/mt_receive_check2.h"
#include "checks/single_entry_rules.h"
#include "common/header_forms.h"
#include "common/rights.h"
#include "lists/mt_list_customer.h"
#include "platform/access/access.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/header_fields.h"
#include "vouchers/voucher_header_form.h"
#include "vouchers/voucher_queries.h"

namespace {

using cb::ClipCopy;
using cb::Decimal;
using cb::RightBit;
using cb::RightEffect;
using cb::bruma::SqlReaction;
using cb::checks::kFixedLines;
using cb::checks::kReceivableLines;
using cb::db::SqlInt;
using cb::db::SqlText;
using cb::vouchers::AskNumber;

constexpr int kChecksSlot = 13;
constexpr int kImmediateSlot = 16;
constexpr int kCostCenterSlot = 17;

// The right of fixed line n: List1..List4 in slots 2..5, List5..List10 in slots 7..12.
int ListSlot(int n) {
    return n <= 4 ? n + 1 : n + 2;
}

std::string N(int n) {
    return std::to_string(n);
}

void Warn(const std::string& text, cb::Icon icon) {
    cb::Message(text, "Warning", icon);
}

// The user's default contra list of fixed line n (GLO:LISTID1..10).
std::string DefaultList(int n) {
    const decltype(&GLO.LISTID1) lists[] = {&GLO.LISTID1, &GLO.LISTID2, &GLO.LISTID3, &GLO.LISTID4,
                                            &GLO.LISTID5, &GLO.LISTID6, &GLO.LISTID7, &GLO.LISTID8,
                                            &GLO.LISTID9, &GLO.LISTID10};
    return ClipCopy(lists[n - 1]->str());
}

const cb::vouchers::HeaderKind kSingleEntryFields{"5", "ReceiveCheckBackdated",
                                                  "ReceiveCheckPostdated", true};

std::string HeaderKeySql(const char* alias = "") {
    return std::string(alias) + "SiteID=" + SqlText(ClipCopy(CAT4.SiteID.str())) + " and " + alias +
           "CATRSys=" + SqlInt(CAT4.CATRSys);
}

std::optional<Decimal> Amount(const std::string& sql, SqlReaction reaction) {
    cb::bruma::SqlCarrierView view(cb::bruma::kSlotAmount, 0, reaction);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    if (view.Next(reaction) != 0) {
        if (view.ErrorCode() != 0) return std::nullopt;
        return Decimal{};
    }
    return DUM.AmountSlot;
}

// The rate of `currency` against home currency 1 in the rate period; none when missing.
std::optional<double> RateOf(std::int32_t period, const std::string& currency) {
    QYX4.XRPeriod = period;
    QYX4.Ccy1 = GLO.CCY1.str();
    QYX4.Ccy2 = currency;
    if (Access::QYXRATE.GetByKey(QYXRATE_Record::KEY1) != 0) return std::nullopt;
    return QYX4.Rate;
}

class SingleEntryReceiptForm : public cb::templates::VoucherHeaderForm {
  public:
    SingleEntryReceiptForm()
        : VoucherHeaderForm(
              "MT_ReceiveCheck2Form", "telbu$telbu166",
              {.doc_type = "5",
               .rights_name = "MT_ReceiveCheck2Form",
               .rights_list = "Access|List1|List2|List3|List4|ChangeTrDate|List5|List6|List7|"
                              "List8|List9|List10|Checks|||Immediate|Cost Center|||||||||||||||",
               .insert_caption = "New Receive Checks",
               .change_caption = "Change/View Receive Checks",
               .line_form = "",
               .fields = &kSingleEntryFields,
               .date_right_slot = 6,
               .new_voucher_disables_approve = true,
               .line_list = false,
               .quick_form = false}) {
        std::vector<cb::GovernedControl> governed;
        for (int n = 1; n <= kFixedLines; ++n) {
            governed.push_back({RightBit(ListSlot(n)), "?LOC:LISTID" + N(n), RightEffect::Disable});
            governed.push_back({RightBit(ListSlot(n)), "?CL" + N(n), RightEffect::Disable});
        }
        governed.push_back({RightBit(6), "?GROUPTRDATE", RightEffect::ReadOnly});
        governed.push_back({RightBit(kChecksSlot), "?CHECKS", RightEffect::Disable});
        governed.push_back({RightBit(kImmediateSlot), "?LOC:IMMEDIATEAPPROVE", RightEffect::Hide});
        governed.push_back({RightBit(kCostCenterSlot), "?COSTCENTER", RightEffect::Disable});
        RightsSlot = cb::RightsDecl{Header().rights_name, Header().rights_list, governed};
        Lookups.push_back({.number = 3,
                           .pick = [] { MT_ListCustomer3(); },
                           .control = "",
                           .key_column = "",
                           .button = ""});
    }

    // A form that cannot show its lines does not open: without the ten defaults nothing is
    // primed (the Access right is the template's first step, so it keeps its own message).
    int Init() override {
        const bool access =
            (ds_Allowed(AppNumQueue, "MT_ReceiveCheck2Form") & cb::kAccessRight) != 0;
        if (access) {
            for (int n = 1; n <= kFixedLines; ++n) {
                if (!DefaultList(n).empty()) continue;
                cb::Message("Please complete default List ID for AR Receipt Check Single Entry",
                            "Warning", cb::Icon::Stop);
                GlobalResponse = cb::bruma::RequestCancelled;
                return cb::bruma::kLevelNotify;
            }
        }
        return VoucherHeaderForm::Init();
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        VoucherHeaderForm::BindLocals(bindings);
        for (int n = 1; n <= kFixedLines; ++n) {
            bindings.Bind("LOC:ListID" + N(n), list_ids_[n - 1], 11);
            bindings.Bind("LOC:Desc" + N(n), descriptions_[n - 1], 51);
            bindings.Bind("LOC:Amount" + N(n), amounts_[n - 1]);
        }
        bindings.Bind("LOC:CustName", customer_name_, 50);
        bindings.Bind("LOC:CustAddress", customer_address_, 50);
        bindings.Bind("LOC:SumLineAtasCA", shown_receivable_);
        bindings.Bind("LOC:SumAllocation", shown_allocation_);
        bindings.Bind("LOC:SumChecksCA", shown_checks_);
        bindings.Bind("LOC:TotalReceiptCA", shown_total_);
    }

    int PrimeUpdate() override {
        if (Request == cb::bruma::DeleteRecord && !ChecksAllowDelete())
            return cb::bruma::kLevelNotify;
        return VoucherHeaderForm::PrimeUpdate();
    }

    void OwnSetup() override {
        VoucherHeaderForm::OwnSetup();
        cb::Window& w = *window();
        if (NewVoucher()) {
            CAT4.HdrRemarks = "";
            saved_customer_.clear();
            w.Disable("?GROUPCL");
            w.Disable("?CHECKS");
            w.Disable("?APPROVE");
            w.Disable("?OK");
        } else {
            ARC7.CustID = CAT4.HdrRemarks.str();
            if (Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0) {
                saved_customer_ = ClipCopy(CAT4.HdrRemarks.str());
                customer_name_ = ClipCopy(ARC7.CustName.str());
                customer_address_ = ClipCopy(ARC7.Address.str());
            }
            LoadLines();
            const auto further = cb::checks::ProcessedFurther(
                CAT4.SiteID.str(), CAT4.CATRSys, CAT4.DocType.str(), SqlReaction::Untitled);
            if (Locked()) {
                for (const char* c : {"?CAT4:MANUALREF", "?CAT4:HDRREMARKS", "?CALLLOOKUP:3"})
                    w.Disable(c);
                if (!further || *further) {
                    for (const char* c : {"?CAT4:TRDATE", "?TRTYPESTR", "?TRTYPESTR2",
                                          "?CAT4:ENTITYID", "?CAT4:TRNO", "?COSTCENTER"})
                        w.Disable(c);
                }
            }
        }
        // MT_Detail4 is found by name: while it is not there, the line buttons wait.
        if (!cb::LineForm("MT_Detail4")) {
            for (int n = 1; n <= kFixedLines; ++n) {
                w.Disable("?CL" + N(n));
                w.SetTip(Control("?CL" + N(n)), "The line form is not available yet.");
            }
        }
    }

    int TakeEvent() override {
        const int rv = VoucherHeaderForm::TakeEvent();
        if (window() != nullptr && window()->IsOpen() && !AcceptAll()) {
            RefreshTotals();
            CustomerEditability();
            if (!cb::LineForm("MT_Detail4")) {
                for (int n = 1; n <= kFixedLines; ++n) window()->Disable("?CL" + N(n));
            }
            window()->Display();
        }
        return rv;
    }

    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        if (field == Control("?CANCEL") && NewVoucher()) {
            const auto checks =
                AskNumber("Select 1 where exists(select 1 from DBA.CACheckDtl where " +
                              HeaderKeySql() + " and CA_DetSys=1)",
                          SqlReaction::Untitled);
            if (!checks || *checks == 1) {
                if (checks)
                    cb::Message("Cannot cancel this transaction because check already assigned!",
                                "Warning");
                return cb::bruma::kLevelNotify;
            }
        }
        if (field == Control("?OK") && !ViewMode()) {
            Update();
            if (NewVoucher() && CAT4.TrDate.IsNull()) {
                w.Select(Control("?CAT4:TRDATE"));
                return cb::bruma::kLevelNotify;
            }
            if (ClipCopy(CAT4.HdrRemarks.str()).empty()) {
                w.Select(Control("?CAT4:HDRREMARKS"));
                return cb::bruma::kLevelNotify;
            }
            // A voucher approved meanwhile is the template's to tell; these tests judge an
            // open one.
            const auto approved = AskNumber(
                "Select Approved from DBA.CATRHdr where " + HeaderKeySql(), SqlReaction::Untitled);
            if (!approved) return cb::bruma::kLevelNotify;
            if (*approved != 1) {
                const auto violated = cb::checks::InterEntityViolated(SqlReaction::Untitled);
                if (!violated) return cb::bruma::kLevelNotify;
                if (*violated) {
                    Warn("Inter-entity requirements violation. Cannot OK this transaction.",
                         cb::Icon::Stop);
                    w.Select(Control("?CAT4:MANUALREF"));
                    return cb::bruma::kLevelNotify;
                }
                if (!cb::checks::ReceiptBalances(SqlReaction::Untitled))
                    return cb::bruma::kLevelNotify;
            }
        }
        if (field == Control("?CHECKS") && !AcceptAll()) {
            Update();
            if (SelectLine(1)) MT_Check(static_cast<std::int16_t>(Request));
            Reset(1);
            return cb::bruma::kLevelBenign;
        }
        for (int n = 1; n <= kFixedLines; ++n) {
            if (field != Control("?CL" + N(n))) continue;
            if (AcceptAll()) return cb::bruma::kLevelBenign;
            OpenLine(n);
            return cb::bruma::kLevelBenign;
        }
        return VoucherHeaderForm::CheckBefore(field);
    }

    int React(int field) override {
        const int rv = VoucherHeaderForm::React(field);
        if (AcceptAll()) return rv;
        if (field == Control("?CAT4:TRDATE") || field == Control("?TRTYPESTR")) {
            // A new voucher gets its lines once its header is complete; one with lines keeps
            // them (and what was typed into them).
            const auto lines = cb::vouchers::VoucherHasLines(SqlReaction::Untitled);
            if (NewVoucher() && HeaderComplete() && lines && !*lines) RegenerateFixedLines();
        } else if (field == Control("?CAT4:HDRREMARKS")) {
            CustomerTyped();
        } else if (field == Control("?CALLLOOKUP:3")) {
            Update();
            ARC7.CustID = CAT4.HdrRemarks.str();
            if (Run(3, cb::bruma::SelectRecord) == cb::bruma::RequestCompleted)
                CAT4.HdrRemarks = ARC7.CustID.str();
            Reset(1);
            Post(cb::kEventAccepted, Control("?CAT4:HDRREMARKS"));
        }
        return rv;
    }

    // Approve and Immediate Approve, after the template's tests (number, amount, lines,
    // accounts, cost centres): the inter-entity rule, the couple test of line 1, the checks'
    // entity and the balance.
    bool MoreApprovalTests() override {
        const auto violated = cb::checks::InterEntityViolated(SqlReaction::Untitled);
        if (!violated) return false;
        if (*violated) {
            Warn(completing_ ? "Inter-entity requirements violation. Cannot OK this transaction."
                             : "Inter-entity requirements violation. Cannot Approve this "
                               "transaction.",
                 cb::Icon::Stop);
            return false;
        }
        if (!cb::checks::FirstLineCouplePasses(SqlReaction::Untitled)) return false;
        const auto entity =
            AskNumber("Select DBA.CATRHdr_CheckEntity(" + SqlText(ClipCopy(CAT4.SiteID.str())) +
                          "," + SqlInt(CAT4.CATRSys) + ")",
                      SqlReaction::Untitled);
        if (!entity) return false;
        if (*entity != 0) {
            Warn("Cannot approve document !|Entity header must be same with entity check(s).",
                 cb::Icon::Exclamation);
            return false;
        }
        return cb::checks::ReceiptBalances(SqlReaction::Untitled);
    }

    // A voucher whose lines were allocated, or whose check was deposited, stays approved.
    bool UnapproveAllowed() override {
        const std::string site = SqlText(ClipCopy(CAT4.SiteID.str()));
        const std::string sys = SqlInt(CAT4.CATRSys);
        const auto allocated = AskNumber(
            "Select 1 where exists (select d.TRNo from DBA.RPTransHdr a join DBA.CATRDtl c on "
            "a.TRNo=c.TRNo join DBA.RPPmtAllocation d on a.SiteID=d.SchSiteID and a.Sys=d.SchSys "
            "where c.SiteID=" +
                site + " and c.CATRSys=" + sys + " and c.TRNo<>'' and d.TRNo<>'')",
            SqlReaction::Untitled);
        if (!allocated) return false;
        if (*allocated == 1) {
            Warn("Cannot unapprove !|This transaction has been allocated", cb::Icon::Exclamation);
            return false;
        }
        const auto cleared =
            AskNumber("Select DBA.CA_CheckClear(" + site + "," + sys + ")", SqlReaction::Untitled);
        if (!cleared) return false;
        if (*cleared != 0) {
            Warn(
                "Access Denied!|Cannot unapprove document because this check is already "
                "deposited.",
                cb::Icon::Stop);
            return false;
        }
        return true;
    }

    int TakeCompleted() override {
        completing_ = true;
        const int rv = VoucherHeaderForm::TakeCompleted();
        completing_ = false;
        return rv;
    }

    // The edit-and-delete log row goes with the delete: both or neither.
    int WriteAlongside(int request) override {
        if (request != cb::bruma::DeleteRecord) return VoucherHeaderForm::WriteAlongside(request);
        return cb::bruma::CarrierStatement("NoResultCall DBA.QY_EditDeleteLog('CA', 5, " +
                                               SqlText(ClipCopy(CAT4.TrType.str())) + ", " +
                                               SqlText(ClipCopy(CAT4.TrNo.str())) + ", " +
                                               SqlText(ClipCopy(GLO.CURRENTLOGIN.str())) + ")",
                                           SqlReaction::Untitled) == 0
                   ? 0
                   : cb::bruma::kLevelNotify;
    }

  private:
    bool HeaderComplete() const {
        return !CAT4.TrDate.IsNull() && !ClipCopy(CAT4.TrType.str()).empty() &&
               CAT4.XRPeriod != 0 && !ClipCopy(CAT4.HdrRemarks.str()).empty();
    }

    // The line buffer on fixed line n of the voucher; false when it does not exist.
    bool SelectLine(int n) {
        CAT2.SiteID = CAT4.SiteID.str();
        CAT2.CATRSys = CAT4.CATRSys;
        CAT2.CA_DetSys = n;
        return Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1) == 0;
    }

    std::string ListDescription(const std::string& list) {
        CAC5.ListID = list;
        if (list.empty() || Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0)
            return {};
        return ClipCopy(CAC5.Description.str());
    }

    // The ten positions from the stored lines; a line marked "#" shows no list.
    void LoadLines() {
        for (int n = 1; n <= kFixedLines; ++n) {
            list_ids_[n - 1].clear();
            descriptions_[n - 1].clear();
            amounts_[n - 1] = Decimal{};
            if (!SelectLine(n)) continue;
            amounts_[n - 1] = CAT2.AmountCA;
            if (ClipCopy(CAT2.LineMark.str()) == "#") continue;
            list_ids_[n - 1] = ClipCopy(CAT2.ListID.str());
            descriptions_[n - 1] = ListDescription(list_ids_[n - 1]);
        }
    }

    // The voucher carries what regeneration would lose: an amount on a line, a check, an
    // allocation or a cost-centre split. nullopt when the question failed.
    std::optional<bool> LinesCarryRows() {
        const std::string key = HeaderKeySql();
        const auto found =
            AskNumber("Select 1 where exists(select 1 from DBA.CATrDtl where " + key +
                          " and Amount<>0) or exists(select 1 from DBA.CACheckDtl where " + key +
                          ") or exists(select 1 from DBA.RPPmtAllocation where " + key +
                          ") or exists(select 1 from DBA.CATRCCDtl where " + key + ")",
                      SqlReaction::Untitled);
        if (!found) return std::nullopt;
        return *found == 1;
    }

    // The customer can change while nothing hangs on the lines, on a header with a date or a
    // type, of a voucher not approved or in approval.
    void CustomerEditability() {
        cb::Window& w = *window();
        bool open = !Locked() && (!CAT4.TrDate.IsNull() || !ClipCopy(CAT4.TrType.str()).empty());
        if (open) {
            const auto carried = LinesCarryRows();
            open = carried && !*carried;
        }
        for (const char* c : {"?CAT4:HDRREMARKS", "?CALLLOOKUP:3"}) {
            if (open)
                w.Enable(c);
            else
                w.Disable(c);
        }
    }

    void CustomerTyped() {
        cb::Window& w = *window();
        const std::string typed = ClipCopy(CAT4.HdrRemarks.str());
        if (typed == saved_customer_) return;
        bool known = false;
        if (!typed.empty()) {
            ARC7.CustID = typed;
            known = Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0;
            if (!known && Run(3, cb::bruma::SelectRecord) == cb::bruma::RequestCompleted) {
                CAT4.HdrRemarks = ARC7.CustID.str();
                known = Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0;
            }
        }
        // The customer of a voucher whose lines carry rows stays (the field is disabled then,
        // but a stale window may still send it).
        const auto carried = known ? LinesCarryRows() : std::optional<bool>(false);
        if (!known || !carried || *carried) {
            w.Disable("?GROUPCL");
            CAT4.HdrRemarks = saved_customer_;
            w.Display(Control("?CAT4:HDRREMARKS"));
            w.Select(Control("?CAT4:HDRREMARKS"));
            return;
        }
        const std::string previous = saved_customer_;
        const std::string name = ClipCopy(ARC7.CustName.str());
        const std::string address = ClipCopy(ARC7.Address.str());
        CAT4.HdrRemarks = ClipCopy(ARC7.CustID.str());
        // Lines made for another customer than the header's would be wrong: a regeneration
        // that fails keeps the customer its lines were made for.
        if (!CAT4.TrDate.IsNull() && !ClipCopy(CAT4.TrType.str()).empty() && CAT4.XRPeriod != 0 &&
            !RegenerateFixedLines()) {
            CAT4.HdrRemarks = previous;
            SaveHeader();
            w.Display();
            return;
        }
        customer_name_ = name;
        customer_address_ = address;
        saved_customer_ = ClipCopy(CAT4.HdrRemarks.str());
        w.Display();
    }

    // One fixed line made from its default, with the messages it gives; none when its list
    // is missing.
    struct MadeLine {
        CATRDTL_Record line;
        std::string message;
    };
    std::optional<MadeLine> MakeLine(int n, const std::string& cash_ccy, bool cash_found) {
        MadeLine made;
        CATRDTL_Record& l = made.line;
        l.SiteID = CAT4.SiteID.str();
        l.CATRSys = CAT4.CATRSys;
        l.CA_DetSys = n;
        l.ListID = DefaultList(n);
        list_ids_[n - 1] = DefaultList(n);
        CAC5.ListID = DefaultList(n);
        if (Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0)
            return std::nullopt;
        descriptions_[n - 1] = ClipCopy(CAC5.Description.str());
        l.COAID = CAC5.COAID;
        GLC7.COAID = CAC5.COAID;
        std::string entity;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0) {
            l.CurrencyID = GLC7.CurrencyID.str();
            l.EntityID = GLC7.EntityID.str();
            entity = GLC7.EntityID.str();
        }
        l.DC = cb::checks::FixedLineSide(n);
        l.CustomerID = n <= kReceivableLines ? ClipCopy(CAT4.HdrRemarks.str()) : std::string();
        l.PeriodID = CAT4.PeriodID;
        // A rate the period does not have is no rate: never the previous position's.
        l.XRRateAcc = RateOf(CAT4.XRPeriod, ClipCopy(l.CurrencyID.str())).value_or(0.0);
        l.XRRateCA = cash_found ? RateOf(CAT4.XRPeriod, cash_ccy).value_or(0.0) : 0.0;
        l.LineMark = "";
        if (n <= kReceivableLines && !PassesCustomerGroup(l.COAID, entity)) {
            made.message =
                "Account ID for detail " + N(n) + " must be in '" +
                (receivable_account_ ? "Account Receivable" : "Deferred Payment account") +
                "' in Customer GL Group";
            l.LineMark = "#";
            list_ids_[n - 1].clear();
            descriptions_[n - 1].clear();
        }
        return made;
    }

    // The customer's GL group requires this account of a receivable line: its receivable
    // account, or with checks booked on the deferred account (the setup's switch 0) that one.
    // A customer that is not found is not tested.
    bool PassesCustomerGroup(std::int32_t coaid, const std::string& entity) {
        ART.ID = 1;
        receivable_account_ = Access::ARTABLENAMES.GetByKey(ARTABLENAMES_Record::KEY1) == 0 &&
                              ART.CheckToReceivable_ != 0;
        ARC7.CustID = CAT4.HdrRemarks.str();
        if (Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) != 0) return true;
        ARG22.ID = ARC7.GL_GroupID.str();
        ARG22.EntityID = entity;
        if (Access::ARGLGROUPDTL.GetByKey(ARGLGROUPDTL_Record::KEY1) != 0) return false;
        return (receivable_account_ ? ARG22.AR_Acc : ARG22.AR_DeferredPmt) == coaid;
    }

    // The voucher's lines deleted and made again from the ten defaults, all or nothing: a
    // failed statement keeps the old lines and shows the driver's message. A voucher whose
    // lines carry amounts, checks, allocations or cost centres keeps them.
    // False: the lines are as they were.
    bool RegenerateFixedLines() {
        cb::Window& w = *window();
        w.Enable("?OK");
        w.Enable("?GROUPCL");
        if (!SaveHeader()) return false;
        const auto carried = LinesCarryRows();
        if (!carried || *carried) return false;
        const std::optional<std::string> cash = CashCurrency();
        const bool cash_found = cash.has_value();
        const std::string cash_ccy = cash.value_or(std::string());
        const auto old_ids = list_ids_;
        const auto old_descriptions = descriptions_;
        std::vector<MadeLine> made;
        for (int n = 1; n <= kFixedLines; ++n) {
            if (DefaultList(n).empty()) continue;
            if (auto line = MakeLine(n, cash_ccy, cash_found)) made.push_back(std::move(*line));
        }
        cb::db::Status status;
        bool reported = false;
        cb::db::Connection* db = cb::db::ThreadConnection(&status);
        if (db != nullptr) {
            cb::db::TransactionGuard transaction(*db);
            status = transaction.begin_status();
            if (status.ok() &&
                cb::bruma::CarrierStatement("Delete from DBA.CATrDtl where " + HeaderKeySql(),
                                            SqlReaction::NoCheck) != 0)
                status = cb::bruma::LastCarrierStatus();
            for (const MadeLine& m : made) {
                if (!status.ok()) break;
                CAT2 = m.line;
                if (Access::CATRDTL.AddRow() != 0) {
                    status = cb::db::Status::Error(Access::CATRDTL.FileError());
                    reported = true;  // by the file manager, once the transaction has ended
                }
            }
            if (status.ok()) status = transaction.Commit();
        }
        if (!status.ok()) {
            list_ids_ = old_ids;
            descriptions_ = old_descriptions;
            if (!reported) cb::Message(status.message);
            LoadLines();
            return false;
        }
        int first_marked = 0;
        for (const MadeLine& m : made) {
            if (m.message.empty()) continue;
            Warn(m.message, cb::Icon::Stop);
            if (first_marked == 0) first_marked = m.line.CA_DetSys;
        }
        SelectLine(1);
        Reset(1);
        if (first_marked != 0) w.Select(Control("?LOC:LISTID" + N(first_marked)));
        return true;
    }

    // Line n in MT_Detail4; the approval rows of a changed voucher follow its amounts.
    void OpenLine(int n) {
        const cb::LineFormProcedure form = cb::LineForm("MT_Detail4");
        if (!form) return;
        Update();
        CAT2.Clear();
        CAT2.SiteID = CAT4.SiteID.str();
        CAT2.CATRSys = CAT4.CATRSys;
        CAT2.CA_DetSys = n;
        GlobalRequest = cb::bruma::ChangeRecord;
        form(0);
        list_ids_[n - 1] = ClipCopy(CAT2.ListID.str());
        descriptions_[n - 1] = ListDescription(list_ids_[n - 1]);
        RefreshApprovalRows();
        window()->Display();
    }

    void RefreshApprovalRows() {
        if (Request != cb::bruma::ChangeRecord || CAT4.Approved == 1 ||
            cb::bruma::GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") != 0)
            return;
        const auto total = Amount("Select sum(Amount1) from DBA.CATRDtl where " + HeaderKeySql(),
                                  SqlReaction::FileError);
        if (!total) return;
        RebuildApprovalRows(*total);
        ApprovalRows().ResetQueue();
        Post(cb::kEventNewSelection, Control("?LIST:2"));
    }

    // An amount of home currency 1 in the cash account's currency, at the voucher's rate
    // period; 0 when it cannot be converted (nothing is shown on every event).
    Decimal Shown(Decimal amount1) {
        const std::string to = CashCurrency().value_or(std::string());
        if (to.empty() || to == ClipCopy(GLO.CCY1.str())) return amount1;
        return Amount("select DBA.GETCONVCURR(" + SqlInt(CAT4.XRPeriod) + ", " +
                          SqlText(ClipCopy(GLO.CCY1.str())) + ", " + SqlText(to) + ", " +
                          cb::db::SqlAmount(amount1) + ")",
                      SqlReaction::NoCheck)
            .value_or(Decimal{});
    }

    // The currency of the voucher type's cash account; none when the type or its account is
    // missing.
    std::optional<std::string> CashCurrency() {
        CAT.TrType = CAT4.TrType.str();
        if (ClipCopy(CAT4.TrType.str()).empty() ||
            Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0)
            return std::nullopt;
        GLC7.COAID = CAT.COAID;
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) return std::nullopt;
        return ClipCopy(GLC7.CurrencyID.str());
    }

    // The ten amounts and the four totals; Checks follows line 1 (left in the line buffer).
    void RefreshTotals() {
        for (int n = kFixedLines; n >= 1; --n)
            amounts_[n - 1] = SelectLine(n) ? CAT2.AmountCA : Decimal{};
        const bool line1 = SelectLine(1);
        if (line1 && Rights() && Rights()->Has(RightBit(kChecksSlot)))
            window()->Enable("?CHECKS");
        else
            window()->Disable("?CHECKS");
        if (const auto sums = cb::checks::ReadReceiptSums(SqlReaction::NoCheck)) {
            shown_receivable_ = Shown(sums->receivable1);
            shown_checks_ = Shown(sums->checks1);
            shown_total_ = Shown(sums->checks1 + sums->others1);
        }
        // The allocations of every line in home currency 1 at the voucher's rate period.
        const auto allocated = Amount(
            "select sum(case when b.CurrencyID=" + SqlText(ClipCopy(GLO.CCY1.str())) +
                " then a.Amount else a.Amount*coalesce(r.Rate,0) end) from DBA.RPPmtAllocation a "
                "join DBA.CATRDtl b on b.SiteID=a.SiteID and b.CATRSys=a.CATRSys and "
                "b.CA_DetSys=a.CA_DetSys left join DBA.QYXRate r on r.XRPeriod=" +
                SqlInt(CAT4.XRPeriod) + " and r.Ccy1=" + SqlText(ClipCopy(GLO.CCY1.str())) +
                " and r.Ccy2=b.CurrencyID where " + HeaderKeySql("a."),
            SqlReaction::NoCheck);
        shown_allocation_ = Shown(allocated.value_or(Decimal{}));
    }

    // A voucher with checks (but re-received rejected ones) is not deleted; a failed
    // question refuses too.
    bool ChecksAllowDelete() {
        if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return true;
        if (Locked()) return true;  // the template's refusal says why
        const auto checks = AskNumber("select 1 where exists(select 1 from DBA.CACheckDtl where " +
                                          HeaderKeySql() + " and TransID <> 7)",
                                      SqlReaction::Untitled);
        if (!checks) return false;
        if (*checks == 1) {
            Warn("Cannot delete this record because Check exist.", cb::Icon::Stop);
            return false;
        }
        return true;
    }

    std::array<std::string, kFixedLines> list_ids_{};
    std::array<std::string, kFixedLines> descriptions_{};
    std::array<Decimal, kFixedLines> amounts_{};
    std::string customer_name_, customer_address_, saved_customer_;
    Decimal shown_receivable_, shown_allocation_, shown_checks_, shown_total_;
    bool receivable_account_ = false;
    bool completing_ = false;
};

}  // namespace

void MT_ReceiveCheck2Form() {
    SingleEntryReceiptForm form;
    form.Procedure();
}

namespace cb {
void RegisterReceiveCheck2Form() {
    RegisterHeaderForm("MT_ReceiveCheck2Form", MT_ReceiveCheck2Form);
    RegisterCheckWindows();
}
}  // namespace cb
