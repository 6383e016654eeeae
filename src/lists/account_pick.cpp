// The three ledger-account pick lists: their slot values and their filters, built once from the
// caller's voucher, the flags, the entity range and the login when the window opens.
#include "lists/account_pick.h"

#include "common/templates/select_list_window.h"
#include "lists/voucher_contra_pick.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"

namespace {

using cb::db::SqlInt;
using cb::db::SqlText;
using cb::templates::ListSlots;

// The six account fields of `prefix` ("GLC7" on GLCOA, "vCAR" on the receipt view); the
// description orders by its key only where the table has one.
void AccountFields(ListSlots& slots, const std::string& prefix, bool description_key,
                   bool system_field) {
    // Each entry is a field and, where it has one, the key it orders by.
    slots.select_fields = {
        {prefix + ":COAID", prefix + ":KEY1"},
        {prefix + ":Code", prefix + ":Code_"},
        {prefix + ":Blocked"},
        {prefix + ":LongDesc",
         description_key ? prefix + ":FK_GLCOA_REFERENCE_CACASHACCOUNTS" : ""},
        {prefix + ":AccType"},
    };
    // The master list passes false: it tests SystemAcc_ in its SQL filter but does not select it.
    if (system_field) slots.select_fields.push_back({prefix + ":SystemAcc_"});
    slots.sort_choices = {{"Account Code", prefix + ":Code"},
                          {"Description", prefix + ":LongDesc"},
                          {"Acc Type", prefix + ":AccType"}};
}

// Picks an account for the voucher held in CAT4. Its kind, entity and advance flag must be set
// there before the window opens, since BuildFilter writes them into the SQL as literals.
class VoucherAccountPick : public cb::templates::SelectListWindow {
  public:
    explicit VoucherAccountPick(std::uint8_t cash_accounts)
        : SelectListWindow("MT_ListCOAID2", "telbu$MT_ListCOAID2"), cash_accounts_(cash_accounts) {
        OwnTables = {&Relate::GLCOA};
        Slots.prefix = "GLC7";
        AccountFields(Slots, "GLC7", true, true);
        Slots.queue_fields = {{1, "GLC7:Code"},    {2, "GLC7:LongDesc"}, {3, "GLC7:AccType"},
                              {0, "GLC7:Blocked"}, {0, "GLC7:COAID"},    {0, "GLC7:SystemAcc_"}};
        FilterFields = {"GLC7:Blocked", "GLC7:COAID", "GLC7:SystemAcc_"};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        const std::string kind = CAT4.DocType.str();
        const std::string entity = CAT4.EntityID.str();
        const std::string advance = SqlInt(CAT4.Advance_);
        std::string groups;
        // One range test per number, joined with "or"; 1 and 3 are left to the receipt list. The
        // brackets put round the group below are needed because "and" binds tighter than "or":
        // without them the later conditions would apply to the last range alone.
        for (int k : {2, 4, 5, 6, 7, 8, 9}) {
            if (!groups.empty()) groups += " or ";
            groups += cb::lists::RangeKindClause(kind, k, entity);
        }
        // The advance flag is a literal, so the last group is partly settled before any row is
        // read. With 0 it reads "0 = 0" and lets every account through; with 1 a voucher of kind 9
        // also passes them all, while another kind needs a CACashAccounts row with CB_ 4 for the
        // account. A flag other than 0 or 1 meets none of the three and leaves the list empty.
        slots.global_filter =
            "(" + groups + ") and GLC7.\"Blocked\"=0 and GLC7.\"SystemAcc_\"=0 and " +
            cb::lists::LoginEntityClause() + " and ( " + advance + " = 0 or (" + advance +
            " = 1 and " + SqlText(kind) + "='9' ) or ( " + advance +
            " = 1 and exists ( select 1 from DBA.CACashAccounts where COAID=GLC7.\"COAID\" and "
            "CB_=4)))";
        // Zero also drops accounts that have a CACashAccounts row with CB_ 1 or 2; any other value
        // keeps them.
        if (cash_accounts_ == 0) {
            slots.global_filter +=
                " and GLC7.\"COAID\" not in (Select COAID from DBA.CACashAccounts where CB_ "
                "in(1,2))";
        }
    }

