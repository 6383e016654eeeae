// The detail pane of the partner pick lists and the filter tail they share.
#include "lists/partner_pick.h"

#include <charconv>

#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::lists {

PartnerPick::PartnerPick(std::string procedure, std::string module, PartnerPane pane)
    : SelectListWindow(std::move(procedure), std::move(module)), pane_(std::move(pane)) {
    FocusOnLocator = true;
}

int PartnerPick::Init() {
    const int rv = SelectListWindow::Init();
    if (window() == nullptr) return rv;
    cb::Window& w = *window();
    // The module's own names of its groups: the fourth column and the pane's prompts; a prompt
    // whose caption is empty is hidden.
    const std::vector<std::string> captions = Captions();
    if (!captions.empty()) {
        w.SetColumnHeader("?LIST", 4, captions.front());
        List().UpdateHeaders();
    }
    for (std::size_t i = 0; i < pane_.prompts.size() && i < captions.size(); ++i) {
        if (Control(pane_.prompts[i]) == 0) continue;
        if (captions[i].empty()) {
            w.Hide(pane_.prompts[i]);
        } else {
            w.SetText(pane_.prompts[i], captions[i]);
        }
    }
    // The pre-seeded partner's marker and status; the buttons wait for the list.
    Refresh(false);
    return rv;
}

int PartnerPick::TakeFieldEvent() {
    // An event the list handled itself (its keys, a header click) leaves the pane as it is;
    // the pane follows the highlighted partner on the events the list passes on.
    const int rv = SelectListWindow::TakeFieldEvent();
    if (rv != 0) return rv;
    if (window() != nullptr && Field() == Control("?LIST")) Refresh(pane_.toggles_buttons);
    return rv;
}

void PartnerPick::Refresh(bool buttons) {
    const PartnerState p = Current();
    if (p.id == shown_) return;
    shown_ = p.id;
    cb::Window& w = *window();
    if (Control(pane_.marker) != 0) {
        if (p.ignore_limit == 1) {
            w.Unhide(pane_.marker);
        } else {
            w.Hide(pane_.marker);
        }
    }
    if (Control(pane_.status) != 0) {
        switch (p.credit_status) {
            case 1:
                w.SetText(pane_.status, "Normal");
                break;
            case 2:
                w.SetText(pane_.status, "Doubtful");
                break;
            case 3:
                w.SetText(pane_.status, "Account Closed");
                break;
            default:
                break;  // an unknown status leaves the word shown before
        }
    }
    if (buttons) {
        auto toggle = [&](const std::vector<std::string>& controls, bool blocked) {
            for (const std::string& c : controls) {
                if (Control(c) == 0) continue;
                if (blocked) {
                    w.Disable(c);
                } else {
                    w.Enable(c);
                }
            }
        };
        toggle(pane_.order_buttons, p.order_block == 1);
        toggle(pane_.account_buttons, p.ledger_block == 1);
    }
    w.Display();
}

std::string UserLimitTail(const std::string& limited, const std::string& detail,
                          const std::string& alias, const std::string& group) {
    // Not a whole number: a value no branch accepts, so the list stays empty.
    std::int64_t v = -1;
    const char* end = limited.data() + limited.size();
    if (auto r = std::from_chars(limited.data(), end, v); r.ec != std::errc() || r.ptr != end)
        v = -1;
    const std::string n = cb::db::SqlInt(v);
    const std::string login = ClipCopy(GLO.CURRENTLOGIN.str());
    return "(" + n + "=0 or (" + n + "=1 and exists(select 1 from DBA." + detail + " " + alias +
           " where " + alias + ".\"ID\" = " + group +
           ".\"ID\" and exists(select 1 from DBA.LoginEntities where EntityID=" + alias +
           ".\"EntityID\" and LoginID=" + cb::db::SqlText(login) + "))))";
}

bool ReadLineContraList(const std::string& partners) {
    CAC5.ListID = CAT2.ListID.str();
    Relate::CACONTRAACCLIST.OpenTable();
    const int found = Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1);
    Relate::CACONTRAACCLIST.CloseTable();
    if (found == 0) return true;
    cb::Message("Contra account list " + CAT2.ListID.str() + " not found: no " + partners +
                " list can be chosen.");
    return false;
}

void ChoosePartnerList(const PartnerDispatch& dispatch) {
    GlobalResponse = cb::bruma::RequestCancelled;
    if (!ReadLineContraList(dispatch.partners)) return;
    if (!dispatch.posts()) {
        (dispatch.posts_advances() ? dispatch.advances : dispatch.other)();
        return;
    }
    const std::string kind = CAT4.DocType.str();
    if (kind == "5" || kind == "6" || kind == "7" || kind == "8") {
        const std::optional<bool> checks = dispatch.ledger_takes_checks();
        if (!checks) return;
        (*checks ? dispatch.ledger : dispatch.plain)();
        return;
    }
    dispatch.ledger();
}

}  // namespace cb::lists
