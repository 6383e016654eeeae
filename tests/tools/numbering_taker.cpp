// A workstation taking voucher numbers: numbering_taker <database file> <type> <period> <count>
// takes <count> numbers of <type> from the SQLite file and writes each on its own line. The
// numbering tests start several of these at once on one file.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "master/mt_getnewtrno.h"
#include "platform/db/connection.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: numbering_taker <database file> <type> <period> <count>\n";
        return 2;
    }
    cb::db::ConfigureDatabase(cb::db::DatabaseConfig{cb::db::Engine::Sqlite, argv[1], ""});
    const int period = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) std::cout << MT_GETNEWTRNO(argv[2], period) << '\n';
    std::cout.flush();
    cb::db::CloseThreadConnection();
    return std::cout ? 0 : 1;
}
