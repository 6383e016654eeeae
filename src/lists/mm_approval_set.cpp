// MM_ApprovalSet: a plain browse of QYAPPROVALSET in key order with a step locator on the
// approval-set ID and a translated popup menu carrying the window's two buttons.
#include "lists/mm_approval_set.h"

#include "common/library.h"
#include "common/templates/module_window.h"
#include "platform/bruma/browse_class.h"
#include "platform/bruma/popup.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"

namespace {

using namespace cb::bruma;

// Shows the approval sets in a browse and lets the user choose one by button or by right-click
// menu. Init opens the table, the window and then the browse, and returns early when Begin or
// OpenWindow reports a nonzero code. TakeEvent turns a menu choice into an accepted event on the
// matching button, so TakeAccepted alone decides the response.
class ApprovalSetPick : public cb::templates::ModuleWindow {
  public:
    ApprovalSetPick() : ModuleWindow("MM_ApprovalSet", "telbu$MM_ApprovalSet", "P1$BROWSEWINDOW") {}

    int Init() override {
        if (const int rv = Begin(std::nullopt); rv != 0) return rv;
        OpenTables({&Relate::QYAPPROVALSET});
        // The window's list control and the browse must share the same queue_, so it is bound here
        // before the window opens and handed to browse_.Init afterwards.
        cb::WindowBindings bindings;
        bindings.List("?LIST", queue_);
        if (const int rv = OpenWindow(bindings); rv != 0) return rv;
        browse_.Init("?LIST", queue_, QYAPPROVALSET, Access::QYAPPROVALSET, *this);
        browse_.AddSortOrder(QYAPPROVALSET_Record::KEY1);
        locator_.Init(0, "QYA:AppSetID", 1, browse_);
        browse_.AddLocator(locator_);
        browse_.AddField("QYA:AppSetID");
        browse_.AddField("QYA:Description");
        AddItem(browse_);
        popup_.Init(cb::frame::Translator());
        popup_.AddItem("&Select", "Select");
        popup_.AddItem("E&xit", "Exit");
        FirstField = Control("?LIST");
        // Without this alert a right-click on the list would not arrive in TakeEvent as an alert
        // key, and the menu would not open.
        window()->Alert(Control("?LIST"), cb::kMouseRight);
        return kLevelBenign;
    }

    int TakeEvent() override {
        if (Event() == cb::kEventAlertKey && window()->KeyCode() == cb::kMouseRight) {
            // The answer is compared with the item names given to AddItem, not with the captions,
            // so translation does not affect it. An answer matching neither name posts nothing.
            const std::string chosen = popup_.Ask();
            if (chosen == "Select") Post(cb::kEventAccepted, Control("?Select"));
            if (chosen == "Exit") Post(cb::kEventAccepted, Control("?Close"));
            return kLevelBenign;
        }
        return ModuleWindow::TakeEvent();
    }

    int TakeAccepted() override {
        if (Field() == Control("?Select")) {
            // Brings the highlighted row into the QYA buffer, which the caller reads once the
            // window has closed.
            Update();
            SetResponse(RequestCompleted);
        } else if (Field() == Control("?Close")) {
            // Nothing was chosen: a caller that asked for a row must not take the buffer's.
            SetResponse(Request == SelectRecord ? RequestCancelled : RequestCompleted);
        }
        return ModuleWindow::TakeAccepted();
    }

  protected:
    void Closing() override {
        popup_.Kill();
        // Must name the same table that Init opened, so that opens and closes stay paired.
        CloseTables({&Relate::QYAPPROVALSET});
    }

  private:
    cb::ListQueue queue_;
    BrowseClass browse_;
    StepLocatorClass locator_;
    PopupClass popup_;
};

}  // namespace

void MM_ApprovalSet() {
    ApprovalSetPick window;
    window.Procedure();
}
