// MS_SetDefault_Old: a process window like MS_SetDefault with fewer values, four list drops
// instead of list-ID lookups, and three suite-wide settings written as soon as they change.
#include "frame/ms_set_default_old.h"

#include <array>

#include "common/suite_setup.h"
#include "common/templates/process_window.h"
#include "frame/ms_set_default_rules.h"
#include "frame/ms_set_default_store.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/config.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/runtime/binding.h"

namespace {

using namespace cb::frame;

// Sizes the list drops, the bound descriptions and the array behind them; each number k also needs
// its GLO:LISTIDk global and its controls.
constexpr int kLists = 4;

// The control name is the global's name with a question mark in front: 3 gives "?GLO:LISTID3".
std::string ListField(int k) {
    return "?GLO:LISTID" + std::to_string(k);
}
// The global is looked up by name on every call, so the text is its value at that moment,
// including a choice just made in a drop.
std::string ListValue(int k) {
    return cb::ToText(cb::ResolveVariable("GLO:LISTID" + std::to_string(k))->Get());
}

// A suite-wide value (type "G", scope "G") read as a number; 0 when there is none.
int SuiteNumber(const char* key, const char* missing) {
    // The fallback text goes through the same conversion as a stored one, so a caller passing "1"
    // gets 1 for a key that is not set. The bounds keep the number within what the cast to int can
    // hold.
    return static_cast<int>(
        cb::TextToInt(cb::bruma::GetConfig(key, "G", "G", missing), INT32_MIN, INT32_MAX));
}

// Two kinds of value pass through this window. The per-user defaults live in the GLO globals, are
// loaded by SetUp and go to their store only on OK. The three suite-wide settings live in members
// bound to LOC names, and After writes each one when its control is accepted.
class SetDefaultOldWindow : public cb::templates::ProcessWindow {
  public:
    SetDefaultOldWindow() : ProcessWindow("MS_SetDefault_Old", "telbu$MS_SetDefault_Old") {
        Tables = {&Relate::CABANKS,   &Relate::CACHKTRTYPE, &Relate::CACONTRAACCLIST,
                  &Relate::QYCONFIG,  &Relate::QYPROJECTS,  &Relate::QYSETUP,
                  &Relate::QYXRPERIOD};
        FirstControl = 3;
        RightsSlot = SetDefaultRights(false);
        DropLists.push_back({"?XRPERIOD",
                             &Relate::QYXRPERIOD,
                             &QYXRPERIOD_Record::KEY1,
                             "",
                             {},
                             {"QYX3:XRPeriod"},
                             {{"QYX3:XRPeriod", "GLO:CACURRENTXRPERIOD"}}});
        for (int k = 1; k <= kLists; ++k) {
            // The filter depends on the number: drops 1 and 2 offer lists of ConnType 2, drops 3
            // and 4 lists of ConnType 0. The chosen ListID goes straight into the matching global,
            // which is where ListValue and ShowDescription find it.
            DropLists.push_back({ListField(k),
                                 &Relate::CACONTRAACCLIST,
                                 &CACONTRAACCLIST_Record::KEY1,
                                 k <= 2 ? "CAC5:ConnType=2" : "CAC5:ConnType=0",
                                 {"CAC5:ConnType"},
                                 {"CAC5:ListID"},
                                 {{"CAC5:ListID", "GLO:LISTID" + std::to_string(k)}}});
        }
        Lookups = DefaultsLookups();
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        // The three settings are bound to the members themselves, so After can write a member
        // without fetching the control's value first.
        bindings.Bind("LOC:XRPeriod", xr_period_, 20)
            .Bind("LOC:AmtFormat", amount_format_)
            .Bind("LOC:DetailBankBook", detail_bank_book_)
            .Bind("LOC:EnforceServerDate", enforce_server_date_);
        for (int k = 1; k <= kLists; ++k) {
            bindings.Bind("LOC:Description" + std::to_string(k),
                          descriptions_[static_cast<std::size_t>(k - 1)], 50);
        }
    }

