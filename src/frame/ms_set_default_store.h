// The per-user module defaults and their two stores. The defaults live in process-wide
// globals (GLO, CA) that the module's windows read whenever they need them; only the two
// defaults windows read them from a store (when they open) and write them back (on OK).
//
// The store is chosen each time it is about to be read or written: with the suite setting
// ZUV_UserLimited at 1, the per-user preserved values (module "CA", the current login,
// section "Preserved"); otherwise the settings file ".\ca.ini", section "Preserved", which
// every login of the workstation shares. Entries are the keys below, values are text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb::frame {

// One default: its entry name in the store and the global it is loaded into.
struct ModuleDefault {
    std::string_view key;     // "Glo:CACurrentXRPeriod"
    std::string_view global;  // "GLO:CACURRENTXRPERIOD"
};

// The 27 defaults in the order the current window reads and writes them: the eight general
// values, the ten receive-check list IDs, the nine single-entity flags.
std::span<const ModuleDefault> ModuleDefaults();
// The 21 of the older window, in its order: the eight general values, the nine single-entity
// flags, the list IDs 1 to 4.
std::vector<ModuleDefault> OldWindowDefaults();

// ZUV_UserLimited (suite-wide, default 0) read as a number is 1: the per-user store is used.
bool UserLimited();

// Where a read takes a missing entry's value from.
enum class MissingDefault {
    Zero,          // "0" (also for the text values, which then show "0")
    CurrentValue,  // the value the global holds
};

// Reads each default from the store in force into its global; text that is not a number
// gives 0 for the number globals. `per_user_only`: nothing is read unless the per-user store
// is in force.
void ReadDefaults(std::span<const ModuleDefault> defaults, MissingDefault missing,
                  bool per_user_only = false);
// Writes every global to the store in force (settings file ".\CA.INI", the same file: its
// name is matched without regard to case), all in one step: either every value is stored or
// none is. `per_user_only`: nothing is written unless the per-user store is in force.
// False when nothing could be stored.
bool WriteDefaults(std::span<const ModuleDefault> defaults, bool per_user_only = false);
// The defaults a session follows before any defaults window is opened, read from the store
// in force once the user has logged in: the allocation-copy flag, by which the line forms and
// the allocation windows make a line's amount follow its allocations.
void ReadSessionDefaults();
// What a defaults window tells the user when WriteDefaults failed; the window stays open.
inline constexpr const char* kDefaultsNotSaved =
    "The defaults could not be saved; nothing was changed.";

// The text a global is stored as: numbers as their decimal digits, texts as they stand.
std::string StoredText(std::string_view global);

}  // namespace cb::frame
