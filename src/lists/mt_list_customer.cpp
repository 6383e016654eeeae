// The four customer pick lists (one window family, differing in filter, joins and widths)
// and their dispatcher.
#include "lists/mt_list_customer.h"

#include "lists/partner_pick.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ar.h"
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

// One window class serves all four customer lists, and list_ decides which joins, fields and
// account condition each gets. The constructor lays out the slots, BuildFilter turns the line's
// account and entity into SQL when the window opens, and Current and Captions hand the shared
// partner window the row's state and the group names. The openers go through Run, while the
// dispatcher passes them to ChoosePartnerList with the tests that select one. Everything is
// exchanged through the global table buffers, so CAT2 and GLC7 must be filled before list 1, 2 or
// 4 opens.
class CustomerPick : public cb::lists::PartnerPick {
  public:
    // `list` 1 to 4.
    CustomerPick(int list, const char* procedure, const char* module)
        : PartnerPick(procedure, module,
                      {"?STRING33",
                       "?STRING34",
                       {"?STRING1", "?STRING2", "?STRING3", "?STRING4"},
                       {"?CUSTSTATEMENT", "?ADVANCE", "?OUTSTANDING"},
                       {"?SALESHISTORY", "?OUTSTANDINGORDER"}}),
          list_(list) {
        OwnTables = {&Relate::ARCUSTOMER, &Relate::ARTABLENAMES, &Relate::CATRDTL};
        Slots.prefix = "ARC7";
        Slots.joins = {{"QYC2:KEY1", "ARC7:CountryID"},  {"ARS5:KEY1", "ARC7:SalesRepID"},
                       {"ARC10:KEY1", "ARC7:GroupD_ID"}, {"ARC9:KEY1", "ARC7:GroupC_ID"},
                       {"ARC8:KEY1", "ARC7:GroupB_ID"},  {"ARC11:KEY1", "ARC7:GroupA_ID"},
                       {"ARG:KEY1", "ARC7:GL_GroupID"}};
        // List 3 tests neither a group account nor an entity, so it does without ARG22 and GLC7.
        // Any later use of those two prefixes in a field list has to stay behind the same test.
        if (list_ != 3) {
            Slots.joins.push_back({"ARG22:FK_ARGLGROUPDTL_REF_ARGLGROUP", "ARG:ID"});
            // GLC7 is reached through the receivable account in lists 1 and 4 too, although they
            // filter on the deferred-payment or advance account. After a choice there, GLC7 can
            // therefore hold a different account from the line's.
            Slots.joins.push_back({"GLC7:KEY1", "ARG22:AR_Acc"});
        }
        Slots.select_fields = {{"ARC7:CustID", "ARC7:KEY1"},
                               {"ARC7:CustName"},
                               {"ARC7:Address"},
                               {"ARC7:Phones"},
                               {"ARC7:City"},
                               {"ARC7:State"},
                               {"ARC7:BlockAR_"},
                               {"ARC7:AreaID", "ARC7:FK_ARCUSTOMER_REF_ARAREAE"},
                               {"ARC7:CurrencyID"},
                               {"ARC7:PriceID", "ARC7:FK_PriceID"},
                               {"ARC7:CreditStatus"},
                               {"ARC7:CreditLimit"},
                               {"ARC7:IgnoreCL_"},
                               {"QYC2:CountryID", "QYC2:KEY1"},
                               {"QYC2:Name_"},
                               {"ARS5:SalesRepID", "ARS5:KEY1"},
                               {"ARS5:Name_"},
                               {"ARC10:GroupD_ID", "ARC10:KEY1"},
                               {"ARC10:Description"},
                               {"ARC9:GroupC_ID", "ARC9:KEY1"},
                               {"ARC9:Description"},
                               {"ARC8:GroupB_ID", "ARC8:KEY1"},
                               {"ARC8:Description"},
                               {"ARC11:GroupA_ID", "ARC11:KEY1"},
                               {"ARC11:Description"},
                               {"ARG:ID", "ARG:KEY1"},
                               {"ARG:Description"}};
        // The pane's order block is no column of the list: the lists that fetch the whole
        // customer row see it, list 3 asks for it as a field.
        if (list_ == 3) Slots.select_fields.push_back({"ARC7:BlockSO_"});
        // The account field must name the same column that BuildFilter compares for this list.
        // List 3 also falls through to the advance column, but each use below is guarded so that
        // it never reaches list 3.
        const std::string account = list_ == 1   ? "ARG22:AR_DeferredPmt"
                                    : list_ == 2 ? "ARG22:AR_Acc"
                                                 : "ARG22:AR_Advance";
        const std::string account_key = list_ == 1   ? "ARG22:Fk_ArDeferred"
                                        : list_ == 2 ? "ARG22:FK_ARGLGROUPDTL_REF1_GLCOA"
                                                     : "ARG22:Fk_ArAdvance";
        if (list_ != 3) {
            Slots.select_fields.push_back({"ARG22:EntityID"});
            Slots.select_fields.push_back({account, account_key});
            Slots.select_fields.push_back({"GLC7:COAID", "GLC7:KEY1"});
            // List 4 does not fetch GLC7:EntityID, and for that reason its queue and filter fields
            // below leave it out as well. Adding it in one place means adding it in all three.
            if (list_ != 4) Slots.select_fields.push_back({"GLC7:EntityID"});
        }
        // Numbers 1 to 4 place the visible columns; the entries added below with 0 are carried in
        // the queue without a column.
        Slots.queue_fields = {{1, "ARC7:CustID"},
                              {2, "ARC7:CustName"},
                              {3, "ARC7:Address"},
                              {4, "ARC11:Description"}};
        const std::vector<std::string> hidden = {
            "ARC7:BlockAR_",    "ARC8:Description", "ARC9:Description", "ARC10:Description",
            "ARG:Description",  "ARS5:Name_",       "ARC7:AreaID",      "ARC7:CurrencyID",
            "ARC7:City",        "ARC7:State",       "QYC2:Name_",       "ARC7:Phones",
            "ARC7:CreditLimit", "ARC7:IgnoreCL_",   "ARC7:CreditStatus"};
        if (list_ == 2) Slots.queue_fields.push_back({0, account});
        // The account's place in the queue differs by list. After the four columns, list 2 has the
        // account fifth and BlockAR_ sixth, list 1 has them the other way round, and list 4 adds
        // the account only after all 15 hidden fields, as the twentieth.
        for (const std::string& h : hidden) {
            Slots.queue_fields.push_back({0, h});
            if (list_ == 1 && h == "ARC7:BlockAR_") Slots.queue_fields.push_back({0, account});
        }
        if (list_ == 1)
            Slots.queue_fields.insert(Slots.queue_fields.end(),
                                      {{0, "GLC7:EntityID"}, {0, "ARG22:EntityID"}});
        if (list_ == 2)
            Slots.queue_fields.insert(Slots.queue_fields.end(),
                                      {{0, "ARG22:EntityID"}, {0, "GLC7:EntityID"}});
        if (list_ == 4)
            Slots.queue_fields.insert(Slots.queue_fields.end(),
                                      {{0, account}, {0, "ARG22:EntityID"}});
        Slots.queue_fields.push_back({0, "ARC7:PriceID"});
        if (list_ == 3) Slots.queue_fields.push_back({0, "ARC7:BlockSO_"});
        FilterFields = hidden;
        // Starting from the 15 hidden fields, this makes 18 for list 3; the account and group
        // entity make 20 for list 4, and GLC7:EntityID makes 21 for lists 1 and 2.
        FilterFields.insert(FilterFields.end(),
                            {"ARC7:Address", "ARC11:Description", "ARC7:PriceID"});
        if (list_ != 3) FilterFields.insert(FilterFields.end(), {account, "ARG22:EntityID"});
        if (list_ == 1 || list_ == 2) FilterFields.push_back("GLC7:EntityID");
        namespace sipre = cb::siblings::Sipre;
        ExtraButtons = {{"?CUSTSTATEMENT", sipre::TCUSTSTATEMENT},
                        {"?ADVANCE", sipre::TARADVANCE},
                        {"?OUTSTANDING", sipre::TAR_OUTSTANDING},
                        {"?SALESHISTORY", sipre::TM_SOHISTORY},
                        {"?OUTSTANDINGORDER", sipre::TM_SOOUTSTANDING}};
        Slots.sort_choices = {{"ID", "ARC7:CustID"},
                              {"Name", "ARC7:CustName"},
                              {"Address", "ARC7:Address"},
                              {"Group A Description", "ARC11:Description"}};
    }

