// Settings of the suite and the window bookkeeping calls. The stores are the tables of
// tables/config.h; a missing row, or a store that cannot be read, gives the default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cb::bruma {

// GetConfig(key, "G", "G", default): the suite-wide value of the key, or the default.
std::string GetConfig(std::string_view key, std::string_view type, std::string_view scope,
                      std::string_view default_value);
// Stores the value; 0, or non-0 (90) when it could not be written: a key or a value longer
// than the store holds is refused (never cut), as is a failed write; LastSettingsError says why.
int SetConfig(std::string_view key, std::string_view type, std::string_view scope,
              std::string_view value);

// Per-user values: module "CA" or "AP", the login, the entry key, section "Preserved" or
// "CA Report Setting". Logins and keys compare without trailing blanks and case.
std::string GetPreserved(std::string_view module, std::string_view login, std::string_view key,
                         std::string_view default_value, std::string_view section);
int SetPreserved(std::string_view module, std::string_view login, std::string_view key,
                 std::string_view value, std::string_view section);
// Why this thread's last SetConfig or SetPreserved failed (empty after a success).
const std::string& LastSettingsError();

// Window bookkeeping. SetCountWindow(1) when a main window opens and (0) when it closes;
// SetCountWindow2 likewise for the check lists and wizards; SetCountPendApproval for the
// pending approval window; MyAccesSecurity(1 opening, 2 closing, rights name) in the voucher
// lists. They keep counts for the process.
void SetCountWindow(int opening);
void SetCountWindow2(int opening);
void SetCountPendApproval(int opening);
void MyAccesSecurity(int mode, std::string_view rights_name);

struct WindowBookkeeping {
    int count_window = 0;              // main windows open
    int count_window2 = 0;             // check lists and wizards open
    int count_pend_approval = 0;       // pending approval windows open
    std::vector<std::string> secured;  // rights names opened and not yet closed, in order
};
WindowBookkeeping CurrentWindowBookkeeping();
void ResetWindowBookkeeping();  // tests

}  // namespace cb::bruma
