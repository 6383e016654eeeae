// Password hashes and random passwords, on libsodium: argon2id with a salt of its own per
// hash and the library's interactive cost, kept as the self-describing string
// crypto_pwhash_str makes. A password is never stored, shown or logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cb::access {

// The hash string of `password`; nullopt when the hash could not be made (out of memory).
std::optional<std::string> HashPassword(std::string_view password);
// Whether `password` matches `hash`; false for a hash that is not one of ours.
bool VerifyPassword(std::string_view hash, std::string_view password);
// Spends the time of one verification without a stored hash, so an unknown login takes as
// long to refuse as a wrong password.
void VerifyAgainstNothing(std::string_view password);
// A password of `length` characters drawn uniformly from letters and digits that cannot be
// mistaken for one another (no 0/O, 1/l/I).
std::string RandomPassword(int length = 16);

}  // namespace cb::access
