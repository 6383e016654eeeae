// MM_TransactionTypeForm: the type form's slot values and its own rules: enabling by request
// and rights, the counter length, the document kind's flags and cash-account kind, the couple
// list of system types, the type-ID clash with other modules, the users no longer allowed
// after a change of entity, and the creating login added to a new type.
#include "master/mm_transaction_type_form.h"

#include "common/templates/record_form.h"
#include "lists/cash_account_pick.h"
#include "lists/mm_approval_set.h"
#include "lists/mm_contra_account_select.h"
#include "lists/ms_cash_account_select.h"
#include "master/mm_type_user_form.h"
#include "master/mt_getnewtrno.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::types {

int MaximumCounterLength(const std::string& type_id, const std::string& mode) {
    const int length = static_cast<int>(Clip(type_id).size());
    if (mode == "2") return kVoucherNumberLength - length;
    if (mode == "3" || mode == "4" || mode == "5") return kVoucherNumberLength - 4 - length;
    return 0;
}

}  // namespace cb::types

namespace {

using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;

constexpr int kRefuse = cb::bruma::kLevelNotify;

thread_local CATRTYPE_Record type_history;

// Inflow_ and Checks_ of a document kind.
void KindFlags(const std::string& kind, std::int16_t& inflow, std::int16_t& checks) {
    inflow = (kind == "1" || kind == "3" || kind == "5" || kind == "7") ? 1 : 0;
    checks = (kind >= "5" && kind <= "8" && kind.size() == 1) ? 1 : 0;
}

// One value of the carrier's integer slot; nullopt when the statement failed (after the
// reaction), so a failure is never read as an answer.
std::optional<std::int64_t> CarrierInt(const std::string& sql, SqlReaction reaction) {
    SqlCarrierView view(cb::bruma::kSlotInt);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    if (view.Next(reaction) != 0)
        return view.ErrorCode() != 0 ? std::nullopt : std::optional<std::int64_t>(0);
    return DUM.IntSlot;
}

class TransactionTypeForm : public cb::templates::RecordForm {
  public:
    TransactionTypeForm() : RecordForm("MM_TransactionTypeForm", "telbu$telbu007") {
        PrimaryFile = &Access::CATRTYPE;
        PrimaryTable = &Relate::CATRTYPE;
        OpenedTables = {&Relate::CACASHACCOUNTS, &Relate::CATRTYPE,       &Relate::CATRTYPEUSERS,
                        &Relate::DUMMYTOTALS,    &Relate::QYAPPROVALSET,  &Relate::QYXRTYPE,
                        &Relate::GLCOA,          &Relate::CACONTRAACCLIST};
        RightsSlot = cb::RightsDecl{
            "CATRType",
            "Access|Change|InsertUsers|ChangeUsers|DeleteUsers|||||||||||||||||||||||||||",
            {{cb::RightBit(3), "?ADD", cb::RightEffect::Disable},
             {cb::RightBit(4), "?EDIT", cb::RightEffect::Disable},
             {cb::RightBit(5), "?DELETE10", cb::RightEffect::Disable}}};
        CancelActionSlot = 2;
        Caption.insert = "New Transaction Type";
        Caption.change = "Change/View Transaction Type";
        SetHistory(CAT, type_history,
                   {{"?CAT:TrType", 1},
                    {"?CAT:System_", 10},
                    {"?CAT:Description", 3},
                    {"?CAT:DocType", 5},
                    {"?CAT:Numbering", 4},
                    {"?CAT:CL", 12},
                    {"?CAT:AppSetID", 8},
                    {"?CAT:ListID", 7},
                    {"?CAT:Code", 13},
                    {"?CAT:COAID", 2}});
        DropLists = {{"?XRType",
                      &Relate::QYXRTYPE,
                      &QYXRTYPE_Record::QYXRTYPE,
                      "QYXT:Description",
                      "QYXT:XRType <> ''",
                      {"QYXT:Description"},
                      {{"QYXT:XRType", "CAT:DefaultXRType"}}}};
        Lookups = {
            {1, [] { MM_ApprovalSet(); }, "?CAT:AppSetID", "QYA:AppSetID", &Access::QYAPPROVALSET,
             &QYAPPROVALSET_Record::KEY1, true, 8, "?LookupAppSet", false},
            {2, [] { MM_ContraAccountSelect(); }, "?CAT:ListID", "CAC5:ListID", nullptr, nullptr,
             false, 0, "?LookupList", true},
            {3, [] { MS_CashAccountSelect(CAT.DocType.str()); }, "?CAT:Code", "CAC3:Code",
             &Access::CACASHACCOUNTS, &CACASHACCOUNTS_Record::FK_Code, false, 0, "?LookupCode",
             true},
        };
        cb::templates::ListSlots users;
        users.name = "SQL10";
        users.prefix = "CATU";
        users.select_fields = {
            {"CATU:LoginID", "CATU:CATRTYPEUSERS"},
            {"CATU:TrType"},
        };
        users.queue_fields = {{1, "CATU:LoginID"}, {0, "CATU:TrType"}};
        users.update_form = MM_TypeUserForm;
        users.list = "?LIST10";
        users.insert = "?ADD";
        users.change = "?EDIT";
        users.del = "?DELETE10";
        EmbeddedLists.push_back({users, nullptr});
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:Entity", entity_shown_, 10);
        bindings.Bind("LOC:XRType", xr_type_, 25);
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // 1. The approval set's description and the entity of the type's ledger account.
        QYA.AppSetID = CAT.AppSetID.str();
        Access::QYAPPROVALSET.GetByKey(QYAPPROVALSET_Record::KEY1);
        GLC7.Code = CAT.Code.str();
        if (Access::GLCOA.GetByKey(GLCOA_Record::CODE_) != 0) GLC7.Clear();
        entity_shown_ = GLC7.EntityID.str();
        entity_at_opening_ = entity_shown_;
        const bool may_change = Rights() && Rights()->Has(cb::RightBit(2));
        if (Request == cb::bruma::InsertRecord) {
            // 2. A new type starts numbered by hand, as a cash receipt, with no couple list.
            w.Enable("?CAT:DocType");
            CAT.Numbering = "1";
            CAT.CL = 0;
            w.Disable("?CAT:CL");
            CAT.DocType = "1";
            CAT.Inflow_ = 1;
            CAT.Checks_ = 0;
            w.Disable("?CAT:ListID");
            w.Disable("?LookupList");
            // 5. Users are managed once the type is stored.
            w.Disable("?Tab:2");
        } else {
            // 3. The type and its document kind are fixed once stored.
            w.Disable("?CAT:DocType");
            w.Disable("?CAT:TrType");
            if (may_change) {
                CoupleListRequired(CAT.System_ == 1);
                if (CAT.Numbering == "1") {
                    w.Disable("?CAT:CL");
                } else {
                    w.Enable("?CAT:CL");
                }
            } else {
                for (const char* c : {"?CAT:TrType", "?CAT:System_", "?CAT:Numbering", "?CAT:CL",
                                      "?CAT:Description", "?CAT:Code", "?LookupCode", "?CAT:ListID",
                                      "?LookupList", "?CAT:AppSetID", "?LookupAppSet", "?XRType"}) {
                    w.Disable(c);
                }
                w.Unhide("?Tab:2");
            }
            // 4. Once vouchers of the type exist its default rate type is fixed. A failed
            //    question is not a "no": the rate type then stays fixed too.
            if (Request == cb::bruma::ChangeRecord && may_change) {
                const std::optional<std::int64_t> used =
                    CarrierInt("select if exists (select 1 from DBA.CATRHdr where trtype=" +
                                   SqlText(CAT.TrType.str()) + ") then 1 else 0 endif",
                               SqlReaction::FileError);
                if (!used || *used == 1) {
                    w.Disable("?XRType");
                } else {
                    w.Enable("?XRType");
                }
            }
        }
        // The users of this type only; the type enters the filter as a quoted literal.
        EmbeddedLists[0].slots.where_clause = "CATU.\"TRTYPE\" = " + SqlText(CAT.TrType.str());
        RelatedRows();
        w.Display();
    }

