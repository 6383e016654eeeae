/*
 * Hashes and checks passwords with libsodium and draws random ones. Every entry point passes
 * through InitSodium before it uses the library. VerifyAgainstNothing hashes a random throwaway
 * password once per process and then sends each call through VerifyPassword, the same path a real
 * check takes.
 */
#include "platform/access/password.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace cb::access {

namespace {

void InitSodium() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
    InitSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(out);
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    InitSodium();
    // crypto_pwhash_str_verify wants a terminated string of at most STRBYTES - 1 characters.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    // A string_view need not end in a zero byte, hence the copy.
    const std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void VerifyAgainstNothing(std::string_view password) {
    static std::once_flag once;
    static std::string dummy;
    std::call_once(once, [] {
        unsigned char seed[16];
        InitSodium();
        randombytes_buf(seed, sizeof seed);
        std::string random(reinterpret_cast<const char*>(seed), sizeof seed);
        dummy = HashPassword(random).value_or(std::string());
        sodium_memzero(seed, sizeof seed);
        sodium_memzero(random.data(), random.size());
    });
    (void)VerifyPassword(dummy, password);
}

std::string RandomPassword(int length) {
    InitSodium();
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // The minus one leaves out the terminating zero, so 56 characters can be drawn, indexes 0 to
    // 55.
    constexpr std::uint32_t kSize = sizeof kAlphabet - 1;
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    // randombytes_uniform avoids the bias that a plain remainder would give the first characters.
    for (int i = 0; i < length; ++i) out += kAlphabet[randombytes_uniform(kSize)];
    return out;
}

}  // namespace cb::access