    void SetUp() override {
        // 1. Only the per-user store is read; what it lacks keeps the global's value.
        ReadDefaults(OldWindowDefaults(), MissingDefault::CurrentValue, true);
        // 2. The single-entry option by the suite variant; the global itself is left alone.
        const std::optional<bool> variant = cb::SingleEntryVariant();
        // Only a variant that plainly says no hides the box and the tab. With no setup row the
        // optional is empty, and the tab follows GLO.RECEIVECHECK as it does when the variant
        // allows single entry.
        if (variant && !*variant) {
            window()->Hide("?GLO:RECEIVECHECK");
            window()->Hide("?TAB:LISTID");
        } else {
            ShowListTab();
        }
        // 3. The four descriptions, and the three suite-wide settings.
        for (int k = 1; k <= kLists; ++k) ShowDescription(k);
        amount_format_ = SuiteNumber("CA_AmtFormat", "0");
        enforce_server_date_ = SuiteNumber("CA_ENFORCE_SERVER_DATE", "0");
        // The fallback differs from the other two: with nothing stored, the detailed format counts
        // as switched on.
        detail_bank_book_ = SuiteNumber("CA_DetailBankBook", "1");
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        // The tab follows the box at once when the user changes it, but is left alone while all
        // controls are being accepted in one pass.
        if (field == Control("?GLO:RECEIVECHECK") && !AcceptAll()) ShowListTab();
        // Cancel only asks for the window to close. The per-user store is not written, and nothing
        // here puts earlier values back into the globals.
        if (field == Control("?CANCEL")) Post(cb::kEventCloseWindow);
        return std::nullopt;
    }

    int After(int field, int result) override {
        // These are suite-wide settings, written at once for every user; Cancel keeps them.
        if (field == Control("?LOC:AmtFormat")) {
            // The number is stored as it stands, so 4 becomes "4", while the two switches below
            // are reduced to "1" or "0".
            cb::bruma::SetConfig("CA_AmtFormat", "G", "G", std::to_string(amount_format_));
        } else if (field == Control("?LOC:DetailBankBook")) {
            cb::bruma::SetConfig("CA_DetailBankBook", "G", "G", detail_bank_book_ == 1 ? "1" : "0");
        } else if (field == Control("?LOC:EnforceServerDate")) {
            cb::bruma::SetConfig("CA_ENFORCE_SERVER_DATE", "G", "G",
                                 enforce_server_date_ == 1 ? "1" : "0");
        } else if (field == Control("?GLO:DEFAULTCONTRAACCLIST")) {
            // A nonzero result from the lookup replaces the one passed in and ends the handling of
            // this field.
            if (const int rv = LookupField(field, kLookupContra)) return rv;
        } else if (field == Control("?LOOKUPCONTRA")) {
            LookupButton("?GLO:DEFAULTCONTRAACCLIST", kLookupContra);
            // The button has the field accepted in turn, so what the pick list leaves there goes
            // through the lookup branch above.
            PostAccepted("?GLO:DEFAULTCONTRAACCLIST");
        } else if (field == Control("?GLO:DEFAULTBANK")) {
            if (const int rv = LookupField(field, kLookupBank)) return rv;
        } else if (field == Control("?LOOKUPBANK")) {
            LookupButton("?GLO:DEFAULTBANK", kLookupBank);
        } else if (field == Control("?OK")) {
            // The controls into the globals; only the per-user store is written.
            Update();
            // The close event is posted only after a successful write; on failure the user gets
            // the message and the globals keep what was entered.
            if (!WriteDefaults(OldWindowDefaults(), true)) {
                cb::Message(kDefaultsNotSaved, "Warning", cb::Icon::Stop, cb::kButtonOk);
            } else {
                Post(cb::kEventCloseWindow);
            }
        } else {
            // Any other control ends up here; only a list drop matches, and its description is
            // then fetched for the newly chosen ID.
            for (int k = 1; k <= kLists; ++k) {
                if (field == Control(ListField(k))) ShowDescription(k);
            }
        }
        return result;
    }

  private:
    // Shows the tab only when the flag is exactly 1. The suite variant is not consulted here, so
    // SetUp tests it before calling.
    void ShowListTab() {
        if (GLO.RECEIVECHECK == 1) {
            window()->Unhide("?TAB:LISTID");
        } else {
            window()->Hide("?TAB:LISTID");
        }
    }

    // An ID that finds no list clears the description but stays in its global. Numbers start at 1
    // and the array at 0, so list 3 uses descriptions_[2].
    void ShowDescription(int k) {
        const std::optional<ContraFacts> list = FindContraList(ListValue(k));
        descriptions_[static_cast<std::size_t>(k - 1)] = list ? list->description : std::string();
        window()->Display();
    }

    std::string xr_period_;
    int amount_format_ = 0;        // 2 or 4 decimals
    int detail_bank_book_ = 0;     // 1 = detailed cash/bank format
    int enforce_server_date_ = 0;  // 1 = restricted users always get the server's date
    std::array<std::string, kLists> descriptions_;
};

}  // namespace

// The window object lasts for one call, so the suite-wide settings are read again at each opening.
void MS_SetDefault_Old() {
    SetDefaultOldWindow window;
    window.Procedure();
}
