// What a voucher list opened again asks of the database beside its first page, on both
// engines: the voucher the buffers hold from the list before (whether any step of it is
// approved) and the highlighted row once the focus comes back to the list. Each is taken as the
// list before read it while nothing was written since; an approval or a void written meanwhile
// by another station, or on the server by another program, is read at the opening, and the
// buttons are those a fresh selection of the stored voucher gives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/keycodes.h"
#include "support/fixtures/another_program.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

using State = std::vector<std::string>;

State Buttons(const WindowView& w) {
    State out;
    for (const char* c : {"?APPROVE", "?POSTED", "?VOID", "?CHANGETRNO", "?REMARKS", "?PRINT"})
        out.push_back(std::string(c) + (w.Enabled(c) ? " on" : " off"));
    out.push_back(w.Text("?POSTED"));
    return out;
}

class VoucherListKeptReads : public VoucherListTest {
  protected:
    // Reads of the approval rows of one voucher (GETDETAILAPPROVED, the login's step by key),
    // not the page's statements (which read them for each row under the CAT4 alias).
    std::shared_ptr<int> CountApprovalReads() {
        auto reads = std::make_shared<int>(0);
        db_.db().ObserveStatements([reads](std::string_view sql) {
            if (cb::testing::NamesTable(sql, "CATRHDRAPPROVAL") &&
                !cb::testing::NamesTable(sql, "CAT4"))
                ++*reads;
        });
        return reads;
    }
    // The voucher of the list's first row (JKT 1), new: not approved, posted or void.
    void FreshVoucher() {
        Exec(
            "UPDATE CATRHDR SET Void_ = 0, Approved = 0, Posted = 0 WHERE SiteID = 'JKT' AND "
            "CATRSys = 1");
        Exec("UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE SiteID = 'JKT' AND CATRSys = 1");
    }
    // The list opened on its first row and closed, the buttons it showed.
    State OpenAndClose() {
        State shown;
        Harness h;
        h.On("MT_CashIn").Check([&](const WindowView& w) { shown = Buttons(w); }).Press("?EXIT");
        EXPECT_TRUE(h.Run(MT_CashIn));
        return shown;
    }
};

TEST_F(VoucherListKeptReads, AListOpenedAgainAsksTheVoucherBeforeOnlyAfterAChange) {
    const bool server = db_.db().engine() == cb::db::Engine::Postgres;
    std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
    ASSERT_TRUE(station);
    struct Change {
        const char* what;
        const char* sql;  // empty: nothing written between the openings
    };
    const Change changes[] = {
        {"nothing written", ""},
        {"a step approved",
         "UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE SiteID = 'JKT' AND "
         "CATRSys = 1"},
        {"the voucher voided", "UPDATE CATRHDR SET Void_ = 1 WHERE SiteID = 'JKT' AND CATRSys = 1"},
    };
    struct Writer {
        const char* who;
        bool waits;  // the server's notice of another program's write comes a moment later
        std::function<void(const std::string&)> write;
    };
    std::vector<Writer> writers = {{"another station", false, [&](const std::string& sql) {
                                        ASSERT_TRUE(station->ExecBatch(sql).ok()) << sql;
                                    }}};
    // A bare SQLite handle has not the functions the voucher tables' triggers call.
    if (server)
        writers.push_back({"another program", true, [this](const std::string& sql) {
                               cb::testing::WriteAsAnotherProgram(db_.db().engine(), db_.setting(),
                                                                  sql);
                           }});
    for (const Writer& writer : writers) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(writer.who) + ": " + change.what);
            FreshVoucher();
            cb::testing::SettledStamp(db_.db());
            // Opened twice: the second opening finds the stamp the first one saw.
            OpenAndClose();
            OpenAndClose();
            const std::uint64_t stamp = cb::testing::SettledStamp(db_.db());
            const bool writes = change.sql[0] != '\0';
            if (writes) {
                writer.write(change.sql);
                if (writer.waits) cb::testing::StampAfter(db_.db(), stamp, true);
            }
            const std::shared_ptr<int> reads = CountApprovalReads();
            const State shown = OpenAndClose();
            const int opening_reads = *reads;
            db_.db().ObserveStatements({});
            if (writes) {
                EXPECT_GE(opening_reads, 1) << "the change is read at the opening";
            } else {
                EXPECT_EQ(opening_reads, 0) << "nothing changed: the voucher is taken as read";
            }
            // What the buttons show is what a list opened without anything kept shows.
            Harness fresh;
            State expected;
            fresh.On("MT_CashIn")
                .Key("?LIST", kHomeKey)
                .ChooseRow("?LIST", 1)
                .Check([&](const WindowView& w) { expected = Buttons(w); })
                .Press("?EXIT");
            ASSERT_TRUE(fresh.Run(MT_CashIn));
            EXPECT_EQ(shown, expected);
        }
    }
}

// The row the opening read is the voucher as stored while nothing was written since: the focus
// back on the list takes it without a read; after a write elsewhere it is read again.
TEST_F(VoucherListKeptReads, TheFocusBackOnTheListAfterTheOpeningReadsOnlyAfterAChange) {
    std::unique_ptr<cb::db::Connection> station = db_.OpenSecond();
    ASSERT_TRUE(station);
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "approved by another station" : "nothing written");
        FreshVoucher();
        cb::testing::SettledStamp(db_.db());
        OpenAndClose();  // the thread's lists have seen the stamp before the opening below
        std::shared_ptr<int> reads;
        State before, after;
        Harness h;
        h.On("MT_CashIn")
            .Check([&](const WindowView& w) {
                before = Buttons(w);
                if (write) {
                    ASSERT_TRUE(station
                                    ->ExecBatch("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE "
                                                "SiteID = 'JKT' AND CATRSys = 1")
                                    .ok());
                }
                reads = CountApprovalReads();
            })
            .Key("?LOCATOR", kRightKey)
            .Key("?LIST", kRightKey)
            .Check([&](const WindowView& w) {
                after = Buttons(w);
                if (write) {
                    EXPECT_GE(*reads, 1) << "the change is read at the focus";
                } else {
                    EXPECT_EQ(*reads, 0) << "nothing changed: the row is taken as read";
                }
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(MT_CashIn));
        db_.db().ObserveStatements({});
        if (write) {
            EXPECT_NE(after, before);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

}  // namespace
}  // namespace cb::test