  private:
    std::uint8_t cash_accounts_;
};

// The receipt counterpart reads a view under the alias vCAR, so the alias is handed to each clause
// builder to match the conditions written here. It takes ranges 1 and 3, and has no advance or
// cash account test.
class ReceiptAccountPick : public cb::templates::SelectListWindow {
  public:
    ReceiptAccountPick() : SelectListWindow("MT_ListCOAID3", "telbu$MT_ListCOAID3") {
        OwnTables = {&Relate::CATRHDR, &Relate::VCARECEIPT_COA};
        Slots.prefix = "vCAR";
        AccountFields(Slots, "vCAR", false, true);
        Slots.queue_fields = {{1, "vCAR:Code"},
                              {2, "vCAR:LongDesc"},
                              {3, "vCAR:AccType"},
                              {0, "vCAR:Blocked"},
                              {0, "vCAR:SystemAcc_"}};
        FilterFields = {"vCAR:AccType", "vCAR:Blocked", "vCAR:SystemAcc_"};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        const std::string kind = CAT4.DocType.str();
        const std::string entity = CAT4.EntityID.str();
        slots.global_filter = "(" + cb::lists::RangeKindClause(kind, 1, entity, "vCAR") + " or " +
                              cb::lists::RangeKindClause(kind, 3, entity, "vCAR") +
                              ") and vCAR.\"Blocked\"=0 and vCAR.\"SystemAcc_\"=0 and " +
                              cb::lists::LoginEntityClause("vCAR");
    }
};

// Unlike the two lists above, this filter depends on the caller's kind alone, not on the voucher,
// its entity ranges or the login.
class MasterAccountPick : public cb::templates::SelectListWindow {
  public:
    explicit MasterAccountPick(std::int16_t kind)
        : SelectListWindow("MM_ListCOAID", "telbu$MM_ListCOAID"), kind_(kind) {
        OwnTables = {&Relate::GLCOA};
        Slots.prefix = "GLC7";
        Slots.joins = {{"CAC3:FK_CACASHACCOUNTS_REF_GLCOA", "GLC7:COAID"}};
        AccountFields(Slots, "GLC7", true, false);
        Slots.queue_fields = {{1, "GLC7:Code"},
                              {2, "GLC7:LongDesc"},
                              {3, "GLC7:AccType"},
                              {0, "GLC7:Blocked"},
                              {0, "GLC7:COAID"}};
        FilterFields = {"GLC7:Blocked", "GLC7:COAID"};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        slots.global_filter = "GLC7.\"Blocked\"=0";
        // Kind 0 accepts four SystemAcc_ values and returns early, because the narrower test for 6
        // below would cut them down to one.
        if (kind_ == 0) {
            slots.global_filter += " and GLC7.\"SystemAcc_\" in (0,2,3,6)";
            return;
        }
        slots.global_filter += " and GLC7.\"SystemAcc_\" = 6";
        // Kinds 1, 2, 4 and 5 need FixedCcy 1 and kind 3 needs 0. Another kind, such as 6, gets no
        // currency condition and lists every unblocked account with SystemAcc_ 6.
        if (kind_ == 1 || kind_ == 2 || kind_ == 4 || kind_ == 5)
            slots.global_filter += " and GLC7.\"FixedCcy\" = 1";
        if (kind_ == 3) slots.global_filter += " and GLC7.\"FixedCcy\" = 0";
    }

  private:
    std::int16_t kind_;
};

}  // namespace

void MT_ListCOAID2(std::uint8_t cash_accounts) {
    VoucherAccountPick window(cash_accounts);
    window.Procedure();
}

void MT_ListCOAID3() {
    ReceiptAccountPick window;
    window.Procedure();
}

void MM_ListCOAID(std::int16_t kind) {
    MasterAccountPick window(kind);
    window.Procedure();
}