    void RelatedRows() override {
        CAC3.COAID = CAT.COAID;
        if (Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::KEY1) != 0) CAC3.Clear();
        GLC7.COAID = CAT.COAID;
        if (CAT.COAID == 0 || Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
        CAC5.ListID = CAT.ListID.str();
        if (CAT.ListID.empty() ||
            Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0) {
            CAC5.Clear();
        }
    }

    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        if (field == Control("?CAT:Numbering")) {
            if (CAT.Numbering == "1") {
                CAT.CL = 0;
                w.Display(Control("?CAT:CL"));
                w.Disable("?CAT:CL");
            } else {
                w.Enable("?CAT:CL");
            }
        } else if (field == Control("?CAT:CL") && CAT.Numbering != "1") {
            const int limit =
                cb::types::MaximumCounterLength(CAT.TrType.str(), CAT.Numbering.str());
            if (CAT.CL > limit || CAT.CL < 0) {
                cb::Message("Maximum Counter Length = " + std::to_string(limit), "Warning",
                            cb::Icon::Stop);
                w.Select(field);
                return kRefuse;
            }
        } else if (field == Control("?CAT:System_")) {
            CoupleListRequired(CAT.System_ == 1);
            w.Display();
        } else if (field == Control("?CAT:DocType") && !AcceptAll()) {
            KindFlags(CAT.DocType.str(), CAT.Inflow_, CAT.Checks_);
            // An account chosen for another kind cannot stay.
            CAT.COAID = 0;
            CAT.Code = "";
            GLC7.LongDesc = "";
            entity_shown_.clear();
            w.Display();
        } else if (field == Control("?CAT:ListID") && !AcceptAll()) {
            if (!CAT.ListID.empty() && !CoupleListValid()) {
                CAT.ListID = "";
                CAC5.Description = "";
                w.Display();
                w.Select(field);
                return kRefuse;
            }
        } else if (field == Control("?CAT:Code") && !AcceptAll()) {
            if (!AccountValid()) {
                CAT.COAID = 0;
                CAT.Code = "";
                entity_shown_.clear();
                GLC7.LongDesc = "";
                w.Display();
                w.Select(field);
                return kRefuse;
            }
            w.Display();
        } else if (field == Control(OkButton) && !ViewMode()) {
            if (Request == cb::bruma::InsertRecord) {
                // A failed query refuses with the driver's message alone (its stop box): it
                // says nothing about the ID, so the clash message would be wrong.
                const std::optional<bool> used = IdUsedElsewhere();
                if (used.value_or(true)) {
                    if (used) {
                        cb::Message(
                            "Please change type, type already used on other Transaction Type",
                            "Information", cb::Icon::Information);
                    }
                    w.Select("?CAT:TrType");
                    return kRefuse;
                }
            }
            if (Request == cb::bruma::ChangeRecord && entity_shown_ != entity_at_opening_) {
                CATU.TrType = CAT.TrType.str();
                if (Access::CATRTYPEUSERS.GetByKey(CATRTYPEUSERS_Record::TRTYPE_) == 0) {
                    cb::Message(
                        "Changing entity ID will delete users who have no access to the new entity "
                        "from "
                        "this transaction type.",
                        "Information", cb::Icon::Information);
                }
            }
        }
        return std::nullopt;
    }

