// MS_LoanHistory: the project-financing history of the bank-loan account in the caller's CAC3
// buffer, with its totals. Changes nothing in CAC3; reads the account into GLC7.
#pragma once

#include <cstdint>
#include <string>

void MS_LoanHistory();

namespace cb::cash {

// Draws a session number no other window holds: a marker row (account 0, the window's own
// token) is written with the next number in one statement and kept while the window is open;
// a number two windows drew at once is drawn again. Before drawing, the rows of sessions whose
// marker is older than today (windows that never reached their close) are removed. 0 when the
// database refused.
std::int64_t DrawHistorySession(const std::string& token);
// Removes the rows of the session for the account, and the session's marker.
void EndHistorySession(std::int64_t session, std::int32_t account, const std::string& token);

}  // namespace cb::cash