  protected:
    void BuildFilter(ListSlots& slots) override {
        // Account and entity are turned into text before any row is read. The list joins GLC7
        // itself, so reading rows can replace the entity the caller left there; the filter keeps
        // the caller's value.
        const std::string account = SqlInt(CAT2.COAID);
        const std::string entity = SqlText(GLC7.EntityID.str());
        std::string head;
        // For account 1200, list 1 asks for AR_DeferredPmt 1200, list 2 for AR_Acc 1200 and list 4
        // for AR_Advance 1200. The entity test sits on the same ARG22 row, so an account that
        // matches only under another entity does not count.
        switch (list_) {
            case 1:
                head = "ARC7.\"BlockAR_\"=0 and ARG22.\"EntityID\"=" + entity +
                       " and ARG22.\"AR_DeferredPmt\"=" + account;
                break;
            case 2:
                head = "ARG22.\"AR_Acc\" = " + account +
                       " AND ARC7.\"BlockAR_\"=0 and ARG22.\"EntityID\"= " + entity;
                break;
            case 4:
                head = "ARG22.\"AR_Advance\" = " + account +
                       " AND ARC7.\"BlockAR_\"=0 and ARG22.\"EntityID\"= " + entity;
                break;
            default:
                head = "ARC7.\"BlockAR_\"=0";
        }
        // The joining " and " is written unconditionally, so UserLimitTail has to return a
        // condition even when the limit is off; an empty text would leave the SQL ending in "and".
        slots.global_filter = head + " and " +
                              cb::lists::UserLimitTail(
                                  cb::bruma::GetConfig("ZUV_Customer_UserLimited", "G", "G", "0"),
                                  "ARGLGroupDtl", "ARG22", "ARG");
        // Fetching the whole customer row is what brings BlockSO_ into the buffer for lists 1, 2
        // and 4, since it is not among their fields. Current depends on it.
        if (list_ != 3) List().SetFetchRecord(1);
    }

