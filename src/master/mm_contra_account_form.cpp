// MM_ContraAccountForm: the form of one contra-account list. Its own rules: the connection
// type decides which posting switches a list may have, the account's kind decides the
// connection types it may take, a receivables (payables) list posts as a transaction or as
// an advance but not both, a surety-bond list's account has no cost centres, and the couple
// and posting types must be system types numbered automatically.
#include "common/templates/record_form.h"
#include "lists/account_pick.h"
#include "lists/mm_list_ap_type1.h"
#include "lists/mm_list_ap_type2.h"
#include "lists/mm_list_ar_type1.h"
#include "lists/mm_list_ar_type2.h"
#include "lists/mm_list_ca_type.h"
#include "master/mm_contra_account.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/rp.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"

namespace {

using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::db::SqlInt;
using cb::db::SqlText;

// CheckBefore returns this to stop OK, after putting the cursor on the entry that is still needed.
constexpr int kRefuse = cb::bruma::kLevelNotify;
// The values of CAC5.ConnType. They are not the account kinds of GLC7.SystemAcc_, where 2 is a
// customer and 3 a supplier: a supplier account of kind 3 goes with connection type 1. KindAgrees
// translates between the two, so never compare them directly.
constexpr int kFree = 0, kSupplier = 1, kCustomer = 2, kBond = 3, kProject = 4;

// Lives as long as the thread and not just the form, so a form opened later on the same thread
// finds the values kept by an earlier one.
thread_local CACONTRAACCLIST_Record contra_history;

// One integer answer of the carrier; nullopt when the statement failed (after its box).
std::optional<std::int64_t> CarrierInt(const std::string& sql) {
    // The answer arrives in the shared DUM buffer, so it is read straight after Next, before
    // another statement can replace it.
    SqlCarrierView view(cb::bruma::kSlotInt);
    if (view.Run(sql, SqlReaction::FileError) != 0) return std::nullopt;
    // A non-zero Next means either a failure or no row, and ErrorCode tells them apart. No row
    // counts as 0, so a "select 1 where exists(...)" question answers 1 or 0.
    if (view.Next(SqlReaction::FileError) != 0)
        return view.ErrorCode() != 0 ? std::nullopt : std::optional<std::int64_t>(0);
    return DUM.IntSlot;
}

// A receivables (rp 1) or payables (rp 0) system type of one of `codes`, numbered
// automatically; its transaction code, or 0 when it is none of these.
int SuiteTypeCode(const std::string& type, int rp, std::initializer_list<int> codes) {
    // An empty type returns before the read, so RPT1 then still holds whatever row it had. Callers
    // must test the type for empty before they take a description from RPT1.
    if (type.empty()) return 0;
    RPT1.TrType = type;
    if (Access::RPTRTYPE.GetByKey(RPTRTYPE_Record::PK) != 0) return 0;
    // Numbering is compared as text here. The type must also belong to the asked side: a payables
    // type, with RP_ 0, fails when rp is 1, whatever its transaction code.
    if (RPT1.RP_ != rp || RPT1.System_ != 1 || RPT1.Numbering == "1") return 0;
    // With the codes 14, 13 and 34, a type of code 13 gives 13 and one of code 12 gives 0. Since 0
    // means refused, it must not be put among the accepted codes. On success RPT1 stays on the row
    // found, and the callers take its Description.
    for (int code : codes) {
        if (RPT1.TransCode == code) return code;
    }
    return 0;
}

// The overrides work on the list in the CAC5 buffer, with GLC7 holding its ledger account and RPT1
// the type last checked. OwnSetup sets the controls at opening, CheckBefore checks the receivables
// advance type and the OK button, and React handles the other entries. Changes of account or
// connection type meet in ConnectionRule, which sets the controls and, when asked, clears what no
// longer fits.
class ContraAccountForm : public cb::templates::RecordForm {
  public:
    ContraAccountForm() : RecordForm("MM_ContraAccountForm", "telbu$MM_ContraAccountForm") {
        PrimaryFile = &Access::CACONTRAACCLIST;
        PrimaryTable = &Relate::CACONTRAACCLIST;
        OpenedTables = {&Relate::CACONTRAACCLIST, &Relate::CATRTYPE, &Relate::DUMMYTOTALS,
                        &Relate::RPTRTYPE};
        RightsSlot = cb::RightsDecl{"CAContraAccList", "Access|||||||||||||||||||||||||||||||", {}};
        CancelActionSlot = 2;
        Caption.insert = "New Contra Account List";
        Caption.change = "Change/View Contra Account List";
        SetHistory(CAC5, contra_history,
                   {{"?CAC5:ListID", 1},
                    {"?CAC5:Code", 23},
                    {"?CAC5:Description", 3},
                    {"?CAC5:ConnType", 4},
                    {"?CAC5:CreateCouple_", 10},
                    {"?CAC5:CoupleTrType", 11},
                    {"?CAC5:Wizard_", 21},
                    {"?CAC5:FixedCOAID", 20},
                    {"?CAC5:Blocked_", 22},
                    {"?CAC5:PostAR_", 5},
                    {"?CAC5:AR_TypeID", 12},
                    {"?CAC5:PostARAdv_", 8},
                    {"?CAC5:AR_AdvTypeID", 16},
                    {"?CAC5:PostAP_", 6},
                    {"?CAC5:AP_TypeID", 14},
                    {"?CAC5:PostAPAdv_", 9},
                    {"?CAC5:AP_AdvTypeID", 18},
                    {"?CAC5:PmtAlloc_", 7}});
        // The couple, receivables and payables transaction entries name no table or key, so their
        // typed values rely on React: CoupleTypeValid checks the first and SuiteTypeCode the other
        // two.
        Lookups = {
            {1, [] { MM_ListCOAID(0); }, "?CAC5:Code", "GLC7:Code", &Access::GLCOA,
             &GLCOA_Record::CODE_, false, 0, "?LookupCode", true},
            {2, [] { MM_ListCAType(); }, "?CAC5:CoupleTrType", "CAT:TrType", nullptr, nullptr,
             false, 0, "?LookupCouple", true},
            {3, [] { MM_ListARType1(); }, "?CAC5:AR_TypeID", "RPT1:TrType", nullptr, nullptr, false,
             0, "?LookupAR", true},
            {4, [] { MM_ListARType2(); }, "?CAC5:AR_AdvTypeID", "RPT1:TrType", &Access::RPTRTYPE,
             &RPTRTYPE_Record::PK, false, 0, "?LookupARAdv", true},
            {5, [] { MM_ListAPType1(); }, "?CAC5:AP_TypeID", "RPT1:TrType", nullptr, nullptr, false,
             0, "?LookupAP", true},
            {6, [] { MM_ListAPType2(); }, "?CAC5:AP_AdvTypeID", "RPT1:TrType", &Access::RPTRTYPE,
             &RPTRTYPE_Record::PK, false, 0, "?LookupAPAdv", true},
        };
    }

