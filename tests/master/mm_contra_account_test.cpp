// The contra-account list form driven through the headless display: the account's kind
// against the connection types, the connection type against the posting switches, the
// surety-bond account without cost centres, the OK checks and cancelled lookups.
#include "master/mm_contra_account.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/runtime/message.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCompleted;
using cb::test::Harness;
using cb::test::WindowView;
using Texts = std::vector<std::string>;

const char* const kOptions[] = {"?ConnType:Free", "?ConnType:Supplier", "?ConnType:Customer",
                                "?ConnType:Bond", "?ConnType:Project"};

class ContraAccountForm : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        ASSERT_TRUE(cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "pw").ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CAContraAccList", "CLERK", 1).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TCAContraAccList", "CLERK", 0x1F).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "pw"), cb::access::LoginResult::Accepted);
        GLO.CURRENTLOGIN = "CLERK";
        GlobalRequest = 0;
        Exec(
            "INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, Blocked, SystemAcc_) VALUES "
            "(1, 'A0', 'Expenses', 'E1', 0, 0), (2, 'A2', 'Receivables', 'E1', 0, 2), (3, 'A3', "
            "'Payables', 'E1', 0, 3), "
            "(4, 'A6', 'Bank', 'E1', 0, 6), (5, 'A6CC', 'Bank with centres', 'E1', 0, 6), (6, "
            "'BLK', 'Blocked', 'E1', 1, 0), "
            "(7, 'A1', 'Sales', 'E1', 0, 1)");
        Exec("INSERT INTO GLCOACC (COAID, CC_No) VALUES (5, 1)");
        Exec(
            "INSERT INTO RPTRTYPE (TrType, Description, TransCode, RP_, System_, Numbering) VALUES "
            "('R14', 'AR 14', 14, 1, 1, '2'), ('R13', 'AR 13', 13, 1, 1, '2'), ('P12', 'AP 12', "
            "12, 0, 1, '2')");
    }
    void TearDown() override { cb::access::Logout(); }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    static void Open(int request, const std::string& list = "") {
        CAC5.Clear();
        if (!list.empty()) {
            CAC5.ListID = list;
            Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1);
        }
        GlobalRequest = request;
        MM_ContraAccountForm();
    }
    static std::string Enabled(const WindowView& w) {
        std::string out;
        for (const char* o : kOptions) out += w.Enabled(o) ? "1" : "0";
        return out;
    }

    cb::testing::TempDatabase db_;
    Harness h_;
};

// The account's system kind decides the connection type and the options a new list offers.
TEST_F(ContraAccountForm, AccountKindDecidesTheConnectionType) {
    const struct {
        const char* code;
        const char* conn;
        const char* options;  // Free, Supplier, Customer, Bond, Project
        const char* fixed;
    } cases[] = {
        {"A0", "0", "10000", "0"},
        {"A2", "2", "00100", "1"},
        {"A3", "1", "01000", "1"},
        {"A6", "0", "10011", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string id = std::string("L") + c.code;
        h_.On("MM_ContraAccountForm")
            .Check([](const WindowView& w) {
                EXPECT_EQ(w.Title(), "New Contra Account List");
                EXPECT_TRUE(w.Hidden("?Tab:2"));
                EXPECT_TRUE(w.Hidden("?CAC5:CoupleTrType"));
            })
            .Set("?CAC5:ListID", id)
            .Set("?CAC5:Code", c.code)
            .Check([&c](const WindowView& w) {
                EXPECT_EQ(w.Value("?CAC5:ConnType"), c.conn);
                EXPECT_EQ(Enabled(w), c.options);
                EXPECT_EQ(w.Value("?CAC5:FixedCOAID"), c.fixed);
            })
            .Press("?OK");
        ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord); }));
        EXPECT_EQ(
            Query(
                "SELECT ConnType, FixedCOAID, InsertLoginID FROM CACONTRAACCLIST WHERE ListID = '" +
                id + "'"),
            Texts{std::string(c.conn) + "|" + c.fixed + "|CLERK"});
    }
    // A blocked account, or one of another system kind, is cleared and keeps the focus; a code
    // that is not there opens the account list, and cancelling it keeps the code and the focus.
    for (const char* code : {"BLK", "A1", "NONE"}) {
        const bool missing = std::string(code) == "NONE";
        auto form = h_.On("MM_ContraAccountForm");
        form.Set("?CAC5:Code", code)
            .Check([&](const WindowView& w) {
                EXPECT_EQ(w.Value("?CAC5:Code"), missing ? code : "");
                EXPECT_TRUE(w.Focused("?CAC5:Code"));
            })
            .Press("?Cancel");
        if (missing) {
            form.Answer(cb::kButtonYes);  // the typed code is a change: leave without it
            h_.On("MM_ListCOAID").Press("?EXIT");
        }
        ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord); })) << code;
    }
}

