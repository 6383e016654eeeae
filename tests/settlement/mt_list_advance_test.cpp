// The open-advances pick list over advances written for each case: what it offers for the
// settlement in the header buffer (type AS, in IDR, of EMP001, dated today) and the user's
// current entity.
#include "settlement/mt_list_advance.h"

#include <cctype>

#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "settlement_fixture.h"

namespace cb::test {
namespace {

// Checks which advances the pick list offers by writing one advance and one settlement against it,
// then opening the list on a prepared header buffer. Each case describes the advance, and its
// defaults make an advance that is offered, so a case names only what differs. AddAdvance turns
// the case into rows, and the test expects exactly one row or none. What is still open is the
// amount less the settled part.
struct PickCase {
    const char* what;
    const char* amount;
    const char* settled;
    const char* type = "CD";  // BD2: a USD account
    const char* employee = "EMP001";
    const char* entity = "E01";
    const char* site = "JKT";
    int days_after = 0;  // the advance's date after the settlement's
    bool offered = true;
};

class AdvancePick : public SettlementTest, public ::testing::WithParamInterface<PickCase> {
  protected:
    // The base setup comes first because the advances whose flag is cleared here are already in
    // the database it prepares.
    void SetUp() override {
        SettlementTest::SetUp();
        // Only the case's advance.
        Exec("UPDATE CATRHDR SET Advance_ = 0");
    }
    // Writes the advance as voucher 9001 at the case's site and the settlement as 9002, which
    // stays at JKT. They are tied only by the number ADV-T1 in AdvanceNo, so the tie also holds
    // when the advance is at another site.
    void AddAdvance(const PickCase& c) {
        // With days_after 1 the advance is dated tomorrow while the settlement in the buffer is
        // dated today; the period stays the current one.
        const cb::Date date = cb::Date::Today().AddDays(c.days_after);
        Exec(std::string("INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, TrType, DocType, "
                         "PeriodID, EntityID, Advance_, EmployeeID, Void_) VALUES ('") +
             c.site + "', 9001, 'ADV-T1', '" + date.ToIso() + "', '" + c.type + "', '2', " +
             std::to_string(GLO.CURRENTPERIOD) + ", '" + c.entity + "', 1, '" + c.employee +
             "', 0)");
        // The line is in IDR in every case, so the other currency case differs only by the voucher
        // type and its account.
        Exec(std::string("INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, "
                         "Amount, AmountCA, Amount1, Amount2, CurrencyID) VALUES ('") +
             c.site + "', 9001, 1, 'EMP-ADV', 1131, 'D', " + c.amount + ", " + c.amount + ", " +
             c.amount + ", 0, 'IDR')");
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, TrType, DocType, PeriodID, "
            "EntityID, AdvanceNo, Void_) VALUES ('JKT', 9002, 'AS-T1', '" +
            cb::Date::Today().ToIso() + "', 'AS', '9', " + std::to_string(GLO.CURRENTPERIOD) +
            ", 'E01', 'ADV-T1', 0)");
        // The settled part is written even when it is 0, so those cases still have a settlement
        // with a line.
        Exec(std::string("INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, "
                         "Amount, AmountCA, Amount1, Amount2, CurrencyID) VALUES ('JKT', 9002, 1, "
                         "'EXP-TRV', 1502, 'D', ") +
             c.settled + ", " + c.settled + ", " + c.settled + ", 0, 'IDR')");
    }
};

TEST_P(AdvancePick, OffersTheEmployeesOpenAdvancesOfTheSettlementsCurrencyDateAndEntity) {
    const PickCase& c = GetParam();
    AddAdvance(c);
    // Clears the buffer so that nothing left from the setup can influence the choice.
    CAT4.Clear();
    CAT4.TrType = "AS";
    CAT4.EmployeeID = "EMP001";
    CAT4.EntityID = "E02";  // the header's entity does not count, the user's current one does
    CAT4.TrDate = cb::Date::Today();
    h_.On("MT_ListAdvance")
        .Check([&](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Cash Settlement");
            const auto rows = w.Rows("?LIST");
            EXPECT_EQ(rows.size(), c.offered ? 1u : 0u);
            // A failed EXPECT does not end the check, so the emptiness test keeps rows[0] from
            // being read when no row came.
            if (c.offered && !rows.empty()) {
                EXPECT_EQ(rows[0].at(1), "ADV-T1");
            }
        })
        .Press("?EXIT");
    // The request is set inside the run, directly before the call that reads it.
    ASSERT_TRUE(h_.Run([] {
        GlobalRequest = 4;
        MT_ListAdvance();
    }));
    // The settlement's type and its cash account stay in their buffers.
    EXPECT_EQ(CAT.TrType.str(), "AS");
    // The two buffers are compared with each other and not with a fixed account, so the test does
    // not depend on which account the type has.
    EXPECT_EQ(GLC7.COAID, CAT.COAID);
}

// Settled 99.99 of 100 leaves 0.01 and is offered; 99.996 leaves 0.004 and is not; 120 leaves -20
// and is not. The cases after the full settlement settle 0, so 100 stays open and only the changed
// field can keep the advance out. Another site does not keep it out.
const PickCase kPickCases[] = {
    {.what = "open", .amount = "100", .settled = "40"},
    {.what = "a cent open", .amount = "100", .settled = "99.99"},
    {.what = "less than half a cent open", .amount = "100", .settled = "99.996", .offered = false},
    {.what = "over settled", .amount = "100", .settled = "120", .offered = false},
    {.what = "settled in full", .amount = "100", .settled = "100", .offered = false},
    {.what = "dated a day later",
     .amount = "100",
     .settled = "0",
     .days_after = 1,
     .offered = false},
    {.what = "another currency", .amount = "100", .settled = "0", .type = "BD2", .offered = false},
    {.what = "another employee",
     .amount = "100",
     .settled = "0",
     .employee = "EMP002",
     .offered = false},
    {.what = "another entity", .amount = "100", .settled = "0", .entity = "E02", .offered = false},
    {.what = "another site", .amount = "100", .settled = "0", .site = "SBY"},
};

// The names keep only letters and digits as GoogleTest requires, so the descriptions must stay
// distinct without their blanks.
INSTANTIATE_TEST_SUITE_P(Cases, AdvancePick, ::testing::ValuesIn(kPickCases),
                         [](const ::testing::TestParamInfo<PickCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

}  // namespace
}  // namespace cb::test
