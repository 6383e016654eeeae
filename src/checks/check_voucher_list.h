// CheckVoucherList: what the lists of check vouchers (receive, deposit, clear or cancel) share
// beyond the voucher-list template. Checks Wizard opens the check wizards with the list's own
// caller code, and the list shows what they made; a list whose vouchers only the wizards make
// keeps Insert disabled whatever the rights.
#pragma once

#include <string>
#include <utility>

#include "checks/mt_wizard.h"
#include "platform/bruma/error_class.h"
#include "platform/bruma/globals.h"
#include "vouchers/voucher_list_window.h"

namespace cb::checks {

class CheckVoucherList : public cb::templates::VoucherListWindow {
  public:
    enum class Insert { Allowed, Held };

    CheckVoucherList(std::string procedure, std::string module, VoucherSlots slots,
                     std::string wizard_code, Insert insert)
        : VoucherListWindow(std::move(procedure), std::move(module), std::move(slots)),
          wizard_code_(std::move(wizard_code)),
          insert_(insert) {}

  protected:
    void OwnSetup() override {
        VoucherListWindow::OwnSetup();
        Hold();
    }

    int TakeEvent() override {
        const int rv = VoucherListWindow::TakeEvent();
        if (window() != nullptr && window()->IsOpen()) Hold();
        return rv;
    }

    int TakeAccepted() override {
        if (Field() != 0 && Field() == Control("?WIZARD") && !AcceptAll()) {
            Update();
            GlobalRequest = 0;
            MT_WizardCheck2(wizard_code_);
            List().Reset(1);
            return cb::bruma::kLevelBenign;
        }
        return VoucherListWindow::TakeAccepted();
    }

  private:
    // Insert is held after every event, but disabled only when something enabled it: a
    // control set to the state it has still marks the window changed, and a display sends
    // a changed window again whole. Its number is looked up once per window.
    void Hold() {
        if (insert_ != Insert::Held) return;
        cb::Window* w = window();
        if (w != insert_window_) {
            insert_window_ = w;
            insert_id_ = Control("?INSERT");
        }
        if (!w->Disabled(insert_id_)) w->Disable(insert_id_);
    }

    std::string wizard_code_;
    Insert insert_;
    const cb::Window* insert_window_ = nullptr;  // the window insert_id_ belongs to
    int insert_id_ = 0;
};

}  // namespace cb::checks
