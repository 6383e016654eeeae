// The check rows of a line driven as a user drives them, on the demo company's receive-checks
// vouchers: MT_Check's buttons by the count rule and the voucher's state, a check deleted and
// another entered in MT_CheckForm (a taken number refused, a number with leading blanks
// stored as looked up), the line's amounts after each step, a check refused on a voucher
// approved meanwhile; and the open-check pick list's filter by the row being entered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/mt_check.h"
#include "checks/mt_check_form.h"
#include "checks/mt_list_check.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/schema/demo.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace cb::test {
namespace {

using Texts = std::vector<std::string>;
constexpr std::uint32_t kAllCheckRights = 0xF;

class CheckWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        GlobalRequest = 0;
        GlobalResponse = 0;
        ASSERT_TRUE(cb::db::CreateDemoData(db_.db(), {{"CLERK", "BOSS"}}).ok());
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        LogIn(kAllCheckRights);
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CANOTCOPY = 0;
        GLO.RECEIVECHECK = 0;
        new_ = Sys("Check of PT Maju Jaya (new)");
        approved_ = Sys("Check of CV Sinar (approved)");
    }
    void TearDown() override { cb::access::Logout(); }

    void LogIn(std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "CAChecksDtl", "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    Texts Query(const std::string& sql) { return cb::testing::QueryTexts(db_.db(), sql); }
    int Sys(const std::string& remarks) {
        const Texts t = Query("SELECT CATRSys FROM CATRHDR WHERE HdrRemarks = '" + remarks + "'");
        return t.empty() ? 0 : std::stoi(t.front());
    }
    // The voucher and its first line into the buffers, as the header form leaves them.
    void Buffers(int sys, int line = 1) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
        CAT2.Clear();
        CAT2.SiteID = "JKT";
        CAT2.CATRSys = sys;
        CAT2.CA_DetSys = line;
        ASSERT_EQ(Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1), 0);
    }
    Texts Line(int sys) {
        return Query("SELECT Amount, AmountCA, Amount1 FROM CATRDTL WHERE CATRSys = " +
                     std::to_string(sys) + " ORDER BY CA_DetSys");
    }
    Texts Rows(int sys) {
        return Query(
            "SELECT ChkNo, TransID, Amount, BankID, BankCOAID FROM CACHECKDTL WHERE "
            "CATRSys = " +
            std::to_string(sys) + " ORDER BY ChkNo");
    }
    // The check numbers a pick list offers, in its order.
    static Texts CheckNumbers(const WindowView& w) {
        Texts numbers;
        for (const auto& row : w.Rows("?LIST")) numbers.push_back(row.at(0));
        return numbers;
    }

    cb::testing::TempDatabase db_;
    Harness h_;
    int new_ = 0;
    int approved_ = 0;
};

// With one check per line the line's check disables Insert; deleting it zeroes the line and
// offers Insert; a new check (a taken number refused first) is stored trimmed and the line
// follows it.
TEST_F(CheckWindows, ACheckIsDeletedAndAnotherEnteredThroughTheCheckForm) {
    Buffers(new_);
    auto list = h_.On("MT_Check");
    list.Check([](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").size(), 1u);
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Enabled("?CHANGE"));
            EXPECT_TRUE(w.Enabled("?DELETE"));
            EXPECT_EQ(w.Value("?T_CHECKS1"), "4,500,000.00");
            EXPECT_EQ(w.Value("?ACCCODE"), "2203.01");
        })
        .ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_TRUE(w.Enabled("?INSERT"));
        })
        .Press("?INSERT")
        .Press("?EXIT");
    h_.On("MT_CheckForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Check Detail");
            EXPECT_TRUE(w.Visible("?NEWGIRO"));
            EXPECT_FALSE(w.Visible("?CAC4:CHKNO"));
            EXPECT_EQ(w.Text("?CAC4:BANKCOAID:PROMPT"), "Bank Account to Deposit to:");
            EXPECT_EQ(w.Value("?CAC4:REMARKS"), "PT Maju Jaya");
        })
        .Set("?NEWGIRO", "BG-100002")
        .Answer(cb::kButtonOk)
        .Set("?NEWGIRO", "  BG-200001")
        .ChooseRow("?BANKACCSTR", 1)
        .Set("?LOC:BANKIDFROMCABANKS", "BNI")
        .Set("?CAC4:AMOUNT", "4500000")
        .Press("?OK");
    ASSERT_TRUE(h_.Run([] { MT_Check(2); }));
    EXPECT_EQ(h_.MessageTexts(), (Texts{"Are you sure you want to delete the highlighted record?",
                                        "Check No is not unique."}));
    EXPECT_EQ(Rows(new_), Texts{"BG-200001|1|4500000|BNI|1111"});
    EXPECT_EQ(Query("SELECT ChkNo, IO, Amount FROM CACHECKS WHERE ChkNo = 'BG-200001'"),
              Texts{"BG-200001|1|4500000"});
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKS WHERE ChkNo = 'BG-100001'"), Texts{"0"});
    EXPECT_EQ(Line(new_), Texts{"4500000|4500000|4500000"});
}