    void AfterCompletion(bool stored) override {
        if (!stored) return;
        const std::string type = SqlText(CAT.TrType.str());
        if (Request == cb::bruma::ChangeRecord) {
            // The users clean-up belongs to the OK that stored the change: an OK refused by a
            // later check or by the framework never reaches this point.
            cb::bruma::CarrierStatement("delete from DBA.CATRTypeUsers where TRType=" + type +
                                            " and not exists(select 1 from DBA.LoginEntities where "
                                            "LoginID=CATRTypeUsers.LoginID and EntityID=" +
                                            SqlText(entity_shown_) + ")",
                                        SqlReaction::FileError);
        } else if (Request == cb::bruma::InsertRecord) {
            cb::bruma::CarrierStatement(
                "Insert Into DBA.CATRTypeUsers(TrType,LoginID) on existing skip values(" + type +
                    "," + SqlText(GLO.CURRENTLOGIN.str()) + ")",
                SqlReaction::StopBox);
        }
    }

  private:
    void CoupleListRequired(bool on) {
        cb::Window& w = *window();
        w.SetRequired("?CAT:ListID", on);
        if (on) {
            w.Enable("?CAT:ListID");
            w.Enable("?LookupList");
        } else {
            w.Disable("?CAT:ListID");
            w.Disable("?LookupList");
            CAT.ListID = "";
            CAC5.Description = "";
        }
    }

    // The list exists, is not a surety-bond list, is not blocked, and its ledger account
    // exists and is not blocked.
    bool CoupleListValid() {
        CAC5.ListID = CAT.ListID.str();
        if (Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) != 0) return false;
        if (CAC5.ConnType == 3 || CAC5.Blocked_ != 0) return false;
        const std::optional<std::int64_t> blocked =
            CarrierInt("select isnull((select isnull(Blocked,0) from DBA.GLCOA where COAID = " +
                           SqlInt(CAC5.COAID) + "),1)",
                       SqlReaction::FileError);
        return blocked && *blocked != 1;
    }

    // The code names a ledger cash or bank account, not blocked, whose cash account is of the
    // kind the document kind needs; the type then takes it.
    bool AccountValid() {
        GLC7.Code = CAT.Code.str();
        if (CAT.Code.empty() || Access::GLCOA.GetByKey(GLCOA_Record::CODE_) != 0) return false;
        if (GLC7.Blocked != 0 || GLC7.SystemAcc_ != 6) return false;
        CAC3.COAID = GLC7.COAID;
        if (Access::CACASHACCOUNTS.GetByKey(CACASHACCOUNTS_Record::FK_CACASHACCOUNTS_REF_GLCOA) !=
            0)
            return false;
        const std::string kind = CAT.DocType.str();
        if (kind.size() != 1 || kind < "1" || kind > "9") return false;
        if (CAC3.CB_ != cb::lists::CashAccountKindOf(kind)) return false;
        CAT.COAID = GLC7.COAID;
        CAT.Code = GLC7.Code.str();
        entity_shown_ = GLC7.EntityID.str();
        return true;
    }

    // Whether a type table of another module has the ID; nullopt when a question failed (its
    // driver's message was shown in the runtime's stop box).
    std::optional<bool> IdUsedElsewhere() {
        const std::string type = SqlText(CAT.TrType.str());
        for (const char* sql : {"select 1 from DBA.QYTrType where TrType=",
                                "select 1 from DBA.GLJournalType where JournalType=",
                                "select 1 from DBA.RPTrType where TrType=",
                                "select 1 from DBA.PRTrType where TrType="}) {
            const std::optional<std::int64_t> used = CarrierInt(sql + type, SqlReaction::StopBox);
            if (!used) return std::nullopt;
            if (*used == 1) return true;
        }
        return false;
    }

    std::string entity_shown_;
    std::string entity_at_opening_;
    std::string xr_type_;
};

}  // namespace

void MM_TransactionTypeForm() {
    TransactionTypeForm form;
    form.Procedure();
}
