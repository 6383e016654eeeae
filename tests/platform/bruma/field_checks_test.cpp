// CheckField applies the checks the declarations give: a key of another table, a range, a
// choice list; a blank passes an optional column, and a failed query never counts as passed.
#include <gtest/gtest.h>

#include "message_recorder.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_setup.h"
#include "support/fixtures/temp_database.h"

namespace cb::bruma {
namespace {

class FieldChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        // Account 10 is both a ledger account and a cash account, while 20 is only a ledger
        // account; the cases rely on that difference.
        ASSERT_TRUE(
            tmp.db()
                .ExecBatch("insert into QYAPPROVALSET(AppSetID) values ('AS1');"
                           "insert into GLCOA(COAID, Code) values (10, '1-100'), (20, '1-200');"
                           "insert into CACASHACCOUNTS(COAID, CB_) values (10, 1);")
                .ok());
    }
    testing::TempDatabase tmp;
};

TEST_F(FieldChecks, EachDeclaredCheckRefusesWhatItShould) {
    const int kCoaid = 2, kNumbering = 4, kDocType = 5, kAppSet = 8;
    // The setters are plain function pointers, so they capture nothing and write straight into the
    // global CAT buffer. "as1 " passes because key comparison ignores case and trailing blanks.
    // The value with quotes would match every row if it were pasted into the SQL, so its refusal
    // shows that it is treated as data. A COAID of 0 counts as blank.
    const struct {
        const char* what;
        void (*set)();
        int column;
        bool valid;
    } cases[] = {
        {"approval set blank", [] { CAT.AppSetID = ""; }, kAppSet, true},
        {"approval set that exists", [] { CAT.AppSetID = "AS1"; }, kAppSet, true},
        {"approval set in another case", [] { CAT.AppSetID = "as1 "; }, kAppSet, true},
        {"approval set that does not exist", [] { CAT.AppSetID = "AS2"; }, kAppSet, false},
        {"approval set like a quote", [] { CAT.AppSetID = "x' or '1'='1"; }, kAppSet, false},
        {"no cash account", [] { CAT.COAID = 0; }, kCoaid, true},
        {"a cash account", [] { CAT.COAID = 10; }, kCoaid, true},
        {"a ledger account that is no cash account", [] { CAT.COAID = 20; }, kCoaid, false},
        {"numbering 5", [] { CAT.Numbering = "5"; }, kNumbering, true},
        {"numbering 6", [] { CAT.Numbering = "6"; }, kNumbering, false},
        {"document kind 9", [] { CAT.DocType = "9"; }, kDocType, true},
        {"document kind A", [] { CAT.DocType = "A"; }, kDocType, false},
        {"a column without checks", [] { CAT.Description = "anything"; }, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a value set by an earlier case would still be in the buffer.
        CAT.Clear();
        c.set();
        EXPECT_EQ(Access::CATRTYPE.CheckField(c.column) == 0, c.valid);
    }
    // The cash account's own account: required, a ledger account; its kind 1 to 5.
    const struct {
        // 0 fails because this column is required, and 30 fails because GLCOA has no such account.
        // 20 passes, since the check is against GLCOA and not the cash accounts. Kind 6 is out of
        // range, but kind 0 passes as a blank.
        std::int32_t coaid;
        std::int16_t kind;
        bool account_valid, kind_valid;
    } accounts[] = {
        {10, 1, true, true}, {0, 5, false, true}, {30, 6, false, false}, {20, 0, true, true}};
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.coaid);
        CAC3.Clear();
        CAC3.COAID = a.coaid;
        CAC3.CB_ = a.kind;
        EXPECT_EQ(Access::CACASHACCOUNTS.CheckField(1) == 0, a.account_valid);
        EXPECT_EQ(Access::CACASHACCOUNTS.CheckField(3) == 0, a.kind_valid);
        // The alias has a buffer of its own, so filling CAC3 does not reach it.
        CAC8.Clear();
        CAC8.COAID = a.coaid;
        EXPECT_EQ(Access::CACASHACCOUNTS2.CheckField(1) == 0, a.account_valid)
            << "the alias has the checks too";
    }
}

TEST_F(FieldChecks, AFailedQueryIsReportedAndCountsAsInvalid) {
    testing::MessageRecorder boxes;
    // AS1 was a valid value while the table existed, so the refusal below can come only from the
    // failing query.
    ASSERT_TRUE(tmp.db().ExecBatch("drop table QYAPPROVALSET").ok());
    CAT.Clear();
    CAT.AppSetID = "AS1";
    EXPECT_NE(Access::CATRTYPE.CheckField(8), 0);
    EXPECT_EQ(Access::CATRTYPE.ErrorCode(), 90);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("no such table"), std::string::npos)
        << boxes.boxes()[0].text;
}

}  // namespace
}  // namespace cb::bruma
