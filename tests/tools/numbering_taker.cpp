// A workstation taking voucher numbers: numbering_taker <database> <type> <period> <count>
// takes <count> numbers of <type> from the database (a file or a server) and writes each on its
// own line. The numbering tests start several of these at once on one database.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "master/mt_getnewtrno.h"
#include "platform/db/connection.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: numbering_taker <database> <type> <period> <count>\n";
        return 2;
    }
    // The database setting as the program takes it: a file, or a server's connection string.
    cb::db::ConfigureDatabase(cb::db::DatabaseConfigFromSetting(argv[1]));
    const int period = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) std::cout << MT_GETNEWTRNO(argv[2], period) << '\n';
    std::cout.flush();
    cb::db::CloseThreadConnection();
    return std::cout ? 0 : 1;
}