// The typed number is stored as looked up: typed again with its blanks, it is refused as a
// duplicate.
TEST_F(CheckWindows, ANumberTypedWithBlanksIsNotADuplicateLater) {
    Exec("UPDATE CACHECKDTL SET ChkNo = 'OLD' WHERE ChkNo = 'BG-100001'");
    Exec("DELETE FROM CACHECKDTL WHERE ChkNo = 'OLD'");
    Buffers(new_);
    h_.On("MT_Check").Press("?INSERT").Press("?EXIT");
    h_.On("MT_CheckForm").Set("?NEWGIRO", "  BG-100002").Answer(cb::kButtonOk).Press("?CANCEL");
    ASSERT_TRUE(h_.Run([] { MT_Check(2); }));
    EXPECT_EQ(h_.MessageTexts(), Texts{"Check No is not unique."});
    EXPECT_EQ(Rows(new_), Texts{});
    EXPECT_EQ(Line(new_), Texts{"0|0|0"});
}

// An approved voucher's rows are locked: Change only, and the line keeps its amounts even
// though its checks' sum differs.
TEST_F(CheckWindows, AnApprovedVouchersRowsAreLocked) {
    Exec("UPDATE CACHECKDTL SET Amount = 1 WHERE CATRSys = " + std::to_string(approved_));
    Buffers(approved_);
    h_.On("MT_Check")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Enabled("?CHANGE"));
            EXPECT_TRUE(w.Disabled("?DELETE"));
        })
        .Press("?CHANGE")
        .Press("?EXIT");
    h_.On("MT_CheckForm")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Disabled("?OK"));
            EXPECT_TRUE(w.Disabled("?CAC4:AMOUNT"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run([] { MT_Check(2); }));
    EXPECT_EQ(Line(approved_), Texts{"2000000|2000000|2000000"});
}

// The count rule by CA:OneCheck: one per line, one per voucher, or none.
TEST_F(CheckWindows, InsertFollowsTheCountRule) {
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, Amount, CurrencyID, "
        "XRRateAcc) VALUES ('JKT', " +
        std::to_string(new_) + ", 2, 'AR-ADV', 1203, 0, 'IDR', 1)");
    struct Case {
        const char* setting;
        int line;
        bool insert;
    };
    const Case cases[] = {
        {"1", 1, false}, {"1", 2, true}, {"2", 2, false}, {"3", 1, true}, {"", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " line " + std::to_string(c.line));
        Exec("DELETE FROM QYCONFIG");
        cb::bruma::SetConfig("CA:OneCheck", "G", "G", c.setting);
        Buffers(new_, c.line);
        Harness h;
        h.On("MT_Check")
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Enabled("?INSERT"), c.insert); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([] { MT_Check(2); }));
    }
}

// A voucher approved while the form is open: OK is refused and nothing is stored.
TEST_F(CheckWindows, ACheckNeverLandsInAVoucherApprovedMeanwhile) {
    Exec("DELETE FROM CACHECKDTL WHERE CATRSys = " + std::to_string(new_));
    Buffers(new_);
    h_.On("MT_Check").Press("?INSERT").Press("?EXIT");
    h_.On("MT_CheckForm")
        .Set("?NEWGIRO", "BG-300001")
        .ChooseRow("?BANKACCSTR", 1)
        .Set("?LOC:BANKIDFROMCABANKS", "BNI")
        .Set("?CAC4:AMOUNT", "100")
        .Check([this](const WindowView&) {
            Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE CATRSys = " + std::to_string(new_));
        })
        .Press("?OK")
        .Answer(cb::kButtonOk)
        .Press("?CANCEL");
    ASSERT_TRUE(h_.Run([] { MT_Check(2); }));
    EXPECT_EQ(h_.MessageTexts(),
              Texts{"Access Denied!|Cannot change because check has been approved."});
    EXPECT_EQ(Rows(new_), Texts{});
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKS WHERE ChkNo = 'BG-300001'"), Texts{"0"});
}

