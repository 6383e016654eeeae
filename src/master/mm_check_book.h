// MM_CheckBook: the check book, the blank check numbers registered for the bank accounts.
// Opened with any request but select it keeps the whole book (register, create runs, void);
// opened with GlobalRequest 4 by the check form it offers only the open numbers of the given
// bank account, and Select leaves the chosen number in CCB with GlobalResponse 1. The account
// comes as text from outside the module and must be a number: any other text opens an empty
// list and says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

void MM_CheckBook(const std::string& account);

// The menu's way in: the bank account is chosen first from the bank-account pick list, then
// the book opens for it; a cancelled pick opens nothing.
void MM_CheckBookOfChosenAccount();

namespace cb::master {
// The bank account of MM_CheckBook's text: a whole number of the account's range, with blanks
// around it allowed; nullopt for anything else.
std::optional<std::int32_t> CheckBookAccount(const std::string& text);
}  // namespace cb::master