    // The state is read from the ARC7 buffer, so it describes the row loaded last; the caller must
    // have the wanted row in the buffer first.
    PartnerState Current() const override {
        return {ARC7.CustID.str(), static_cast<int>(ARC7.IgnoreCL_),
                static_cast<int>(ARC7.CreditStatus), static_cast<int>(ARC7.BlockAR_),
                static_cast<int>(ARC7.BlockSO_)};
    }

    std::vector<std::string> Captions() override {
        // The first setup row, read through a second opening of the table.
        Relate::ARTABLENAMES.OpenTable();
        Access::ARTABLENAMES.SetAtStart(ARTABLENAMES_Record::KEY1);
        Access::ARTABLENAMES.GetNext();
        Relate::ARTABLENAMES.CloseTable();
        // The order A to D must match the four caption controls given to the constructor, ?STRING1
        // to ?STRING4. The texts come from the ART buffer, which is still read after the table is
        // closed.
        return {ART.GroupACaption.str(), ART.GroupBCaption.str(), ART.GroupCCaption.str(),
                ART.GroupDCaption.str()};
    }

  private:
    int list_;
};

// The window lives only for this call. The choice outlasts it because it is left in the global
// buffers and not in the window.
void Run(int list, const char* procedure, const char* module) {
    CustomerPick window(list, procedure, module);
    window.Procedure();
}

}  // namespace

void MT_ListCustomer() {
    Run(1, "MT_ListCustomer", "telbu$telbu034");
}
void MT_ListCustomer2() {
    Run(2, "MT_ListCustomer2", "telbu$telbu089");
}
void MT_ListCustomer3() {
    Run(3, "MT_ListCustomer3", "telbu$telbu177");
}
void MT_ListCustomer4() {
    Run(4, "MT_ListCustomer4", "telbu$telbu192");
}

void MT_CHOOSECUSTOMER() {
    // The posting tests are passed as functions, so CAC5 is read when ChoosePartnerList calls them
    // and not while the arguments are built. The four openers must stay in list order, 1 to 4.
    cb::lists::ChoosePartnerList(
        {"customer", [] { return CAC5.PostAR_ == 1; }, [] { return CAC5.PostARAdv_ == 1; },
         []() -> std::optional<bool> {
             // The key has to be in the buffer before GetByKey. This asks for the row with ID 1,
             // unlike Captions, which takes whichever row comes first in key order; both overwrite
             // ART.
             ART.ID = 1;
             Relate::ARTABLENAMES.OpenTable();
             const int setup = Access::ARTABLENAMES.GetByKey(ARTABLENAMES_Record::KEY1);
             Relate::ARTABLENAMES.CloseTable();
             // No value means the setup row could not be read, which is different from false:
             // false means the row was read and the deferred-payment switch is off. The result
             // code is saved before the table is closed, so closing cannot disturb it.
             if (setup != 0) return std::nullopt;
             return ART.CheckToReceivable_ != 0;
         },
         MT_ListCustomer, MT_ListCustomer2, MT_ListCustomer3, MT_ListCustomer4});
}