// A deposit takes an open check from the pick list: only approved received checks of the
// voucher's entity effective by its date are offered; the deposited check is marked and not
// offered again.
TEST_F(CheckWindows, ADepositTakesAnOpenCheckFromThePickList) {
    // The demo's own deposits give their checks back, so both are open here.
    Exec("DELETE FROM CATRHDR WHERE DocType = '6'");
    const cb::Date day = cb::Date::Today().AddDays(10);
    Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, DocType, EntityID, TrDate, TrNo, TrType, "
        "Approved, Void_, Posted, XRPeriod, XRStdRate) SELECT 'JKT', 900, '6', 'E01', '" +
        day.ToIso() +
        "', 'DRC-T1', 'DRC', 0, 0, 0, XRPeriod, XRStdRate FROM CATRHDR WHERE "
        "CATRSys = " +
        std::to_string(new_));
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, Amount, CurrencyID, "
        "XRRateAcc) VALUES ('JKT', 900, 1, 'TRF-BCA', 1111, 0, 'IDR', 1)");
    auto deposit = [&](bool expect_offered) {
        Buffers(900);
        Harness h;
        h.On("MT_Check").Press("?INSERT").Press("?EXIT");
        auto form = h.On("MT_CheckForm");
        form.Check([](const WindowView& w) {
                EXPECT_TRUE(w.Visible("?CAC4:CHKNO"));
                EXPECT_FALSE(w.Visible("?NEWGIRO"));
                EXPECT_TRUE(w.Disabled("?CAC4:AMOUNT"));
            })
            .Press("?LOOKUPGIRO");
        auto pick = h.On("MT_ListCheck");
        if (expect_offered) {
            pick.Check([](const WindowView& w) {
                    // The approved and the posted receipt's checks and the three of the
                    // wizards' receipt; the new one's is not approved.
                    EXPECT_EQ(CheckNumbers(w), (Texts{"BG-100002", "BG-100003", "BG-400001",
                                                      "BG-400002", "BG-400003"}));
                })
                .ChooseRow("?LIST", 1)
                .Press("?SELECT");
            form.Check([](const WindowView& w) {
                    EXPECT_EQ(w.Value("?CAC4:CHKNO"), "BG-100002");
                    EXPECT_EQ(w.Value("?CAC4:AMOUNT"), "2,000,000.00");
                })
                .Press("?OK");
        } else {
            pick.Check([](const WindowView& w) {
                    EXPECT_EQ(CheckNumbers(w),
                              (Texts{"BG-100003", "BG-400001", "BG-400002", "BG-400003"}));
                })
                .Press("?EXIT");
            form.Press("?CANCEL");
        }
        ASSERT_TRUE(h.Run([] { MT_Check(2); }));
    };
    deposit(true);
    EXPECT_EQ(Rows(900), Texts{"BG-100002|5|2000000|BNI|1111"});
    EXPECT_EQ(Query("SELECT CAST(Date_Deposited AS TEXT) FROM CACHECKS WHERE ChkNo = 'BG-100002'"),
              Texts{day.ToIso()});
    // The deposit voucher went further: its rows are locked; a second deposit voucher no
    // longer sees the check.
    Exec("UPDATE CATRHDR SET CATRSys = 901, TrNo = 'DRC-T2' WHERE CATRSys = 900");
    Exec("UPDATE CACHECKDTL SET CATRSys = 901 WHERE CATRSys = 900");
    Exec("UPDATE CATRDTL SET CATRSys = 901 WHERE CATRSys = 900");
    Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, DocType, EntityID, TrDate, TrNo, TrType, "
        "Approved, Void_, Posted, XRPeriod, XRStdRate) SELECT 'JKT', 900, '6', 'E01', TrDate, "
        "'DRC-T3', 'DRC', 0, 0, 0, XRPeriod, XRStdRate FROM CATRHDR WHERE CATRSys = 901");
    Exec(
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, Amount, CurrencyID, "
        "XRRateAcc) VALUES ('JKT', 900, 1, 'TRF-BCA', 1111, 0, 'IDR', 1)");
    deposit(false);
    EXPECT_EQ(Rows(900), Texts{});
}

// The pick list's filter: direction by the row's kind, the voucher's entity, effective on the
// voucher's date unless an issued check is cancelled; the entity and date as quoted values.
TEST_F(CheckWindows, TheOpenCheckFilterFollowsTheRowBeingEntered) {
    CAT4.Clear();
    CAT4.EntityID = "E01";
    CAT4.TrDate = cb::Date::FromYmd(2017, 3, 6);
    struct Case {
        const char* doc_type;
        std::int16_t kind;
        std::int16_t clear;
        const char* io;
        bool dated;
    };
    const Case cases[] = {{"6", 5, 0, "vBC.IO=1", true},
                          {"7", 6, 1, "vBC.IO=0", true},
                          {"7", 4, 0, "vBC.IO=0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CAT4.DocType = c.doc_type;
        CAC4.TransID = c.kind;
        const std::string filter = cb::checks::OpenCheckFilter(c.clear);
        EXPECT_NE(filter.find(c.io), std::string::npos) << filter;
        EXPECT_NE(filter.find("vBC.\"EntityID\"='E01'"), std::string::npos) << filter;
        EXPECT_EQ(filter.find("'2017-03-06'") != std::string::npos, c.dated) << filter;
    }
    CAT4.EntityID = "E0'1";
    EXPECT_NE(cb::checks::OpenCheckFilter(0).find("'E0''1'"), std::string::npos);
}

}  // namespace
}  // namespace cb::test
