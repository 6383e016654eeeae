#include <gtest/gtest.h>

#include <thread>

#include "support/fixtures/temp_database.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/config.h"

namespace cb::bruma {
namespace {

TEST(Settings, ConfigValuesWithTheirDefault) {
    testing::TempDatabase tmp;
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "G", "G", "0"), "0");
    EXPECT_EQ(SetConfig("UsePF_and_InvSch", "G", "G", "1"), 0);
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "G", "G", "0"), "1");
    EXPECT_EQ(GetConfig("usepf_and_invsch ", "G", "G", "0"), "1");  // keys as the database compares them
    EXPECT_EQ(SetConfig("UsePF_and_InvSch", "G", "G", "it's 2"), 0);  // overwritten, quotes are data
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "G", "G", "0"), "it's 2");
    EXPECT_EQ(GetConfig("UsePF_and_InvSch", "X", "G", "none"), "none");  // another type
}

TEST(Settings, PreservedValuesPerUserModuleAndSection) {
    testing::TempDatabase tmp;
    EXPECT_EQ(GetPreserved("CA", "ADMIN", "Glo:DefaultBank", "0", "Preserved"), "0");
    ASSERT_EQ(SetPreserved("CA", "ADMIN", "Glo:DefaultBank", "BCA", "Preserved"), 0);
    ASSERT_EQ(SetPreserved("CA", "OTHER", "Glo:DefaultBank", "MDR", "Preserved"), 0);
    EXPECT_EQ(GetPreserved("CA", "ADMIN   ", "Glo:DefaultBank", "0", "Preserved"), "BCA");
    EXPECT_EQ(GetPreserved("CA", "OTHER", "Glo:DefaultBank", "0", "Preserved"), "MDR");
    EXPECT_EQ(GetPreserved("AP", "ADMIN", "Glo:DefaultBank", "0", "Preserved"), "0");
    EXPECT_EQ(GetPreserved("CA", "ADMIN", "Glo:DefaultBank", "0", "CA Report Setting"), "0");
}

TEST(Settings, NoStoreGivesTheDefault) {
    {
        testing::TempDatabase tmp;
        ASSERT_TRUE(tmp.db().ExecBatch("drop table QYCONFIG").ok());
        EXPECT_EQ(GetConfig("K", "G", "G", "dflt"), "dflt");
        EXPECT_NE(SetConfig("K", "G", "G", "v"), 0);
    }
}

TEST(Settings, WindowBookkeeping) {
    ResetWindowBookkeeping();
    SetCountWindow(1);
    SetCountWindow(1);
    SetCountWindow(0);
    SetCountWindow2(1);
    MyAccesSecurity(1, "MT_CashIn");
    MyAccesSecurity(1, "MT_BankIn");
    MyAccesSecurity(2, "MT_CashIn");
    WindowBookkeeping b = CurrentWindowBookkeeping();
    EXPECT_EQ(b.count_window, 1);
    EXPECT_EQ(b.count_window2, 1);
    EXPECT_EQ(b.secured, (std::vector<std::string>{"MT_BankIn"}));
    SetCountWindow(0);
    SetCountWindow(0);  // never below none open
    EXPECT_EQ(CurrentWindowBookkeeping().count_window, 0);
    ResetWindowBookkeeping();
}

TEST(ErrorClass, ProcedureNamesStackPerThread) {
    ErrorClass& e = LibraryErrors();
    e.SetProcedureName("MT_CashIn");
    e.SetProcedureName("MT_CashInForm");
    EXPECT_EQ(e.GetProcedureName(), "MT_CashInForm");
    std::string elsewhere = "?";
    std::thread([&] { elsewhere = e.GetProcedureName(); }).join();
    EXPECT_EQ(elsewhere, "");
    e.SetProcedureName();
    EXPECT_EQ(e.GetProcedureName(), "MT_CashIn");
    e.SetProcedureName();
    e.SetProcedureName();  // popping an empty stack is harmless
    EXPECT_EQ(e.GetProcedureName(), "");
    EXPECT_NE(ErrorClass::MessageText(kMsgInsertIllegal), ErrorClass::MessageText(kMsgDeleteIllegal));
}

}  // namespace
}  // namespace cb::bruma