    int TakeCompleted() override {
        // Stamped before the base completes the request, so the login is already in the buffer by
        // then. An insert gets InsertLoginID in OwnSetup instead.
        if (Request == cb::bruma::ChangeRecord) CAC5.ChangeLoginID = GLO.CURRENTLOGIN.str();
        return RecordForm::TakeCompleted();
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        // The bound strings are members, so they last as long as the form. Code that changes one
        // calls Display afterwards to show it.
        bindings.Bind("LOC:CoupleDesc", couple_desc_, 40);
        bindings.Bind("LOC:ARDesc", ar_desc_, 40);
        bindings.Bind("LOC:ARAdvDesc", ar_adv_desc_, 40);
        bindings.Bind("LOC:APDesc", ap_desc_, 40);
        bindings.Bind("LOC:APAdvDesc", ap_adv_desc_, 40);
    }

    void PrimeFields() override {
        CAC5.ConnType = kFree;
        RecordForm::PrimeFields();
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        // 1. The project option exists only with project financing; the option box is as
        //    wide as the options it shows.
        const bool project = cb::bruma::GetConfig("UsePF_and_InvSch", "G", "G", "0") == "1";
        if (!project) w.Hide("?ConnType:Project");
        const cb::ControlState* box = w.Control("?CAC5:ConnType");
        // Just the width changes; position and height are taken from the control itself. If the
        // control is not found, zeros stand in for them rather than a read through a null pointer.
        w.SetPosition("?CAC5:ConnType", box != nullptr ? box->x : 0, box != nullptr ? box->y : 0,
                      project ? 260 : 215, box != nullptr ? box->height : 0);
        if (Request == cb::bruma::InsertRecord) {
            // 2. A new list: free, no couple, created now by this login.
            CAC5.ConnType = kFree;
            CAC5.CreateCouple_ = 0;
            w.Hide("?Tab:2");
            // Agrees with CreateCouple_ 0: a type that cannot be entered must not be required.
            w.SetRequired("?CAC5:CoupleTrType", false);
            CAC5.InsertLoginID = GLO.CURRENTLOGIN.str();
            CAC5.RegisterDate_DATE = cb::bruma::ServerDate(SqlReaction::FileError);
            CAC5.RegisterDate_TIME = cb::bruma::ServerTime(SqlReaction::FileError);
        } else {
            // 3. An existing list: the options its account allows, and its type's controls
            //    without clearing anything.
            GLC7.Code = CAC5.Code.str();
            // The options are narrowed when the stored type fits the account. A customer list on
            // an account of kind 2 keeps just the customer option, while a supplier list on that
            // account leaves the options as they were.
            if (Access::GLCOA.GetByKey(GLCOA_Record::CODE_) == 0 &&
                KindAgrees(CAC5.ConnType, GLC7.SystemAcc_)) {
                EnableOptionsFor(GLC7.SystemAcc_);
            }
            // Passing false keeps the stored posting types. Even so, ConnectionRule sets
            // FixedCOAID to 1 for any type but free, and switches the wizard and couple off for a
            // surety-bond list, so opening can change the buffer.
            ConnectionRule(false);
            // Comes after ConnectionRule, which may just have switched the couple off. The call
            // fills the couple's description, and it also clears a stored couple type that no
            // longer qualifies.
            if (CAC5.CreateCouple_ == 1) CoupleTypeValid();
        }
        // 4.
        CoupleControls();
        RelatedRows();
        w.Display();
    }

