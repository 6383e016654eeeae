// The voucher lists in every order they offer, under the filters they apply: walking the whole
// list with Down (past each page's edge), back with Up from End, page by page, and searching,
// the list shows exactly the vouchers a plain statement selects, in that statement's order
// (the sort column, then the voucher key; no value lowest), reversed on the second press of
// the sort button. The vouchers are spread over sites, entities, periods, kinds, types, with
// repeated values and days left empty, so ties and missing values decide the order too. The
// receipts, the lists that read each voucher with its rate period, and the system-generated
// list of every kind; for the last two the engine's plans show each page read along the
// order's index, without a sort.
#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "checks/mt_clear_issue.h"
#include "checks/mt_issue.h"
#include "platform/db/pg_support.h"
#include "settlement/mt_cash_settle.h"
#include "support/fixtures/another_program.h"
#include "support/plan_sorts.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_bank_in.h"
#include "vouchers/mt_cash_in.h"
#include "vouchers/mt_system_generated.h"

namespace cb::test {
namespace {

struct Order {
    const char* caption;
    const char* column;  // what the plain statement orders by
};

// The sort choices in the list's order of captions.
const Order kOrders[] = {{"Entity ID", "h.EntityID"},   {"Site ID", "h.SiteID"},
                         {"Date", "h.TrDate"},          {"No", "h.TrNo"},
                         {"Manual Ref", "h.ManualRef"}, {"Description", "v.Description_"},
                         {"Ccy", "g.CurrencyID"},       {"Amount", "h.Amount"},
                         {"Remarks", "h.HdrRemarks"}};

struct Filter {
    const char* what;
    void (*setup)(VoucherListTest&);
};

const Filter kFilters[] = {
    {"everything in range", [](VoucherListTest&) {}},
    {"sites and entities narrowed",
     [](VoucherListTest&) {
         GLO.SITEID1 = "BDG";
         GLO.SITEID2 = "JKT";
         GLO.ENTITY1 = "E02";
         GLO.ENTITY2 = "E03";
     }},
    {"a type the login may not use",
     [](VoucherListTest& t) {
         // BD among the ordinary types, SBR among the system-generated ones.
         t.Exec("DELETE FROM CATRTYPEUSERS WHERE TrType IN ('BD', 'SBR') AND LoginID = 'CLERK'");
     }},
};

class VoucherListOrders : public VoucherListTest {
  public:
    // A list of one kind (`doc_type`), or of every kind's system-generated vouchers (empty
    // `doc_type`: their tab, the Amount the lines' total).
    VoucherListOrders(std::string rights, bool cash, std::string doc_type, std::size_t no_column)
        : VoucherListTest(std::move(rights), cash),
          doc_type_(std::move(doc_type)),
          no_column_(no_column) {}

    bool AnyKind() const { return doc_type_.empty(); }
    // What the plain statement orders by for a sort choice.
    std::string ColumnOf(const Order& order) const {
        return AnyKind() && std::string(order.caption) == "Amount" ? "s.TAmountCA" : order.column;
    }

