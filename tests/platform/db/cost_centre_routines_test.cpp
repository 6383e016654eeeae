// The show-all routines on a small company (group 1 with three open centres and a closed
// one, group 2 with one): the work rows made from the split, a proration that adds up to the
// line for every count of rows, and the copy that replaces one group of the split whole.
// Every case runs on the engine under test (SQLite, or the server with CB_TEST_ENGINE).
#include "platform/db/cost_centre_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/runtime/decimal.h"
#include "platform/schema/schema.h"
#include "temp_database.h"

namespace cb::db {
namespace {

constexpr const char* kCompany = R"sql(
INSERT INTO QYCONFIG (ConfigKey, ConfigType, Scope, Value) VALUES
  ('ReportingCurrency1', 'G', 'G', 'IDR'), ('ReportingCurrency2', 'G', 'G', 'USD');
INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (1, 'IDR', 'USD', 15000), (1, 'IDR', 'IDR', 1);
INSERT INTO GLCOSTCENTER (CC_No, CC_ID, Description, Closed) VALUES
  (1, 'D1', 'Sales', 0), (1, 'D2', 'Office', 0), (1, 'D3', 'Stores', 0), (1, 'DX', 'Closed', 1),
  (2, 'P1', 'Project', 0);
INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, CurrencyID, Amount, AmountCA, Amount1, Amount2, DC) VALUES
  ('JKT', 1, 1, 'L', 5, 'USD', 100.01, 1500150, 1500150, 100.01, 'C'),
  ('JKT', 1, 2, 'L', 5, 'USD', -100, -1500000, -1500000, -100, 'C');
INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount, AmountCA, Amount1, Amount2) VALUES
  ('JKT', 1, 1, 1, 'D2', 0, 40, 40, 600000, 600000, 40),
  ('JKT', 1, 1, 1, 'DX', 1, 10, 10, 150000, 150000, 10),
  ('JKT', 1, 1, 2, 'P1', 1, 100, 100.01, 1500150, 1500150, 100.01);
INSERT INTO QYTEMPCCID (SiteID, Sys, LineNo, Module, CC_No, CC_ID, Pct, Amount, Amount1, Amount2, Selected) VALUES
  ('JKT', 1, 1, 'CA', 2, 'P1', 0, 0, 0, 0, 1), ('JKT', 1, 2, 'CA', 1, 'D1', 0, 0, 0, 0, 1);
)sql";

class CostCentreRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCostCentreRoutines();
        db_ = temp_.Open();
        ASSERT_TRUE(db_);
        Status status = CreateSchema(*db_);
        ASSERT_TRUE(status.ok()) << status.message;
        status = db_->ExecBatch(kCompany);
        ASSERT_TRUE(status.ok()) << status.message;
    }
    Status Run(const std::string& sql) { return RunOriginalSql(*db_, sql, nullptr); }
    // Every row, its columns joined by "|"; amounts as the Decimal writes them.
    std::vector<std::string> Rows(const std::string& sql) {
        db::Rows rows;
        const Status status = RunOriginalSql(*db_, sql, &rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (const auto& v : r) {
                if (!line.empty()) line += "|";
                if (const auto* d = std::get_if<double>(&v)) {
                    line += Decimal::FromDouble(*d).ToString();
                } else if (const auto* s = std::get_if<std::string>(&v)) {
                    const auto dec = Decimal::TryParse(*s);
                    line += dec && s->find_first_of("0123456789") == 0 ? dec->ToString() : *s;
                } else {
                    line += ValueText(v);
                }
            }
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> WorkRows(int line, int group) {
        return Rows(
            "SELECT CC_ID, Pct, Amount, Amount1, Amount2, Selected FROM QYTEMPCCID WHERE "
            "SiteID = 'JKT' AND Sys = 1 AND LineNo = " +
            std::to_string(line) + " AND Module = 'CA' AND CC_No = " + std::to_string(group) +
            " ORDER BY CC_ID");
    }
    std::vector<std::string> Split(int line) {
        return Rows(
            "SELECT CC_No, CC_ID, Pct_, Pct, Amount, AmountCA, Amount1, Amount2 FROM CATRCCDTL "
            "WHERE SiteID = 'JKT' AND CATRSys = 1 AND CA_DetSys = " +
            std::to_string(line) + " ORDER BY CC_No, CC_ID");
    }

    testing::TempDatabase temp_;
    std::unique_ptr<Connection> db_;
};

TEST_F(CostCentreRoutines, WorkRowsAreTheGroupsOpenCentresWithTheSplitSelected) {
    ASSERT_TRUE(Run("NoResultCall DBA.QY_InsCCIDTemp('JKT',1,1,'CA',1)").ok());
    // The closed DX stays because the split holds it; the other groups' work rows stay too.
    EXPECT_EQ(WorkRows(1, 1), (std::vector<std::string>{"D1|0|0|0|0|0", "D2|40|40|600000|40|1",
                                                        "D3|0|0|0|0|0", "DX|10|10|150000|10|1"}));
    EXPECT_EQ(WorkRows(1, 2), std::vector<std::string>{"P1|0|0|0|0|1"});
    // Made again, the group's rows are replaced, not doubled; a second line is not touched.
    ASSERT_TRUE(Run("NoResultCall DBA.QY_InsCCIDTemp('JKT',1,1,'CA',1)").ok());
    EXPECT_EQ(WorkRows(1, 1).size(), 4u);
    EXPECT_EQ(WorkRows(2, 1), std::vector<std::string>{"D1|0|0|0|0|1"});
}

TEST_F(CostCentreRoutines, ProrationAddsUpExactlyToTheLineForAnyNumberOfRows) {
    struct Case {
        int line;
        std::vector<const char*> selected;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {1,
         {"D1", "D2", "D3"},
         {"D1|33.333|33.3366|500049|33.3366|1", "D2|33.333|33.3366|500049|33.3366|1",
          "D3|33.334|33.3368|500052|33.3368|1", "DX|0|0|0|0|0"}},
        {1,
         {"D1"},
         {"D1|100|100.01|1500150|100.01|1", "D2|0|0|0|0|0", "D3|0|0|0|0|0", "DX|0|0|0|0|0"}},
        {2,
         {"D1", "D2", "D3"},
         {"D1|33.333|-33.3333|-499999.5|-33.3333|1", "D2|33.333|-33.3333|-499999.5|-33.3333|1",
          "D3|33.334|-33.3334|-500001|-33.3334|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string key = "'JKT',1," + std::to_string(c.line) + ",'CA',1";
        ASSERT_TRUE(Run("NoResultCall DBA.QY_InsCCIDTemp(" + key + ")").ok());
        ASSERT_TRUE(Run("Update DBA.QYTempCCID set Selected = 0, Pct = 0, Amount = 0, Amount1 = 0, "
                        "Amount2 = 0 where LineNo = " +
                        std::to_string(c.line))
                        .ok());
        for (const char* id : c.selected) {
            ASSERT_TRUE(Run("Update DBA.QYTempCCID set Selected = 1 where LineNo = " +
                            std::to_string(c.line) + " and CC_No = 1 and CC_ID = '" + id + "'")
                            .ok());
        }
        const Status s = Run("NoresultCall DBA.QY_ProrateCCID(" + key + ",1)");
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(WorkRows(c.line, 1), c.expected);
        // The amounts of the selected rows add up to the line's, to the last place.
        EXPECT_EQ(Rows("SELECT sum(Amount) - (SELECT Amount FROM CATRDTL WHERE CA_DetSys = " +
                       std::to_string(c.line) + ") FROM QYTEMPCCID WHERE LineNo = " +
                       std::to_string(c.line) + " AND CC_No = 1 AND Selected = 1"),
                  std::vector<std::string>{"0"});
    }
}

TEST_F(CostCentreRoutines, CopyReplacesOnlyTheGroupAndFailsWholeOnAMissingLine) {
    ASSERT_TRUE(Run("NoResultCall DBA.QY_InsCCIDTemp('JKT',1,1,'CA',1)").ok());
    ASSERT_TRUE(Run("Update DBA.QYTempCCID set Selected = 0, Pct = 0, Amount = 0 where LineNo = 1 "
                    "and CC_No = 1")
                    .ok());
    ASSERT_TRUE(Run("Update DBA.QYTempCCID set Selected = 1, Pct = 50, Amount = 50.005, Amount1 = "
                    "750075, Amount2 = 50.005 where LineNo = 1 and CC_No = 1 and CC_ID in ('D1', "
                    "'D3')")
                    .ok());
    const Status s = Run("NoresultCall DBA.QY_CopyCCID('JKT',1,1,'CA',1)");
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(Split(1), (std::vector<std::string>{"1|D1|1|50|50.005|750075|750075|50.005",
                                                  "1|D3|1|50|50.005|750075|750075|50.005",
                                                  "2|P1|1|100|100.01|1500150|1500150|100.01"}));
    // A line that is not there: refused, and nothing of the split changes.
    const Status missing = Run("NoresultCall DBA.QY_CopyCCID('JKT',1,9,'CA',1)");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message.find("line 9"), std::string::npos) << missing.message;
    // A group given as text that is no number is refused, never read as group 0.
    EXPECT_FALSE(Run("NoresultCall DBA.QY_CopyCCID('JKT',1,1,'CA','x')").ok());
    EXPECT_EQ(Split(1).size(), 3u);
}

}  // namespace
}  // namespace cb::db
