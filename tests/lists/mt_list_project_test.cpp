// MT_ListProject as the voucher line forms call it: the financed projects of the line's
// bank-loan account, narrowed by the voucher's kind, the chosen project into the line, and a
// cancelled pick that keeps the line's project.
#include "lists/mt_list_project.h"

#include <gtest/gtest.h>

#include "lists/contra_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/runtime/keycodes.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Ids = std::vector<std::string>;

class MTListProject : public ::testing::Test {
  protected:
    void SetUp() override {
        // On account 100: WAIT (loan not started), RUN (started), OWN (not financed), TWO
        // (financing flag 2); RUN2 on account 200 (started).
        AddProject("WAIT", 1, 100, nullptr, "1234.5");
        AddProject("RUN", 1, 100, "2026-03-01", "10");
        AddProject("OWN", 0, 100, nullptr, "10");
        AddProject("TWO", 2, 100, nullptr, "10");
        AddProject("RUN2", 1, 200, "2026-05-01", "10");
        CAT4.Clear();
        CAT2.Clear();
        QYP2.Clear();
    }
    void AddProject(const char* id, int financing, int account, const char* loan_start,
                    const char* amount) {
        ASSERT_TRUE(
            db_.db()
                .Exec("INSERT INTO QYPROJECTS (ProjectID, Description, ThirdPartyFinancing, "
                      "ProposalDate, "
                      "ProposedAmount, BankDisbDocNo, ProjectStartDate, ProjectEndDate, "
                      "BankLoanAccount, "
                      "LoanStartDate) VALUES (?1, ?2, ?3, '2026-01-15', ?4, 'BD-1', '2026-02-01', "
                      "'2026-12-31', ?5, ?6)",
                      std::vector<cb::db::SqlValue>{
                          std::string(id), "Project " + std::string(id), std::int64_t{financing},
                          std::string(amount), std::int64_t{account},
                          loan_start ? cb::db::SqlValue{std::string(loan_start)}
                                     : cb::db::SqlValue{}})
                .ok());
    }
    // The line form's side: the line's project into QYP2, the list for the line's account,
    // the chosen project back into the line on completed.
    static void PickProject() {
        QYP2.ProjectID = CAT2.ProjectID.str();
        GlobalRequest = SelectRecord;
        MT_ListProject(CAT2.COAID);
        if (GlobalResponse == RequestCompleted) CAT2.ProjectID = QYP2.ProjectID.str();
    }

    cb::testing::TempDatabase db_;
};

TEST_F(MTListProject, OffersTheFinancedProjectsOfTheAccountByTheVouchersKind) {
    struct Case {
        const char* kind;
        std::int32_t account;
        Ids offered;
    };
    const Case cases[] = {
        {"1", 100, {"RUN", "WAIT"}},  // a cash voucher: started or not
        {"5", 100, {"RUN", "WAIT"}},  // a check voucher too
        {"3", 100, {"WAIT"}},         // a bank receipt: the loan has not started yet
        {"4", 100, {"RUN"}},          // a bank disbursement: the loan has started
        {"4", 200, {"RUN2"}},        {"3", 200, {}}, {"1", 999, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.account));
        CAT4.DocType = c.kind;
        CAT2.COAID = c.account;
        CAT2.ProjectID = "KEEP";
        Harness h;
        h.On("MT_ListProject")
            .Check([&](const WindowView& w) { EXPECT_EQ(cb::testing::FirstColumn(w), c.offered); })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(PickProject));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(CAT2.ProjectID.str(), "KEEP");
    }
}

TEST_F(MTListProject, SelectPutsTheProjectIntoTheLineWithItsHiddenFields) {
    CAT4.DocType = "1";
    CAT2.COAID = 100;
    CAT2.ProjectID = "RUN";
    Harness h;
    h.On("MT_ListProject")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Projects Records...");
            EXPECT_TRUE(w.Visible("?SELECT"));
            EXPECT_FALSE(w.Has("?INSERT"));
            EXPECT_EQ(cb::testing::HighlightedRow(w).at(0), "RUN");  // starts on the line's project
            // Six columns; the amount always with four decimals, the dates day-month-year.
            const std::vector<std::string> wait = w.Rows("?LIST").at(1);
            ASSERT_EQ(wait.size(), 6u);
            EXPECT_EQ(cb::testing::Trimmed(wait[3]), "1,234.5000");
            EXPECT_EQ(cb::testing::Trimmed(wait[2]), "15-01-2026");
        })
        .ChooseRow("?LIST", 2)
        .Press("?SELECT");
    ASSERT_TRUE(h.Run(PickProject));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(CAT2.ProjectID.str(), "WAIT");
    EXPECT_EQ(QYP2.ThirdPartyFinancing, 1);
    EXPECT_EQ(QYP2.BankDisbDocNo.str(), "BD-1");
}

TEST_F(MTListProject, EscAndTheCloseBoxKeepTheLinesProject) {
    CAT4.DocType = "4";
    CAT2.COAID = 100;
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box);
        CAT2.ProjectID = "KEEP";
        Harness h;
        auto script = h.On("MT_ListProject").ChooseRow("?LIST", 1);
        if (close_box)
            script.Close();
        else
            script.Key(cb::kEscKey);
        ASSERT_TRUE(h.Run(PickProject));
        EXPECT_EQ(GlobalResponse, RequestCancelled);
        EXPECT_EQ(CAT2.ProjectID.str(), "KEEP");
    }
}

}  // namespace