    void SetUp() override {
        VoucherListTest::SetUp();
        if (HasFatalFailure()) return;
        // 150 more vouchers: four sites, three entities, most in the current period, a fifth
        // of them of the other kind, two types, repeated references, amounts and remarks,
        // and every ninth without a day.
        const std::string period = std::to_string(GLO.CURRENTPERIOD);
        // The system-generated list's vouchers: the three system types (each of its kind), a
        // fifth of them ordinary ones, which that list leaves to the kinds' lists.
        const std::string type =
            AnyKind() ? "CASE WHEN i % 5 = 0 THEN 'CD' WHEN i % 3 = 0 THEN 'SBD' WHEN i % 3 = 1 "
                        "THEN 'SCR' ELSE 'SBR' END"
                      : "CASE WHEN i % 2 = 0 THEN 'CD' ELSE 'BD' END";
        const std::string kind =
            AnyKind() ? "CASE WHEN i % 5 = 0 THEN '2' WHEN i % 3 = 0 THEN '4' WHEN i % 3 = 1 THEN "
                        "'1' ELSE '3' END"
                      : "CASE WHEN i % 5 = 0 THEN '" + std::string(doc_type_ == "1" ? "3" : "1") +
                            "' ELSE '" + doc_type_ + "' END";
        Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, DocType, "
            "PeriodID, EntityID, "
            "Amount, HdrRemarks, Approved, Posted, Void_, Printed, Reconciled) "
            "SELECT CASE i % 4 WHEN 0 THEN 'JKT' WHEN 1 THEN 'BDG' WHEN 2 THEN 'SBY' ELSE 'MDN' "
            "END, 100 + i, "
            "'T' || (10000 + (i * 37) % 1000), 'M' || (i % 7), "
            "CASE WHEN i % 9 = 0 THEN NULL ELSE (SELECT TrDate FROM CATRHDR WHERE SiteID = 'JKT' "
            "AND CATRSys = 1 + i % 6) END, " +
            type + ", " + kind + ", CASE WHEN i % 11 = 0 THEN " + period + " - 1 ELSE " + period +
            " END, 'E0' || (1 + i % 3), (i % 8) * 125.5, "
            "CASE WHEN i % 6 = 0 THEN '' ELSE 'Remark ' || (i % 6) END, 0, 0, 0, 0, 0 FROM n");
        // The system-generated list shows the lines' total: lines for three in four of them,
        // so the totals repeat and some are zero.
        if (AnyKind())
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, CustomerID, SupplierID, Amount, "
                "AmountCA) SELECT SiteID, CATRSys, 1, '', '', (CATRSys % 5) * 99.5, (CATRSys % 5) "
                "* "
                "99.5 FROM CATRHDR WHERE CATRSys > 100 AND CATRSys % 4 <> 0");
    }

