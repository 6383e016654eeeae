// The bank movements of a bond: the four dialogs that create and void the bank disbursement
// and bank receipt of a bond, and their pick lists. The dialogs differ in what they hold (a
// date, a transaction type, a rate period), which bonds they accept and the statement their
// OK sends; the steps they share are here, once.
#pragma once

#include <optional>
#include <string>

#include "common/templates/process_window.h"
#include "common/templates/select_list_window.h"
#include "platform/runtime/control.h"
#include "platform/runtime/date_time.h"

namespace cb::bonds {

enum class Movement { CreateOut, CreateIn, VoidOut, VoidIn };

class BondMovementWindow : public templates::ProcessWindow {
  public:
    BondMovementWindow(Movement movement, std::string procedure, std::string module);

  protected:
    void BindLocals(WindowBindings& b) override;
    void SetUp() override;
    std::optional<int> Before(int field) override;

  private:
    bool Dated() const {
        return movement_ == Movement::CreateOut || movement_ == Movement::CreateIn;
    }
    void FillTypes();
    bool DateAccepted();
    void TypeAccepted();
    bool RateAccepted();
    bool RateCheck();
    // Whether the bond in CAO (read by its ID) qualifies for this window at its date.
    bool Qualifies();
    bool BondAccepted();
    void ClearBond();
    void PickBond();
    std::optional<int> Ok();

    Movement movement_;
    Date date_;
    std::string type_;
    std::int32_t rate_ = 0;
    std::string bond_;
    std::string description_;
    std::string bond_ccy_;
    std::string group_ccy_;
    ListQueue types_;
};

// A pick list of bonds: `filter` over CAO (the bonds), ARC7 (their customers) and, with
// `with_group`, CAG (their groups).
class BondPickList : public templates::SelectListWindow {
  public:
    BondPickList(std::string procedure, std::string module, std::string filter, bool with_group);

  protected:
    void BuildFilter(templates::ListSlots& slots) override;

  private:
    std::string filter_;
};

// The date of a pick list's text parameter: the runtime's day number in decimal digits.
Date DateOfDayNumber(const std::string& text);

}  // namespace cb::bonds
