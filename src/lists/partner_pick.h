// What the customer and supplier pick lists share: the detail pane's credit marker and
// status word, the group captions of the partner module's setup row, and the buttons that
// open the sibling module's windows for the highlighted partner. Each list family states its
// view, its fields and its filter; the pane rules are written here once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/templates/select_list_window.h"

namespace cb::lists {

// The pane of one window: its marker and status controls, its caption prompts, and the
// buttons a partner's two blocks disable.
struct PartnerPane {
    std::string marker;                        // "(Ignore)" beside the credit limit
    std::string status;                        // the credit status word
    std::vector<std::string> prompts;          // group prompts, captions in the same order
    std::vector<std::string> account_buttons;  // disabled by the ledger block (BlockAR_/BlockAP_)
    std::vector<std::string> order_buttons;    // disabled by the order block (BlockSO_/BlockPO_)
    bool toggles_buttons = true;               // false: the refresh leaves the buttons alone
};

// What the pane shows of one partner, read from the record buffers.
struct PartnerState {
    std::string id;
    int ignore_limit = 0;
    int credit_status = 0;
    int ledger_block = 0;
    int order_block = 0;
};

class PartnerPick : public templates::SelectListWindow {
  public:
    PartnerPick(std::string procedure, std::string module, PartnerPane pane);

    int Init() override;
    int TakeFieldEvent() override;

  protected:
    // The highlighted partner as the buffers hold it.
    virtual PartnerState Current() const = 0;
    // The group captions of the first setup row (read when the window opens).
    virtual std::vector<std::string> Captions() = 0;

  private:
    // The marker and status word (and, when `buttons`, the five buttons) for the partner in
    // the buffers, when it is not the one shown last.
    void Refresh(bool buttons);

    PartnerPane pane_;
    std::string shown_;  // the partner shown last, empty when the window opens
};

// Reads the contra list of the voucher line in the buffers (CAT2:ListID) into CAC5, for a
// dispatcher: false, with a message naming the `partners` whose list cannot be chosen, when
// there is no such list.
bool ReadLineContraList(const std::string& partners);

// A partner family's dispatcher: which of its four lists a voucher line opens.
struct PartnerDispatch {
    std::string partners;                  // "customer", "supplier": the message's word
    std::function<bool()> posts;           // the line's contra list (CAC5) posts to the ledger
    std::function<bool()> posts_advances;  // ... or posts its advances there
    // The ledger's setup row says check vouchers go to it; nullopt: the row cannot be read.
    std::function<std::optional<bool>()> ledger_takes_checks;
    void (*plain)();     // list 1: a check voucher whose ledger takes no checks
    void (*ledger)();    // list 2: every other voucher of a line that posts to the ledger
    void (*other)();     // list 3: a line that does not post to the ledger
    void (*advances)();  // list 4: one that posts its advances instead
};
// Until a list answers, the lookup is cancelled: an answer left by an earlier list must not
// read as a choice. No list opens when the contra list or the setup row cannot be read.
void ChoosePartnerList(const PartnerDispatch& dispatch);

// The filter's tail every partner list ends with, the user limit: `limited` is the
// configuration value, "0" no limit, "1" only partners whose GL group (aliased `group`) has a
// row of `detail` in an entity of the current login, anything else no partner. The value is
// written as a number (a value that is no whole number admits nobody); the sub-query scans the
// group's rows under its own `alias`, so any entity row of the group counts.
std::string UserLimitTail(const std::string& limited, const std::string& detail,
                          const std::string& alias, const std::string& group);

}  // namespace cb::lists