    // The voucher numbers the list must show in this order, as a plain statement selects them.
    std::vector<std::string> Expected(const Order& order, bool desc) {
        const std::string c = ColumnOf(order);
        const std::string sql =
            "SELECT h.TrNo FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = h.TrType "
            "LEFT JOIN VCATRHDR_CUSTSUPP v ON v.SiteID = h.SiteID AND v.CATRSys = h.CATRSys "
            "LEFT JOIN GLCOA g ON g.COAID = t.COAID "
            "LEFT JOIN VSUMCATR_HDR s ON s.SiteID = h.SiteID AND s.CATRSys = h.CATRSys WHERE " +
            (AnyKind() ? std::string() : "h.DocType = '" + doc_type_ + "' AND ") + "h.SiteID >= '" +
            GLO.SITEID1.str() + "' AND h.SiteID <= '" + GLO.SITEID2.str() +
            "' AND h.EntityID >= '" + GLO.ENTITY1.str() + "' AND h.EntityID <= '" +
            GLO.ENTITY2.str() + "' AND h.PeriodID = " + std::to_string(GLO.CURRENTPERIOD) +
            " AND h.TrType IN (SELECT TrType FROM CATRTYPEUSERS WHERE LoginID = 'CLERK') AND "
            "t.System_ = " +
            (AnyKind() ? "1" : "0") + " ORDER BY " +
            (desc ? "(" + c + " IS NULL), " + c + " DESC, h.SiteID DESC, h.CATRSys DESC"
                  : "(" + c + " IS NULL) DESC, " + c + ", h.SiteID, h.CATRSys");
        cb::db::Rows rows;
        const cb::db::Status status = db_.db().Query(sql, {}, rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        std::vector<std::string> out;
        for (const auto& r : rows.rows) out.push_back(std::get<std::string>(r[0]));
        return out;
    }

    std::string SelectedNo(const WindowView& w) const {
        const int sel = w.Selected("?LIST");
        const auto rows = w.Rows("?LIST");
        if (sel < 1 || sel > static_cast<int>(rows.size())) return "<none>";
        return rows[static_cast<std::size_t>(sel - 1)].at(no_column_);
    }
    std::vector<std::string> PageNos(const WindowView& w) const {
        std::vector<std::string> out;
        for (const auto& row : w.Rows("?LIST")) out.push_back(row.at(no_column_));
        return out;
    }

    // Down from the first row to the last, Down once more, End and Up back to the first: the
    // rows met on the way are the expected ones, forwards and then backwards, and after each
    // step the page shown is the run of expected rows the step leaves in view: from the first
    // row on until Down passes the page's last row, then ending at the selected row (Up from
    // End: ending at the last row, then starting at the selected one).
    void Walk(Script& s, const std::vector<std::string>& expected, const std::string& what) {
        auto seen = std::make_shared<std::vector<std::string>>();
        auto pages = std::make_shared<std::vector<std::string>>();  // the steps' wrong pages
        auto note = [this, seen, pages, expected, what](bool down) {
            return [this, seen, pages, expected, what, down](const WindowView& w) {
                seen->push_back(SelectedNo(w));
                const std::vector<std::string> page = PageNos(w);
                const std::size_t i = seen->size() - 1;  // the selected row's place in the walk
                const std::size_t n = expected.size(), rows = std::min(page.size(), n);
                const std::size_t at = down ? i : n - 1 - std::min(i, n - 1);
                const std::size_t from =
                    down ? (at + 1 > rows ? at + 1 - rows : 0) : std::min(at, n - rows);
                const std::vector<std::string> want(
                    expected.begin() + static_cast<std::ptrdiff_t>(from),
                    expected.begin() + static_cast<std::ptrdiff_t>(from + rows));
                if (page != want && pages->size() < 3)
                    pages->push_back(what + (down ? ": Down" : ": Up") + " to row " +
                                     std::to_string(at + 1) + " shows " +
                                     ::testing::PrintToString(page) + ", expected " +
                                     ::testing::PrintToString(want));
            };
        };
        s.Key("?LIST", kHomeKey).Check(note(true));
        for (std::size_t i = 1; i < expected.size(); ++i)
            s.Key("?LIST", kDownKey).Check(note(true));
        s.Key("?LIST", kDownKey).Check([this, expected, what](const WindowView& w) {
            EXPECT_EQ(SelectedNo(w), expected.empty() ? "<none>" : expected.back())
                << what << ": Down at the end";
        });
        s.Check([seen, pages, expected, what](const WindowView&) {
            EXPECT_EQ(*seen, expected) << what << ": Down through the list";
            EXPECT_EQ(*pages, std::vector<std::string>()) << what << ": the pages of Down";
            seen->clear();
            pages->clear();
        });
        s.Key("?LIST", kEndKey).Check(note(false));
        for (std::size_t i = 1; i < expected.size(); ++i) s.Key("?LIST", kUpKey).Check(note(false));
        s.Check([seen, pages, expected, what](const WindowView&) {
            EXPECT_EQ(*seen, std::vector<std::string>(expected.rbegin(), expected.rend()))
                << what << ": Up from End";
            EXPECT_EQ(*pages, std::vector<std::string>()) << what << ": the pages of Up";
        });
        // Page by page: each page goes on after the last row of the one before; near the end
        // the last full page.
        auto last = std::make_shared<std::size_t>(0);
        s.Key("?LIST", kHomeKey).Check([this, expected, what, last](const WindowView& w) {
            const auto page = PageNos(w);
            EXPECT_EQ(page, std::vector<std::string>(
                                expected.begin(),
                                expected.begin() + static_cast<std::ptrdiff_t>(page.size())))
                << what << ": Home";
            *last = page.size();
        });
        for (int i = 0; i < 4; ++i) {
            s.Key("?LIST", kPgDnKey).Check([this, expected, what, last](const WindowView& w) {
                const auto page = PageNos(w);
                const std::size_t from =
                    std::min(*last, expected.size() - std::min(expected.size(), page.size()));
                EXPECT_EQ(page, std::vector<std::string>(
                                    expected.begin() + static_cast<std::ptrdiff_t>(from),
                                    expected.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                           expected.size(), from + page.size()))))
                    << what << ": Page Down";
                *last = from + page.size();
            });
        }
    }

    void EveryOrder(const Filter& f, void (*procedure)(), const char* window) {
        f.setup(*this);
        for (std::size_t o = 0; o < std::size(kOrders); ++o) {
            const Order& order = kOrders[o];
            const std::string what = std::string(f.what) + ", " + order.caption;
            const auto up = Expected(order, false);
            const auto down = Expected(order, true);
            ASSERT_GT(up.size(), 25u) << what << ": too few vouchers to leave the first page";
            // The list opens in the site's order, ascending: a press on that choice reverses it.
            const bool opening = std::string(order.caption) == "Site ID";
            Script s = h_.On(window);
            s.ChooseRow("?SORTLIST", static_cast<int>(o + 1)).Press("?SORTBUTTON");
            Walk(s, opening ? down : up, what + (opening ? " reversed" : ""));
            s.Press("?SORTBUTTON");  // the same order again: reversed
            Walk(s, opening ? up : down, what + (opening ? "" : " reversed"));
            s.Press("?EXIT");
            ASSERT_TRUE(h_.Run(procedure)) << what;
            if (HasFailure()) return;  // one order's faults are enough to read
        }
    }

    // The engine's plan of a statement the list ran, in lower case. The server is asked for
    // the plan it would use for any values (the statement's parameters unknown here), told to
    // read an index wherever one can give the rows (a few hundred rows are read faster whole)
    // and to sort only where none can give their order; a sort of the page shows as a sort
    // key on the header's columns (the partner name's subquery sorts a voucher's lines).
    std::string Plan(const std::string& sql) {
        cb::db::Connection& c = db_.db();
        cb::db::Rows plan;
        if (c.engine() == cb::db::Engine::Postgres) {
            // The server's text of the statement (its parameters as $n), prepared as it stands.
            int params = 0;
            const std::string text = cb::db::NormaliseForServer(sql, &params);
            std::string nulls;
            for (int i = 0; i < params; ++i) nulls += i ? ", NULL" : "NULL";
            // The statistics of this test's own tables only: a bare ANALYZE takes every
            // table of the database, those other tests are dropping meanwhile too.
            const cb::db::Status prepared = cb::db::RunServerText(
                c,
                "DO $$ DECLARE t record; BEGIN FOR t IN SELECT schemaname, tablename FROM "
                "pg_tables WHERE schemaname = current_schema() LOOP EXECUTE format('ANALYZE "
                "%I.%I', t.schemaname, t.tablename); END LOOP; END $$; SET enable_seqscan = off; "
                "SET enable_sort = off; SET plan_cache_mode = force_generic_plan; PREPARE "
                "cb_plan AS " +
                    text);
            EXPECT_TRUE(prepared.ok()) << prepared.message << "\n" << text;
            EXPECT_TRUE(
                c.Query("EXPLAIN EXECUTE cb_plan" + (params ? "(" + nulls + ")" : ""), {}, plan)
                    .ok());
            EXPECT_TRUE(c.ExecBatch("DEALLOCATE cb_plan; RESET enable_seqscan; RESET enable_sort; "
                                    "RESET plan_cache_mode")
                            .ok());
        } else {
            // Each parameter (?n) given no value: the plan does not depend on them.
            int params = 0;
            for (std::size_t at = sql.find('?'); at != std::string::npos;
                 at = sql.find('?', at + 1))
                params = std::max(params, std::atoi(sql.c_str() + at + 1));
            const std::vector<cb::db::SqlValue> none(static_cast<std::size_t>(params));
            EXPECT_TRUE(c.Query("EXPLAIN QUERY PLAN " + sql, none, plan).ok()) << sql;
        }
        std::string text;
        for (const auto& r : plan.rows) text += std::get<std::string>(r.back()) + "\n";
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return text;
    }

    std::string doc_type_;
    std::size_t no_column_;
};

