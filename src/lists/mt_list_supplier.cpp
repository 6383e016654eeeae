// The four supplier pick lists (one window family, differing in filter, joins and widths)
// and their dispatcher.
#include "lists/mt_list_supplier.h"

#include "lists/partner_pick.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/siblings/siblings.h"

namespace {

using cb::db::SqlInt;
using cb::db::SqlText;
using cb::lists::PartnerState;
using cb::templates::ListSlots;

// One window class serves all four supplier lists, with list_ choosing the joins, fields, account
// condition and some control names. The constructor fills the slots, BuildFilter writes the SQL
// from the line's account and entity, the supplier-group range and the login limit, and Current
// and Captions feed the shared partner window. The range test exists twice, as SQL text for the
// lists and as a function for single values, and the two must agree. The dispatcher hands the
// openers to ChoosePartnerList, which picks one from the contra list's posting flags and the
// payables setup.
class SupplierPick : public cb::lists::PartnerPick {
  public:
    // `list` 1 to 4.
    SupplierPick(int list, const char* procedure, const char* module)
        : PartnerPick(procedure, module,
                      {list == 1 ? "?STRING29" : "?STRING27",
                       list == 1 ? "?STRING30" : "?STRING28",
                       {"?STRING1", "?STRING2"},
                       {"?OUTSTANDING", "?SUPPSTATEMENT", "?ADVANCE"},
                       {"?PURCHISTORY", "?OUTSTANDINGORDER"},
                       list != 2}),
          list_(list) {
        OwnTables = {&Relate::APSUPPLIER, &Relate::APTABLENAMES, &Relate::CATRDTL};
        Slots.prefix = "APS4";
        Slots.joins = {{"QYC2:KEY1", "APS4:CountryID"},
                       {"APS3:KEY1", "APS4:GroupB_ID"},
                       {"APS2:KEY1", "APS4:GroupA_ID"},
                       {"APG:KEY1", "APS4:GL_GroupID"}};
        // List 3 has no account or entity condition and so skips both joins. For the others GLC7
        // follows the payable account, even in lists 1 and 4, whose filter is on a different
        // account of the group.
        if (list_ != 3) {
            Slots.joins.push_back({"APG2:FK_APGLGROUPDTL_REF_APGLGROUP", "APG:ID"});
            Slots.joins.push_back({"GLC7:KEY1", "APG2:AP_Acc"});
        }
        Slots.select_fields = {{"APS4:SuppID", "APS4:KEY1"},
                               {"APS4:SuppName"},
                               {"APS4:CurrencyID", "APS4:FK_APSUPPLIER_REF_QYCURRENCY"},
                               {"APS4:Address"},
                               {"APS4:City"},
                               {"APS4:State"},
                               {"APS4:Phones"},
                               {"APS4:PriceGroupID", "APS4:FK_PriceID"},
                               {"APS4:CreditLimit"},
                               {"APS4:CreditStatus"},
                               {"APS4:BlockAP_"},
                               {"APS4:AreaID"},
                               {"APS4:IgnoreCL_"},
                               {"QYC2:CountryID", "QYC2:KEY1"},
                               {"QYC2:Name_"},
                               {"APS3:GroupB_ID", "APS3:KEY1"},
                               {"APS3:Description"},
                               {"APS2:GroupA_ID", "APS2:KEY1"},
                               {"APS2:Description"},
                               {"APG:ID", "APG:KEY1"},
                               {"APG:Description"}};
        // This choice has to stay in step with the column compared in BuildFilter. The advance
        // column is the fallback for list 3 as well, where the guards below keep it from being
        // used.
        const std::string account = list_ == 1   ? "APG2:AP_DeferredPmt"
                                    : list_ == 2 ? "APG2:AP_Acc"
                                                 : "APG2:AP_Advance";
        const std::string account_key = list_ == 1   ? "APG2:Fk_ApDeferred"
                                        : list_ == 2 ? "APG2:Fk_ApAcc"
                                                     : "APG2:Fk_ApAdvance";
        if (list_ != 3) {
            Slots.select_fields.push_back({"APG2:EntityID", "APG2:KEY1"});
            Slots.select_fields.push_back({account, account_key});
            Slots.select_fields.push_back({"GLC7:COAID", "GLC7:KEY1"});
            if (list_ != 4) Slots.select_fields.push_back({"GLC7:EntityID"});
        }
        // List 1 tests the order block but fetches no whole row: it reads the block as a field.
        if (list_ == 1) Slots.select_fields.push_back({"APS4:BlockPO_"});
        Slots.queue_fields = {
            {1, "APS4:SuppID"}, {2, "APS4:SuppName"}, {3, "APS4:Address"}, {4, "APS2:Description"}};
        // The order built here becomes the queue order after the four columns: block, account,
        // eleven fixed fields, entities, price group. That gives 16 fields for lists 1 and 2, 15
        // for list 4 and 13 for list 3.
        std::vector<std::string> hidden = {"APS4:BlockAP_"};
        if (list_ != 3) hidden.push_back(account);
        for (const char* h :
             {"APS3:Description", "APG:Description", "APS4:AreaID", "APS4:CurrencyID", "APS4:City",
              "APS4:State", "QYC2:Name_", "APS4:Phones", "APS4:CreditLimit", "APS4:IgnoreCL_",
              "APS4:CreditStatus"}) {
            hidden.push_back(h);
        }
        if (list_ != 3) hidden.push_back("APG2:EntityID");
        if (list_ == 1 || list_ == 2) hidden.push_back("GLC7:EntityID");
        hidden.push_back("APS4:PriceGroupID");
        for (const std::string& h : hidden) Slots.queue_fields.push_back({0, h});
        // Added to the queue directly and not to hidden, so the order block does not get into
        // FilterFields, which is copied from hidden next.
        if (list_ == 1) Slots.queue_fields.push_back({0, "APS4:BlockPO_"});
        FilterFields = hidden;
        FilterFields.insert(FilterFields.end(), {"APS4:Address", "APS2:Description"});
        namespace morka = cb::siblings::Morka;
        ExtraButtons = {{"?OUTSTANDING", morka::TAP_OUTSTANDING},
                        {"?SUPPSTATEMENT", morka::TSUPPSTATEMENT},
                        {"?ADVANCE", morka::TAPADVANCE},
                        {"?PURCHISTORY", morka::TM_POHISTORY},
                        {"?OUTSTANDINGORDER", morka::TM_POOUTSTANDING}};
        Slots.sort_choices = {{"ID", "APS4:SuppID"},
                              {"Name", "APS4:SuppName"},
                              {"Address", "APS4:Address"},
                              {"Group A Description", "APS2:Description"}};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        // Both values are fixed as text before rows are read, because the GLC7 join can replace
        // the caller's entity in the buffer while the list is in use.
        const std::string account = SqlInt(CAT2.COAID);
        const std::string entity = SqlText(GLC7.EntityID.str());
        std::string head;
        // With account 2100, list 1 looks for AP_DeferredPmt 2100, list 2 for AP_Acc 2100 and list
        // 4 for AP_Advance 2100, in the group row of the line's entity. List 3 only leaves out
        // blocked suppliers.
        switch (list_) {
            case 1:
                head = "APS4.\"BlockAP_\"=0 and APG2.\"AP_DeferredPmt\" = " + account +
                       " and APG2.\"EntityID\"=" + entity;
                break;
            case 2:
                head = "APS4.\"BlockAP_\"=0 and APG2.\"AP_Acc\"=" + account +
                       " and APG2.\"EntityID\"=" + entity;
                break;
            case 4:
                head = "APG2.\"AP_Advance\"=" + account +
                       " AND APS4.\"BlockAP_\"=0 and APG2.\"EntityID\"=" + entity;
                break;
            default:
                head = "APS4.\"BlockAP_\"=0";
        }
        // The range text begins with its own " and ", while the login limit needs one written
        // before it. UserLimitTail must therefore never return an empty text, or the SQL would end
        // in "and".
        slots.global_filter = head + cb::lists::SupplierGroupRangeFilter() + " and " +
                              cb::lists::UserLimitTail(
                                  cb::bruma::GetConfig("ZUV_Supplier_UserLimited", "G", "G", "0"),
                                  "APGLGroupDtl", "APG2", "APG");
        // The whole-row fetch gives lists 3 and 4 the BlockPO_ value that Current returns; list 1
        // gets the same value through its extra field.
        if (list_ == 3 || list_ == 4) List().SetFetchRecord(1);
    }

