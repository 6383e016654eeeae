// The host's menu: the module's exported procedures that the suite's menu calls, grouped the
// way accounting staff look for them, and the menu window that opens them. A procedure that
// is not built yet is listed with a null pointer; the menu shows it disabled. Building one
// means putting its function into its entry in menu.cpp, nothing more.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cb::host {

enum class MenuGroup { Master, Setup, Transactions, Process, Reports };
inline constexpr int kMenuGroups = 5;

// "Master", "Setup", "Transactions", "Process", "Reports".
std::string_view GroupName(MenuGroup group);

// A procedure as the menu calls it: no arguments, runs until its window closes. A procedure
// that takes arguments is entered through a lambda giving the ones the menu passes.
using MenuProcedure = void (*)();

struct MenuEntry {
    MenuGroup group;
    const char* caption;    // what the menu shows
    const char* procedure;  // the module's exported procedure
    MenuProcedure run;      // nullptr while the procedure is not built
    bool built() const { return run != nullptr; }
};

// Every entry, in menu order within each group.
std::span<const MenuEntry> MenuEntries();
// The entry of a procedure (any case); nullptr when the menu has none.
const MenuEntry* FindMenuEntry(std::string_view procedure);

// The two exported procedures the host calls outside the groups: the splash window the
// session starts with and the about box of the menu's About button.
inline constexpr const char* kSplashProcedure = "CA_Logo";
const MenuEntry& SplashEntry();
const MenuEntry& AboutEntry();

// The menu window (resources/windows/host_menu.json): one tab a group, one list row an
// entry. Open, Enter or a double-click runs the chosen entry until its window closes; a
// procedure not built yet cannot be opened. Returns on Exit or the close box.
// `context` is the line that tells the user where they work (login, site, entity, period).
void MenuWindow(const std::string& context, std::span<const MenuEntry> entries = MenuEntries(),
                const MenuEntry& about = AboutEntry());

}  // namespace cb::host