class CashReceiptOrders : public VoucherListOrders, public ::testing::WithParamInterface<Filter> {
  public:
    CashReceiptOrders() : VoucherListOrders("CashReceipt", true, "1", 7) {}
};

class BankReceiptOrders : public VoucherListOrders, public ::testing::WithParamInterface<Filter> {
  public:
    BankReceiptOrders() : VoucherListOrders("BankReceipt", false, "3", 8) {}
};

std::string FilterName(const ::testing::TestParamInfo<Filter>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

TEST_P(CashReceiptOrders, EveryOrderShowsThePlainStatementsRows) {
    EveryOrder(GetParam(), MT_CashIn, "MT_CashIn");
}
TEST_P(BankReceiptOrders, EveryOrderShowsThePlainStatementsRows) {
    EveryOrder(GetParam(), MT_BankIn, "MT_BankIn");
}
INSTANTIATE_TEST_SUITE_P(Filters, CashReceiptOrders, ::testing::ValuesIn(kFilters), FilterName);
INSTANTIATE_TEST_SUITE_P(Filters, BankReceiptOrders, ::testing::ValuesIn(kFilters), FilterName);

// The system-generated vouchers of every kind: the list's filter fixes the period, not the
// kind, so it pages along indexes of its own.
class SystemGeneratedOrders : public VoucherListOrders,
                              public ::testing::WithParamInterface<Filter> {
  public:
    SystemGeneratedOrders() : VoucherListOrders("TCASystemGenerated", false, "", 7) {}
};

TEST_P(SystemGeneratedOrders, EveryOrderShowsThePlainStatementsRows) {
    EveryOrder(GetParam(), MT_SystemGenerated, "MT_SystemGenerated");
}
INSTANTIATE_TEST_SUITE_P(Filters, SystemGeneratedOrders, ::testing::ValuesIn(kFilters), FilterName);

// The lists that read each voucher with its rate period (a joined table): they open, as the
// others, in the site's order, read along its index, and offer every order as the others do.
struct RatePeriodList {
    const char* window;
    void (*procedure)();
    const char* rights;
    const char* doc_type;
};
void PrintTo(const RatePeriodList& list, std::ostream* os) {
    *os << list.window;
}
const RatePeriodList kRatePeriodLists[] = {
    {"MT_Issue", MT_Issue, "IssueChecks", "8"},
    {"MT_ClearIssue", MT_ClearIssue, "CancelIssuedChecks", "7"},
    {"MT_CashSettle", MT_CashSettle, "CashSettle", "9"},
};

class RatePeriodListOrders
    : public VoucherListOrders,
      public ::testing::WithParamInterface<std::tuple<RatePeriodList, Filter>> {
  public:
    RatePeriodListOrders()
        : VoucherListOrders(std::get<0>(GetParam()).rights, false, std::get<0>(GetParam()).doc_type,
                            7) {}
};

TEST_P(RatePeriodListOrders, EveryOrderShowsThePlainStatementsRows) {
    const RatePeriodList& list = std::get<0>(GetParam());
    EveryOrder(std::get<1>(GetParam()), list.procedure, list.window);
}
INSTANTIATE_TEST_SUITE_P(
    Lists, RatePeriodListOrders,
    ::testing::Combine(::testing::ValuesIn(kRatePeriodLists), ::testing::ValuesIn(kFilters)),
    [](const ::testing::TestParamInfo<std::tuple<RatePeriodList, Filter>>& info) {
        std::string name = std::get<0>(info.param).window;
        for (const char* p = std::get<1>(info.param).what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

class RatePeriodListOpening : public VoucherListOrders,
                              public ::testing::WithParamInterface<RatePeriodList> {
  public:
    RatePeriodListOpening() : VoucherListOrders(GetParam().rights, false, GetParam().doc_type, 7) {}
};

// The opening's page is the first of the site's order, and its statements walk the kind's
// site index: none sorts the period's vouchers of the kind by the joined rate period.
TEST_P(RatePeriodListOpening, OpensInTheSitesOrderAlongItsIndex) {
    const std::vector<std::string> up = Expected(kOrders[1], false);
    ASSERT_GT(up.size(), 25u);
    const auto texts = std::make_shared<std::set<std::string>>();
    db_.db().ObserveStatements([texts](std::string_view sql) {
        if (sql.find("ORDER BY") != std::string_view::npos &&
            cb::testing::NamesTable(sql, "CATRHDR"))
            texts->insert(std::string(sql));
    });
    h_.On(GetParam().window)
        .Check([&](const WindowView& w) {
            db_.db().ObserveStatements({});
            const auto page = PageNos(w);
            ASSERT_FALSE(page.empty());
            EXPECT_EQ(page, std::vector<std::string>(
                                up.begin(), up.begin() + static_cast<std::ptrdiff_t>(page.size())));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(GetParam().procedure));
    db_.db().ObserveStatements({});
    ASSERT_FALSE(texts->empty());
    const bool pg = db_.db().engine() == cb::db::Engine::Postgres;
    for (const std::string& sql : *texts) {
        const std::string plan = Plan(sql);
        // The kind's site index; the server, planning by the statistics of a few hundred
        // rows, may find the period's one (every kind) as cheap: either holds the order.
        EXPECT_TRUE(plan.find("catrhdr_listsite_") != std::string::npos ||
                    (pg && plan.find("catrhdr_periodsite_") != std::string::npos))
            << plan << sql;
        EXPECT_FALSE(pg ? SortsRowsOf(plan, "cat4")
                        : plan.find("temp b-tree for order by") != std::string::npos)
            << plan << sql;
    }
}
INSTANTIATE_TEST_SUITE_P(Lists, RatePeriodListOpening, ::testing::ValuesIn(kRatePeriodLists),
                         [](const ::testing::TestParamInfo<RatePeriodList>& info) {
                             return std::string(info.param.window);
                         });

class SystemGeneratedPlans : public VoucherListOrders {
  public:
    SystemGeneratedPlans() : VoucherListOrders("TCASystemGenerated", false, "", 7) {}
};

// In every order on a header column each page the list reads (the first of each direction,
// the page after a row, the row past the edge, End and Home) walks the period's index of that
// order and stops: no statement sorts the period's vouchers of every kind.
TEST_F(SystemGeneratedPlans, EveryHeaderOrderIsReadAlongItsIndex) {
    struct OrderIndex {
        const char* caption;
        std::string index;
    };
    const OrderIndex orders[] = {
        {"Entity ID", "catrhdr_periodentity_"},     {"Site ID", "catrhdr_periodsite_"},
        {"Date", "catrhdr_pendingdate_"},           {"No", "catrhdr_periodno_"},
        {"Manual Ref", "catrhdr_periodmanualref_"}, {"Remarks", "catrhdr_periodremarks_"}};
    const bool pg = db_.db().engine() == cb::db::Engine::Postgres;
    for (const OrderIndex& oi : orders) {
        SCOPED_TRACE(oi.caption);
        const auto at = std::find_if(std::begin(kOrders), std::end(kOrders), [&](const Order& o) {
            return std::string(o.caption) == oi.caption;
        });
        const auto up = Expected(*at, oi.caption == std::string("Site ID"));
        const auto down = Expected(*at, oi.caption != std::string("Site ID"));
        // The statements from the press of the sort button on (not the opening's).
        const auto texts = std::make_shared<std::set<std::string>>();
        Script s = h_.On("MT_SystemGenerated");
        s.ChooseRow("?SORTLIST", static_cast<int>(at - std::begin(kOrders) + 1))
            .Check([&](const WindowView&) {
                db_.db().ObserveStatements([texts](std::string_view sql) {
                    if (sql.find("ORDER BY") != std::string_view::npos &&
                        cb::testing::NamesTable(sql, "CATRHDR"))
                        texts->insert(std::string(sql));
                });
            })
            .Press("?SORTBUTTON");
        Walk(s, up, oi.caption);
        s.Press("?SORTBUTTON");
        Walk(s, down, oi.caption);
        s.Press("?EXIT");
        ASSERT_TRUE(h_.Run(MT_SystemGenerated));
        db_.db().ObserveStatements({});
        ASSERT_FALSE(texts->empty());
        for (const std::string& sql : *texts) {
            const std::string plan = Plan(sql);
            EXPECT_NE(plan.find(oi.index), std::string::npos) << plan << sql;
            EXPECT_FALSE(pg ? SortsRowsOf(plan, "cat4")
                            : plan.find("temp b-tree for order by") != std::string::npos)
                << plan << sql;
        }
    }
}

class CashReceiptSearch : public VoucherListOrders {
  public:
    CashReceiptSearch() : VoucherListOrders("CashReceipt", true, "1", 7) {}
};

// The header of a column with a key orders as its sort choice does, and the search entry
// finds the first voucher at or after its text in that order.
TEST_F(CashReceiptSearch, HeaderClickAndSearchInTheNumberOrder) {
    const auto up = Expected(kOrders[3], false);
    const auto down = Expected(kOrders[3], true);
    ASSERT_GT(up.size(), 25u);
    const std::string probe = "T10505";  // between vouchers: the next one is found
    std::string next_up = "<none>", next_down = "<none>";
    for (const auto& n : up)
        if (n >= probe) {
            next_up = n;
            break;
        }
    for (const auto& n : down)
        if (n <= probe) {
            next_down = n;
            break;
        }
    Script s = h_.On("MT_CashIn");
    s.ClickHeader("?LIST", 8);
    Walk(s, up, "No header");
    s.Set("?LOCATOR", probe).Check([&](const WindowView& w) {
        EXPECT_EQ(SelectedNo(w), next_up) << "search upwards";
    });
    s.ClickHeader("?LIST", 8);
    Walk(s, down, "No header reversed");
    s.Set("?LOCATOR", probe).Check([&](const WindowView& w) {
        EXPECT_EQ(SelectedNo(w), next_down) << "search downwards";
    });
    s.Press("?EXIT");
    EXPECT_TRUE(h_.Run(MT_CashIn));
}

}  // namespace
}  // namespace cb::test