    void RelatedRows() override {
        GLC7.COAID = CAC5.COAID;
        // With no account, or one that cannot be read, just the description is blanked; the other
        // GLC7 fields are not reset here.
        if (CAC5.COAID == 0 || Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.LongDesc = "";
    }

    std::optional<int> CheckBefore(int field) override {
        cb::Window& w = *window();
        // Skipped in the accept-all pass because this branch empties the transaction type. Run
        // there, it would wipe a valid AR_TypeID each time the form is completed.
        if (field == Control("?CAC5:AR_AdvTypeID") && !AcceptAll()) {
            // Checked before its lookup: a type that is no receivables advance type is cleared.
            CAC5.AR_AdvTransCode =
                static_cast<std::int16_t>(SuiteTypeCode(CAC5.AR_AdvTypeID.str(), 1, {14, 13, 34}));
            // A refused type is emptied and the cursor returns to it, but the method still ends
            // with nullopt. An entry left empty on purpose does not move the cursor.
            if (CAC5.AR_AdvTransCode == 0 && !CAC5.AR_AdvTypeID.empty()) {
                CAC5.AR_AdvTypeID = "";
                w.Select(field);
            }
            // Accepting the advance entry, even empty, drops the transaction type with its code
            // and description, as a list holds one or the other.
            CAC5.AR_TypeID = "";
            CAC5.AR_TransCode = 0;
            ar_desc_.clear();
            // RPT1 still holds the row SuiteTypeCode read, so no second read is needed.
            ar_adv_desc_ = CAC5.AR_AdvTypeID.empty() ? std::string() : RPT1.Description.str();
            w.Display();
        } else if (field == Control(OkButton) && !ViewMode()) {
            // Every ticked posting or couple switch needs its type.
            const std::pair<bool, const char*> needs[] = {
                {CAC5.PostAR_ == 1 && CAC5.AR_TypeID.empty(), "?CAC5:AR_TypeID"},
                {CAC5.PostAR_ != 1 && CAC5.PostARAdv_ == 1 && CAC5.AR_AdvTypeID.empty(),
                 "?CAC5:AR_AdvTypeID"},
                {CAC5.PostAP_ == 1 && CAC5.AP_TypeID.empty(), "?CAC5:AP_TypeID"},
                {CAC5.PostAP_ != 1 && CAC5.PostAPAdv_ == 1 && CAC5.AP_AdvTypeID.empty(),
                 "?CAC5:AP_AdvTypeID"},
                {CAC5.CreateCouple_ == 1 && CAC5.CoupleTrType.empty(), "?CAC5:CoupleTrType"},
            };
            // The first missing type in table order gets the cursor, so receivables come before
            // payables and the couple last. With PostAR_ 0, PostARAdv_ 1 and no advance type, the
            // cursor goes to AR_AdvTypeID and OK is refused. With PostAR_ 1 the advance type is
            // not asked for.
            for (const auto& [missing, control] : needs) {
                if (missing) {
                    w.Select(control);
                    return kRefuse;
                }
            }
            // Opening an existing list clears no posting switches, so a free list may still carry
            // stored ones. They are dropped here, once the checks above have passed.
            if (Request != cb::bruma::InsertRecord && CAC5.ConnType == kFree) {
                CAC5.PostAR_ = CAC5.PostAP_ = CAC5.PmtAlloc_ = CAC5.PostARAdv_ = CAC5.PostAPAdv_ =
                    0;
                CAC5.AR_TypeID = "";
                CAC5.AR_TransCode = 0;
                CAC5.AP_TypeID = "";
                CAC5.AP_TransCode = 0;
            }
        }
        return std::nullopt;
    }

    int React(int field) override {
        // In the accept-all pass just the couple switch is handled. The type branches empty their
        // counterparts, so running them all would let AR_TypeID erase a valid AR_AdvTypeID.
        if (AcceptAll() && field != Control("?CAC5:CreateCouple_")) return cb::bruma::kLevelBenign;
        cb::Window& w = *window();
        if (field == Control("?CAC5:Code")) {
            AccountAccepted();
        } else if (field == Control("?CAC5:ConnType")) {
            // A type chosen by the user clears what the new type may not hold, unlike the call at
            // opening.
            ConnectionRule(true);
        } else if (field == Control("?CAC5:CreateCouple_")) {
            // The type goes before its controls are hidden, so an unticked couple leaves no hidden
            // type behind.
            if (CAC5.CreateCouple_ != 1) CAC5.CoupleTrType = "";
            CoupleControls();
        } else if (field == Control("?CAC5:CoupleTrType")) {
            CoupleTypeValid();
        } else if (field == Control("?CAC5:AR_TypeID")) {
            CAC5.AR_TransCode =
                static_cast<std::int16_t>(SuiteTypeCode(CAC5.AR_TypeID.str(), 1, {14, 13, 34}));
            // As with the advance type in CheckBefore, an unsuitable type is emptied and selected
            // again, and the code is already 0 by then.
            if (CAC5.AR_TransCode == 0 && !CAC5.AR_TypeID.empty()) {
                CAC5.AR_TypeID = "";
                w.Select(field);
            }
            CAC5.AR_AdvTypeID = "";
            CAC5.AR_AdvTransCode = 0;
            ar_adv_desc_.clear();
            ar_desc_ = CAC5.AR_TypeID.empty() ? std::string() : RPT1.Description.str();
        } else if (field == Control("?CAC5:AP_TypeID") || field == Control("?CAC5:AP_AdvTypeID")) {
            // One branch serves both payables entries. The references pick the entry being
            // accepted, and the later lines reset the opposite one. If AP_AdvTypeID is accepted
            // with a type of code 11, AP_AdvTransCode becomes 11 and AP_TypeID is emptied with
            // code 0.
            const bool advance = field == Control("?CAC5:AP_AdvTypeID");
            auto& id = advance ? CAC5.AP_AdvTypeID : CAC5.AP_TypeID;
            auto& code = advance ? CAC5.AP_AdvTransCode : CAC5.AP_TransCode;
            code = static_cast<std::int16_t>(SuiteTypeCode(id.str(), 0, {12, 11, 32}));
            if (code == 0 && !id.empty()) {
                id = "";
                w.Select(field);
            }
            (advance ? CAC5.AP_TypeID : CAC5.AP_AdvTypeID) = "";
            (advance ? CAC5.AP_TransCode : CAC5.AP_AdvTransCode) = 0;
            (advance ? ap_desc_ : ap_adv_desc_).clear();
            (advance ? ap_adv_desc_ : ap_desc_) =
                id.empty() ? std::string() : RPT1.Description.str();
        } else if (field == Control("?CAC5:PostAR_") || field == Control("?CAC5:PostARAdv_") ||
                   field == Control("?CAC5:PostAP_") || field == Control("?CAC5:PostAPAdv_")) {
            PostingBox(field);
        } else {
            return cb::bruma::kLevelBenign;
        }
        w.Display();
        return cb::bruma::kLevelBenign;
    }

  private:
    // The connection types an account of `system` kind allows (0 free, 2 customer, 3 supplier,
    // 6 free, surety bond or project).
    static bool KindAgrees(int conn, int system) {
        // Kinds 2 and 3 each allow one type and kind 6 allows three. An unlisted kind agrees with
        // nothing, so passing it to EnableOptionsFor would disable every option.
        switch (system) {
            case 0:
                return conn == kFree;
            case 2:
                return conn == kCustomer;
            case 3:
                return conn == kSupplier;
            case 6:
                return conn == kFree || conn == kBond || conn == kProject;
            default:
                return false;
        }
    }
    // Switches the options on or off without touching the chosen type; the caller must see that
    // CAC5.ConnType is one of those left on. Kind 6 leaves Free, Bond and Project enabled.
    void EnableOptionsFor(int system) {
        cb::Window& w = *window();
        const std::pair<const char*, int> options[] = {{"?ConnType:Free", kFree},
                                                       {"?ConnType:Supplier", kSupplier},
                                                       {"?ConnType:Customer", kCustomer},
                                                       {"?ConnType:Bond", kBond},
                                                       {"?ConnType:Project", kProject}};
        for (const auto& [control, conn] : options) {
            if (KindAgrees(conn, system)) {
                w.Enable(control);
            } else {
                w.Disable(control);
            }
        }
    }

    // The account code accepted: a ledger account that exists, is not blocked and of system
    // kind 0, 2, 3 or 6 decides the connection type; anything else is cleared.
    void AccountAccepted() {
        cb::Window& w = *window();
        GLC7.Code = CAC5.Code.str();
        // An empty code is refused without a read. When nothing is found, system becomes -1 rather
        // than whatever kind an earlier row left in GLC7.
        const bool found = !CAC5.Code.empty() && Access::GLCOA.GetByKey(GLCOA_Record::CODE_) == 0;
        const int system = found ? GLC7.SystemAcc_ : -1;
        if (!found || GLC7.Blocked != 0 ||
            (system != 0 && system != 2 && system != 3 && system != 6)) {
            RefuseAccount();
            return;
        }
        if (system == 0) CAC5.ConnType = kFree;
        if (system == 2) CAC5.ConnType = kCustomer;
        if (system == 3) CAC5.ConnType = kSupplier;
        // Kind 6 does not settle the type by itself, so a bond or project choice is kept. A list
        // that was set to customer falls back to free.
        if (system == 6 && !KindAgrees(CAC5.ConnType, 6)) CAC5.ConnType = kFree;
        EnableOptionsFor(system);
        // The surety-bond case ends here without calling ConnectionRule(true). That method calls
        // AccountAccepted again for a bond list with a code, so calling it from here would recurse
        // without end.
        if (CAC5.ConnType == kBond) {
            // Answers 1 when GLCOACC has a row for the account. With none the statement returns no
            // row, which CarrierInt turns into 0.
            const std::optional<std::int64_t> cost_centres =
                CarrierInt("select 1 where exists(select 1 from DBA.GLCOACC where COAID=" +
                           SqlInt(GLC7.COAID) + ")");
            if (cost_centres && *cost_centres == 1) {
                cb::Message("Access denied !|This account has cost center(s).", "Warning",
                            cb::Icon::Exclamation);
                RefuseAccount();
                return;
            }
            CAC5.COAID = GLC7.COAID;
            return;
        }
        // Reached for types other than bond, for which ConnectionRule does not call back into this
        // method.
        CAC5.COAID = GLC7.COAID;
        ConnectionRule(true);
        w.Display();
    }
    void RefuseAccount() {
        // The identifier and the code are emptied together, so the list cannot keep the COAID of
        // an account whose code was refused. The connection type is left as it is.
        CAC5.COAID = 0;
        CAC5.Code = "";
        GLC7.LongDesc = "";
        window()->Display();
        window()->Select("?CAC5:Code");
    }

    // The connection type's controls; `clear` also clears what the type may not hold.
    void ConnectionRule(bool clear) {
        // Called with true after a change by the user and with false at opening. The order
        // matters: switches are settled first, then the opposite side is cleared and disabled, and
        // the posting and couple controls are set last from the resulting values.
        cb::Window& w = *window();
        const int conn = CAC5.ConnType;
        if (conn == kSupplier || conn == kCustomer) {
            w.Unhide("?Tab:2");
        } else {
            w.Hide("?Tab:2");
        }
        // A free list may choose whether its account is fixed. The other types force FixedCOAID to
        // 1 and lock the box, whatever `clear` says.
        if (conn == kFree) {
            if (clear) {
                CAC5.FixedCOAID = 0;
                ClearReceivables();
                ClearPayables();
            }
            w.Enable("?CAC5:FixedCOAID");
        } else {
            CAC5.FixedCOAID = 1;
            w.Disable("?CAC5:FixedCOAID");
        }
        // The wizard and couple switches go off even when `clear` is false; just the couple type
        // waits for it.
        if (conn == kBond) {
            CAC5.Wizard_ = 0;
            CAC5.CreateCouple_ = 0;
            if (clear) CAC5.CoupleTrType = "";
            w.Disable("?CAC5:Wizard_");
            w.Disable("?CAC5:CreateCouple_");
        } else {
            w.Enable("?CAC5:Wizard_");
            w.Enable("?CAC5:CreateCouple_");
        }
        // A surety-bond list's account is checked again (it must have no cost centres).
        if (clear && conn == kBond && !CAC5.Code.empty()) AccountAccepted();
        // Changing a customer list to supplier with PostAR_ 1 drops that switch, its type and its
        // code before PostingRule opens the payables side.
        if (clear && conn == kSupplier) ClearReceivables();
        if (clear && conn == kCustomer) ClearPayables();
        // Supplier lists keep their receivables controls off, customer lists their payables.
        for (const char* c : {"?CAC5:PostAR_", "?CAC5:AR_TypeID", "?LookupAR", "?CAC5:PostARAdv_",
                              "?CAC5:AR_AdvTypeID", "?LookupARAdv"}) {
            // These loops just disable. The side a list does use is opened by PostingRule below,
            // so a change from supplier to customer gets its receivables controls back there.
            if (conn == kSupplier) w.Disable(c);
        }
        for (const char* c : {"?CAC5:PostAP_", "?CAC5:AP_TypeID", "?LookupAP", "?CAC5:PostAPAdv_",
                              "?CAC5:AP_AdvTypeID", "?LookupAPAdv"}) {
            if (conn == kCustomer) w.Disable(c);
        }
        if (conn == kCustomer) PostingRule(true);
        if (conn == kSupplier) PostingRule(false);
        // Needed after the bond step, which may have switched CreateCouple_ off.
        CoupleControls();
        w.Display();
    }
    void ClearReceivables() {
        // Switches, types, transaction codes and descriptions are reset as one set, so no code or
        // description outlives its type.
        CAC5.PostAR_ = CAC5.PostARAdv_ = 0;
        CAC5.AR_TypeID = "";
        CAC5.AR_AdvTypeID = "";
        CAC5.AR_TransCode = CAC5.AR_AdvTransCode = 0;
        ar_desc_.clear();
        ar_adv_desc_.clear();
    }
    void ClearPayables() {
        // The payables counterpart of ClearReceivables; a field added to one side probably needs
        // its twin here.
        CAC5.PostAP_ = CAC5.PostAPAdv_ = 0;
        CAC5.AP_TypeID = "";
        CAC5.AP_AdvTypeID = "";
        CAC5.AP_TransCode = CAC5.AP_AdvTransCode = 0;
        ap_desc_.clear();
        ap_adv_desc_.clear();
    }

    // The posting rule of one side: a transaction or an advance, never both.
    void PostingRule(bool receivables) {
        cb::Window& w = *window();
        const std::string s = receivables ? "AR" : "AP";
        // With both switches off, both boxes are enabled and both types disabled. With the
        // transaction on alone, its type opens and the advance box is locked. If a stored list has
        // both on, both boxes stay enabled so that either can be unticked, and just the
        // transaction type can be entered.
        const bool module = (receivables ? CAC5.PostAR_ : CAC5.PostAP_) == 1;
        const bool advance = (receivables ? CAC5.PostARAdv_ : CAC5.PostAPAdv_) == 1;
        // Control names are put together from the side's prefix: "AR" gives ?CAC5:PostAR_,
        // ?CAC5:AR_AdvTypeID and ?LookupARAdv. Renaming such a control on the window means
        // changing the pattern here too.
        auto set = [&w](const std::string& c, bool on) { on ? w.Enable(c) : w.Disable(c); };
        set("?CAC5:Post" + s + "_", module || !advance);
        set("?CAC5:" + s + "_TypeID", module);
        set("?Lookup" + s, module);
        set("?CAC5:Post" + s + "Adv_", advance || !module);
        set("?CAC5:" + s + "_AdvTypeID", advance && !module);
        set("?Lookup" + s + "Adv", advance && !module);
    }
    void PostingBox(int field) {
        const bool receivables =
            field == Control("?CAC5:PostAR_") || field == Control("?CAC5:PostARAdv_");
        // Unticking a box empties the type, code and description that belong to it; ticking one
        // clears nothing.
        if (field == Control("?CAC5:PostAR_") && CAC5.PostAR_ != 1) {
            CAC5.AR_TypeID = "";
            CAC5.AR_TransCode = 0;
            ar_desc_.clear();
        } else if (field == Control("?CAC5:PostARAdv_") && CAC5.PostARAdv_ != 1) {
            CAC5.AR_AdvTypeID = "";
            CAC5.AR_AdvTransCode = 0;
            ar_adv_desc_.clear();
        } else if (field == Control("?CAC5:PostAP_") && CAC5.PostAP_ != 1) {
            CAC5.AP_TypeID = "";
            CAC5.AP_TransCode = 0;
            ap_desc_.clear();
        } else if (field == Control("?CAC5:PostAPAdv_") && CAC5.PostAPAdv_ != 1) {
            CAC5.AP_AdvTypeID = "";
            CAC5.AP_AdvTransCode = 0;
            ap_adv_desc_.clear();
        }
        // Runs after the clearing and reads the new switch values, so unticking the transaction
        // box makes the advance box available again.
        PostingRule(receivables);
    }

    void CoupleControls() {
        cb::Window& w = *window();
        // The bond test stands beside the switch so that a surety-bond list shows no couple
        // controls whatever the switch holds.
        const bool on = CAC5.CreateCouple_ == 1 && CAC5.ConnType != kBond;
        for (const char* c : {"?CoupleGroup", "?CAC5:CoupleTrType:Prompt", "?CAC5:CoupleTrType",
                              "?LookupCouple", "?CoupleDesc"}) {
            on ? w.Unhide(c) : w.Hide(c);
        }
        // Required follows visibility; a hidden entry that stayed required could not be filled in.
        w.SetRequired("?CAC5:CoupleTrType", on);
    }

    // A system-generated type, numbered automatically, whose cash account is not blocked.
    void CoupleTypeValid() {
        // The join drops a type whose ledger account does not exist. The if expression turns the
        // test into 1 or 0, so a type on a blocked account answers 0.
        const std::optional<std::int64_t> valid = CarrierInt(
            "Select if exists(select * from DBA.CATRType a join DBA.GLCOA b on a.COAID=b.COAID "
            "where b.Blocked = 0 and "
            "a.System_ = 1 and a.Numbering <>1 and a.TrType=" +
            SqlText(CAC5.CoupleTrType.str()) + ") then 1 else 0 endif");
        // A failed question counts as not valid, so the type is cleared then as well.
        if (!valid || *valid != 1) {
            CAC5.CoupleTrType = "";
            couple_desc_.clear();
            window()->Select("?CAC5:CoupleTrType");
            return;
        }
        // The check above brings back just a number, so the row is read by its key to get the
        // description.
        CAT.TrType = CAC5.CoupleTrType.str();
        couple_desc_ = Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0 ? CAT.Description.str()
                                                                             : std::string();
    }

    // Texts for the screen, not fields of the CAC5 record. Code that empties a type must empty its
    // description too, or the old text stays beside a blank entry.
    std::string couple_desc_, ar_desc_, ar_adv_desc_, ap_desc_, ap_adv_desc_;
};

}  // namespace

// Each call builds a new form, so the descriptions start empty, while contra_history carries over
// between calls on the thread.
void MM_ContraAccountForm() {
    ContraAccountForm form;
    form.Procedure();
}
