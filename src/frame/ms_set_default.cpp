// MS_SetDefault, the model process window: its slots (tables, first field, rights, the
// rate-period drop list, the four pick lists), its set-up (the defaults read from their store,
// the single-entry option by the suite variant, the ten descriptions) and its handlers (the
// layout switch, the contra-list and bank lookups, the ten list IDs, OK and Cancel).
#include "frame/ms_set_default.h"

#include <array>

#include "common/suite_setup.h"
#include "common/templates/process_window.h"
#include "frame/ms_set_default_rules.h"
#include "frame/ms_set_default_store.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/config.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/message.h"

namespace {

using namespace cb::frame;
using cb::bruma::kLevelNotify;

constexpr int kLists = 10;
constexpr const char* kIncomplete =
    "Please complete default List ID for AR Receipt Check Single Entry";

std::string ListField(int k) {
    return "?GLO:LISTID" + std::to_string(k);
}
std::string ListButton(int k) {
    return "?LOOKUPLIST" + std::to_string(k);
}
cb::Variable& ListGlobal(int k) {
    return *cb::ResolveVariable("GLO:LISTID" + std::to_string(k));
}
std::string ListValue(int k) {
    return cb::ToText(ListGlobal(k).Get());
}
bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

class SetDefaultWindow : public cb::templates::ProcessWindow {
  public:
    SetDefaultWindow() : ProcessWindow("MS_SetDefault", "telbu$MS_SetDefault") {
        Tables = {&Relate::CABANKS,   &Relate::CACHKTRTYPE, &Relate::CACONTRAACCLIST,
                  &Relate::QYCONFIG,  &Relate::QYPROJECTS,  &Relate::QYSETUP,
                  &Relate::QYXRPERIOD};
        FirstControl = 3;  // the prompt of the rate-period drop list
        RightsSlot = SetDefaultRights(true);
        DropLists = {{"?XRPERIOD",
                      &Relate::QYXRPERIOD,
                      &QYXRPERIOD_Record::KEY1,
                      "",
                      {},
                      {"QYX3:XRPeriod"},
                      {{"QYX3:XRPeriod", "GLO:CACURRENTXRPERIOD"}}}};
        Lookups = DefaultsLookups();
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:XRPeriod", xr_period_, 20);
        for (int k = 1; k <= kLists; ++k) {
            bindings.Bind("LOC:Description" + std::to_string(k),
                          descriptions_[static_cast<std::size_t>(k - 1)], 50);
        }
    }

    void SetUp() override {
        // 1. The 27 values from their store; what is not stored yet reads "0".
        ReadDefaults(ModuleDefaults(), MissingDefault::Zero);
        // 2. The single-entry receipt of checks exists only in the suite variant that allows it;
        //    without a setup row the window keeps the layout of its description.
        if (const std::optional<bool> variant = cb::SingleEntryVariant()) {
            if (!*variant) {
                window()->Hide("?GLO:RECEIVECHECK");
                GLO.RECEIVECHECK = 0;
                ShowListTab(false);
            } else {
                window()->Unhide("?GLO:RECEIVECHECK");
                ShowListTab(GLO.RECEIVECHECK == 1);
            }
        }
        // 3. The ten descriptions; a list ID of the wrong kind is dropped.
        for (int k = 1; k <= kLists; ++k) {
            const std::string id = ListValue(k);
            std::optional<ContraFacts> list;
            if (!Blank(id)) list = FindContraList(id);
            const bool keep = list && (k > 7 || list->conn_type == 2);
            if (!Blank(id) && !keep) ListGlobal(k).Set(std::string());
            Description(k) = keep ? list->description : std::string();
        }
        window()->Display();
    }

    std::optional<int> Before(int field) override {
        // The single-entry box reshapes the window by its new value.
        if (field == Control("?GLO:RECEIVECHECK") && !AcceptAll()) {
            ShowListTab(GLO.RECEIVECHECK == 1);
            window()->Display();
        }
        // A list-ID button has the field's own rule run on what the pick list leaves.
        for (int k = 1; k <= kLists; ++k) {
            if (field == Control(ListButton(k))) PostAccepted(ListField(k));
        }
        if (field == Control("?CANCEL")) Post(cb::kEventCloseWindow);
        return std::nullopt;
    }

