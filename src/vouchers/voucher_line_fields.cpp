// The field rules of a voucher line that every line form states alike: its account's entity
// and the login's right on it, the partner rows its list calls for, the customer and the
// supplier with their GL-group checks (one rule, by the partner's kind), the project-financing
// condition, the pick buttons and the OK button's checks. A member calls them from its own
// field rules; where a form's rule differs it is the member's.
#include <cstdint>
#include <optional>
#include <string_view>

#include "lists/mt_list_supplier.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "platform/schema/all.h"
#include "vouchers/voucher_line_form.h"

namespace cb::templates {

using namespace cb::bruma;
using cb::db::SqlText;
using vouchers::Partner;

namespace {

constexpr int kRefuse = kLevelNotify;

// The controls and the pick list of one partner on the first tab.
struct PartnerControls {
    const char* prompt;
    const char* field;
    const char* button;
    const char* name;
    int lookup;  // the pick list's number for Run (the template's Lookups)
};

PartnerControls ControlsOf(Partner partner, const LineFormDecl& decl) {
    if (partner == Partner::Customer) {
        return {"?CAT2:CUSTOMERID:PROMPT", "?CAT2:CUSTOMERID", "?CALLLOOKUP:3", "?LOC:CUSTNAME",
                decl.customer_lookup};
    }
    return {"?CAT2:SUPPLIERID:PROMPT", "?CAT2:SUPPLIERID", "?CALLLOOKUP:4", "?LOC:SUPPNAME",
            decl.supplier_lookup};
}

std::string PartnerIdOf(Partner partner) {
    return partner == Partner::Customer ? CAT2.CustomerID.str() : CAT2.SupplierID.str();
}

void SetPartnerId(Partner partner, const std::string& id) {
    if (partner == Partner::Customer)
        CAT2.CustomerID = id;
    else
        CAT2.SupplierID = id;
}

// The id the partner's pick list starts at, and the one it chose.
void SeedPartnerPick(Partner partner) {
    if (partner == Partner::Customer)
        ARC7.CustID = CAT2.CustomerID.str();
    else
        APS4.SuppID = CAT2.SupplierID.str();
}

void TakePartnerPick(Partner partner) {
    SetPartnerId(partner, partner == Partner::Customer ? ARC7.CustID.str() : APS4.SuppID.str());
}

// One GL-group test: the list posts to it, the group's account it needs, the refusal's text.
enum class GroupAccount { Regular, Deferred, Advance };
struct GroupAccountTest {
    bool posts;
    GroupAccount account;
    std::string message;
};

struct PartnerGroup {
    GroupAccountTest tests[2];
    bool posts_any;
};

// The tests of the partner's group for the line's list. `deferred`: the regular account is the
// deferred-payment account (a check voucher whose setup sends checks there); `customer_end`
// ends the customer messages.
PartnerGroup GroupOf(Partner partner, const ContraListRow& list, bool deferred,
                     const std::string& customer_end) {
    const GroupAccount regular = deferred ? GroupAccount::Deferred : GroupAccount::Regular;
    if (partner == Partner::Customer) {
        const std::string account = deferred ? "Deferred Payment account" : "Account Receivable";
        return {{{list.post_ar == 1, regular,
                  "Account ID must be in '" + account + "' in Customer GL Group" + customer_end},
                 {list.post_ar_adv == 1, GroupAccount::Advance,
                  "Account ID must be in 'Account Advance' in Customer GL Group" + customer_end}},
                list.post_ar == 1 || list.post_ar_adv == 1};
    }
    const std::string account = deferred ? "Deferred Payment account" : "Account Payable";
    return {{{list.post_ap == 1, regular,
              "Account ID must be in '" + account + "' in Supplier GL Group."},
             {list.post_ap_adv == 1, GroupAccount::Advance,
              "Account ID must be in 'Account Advance' in Supplier GL Group."}},
            list.post_ap == 1 || list.post_ap_adv == 1};
}

// The partner's group row for the entity of the account in GLC7 (ARG22 or APG2).
bool ReadPartnerGroup(Partner partner) {
    if (partner == Partner::Customer) {
        ARG22.ID = ARC7.GL_GroupID.str();
        ARG22.EntityID = GLC7.EntityID.str();
        return Access::ARGLGROUPDTL.GetByKey(ARGLGROUPDTL_Record::KEY1) == 0;
    }
    APG2.ID = APS4.GL_GroupID.str();
    APG2.EntityID = GLC7.EntityID.str();
    return Access::APGLGROUPDTL.GetByKey(APGLGROUPDTL_Record::KEY1) == 0;
}

std::int32_t GroupAccountOf(Partner partner, GroupAccount account) {
    if (partner == Partner::Customer) {
        if (account == GroupAccount::Advance) return ARG22.AR_Advance;
        return account == GroupAccount::Deferred ? ARG22.AR_DeferredPmt : ARG22.AR_Acc;
    }
    if (account == GroupAccount::Advance) return APG2.AP_Advance;
    return account == GroupAccount::Deferred ? APG2.AP_DeferredPmt : APG2.AP_Acc;
}

// The receivable (payable) setup sends check lines to the deferred-payment account: its row 1
// with the switch 0. A missing row sends them nowhere else.
bool ChecksToDeferred(Partner partner) {
    if (partner == Partner::Customer) {
        ART.ID = 1;
        return Access::ARTABLENAMES.GetByKey(ARTABLENAMES_Record::KEY1) == 0 &&
               ART.CheckToReceivable_ == 0;
    }
    APT.ID = 1;
    return Access::APTABLENAMES.GetByKey(APTABLENAMES_Record::KEY1) == 0 &&
           APT.CheckToPayable_ == 0;
}

bool PartnerBlocked(Partner partner) {
    return partner == Partner::Customer ? ARC7.BlockAR_ == 1 : APS4.BlockAP_ == 1;
}

std::string PartnerName(Partner partner) {
    return partner == Partner::Customer ? ARC7.CustName.str() : APS4.SuppName.str();
}

std::optional<int> SingleEntityFlagOf(std::string_view kind) {
    if (kind.size() != 1) return std::nullopt;
    switch (kind[0]) {
        case '1':
            return CA.SingleEntity1;
        case '2':
            return CA.SingleEntity2;
        case '3':
            return CA.SingleEntity3;
        case '4':
            return CA.SingleEntity4;
        case '5':
            return CA.SingleEntity5;
        case '6':
            return CA.SingleEntity6;
        case '7':
            return CA.SingleEntity7;
        case '8':
            return CA.SingleEntity8;
        case '9':
            return CA.SingleEntity9;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool VoucherLineForm::ProjectFinancing() const {
    return !decl_.project_kind.empty() && GetConfig("UsePF_and_InvSch", "G", "G", "0") == "1" &&
           CAT4.DocType == decl_.project_kind && LineList().conn_type == 4;
}

bool VoucherLineForm::CopiesAllocation() const {
    return GLO.CACOPYALLOCATION == 1 && LineList().conn_type != 0 && LineList().pmt_alloc == 1;
}

bool VoucherLineForm::LoginHasEntity(const std::string& entity) {
    // A failed query answers nothing, never "yes".
    SqlCarrierView view(kSlotInt);
    const std::string sql =
        "Select 1 where exists (select 1 from DBA.LoginEntities where EntityID=" + SqlText(entity) +
        " and LoginID=" + SqlText(ClipCopy(GLO.CURRENTLOGIN.str())) + ")";
    if (view.Run(sql, SqlReaction::Untitled) != 0) return false;
    return view.Next(SqlReaction::Untitled) == 0 && DUM.IntSlot == 1;
}

bool VoucherLineForm::EntityRuleHolds(const std::string& entity) const {
    const std::string kind = ClipCopy(CAT4.DocType.str());
    bool accepted = false;
    for (const std::string& k : decl_.entity_kinds) accepted = accepted || k == kind;
    const std::optional<int> flag = SingleEntityFlagOf(kind);
    if (!accepted || !flag) return false;
    return vouchers::EntityRuleHolds(*flag, entity, CAT4.EntityID.str(), GLO.ENTITY1.str(),
                                     GLO.ENTITY2.str());
}

void VoucherLineForm::TakeAccountCurrency() {
    CAT2.CurrencyID = GLC7.CurrencyID.str();
    if (const auto rate = LookUpLineRate(GLC7.CurrencyID.str())) CAT2.XRRateAcc = *rate;
}

void VoucherLineForm::EnableAccountCode(bool enabled) {
    cb::Window& w = *window();
    for (const char* c : {"?LOC:ACCCODE", "?CALLLOOKUP:5"}) enabled ? w.Enable(c) : w.Disable(c);
}

void VoucherLineForm::ShowPartnerRows(int conn_type) {
    cb::Window& w = *window();
    const vouchers::PartnerFields shown = vouchers::PartnerFieldsOf(conn_type);
    const auto row = [&](std::initializer_list<const char*> controls, bool visible) {
        for (const char* c : controls) visible ? w.Unhide(c) : w.Hide(c);
    };
    for (const Partner partner : {Partner::Customer, Partner::Supplier}) {
        const PartnerControls c = ControlsOf(partner, decl_);
        row({c.prompt, c.field, c.button, c.name},
            partner == Partner::Customer ? shown.customer : shown.supplier);
    }
    row({"?CAT2:PROJECTID:PROMPT", "?CAT2:PROJECTID", "?CAT2:PROJECTID:CL", "?PROJECTDESC"},
        shown.project && ProjectFinancing());
}

void VoucherLineForm::ShowStoredPartnerName(int conn_type) {
    if (conn_type == 1) {
        APS4.SuppID = CAT2.SupplierID.str();
        if (Access::APSUPPLIER.GetByKey(APSUPPLIER_Record::KEY1) == 0)
            SuppName = APS4.SuppName.str();
    } else if (conn_type == 2) {
        ARC7.CustID = CAT2.CustomerID.str();
        if (Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0)
            CustName = ARC7.CustName.str();
    }
}

void VoucherLineForm::KeepPartnersOf(int conn_type) {
    const vouchers::PartnerFields keeps = vouchers::PartnerFieldsOf(conn_type);
    if (!keeps.customer) {
        CAT2.CustomerID = "";
        CustName.clear();
    }
    if (!keeps.supplier) {
        CAT2.SupplierID = "";
        SuppName.clear();
    }
    if (!keeps.project || !ProjectFinancing()) {
        CAT2.ProjectID = "";
        ProjectDesc.clear();
        if (!keeps.project) RememberedProject.clear();
        return;
    }
    QYP2.ProjectID = CAT2.ProjectID.str();
    if (CAT2.ProjectID.empty() || Access::QYPROJECTS.GetByKey(QYPROJECTS_Record::KEY1) != 0 ||
        QYP2.BankLoanAccount != CAT2.COAID) {
        CAT2.ProjectID = "";
        RememberedProject.clear();
        ProjectDesc.clear();
    }
}

bool VoucherLineForm::ReadPartner(Partner partner, const std::string& id) {
    if (Clip(id).empty()) return false;
    if (partner == Partner::Customer) {
        ARC7.CustID = id;
        return Access::ARCUSTOMER.GetByKey(ARCUSTOMER_Record::KEY1) == 0;
    }
    APS4.SuppID = id;
    return Access::APSUPPLIER.GetByKey(APSUPPLIER_Record::KEY1) == 0 &&
           cb::lists::InSupplierGroupRange(APS4.GroupA_ID);
}

void VoucherLineForm::CheckPartnerGLGroup(Partner partner) {
    // 1.-2. The group's account of each kind the list posts to (its regular account, then its
    //       advance account): a different line account is refused and emptied.
    ReadLineList();
    bool deferred = false;
    for (const std::string& kind : decl_.deferred_kinds)
        deferred = deferred || CAT4.DocType == kind;
    deferred = deferred && ChecksToDeferred(partner);
    const PartnerGroup group = GroupOf(partner, LineList(), deferred, decl_.customer_message_end);
    for (const GroupAccountTest& test : group.tests) {
        if (test.posts && ReadPartner(partner, PartnerIdOf(partner)) && ReadLineAccount() &&
            ReadPartnerGroup(partner) && CAT2.COAID != GroupAccountOf(partner, test.account)) {
            cb::Message(Translate(test.message), Translate("Warning"), cb::Icon::Stop);
            CAT2.COAID = 0;
            AccCode = "0";
            window()->Select(LineList().fixed_coaid == 1 ? "?CAT2:LISTID" : "?LOC:ACCCODE");
        }
    }
    // 3. A missing or blocked partner leaves the line; so does one whose group has no
    //    accounts for the account's entity.
    cb::Window& w = *window();
    const PartnerControls controls = ControlsOf(partner, decl_);
    std::string& name = partner == Partner::Customer ? CustName : SuppName;
    if (!ReadPartner(partner, PartnerIdOf(partner))) {
        Reset();
        SetPartnerId(partner, "");
        name.clear();
        w.Hide(controls.name);
        return;
    }
    if (PartnerBlocked(partner)) {
        // The remembered partner: the one the line had when opened, or none.
        const std::string& opened = partner == Partner::Customer ? OpenCustomer : OpenSupplier;
        SetPartnerId(partner, decl_.blocked_partner_restored ? opened : std::string());
        name.clear();
        Reset();
        return;
    }
    name = PartnerName(partner);
    w.Unhide(controls.name);
    if (group.posts_any && ReadLineAccount() && !ReadPartnerGroup(partner)) {
        Reset();
        SetPartnerId(partner, "");
        name.clear();
        w.Hide(controls.name);
    }
}

void VoucherLineForm::CheckPartnerGLGroups() {
    CheckPartnerGLGroup(Partner::Customer);
    CheckPartnerGLGroup(Partner::Supplier);
}

int VoucherLineForm::PartnerAccepted(Partner partner) {
    cb::Window& w = *window();
    const PartnerControls controls = ControlsOf(partner, decl_);
    const std::string typed = ClipCopy(PartnerIdOf(partner));
    // 1. Empty and not required: nothing. Missing: the pick list at the typed ID.
    if (typed.empty() && !w.Required(controls.field)) return kLevelBenign;
    if (!ReadPartner(partner, typed)) {
        if ((partner == Partner::Supplier && !decl_.typed_supplier_picks) ||
            Run(controls.lookup, SelectRecord) != RequestCompleted) {
            // The refused ID leaves the line and the window: OK takes the window's values into
            // the record, so a field still showing it would store it again.
            SetPartnerId(partner, "");
            (partner == Partner::Customer ? CustName : SuppName).clear();
            Reset();
            w.Select(controls.field);
            return kRefuse;
        }
        TakePartnerPick(partner);
    }
    Reset();
    // 2. The member's test; the allocation entry starts again for the new partner; the
    //    partner checks, the allocation tab and totals.
    if (!PartnerTaken(partner)) return kRefuse;
    ClearAllocationEntryForPartner();
    CheckPartnerGLGroups();
    ReadLineList();
    ApplyAllocationTabRule();
    ComputeAllocationTotals();
    // 3. A customer of a GL group outside the login's entities, when customers are limited.
    if (partner == Partner::Customer && !CAT2.CustomerID.empty() &&
        ReadPartner(partner, CAT2.CustomerID.str())) {
        if (GetConfig("ZUV_Customer_UserLimited", "G", "G", "0") == "1") {
            SqlCarrierView view(kSlotInt);
            const std::string sql =
                "Select if exists(select 1 from DBA.ARGLGroupDtl a join ARCustomer b on "
                "a.ID=b.GL_GroupID and "
                "b.CustID=" +
                SqlText(CAT2.CustomerID.str()) +
                " and exists(select 1 from DBA.LoginEntities where EntityID=a.EntityID and "
                "LoginID=" +
                SqlText(ClipCopy(GLO.CURRENTLOGIN.str())) + ")) then 1 else 0 endif";
            // A query that fails refuses the customer too: the limit is never taken as met.
            const bool allowed =
                view.Run(sql, SqlReaction::FileError) == 0 && view.Next() == 0 && DUM.IntSlot == 1;
            if (!allowed) {
                CAT2.CustomerID = "";
                CustName.clear();
                w.Select(controls.field);
                Reset();
                return kRefuse;
            }
        }
        CustName = ARC7.CustName.str();
    }
    // 4.
    RefreshCostCentreTab();
    Reset();
    return kLevelBenign;
}

int VoucherLineForm::PartnerButton(Partner partner) {
    Update();
    const PartnerControls controls = ControlsOf(partner, decl_);
    if (!AcceptAll()) Post(cb::kEventAccepted, Control(controls.field));
    SeedPartnerPick(partner);
    if (Run(controls.lookup, SelectRecord) == RequestCompleted) TakePartnerPick(partner);
    Reset(1);
    return kLevelBenign;
}

bool VoucherLineForm::SelectMissingPartner() {
    if (LineList().conn_type == 1 && CAT2.SupplierID.empty()) {
        window()->Select(ControlsOf(Partner::Supplier, decl_).field);
        return true;
    }
    if (LineList().conn_type == 2 && CAT2.CustomerID.empty()) {
        window()->Select(ControlsOf(Partner::Customer, decl_).field);
        return true;
    }
    return false;
}

int VoucherLineForm::FieldRule(int field) {
    for (const Partner partner : {Partner::Customer, Partner::Supplier}) {
        const PartnerControls controls = ControlsOf(partner, decl_);
        if (field == Control(controls.field)) return PartnerAccepted(partner);
        if (field == Control(controls.button)) return PartnerButton(partner);
    }
    return kLevelBenign;
}

std::optional<int> VoucherLineForm::OkRule() {
    // 1. A changed account of a free list, on a line opened for change.
    ReadLineList();
    AccountChanged = Request == ChangeRecord && LineList().conn_type == 0 && AccCode != OpenAccCode;
    // 2. A partner list needs its partner.
    if (SelectMissingPartner()) return kRefuse;
    // 3. A new line, or a free line whose account changed: its project and its account.
    if (Request == InsertRecord || AccountChanged) {
        if (ProjectFinancing() && CAT2.ProjectID.empty()) {
            window()->Select("?CAT2:PROJECTID");
            return kRefuse;
        }
        if (CAT2.COAID == 0) {
            window()->Select(LineList().fixed_coaid == 1 ? "?CAT2:LISTID" : "?LOC:ACCCODE");
            return kRefuse;
        }
        bool zero_kind = decl_.allocation_copy_zero_kinds.empty();
        for (const std::string& kind : decl_.allocation_copy_zero_kinds)
            zero_kind = zero_kind || CAT4.DocType == kind;
        if (zero_kind && CopiesAllocation() && TotalAllocated.IsZero()) {
            CAT2.Amount = CAT2.AmountCA = CAT2.Amount1 = CAT2.Amount2 = Decimal();
        }
    }
    return std::nullopt;
}

int VoucherLineForm::PickButton(int number, const char* field, const std::function<void()>& seed,
                                const std::function<void()>& take) {
    Update();
    seed();
    if (Run(number, SelectRecord) == RequestCompleted) take();
    Reset(1);
    Post(cb::kEventAccepted, Control(field));
    return kLevelBenign;
}

}  // namespace cb::templates
