// The drop list over a joined view: the rows of a table of type users, each joined to its type
// and the type's account, through a filter that names fields of all three buffers, a global
// and a bound local, and limited by a range. What the drop shows and what a choice writes are
// read from the window.
#include "platform/bruma/file_drop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/bruma/expression.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/table.h"
#include "platform/bruma/window_manager.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

#define CB_COLUMNS_FDUSER(COLUMN, KEY) \
    COLUMN(TrType, Text, 6)            \
    COLUMN(LoginID, Text, 12)          \
    KEY(KEY1, Primary, TrType, LoginID)
CB_DECLARE_TABLE(FDUSER, FDU, CB_COLUMNS_FDUSER)

#define CB_COLUMNS_FDTYPE(COLUMN, KEY) \
    COLUMN(TrType, Text, 6)            \
    COLUMN(DocType, Text, 1)           \
    COLUMN(Description, Text, 20)      \
    COLUMN(AccountID, Long, 0)         \
    KEY(KEY1, Primary, TrType)
CB_DECLARE_TABLE(FDTYPE, FDT, CB_COLUMNS_FDTYPE)

#define CB_COLUMNS_FDACCOUNT(COLUMN, KEY) \
    COLUMN(AccountID, Long, 0)            \
    COLUMN(Blocked, Byte, 0)              \
    COLUMN(EntityID, Text, 10)            \
    KEY(KEY1, Primary, AccountID)
CB_DECLARE_TABLE(FDACCOUNT, FDA, CB_COLUMNS_FDACCOUNT)

namespace cb::bruma {
namespace {

using cb::test::Harness;
using cb::test::WindowView;

struct DropSetup {
    std::string filter;
    std::int64_t range_account = 0;  // 0 = no range; else the account the rows are limited to
    std::string second_filter;       // replaces the filter once the window is open ("" = none)
};
DropSetup setup;

// The range's limit: a variable the drop reads each time it fills.
class AccountLimit : public Variable {
  public:
    ValueType Type() const override { return ValueType::Int; }
    Value Get() const override { return Value(setup.range_account); }
    void Set(const Value&) override {}
};
AccountLimit account_limit;

// Where a choice writes the type.
class ChosenType : public Variable {
  public:
    ValueType Type() const override { return ValueType::Text; }
    Value Get() const override { return Value(text); }
    void Set(const Value& v) override { text = ToText(v); }
    std::string text;
};
ChosenType chosen_type;

class TypeChoice : public WindowManager {
  public:
    TypeChoice() : WindowManager("FD_TypeChoice") {}
    int Init() override {
        if (const int rv = WindowManager::Init()) return rv;
        Relate::FDUSER.OpenTable();
        WindowBindings b;
        b.Bind("LOC:TypeDesc", desc_, 20)
            .Bind("LOC:TypeID", chosen_type)
            .List("?LOC:TypeDesc", rows_);
        if (const int rv = Open("test/fw_drop", "", b)) return rv;
        drop_.Init("?LOC:TypeDesc", nullptr, Relate::FDUSER, rows_, *this);
        drop_.AddSortOrder(FDU.KEY1);
        drop_.AppendOrder("FDT:Description");
        drop_.AddRelation(Access::FDTYPE, FDT.KEY1, "FDU:TrType");
        drop_.AddRelation(Access::FDACCOUNT, FDA.KEY1, "FDT:AccountID");
        if (setup.range_account != 0) drop_.AddRange("FDT:AccountID", account_limit);
        drop_.SetFilter(setup.filter);
        drop_.AddField("FDT:Description");
        drop_.AddUpdateField("FDU:TrType", chosen_type);
        AddItem(drop_);
        OKControl = window()->Number("?OK");
        AddItem(OKControl, RequestCompleted);
        return kLevelBenign;
    }
    int TakeWindowEvent() override {
        const int rv = WindowManager::TakeWindowEvent();
        if (Event() == kEventOpenWindow && !setup.second_filter.empty()) {
            drop_.SetFilter(setup.second_filter);
            drop_.ResetQueue();
            window()->Display(0);
        }
        return rv;
    }
    int Kill() override {
        const int rv = WindowManager::Kill();
        Relate::FDUSER.CloseTable();
        return rv;
    }

  private:
    std::string desc_;
    ListQueue rows_;
    FileDropClass drop_;
};

std::string chosen;

void FD_TypeChoice() {
    TypeChoice window;
    chosen_type.text.clear();
    window.Run();
    chosen = chosen_type.text;
}

class FileDropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(
            tmp_.db()
                .ExecBatch(
                    "INSERT INTO FDACCOUNT VALUES (10, 0, 'E1'), (11, 1, 'E1'), (12, 0, 'E3');"
                    "INSERT INTO FDTYPE VALUES ('CR', '1', 'Cash receipt', 10), "
                    "('CR2', '1', 'Another receipt', 10), ('CB', '1', 'Blocked till', 11), "
                    "('CX', '1', 'Far entity', 12), ('CD', '2', 'Cash out', 10);"
                    "INSERT INTO FDUSER VALUES ('CR', 'ANNE'), ('CR2', 'ANNE'), ('CB', 'ANNE'), "
                    "('CX', 'ANNE'), ('CD', 'ANNE'), ('CR', 'BOB'), ('GONE', 'ANNE')")
                .ok());
        GLO.CURRENTLOGIN = "ANNE";
    }
    void TearDown() override { GLO.CURRENTLOGIN = ""; }
    testing::TempDatabase tmp_;
};

TEST_F(FileDropTest, JoinedViewFilteredOverSeveralBuffersAGlobalAndBoundNames) {
    const std::string receipts =
        "FDT:DocType='1' and FDU:LoginID=GLO:CurrentLogin and FDA:Blocked=0 and "
        "(FDA:EntityID>=LOC:Entity1 and FDA:EntityID<=LOC:Entity2)";
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        DropSetup setup;
        Rows shown;
    } cases[] = {
        // The joined type orders rows the key leaves equal; a user row whose type is gone
        // ("GONE") is not shown; BOB's row fails the login, CB the blocked account, CX the
        // entity range, CD the document kind.
        {"receipts of the login", {receipts, 0, ""}, {{"Cash receipt"}, {"Another receipt"}}},
        {"range on the joined type's account",
         {"FDU:LoginID=GLO:CurrentLogin", 12, ""},
         {{"Far entity"}}},
        {"filter replaced once open",
         {receipts, 0, "FDT:DocType='2' and FDU:LoginID=GLO:CurrentLogin"},
         {{"Cash out"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup = c.setup;
        BoundName e1("LOC:Entity1", Value(std::string("E1")));
        BoundName e2("LOC:Entity2", Value(std::string("E2")));
        Harness h;
        h.On("FD_TypeChoice")
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Rows("?LOC:TypeDesc"), c.shown); })
            .ChooseRow("?LOC:TypeDesc", 1)
            .Press("?OK");
        ASSERT_TRUE(h.Run(FD_TypeChoice));
        EXPECT_EQ(chosen, c.setup.range_account != 0      ? "CX"
                          : c.setup.second_filter.empty() ? "CR"
                                                          : "CD");
    }
}

}  // namespace
}  // namespace cb::bruma