    int After(int field, int result) override {
        if (field == Control("?GLO:DEFAULTCONTRAACCLIST")) {
            if (AcceptAll() || UsableDefaultContraList()) return result;
            GLO.DEFAULTCONTRAACCLIST = "";
            window()->Display(field);
            return Refuse(field);
        }
        if (field == Control("?LOOKUPCONTRA")) {
            LookupButton("?GLO:DEFAULTCONTRAACCLIST", kLookupContra);
            PostAccepted("?GLO:DEFAULTCONTRAACCLIST");
            return result;
        }
        if (field == Control("?GLO:DEFAULTBANK")) {
            if (const int rv = LookupField(field, kLookupBank)) return rv;
            return result;
        }
        if (field == Control("?LOOKUPBANK")) {
            LookupButton("?GLO:DEFAULTBANK", kLookupBank);
            return result;
        }
        for (int k = 1; k <= kLists; ++k) {
            if (field == Control(ListField(k))) {
                TestListID(k);
                if (const int rv = LookupField(field, ListLookup(k), window()->Required(field)))
                    return rv;
                return result;
            }
            if (field == Control(ListButton(k))) {
                LookupButton(ListField(k), ListLookup(k));
                return result;
            }
        }
        if (field == Control("?OK")) return Ok(result);
        return result;
    }

  private:
    std::string& Description(int k) { return descriptions_[static_cast<std::size_t>(k - 1)]; }

    // Wide with the list tab, narrow without it (window units).
    void ShowListTab(bool show) {
        cb::Window& w = *window();
        if (show) {
            w.Unhide("?TAB:LISTID");
        } else {
            w.Hide("?TAB:LISTID");
        }
        w.SetWidth(show ? 351 : 236);
        w.SetPosition("?CURRENTTAB", 0, 0, show ? 343 : 226);
        w.SetPosition("?ENTITYGROUP", 0, 0, show ? 327 : 211);
        w.SetPosition("?OK", show ? 255 : 138, 0);
        w.SetPosition("?CANCEL", show ? 302 : 185, 0);
    }

    // The default contra list may be any list but a surety-bond list, not blocked, whose
    // account exists and is not blocked.
    bool UsableDefaultContraList() {
        const std::optional<ContraFacts> list = FindContraList(GLO.DEFAULTCONTRAACCLIST.str());
        return list && list->conn_type != 3 && !list->blocked && list->account_usable;
    }

    // List k must be a customer list (1 to 7) or a free list (8 to 10), not blocked, whose
    // account exists and is not blocked; otherwise it is cleared with its description.
    void TestListID(int k) {
        const std::optional<ContraFacts> list = FindContraList(ListValue(k));
        const bool pass =
            list && list->conn_type == (k <= 7 ? 2 : 0) && !list->blocked && list->account_usable;
        if (!pass) ListGlobal(k).Set(std::string());
        Description(k) = pass ? list->description : std::string();
        window()->Display();
    }

    // OK: the controls into the globals; with single entry on, every list ID must be given;
    // then all 27 values to their store, and the window closes.
    int Ok(int result) {
        Update();
        if (GLO.RECEIVECHECK == 1) {
            for (int k = 1; k <= kLists; ++k) {
                if (Blank(ListValue(k))) {
                    cb::Message(kIncomplete, "Warning", cb::Icon::Stop, cb::kButtonOk);
                    return kLevelNotify;
                }
            }
        }
        if (!WriteDefaults(ModuleDefaults())) {
            cb::Message(kDefaultsNotSaved, "Warning", cb::Icon::Stop, cb::kButtonOk);
            return kLevelNotify;
        }
        Post(cb::kEventCloseWindow);
        return result;
    }

    std::string xr_period_;  // what the rate-period drop shows; the choice goes to the global
    std::array<std::string, kLists> descriptions_;
};

}  // namespace

void MS_SetDefault() {
    SetDefaultWindow window;
    window.Procedure();
}
