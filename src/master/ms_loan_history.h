// MS_LoanHistory: the project-financing history of the bank-loan account in the caller's CAC3
// buffer, with its totals. Changes nothing in CAC3; reads the account into GLC7.
#pragma once

#include <cstdint>
#include <string>

void MS_LoanHistory();

namespace cb::cash {

// Draws a session number no other window holds: a marker row (account 0, Type "SESSION",
// TRNo the window's own token, ProjectID the machine's key, Amount the process number) is
// written with the next number in one statement and kept while the window is open; a number
// two windows drew at once is drawn again. 0 when the database refused.
std::int64_t DrawHistorySession(const std::string& token);
// Removes the rows of the session for the account, and the session's marker.
void EndHistorySession(std::int64_t session, std::int32_t account, const std::string& token);

// The rows of windows that ended without closing, removed once at the host's start-up, before
// any window opens: the sessions whose marker was written on this machine by a process that
// is gone (or by this process's number, which no window holds yet), markers of an earlier
// layout without an owner from before today, and rows whose session has no marker. A session
// of another machine, or of a process still running here, is left alone: its window may be
// open. Returns the sessions removed, or -1 when the database refused (after the message).
int RemoveAbandonedHistorySessions();
// The key ProjectID holds in this machine's markers: ten hex digits of its host name.
std::string HistoryMachineKey();

}  // namespace cb::cash
