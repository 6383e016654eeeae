// The splash window: its texts, no input taken, and its end on the close event with the
// request globals cleared and the procedure name popped again. That the host ends it by
// itself is shown by the host's session tests.
#include "frame/ca_logo.h"

#include <gtest/gtest.h>

#include "common/templates/sql_list_window.h"  // HandlerInForce
#include "platform/bruma/globals.h"
#include "platform/runtime/keycodes.h"
#include "support/harness/harness.h"

namespace {

using cb::test::Harness;
using cb::test::WindowView;

TEST(CaLogo, ShowsItsTextsTakesNoInputAndEndsOnItsCloseEvent) {
    const std::string name_before = cb::templates::HandlerInForce().GetProcedureName();
    GlobalRequest = 4;  // whatever the caller left: the splash clears it while it is up
    GlobalResponse = 1;
    Harness h;
    h.On("CA_Logo")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "");
            EXPECT_EQ(w.State().module, "telbu$telbu068");
            EXPECT_EQ(w.Control("?IMAGE1").image, "vup-splash-ca.jpg");
            EXPECT_EQ(w.Text("?STRING3"), "Dual Platform Windows/Web Version 1.0");
            EXPECT_NE(w.Text("?STRING2"), "");
            for (const cb::ControlState& c : w.State().controls)
                EXPECT_FALSE(w.State().Enabled(c.number)) << c.name << " would take input";
            EXPECT_EQ(GlobalRequest, 0);
            EXPECT_EQ(GlobalResponse, 0);
            EXPECT_EQ(cb::templates::HandlerInForce().GetProcedureName(), "CA_Logo");
        })
        .Key(cb::kEnterKey)  // means nothing here: the window stays until its close event
        .Close();
    ASSERT_TRUE(h.Run(CA_Logo));
    EXPECT_EQ(GlobalResponse, 2) << "nothing completes a splash";
    EXPECT_EQ(cb::templates::HandlerInForce().GetProcedureName(), name_before);
}

}  // namespace