// The project option shows only with project financing, and the option box is as wide as
// the options it shows.
TEST_F(ContraAccountForm, ProjectOptionAndTheBoxWidthFollowProjectFinancing) {
    for (const char* use_pf : {"", "0", "1"}) {
        SCOPED_TRACE(use_pf);
        Exec("DELETE FROM QYCONFIG WHERE ConfigKey = 'UsePF_and_InvSch'");
        if (*use_pf != '\0') {
            Exec(std::string("INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES "
                             "('UsePF_and_InvSch', 'G', 'G', '") +
                 use_pf + "')");
        }
        const bool project = std::string(use_pf) == "1";
        Harness h;
        h.On("MM_ContraAccountForm")
            .Check([project](const WindowView& w) {
                EXPECT_EQ(w.Visible("?ConnType:Project"), project);
                EXPECT_EQ(w.Control("?CAC5:ConnType").width, project ? 260 : 215);
            })
            .Press("?Cancel");
        ASSERT_TRUE(h.Run([] { Open(cb::bruma::InsertRecord); }));
    }
}

TEST_F(ContraAccountForm, SuretyBondAccountMustHaveNoCostCentres) {
    h_.On("MM_ContraAccountForm")
        .Set("?CAC5:ListID", "BOND")
        .Set("?CAC5:Code", "A6CC")
        .Press("?ConnType:Bond")
        .Check([](const WindowView& w) {
            ASSERT_TRUE(w.Box().has_value());
            EXPECT_EQ(w.Box()->text, "Access denied !|This account has cost center(s).");
            EXPECT_EQ(w.Box()->title, "Warning");
        })
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAC5:Code"), "");
            EXPECT_TRUE(w.Disabled("?CAC5:Wizard_"));
            EXPECT_TRUE(w.Disabled("?CAC5:CreateCouple_"));
        })
        .Set("?CAC5:Code", "A6")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::InsertRecord); }));
    EXPECT_EQ(Query("SELECT ConnType, COAID, FixedCOAID, Wizard_ FROM CACONTRAACCLIST"),
              Texts{"3|4|1|0"});
}

// Switching a customer list to supplier clears the receivables side; to free, both sides.
TEST_F(ContraAccountForm, ConnectionTypeClearsThePostingItMayNotHave) {
    // Stored on an account whose kind does not fit its type: every option is offered.
    Exec(
        "INSERT INTO CACONTRAACCLIST (ListID, COAID, Code, ConnType, PostAR_, AR_TypeID, "
        "AR_TransCode, PostAP_, "
        "AP_TypeID, AP_TransCode, FixedCOAID, Blocked_) VALUES ('MIX', 1, 'A0', 2, 1, 'R14', 14, "
        "1, 'P12', 12, 1, 0)");
    h_.On("MM_ContraAccountForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(Enabled(w), "11111");
            EXPECT_FALSE(w.Hidden("?Tab:2"));
            EXPECT_TRUE(w.Disabled("?CAC5:FixedCOAID"));
        })
        .Press("?ConnType:Supplier")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAC5:PostAR_"), "0");
            EXPECT_EQ(w.Value("?CAC5:AR_TypeID"), "");
            EXPECT_EQ(w.Value("?CAC5:AP_TypeID"), "P12");
            EXPECT_TRUE(w.Disabled("?CAC5:PostAR_"));
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord, "MIX"); }));
    EXPECT_EQ(Query("SELECT ConnType, PostAR_, AR_TypeID, PostAP_, AP_TypeID, ChangeLoginID FROM "
                    "CACONTRAACCLIST"),
              Texts{"1|0||1|P12|CLERK"});

    h_.On("MM_ContraAccountForm").Press("?ConnType:Free").Press("?OK");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord, "MIX"); }));
    EXPECT_EQ(
        Query("SELECT ConnType, PostAR_, PostAP_, AP_TypeID, FixedCOAID FROM CACONTRAACCLIST"),
        Texts{"0|0|0||0"});
}

// A ticked posting switch without its type keeps the form open on the type, without a box;
// a receivables type of code 13 is taken in the advance field; a cancelled lookup keeps
// the field as it was.
TEST_F(ContraAccountForm, OkNeedsTheTypesOfTickedSwitches) {
    Exec(
        "INSERT INTO CACONTRAACCLIST (ListID, COAID, Code, ConnType, FixedCOAID, Blocked_) "
        "VALUES ('CUST', 2, 'A2', 2, 1, 0)");
    h_.On("MM_ContraAccountForm")
        .ChooseTab("?CurrentTab", 2)
        .Press("?CAC5:PostAR_")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?CAC5:AR_TypeID"));
            EXPECT_TRUE(w.Disabled("?CAC5:PostARAdv_"));
        })
        .Press("?OK")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Box().has_value());
            EXPECT_TRUE(w.Focused("?CAC5:AR_TypeID"));
        })
        .Press("?LookupAR")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAC5:AR_TypeID"), ""); })
        .Press("?CAC5:PostAR_")  // untick: the advance side is free again
        .Press("?CAC5:PostARAdv_")
        .Set("?CAC5:AR_AdvTypeID", "R13")
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAC5:AR_AdvTypeID"), "R13"); })
        .Press("?OK");
    h_.On("MM_ListARType1").Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { Open(cb::bruma::ChangeRecord, "CUST"); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(
        Query("SELECT PostAR_, PostARAdv_, AR_AdvTypeID, AR_AdvTransCode FROM CACONTRAACCLIST"),
        Texts{"0|1|R13|13"});
}

}  // namespace