    // Reads the APS4 buffer as it stands, so the row in question must have been loaded before the
    // call.
    PartnerState Current() const override {
        return {APS4.SuppID.str(), static_cast<int>(APS4.IgnoreCL_),
                static_cast<int>(APS4.CreditStatus), static_cast<int>(APS4.BlockAP_),
                static_cast<int>(APS4.BlockPO_)};
    }

    std::vector<std::string> Captions() override {
        // The first setup row, read through a second opening of the table.
        Relate::APTABLENAMES.OpenTable();
        Access::APTABLENAMES.SetAtStart(APTABLENAMES_Record::KEY1);
        Access::APTABLENAMES.GetNext();
        Relate::APTABLENAMES.CloseTable();
        // Group A comes first and group B second, matching ?STRING1 and ?STRING2 in the
        // constructor's layout. ART's four captions have only these two counterparts here.
        return {APT.GroupACaption.str(), APT.GroupBCaption.str()};
    }

  private:
    int list_;
};

void Run(int list, const char* procedure, const char* module) {
    SupplierPick window(list, procedure, module);
    window.Procedure();
}

}  // namespace

namespace cb::lists {

// With a range of 10 to 20, groups 10 and 20 pass and 21 does not. If the lower bound is above the
// upper one, no group passes. A change to either comparison must also be made in
// SupplierGroupRangeFilter.
bool InSupplierGroupRange(std::int64_t group) {
    return group >= Glo.FromSuppGroup && group <= Glo.ToSuppGroup;
}

std::string SupplierGroupRangeFilter() {
    // The bounds are written in as numbers at the moment of the call, so a text already built does
    // not follow later changes to Glo. The leading " and " means it can only be appended to an
    // existing condition.
    return " and APS4.\"GroupA_ID\" >= " + cb::db::SqlInt(Glo.FromSuppGroup) +
           " and APS4.\"GroupA_ID\" <= " + cb::db::SqlInt(Glo.ToSuppGroup);
}

}  // namespace cb::lists

void MT_ListSupplier() {
    Run(1, "MT_ListSupplier", "telbu$telbu035");
}
void MT_ListSupplier2() {
    Run(2, "MT_ListSupplier2", "telbu$telbu093");
}
void MT_ListSupplier3() {
    Run(3, "MT_ListSupplier3", "telbu$telbu178");
}
void MT_ListSupplier4() {
    Run(4, "MT_ListSupplier4", "telbu$telbu193");
}

void MT_CHOOSESUPPLIER() {
    // ChoosePartnerList calls these functions itself, so the posting flags come from whatever CAC5
    // holds at that time. The openers are matched by position and must remain in the order 1 to 4.
    cb::lists::ChoosePartnerList(
        {"supplier", [] { return CAC5.PostAP_ == 1; }, [] { return CAC5.PostAPAdv_ == 1; },
         []() -> std::optional<bool> {
             // The ID is set first because GetByKey searches with the value in the buffer; the row
             // found then replaces the APT contents.
             APT.ID = 1;
             Relate::APTABLENAMES.OpenTable();
             const int setup = Access::APTABLENAMES.GetByKey(APTABLENAMES_Record::KEY1);
             Relate::APTABLENAMES.CloseTable();
             // A failed read gives no value, so it cannot be mistaken for a switch that is off.
             // Only a row that was read decides between lists 1 and 2.
             if (setup != 0) return std::nullopt;
             return APT.CheckToPayable_ != 0;
         },
         MT_ListSupplier, MT_ListSupplier2, MT_ListSupplier3, MT_ListSupplier4});
}
