// The contra lists and ledger accounts the pick-list and defaults tests choose from, and the
// helpers that read what a pick list shows. One list per reason a list is or is not offered.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/harness/harness.h"

namespace cb::testing {

inline void AddAccount(db::Connection& db, int coaid, const std::string& code,
                       const std::string& entity, int blocked = 0) {
    ASSERT_TRUE(db.Exec("INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, Blocked) VALUES (?1, "
                        "?2, ?3, ?4, ?5)",
                        std::vector<db::SqlValue>{std::int64_t{coaid}, code, "Account " + code,
                                                  entity, std::int64_t{blocked}})
                    .ok());
}

// A contra list; a null connection type or blocked flag is stored as NULL.
inline void AddContra(db::Connection& db, const std::string& id, std::optional<int> conn_type,
                      std::optional<int> blocked, int coaid) {
    auto value = [](std::optional<int> v) {
        return v ? db::SqlValue{std::int64_t{*v}} : db::SqlValue{};
    };
    ASSERT_TRUE(
        db.Exec("INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, Blocked_) "
                "VALUES (?1, ?2, ?3, ?4, ?5)",
                std::vector<db::SqlValue>{id, std::int64_t{coaid}, "List " + id, value(conn_type),
                                          value(blocked)})
            .ok());
}

// Accounts: 1 "1-100" (E1), 2 "1-200" (E2), 3 "1-300" blocked (E1), 4 "1-400" (E3); no 9.
// Lists, by what decides whether a list is offered:
//   FREE (0), SUPP (1), CUST (2), BOND (3), PROJ (4) on account 1; FREE2 (0) on account 2,
//   FREE3 (0) on account 4; BLK free but blocked; BLKACC free on the blocked account; NOACC
//   free on a missing account; NULLT with no connection type; NULLB with no blocked flag;
//   CUST2 (2) on account 2, CUSTB customer but blocked.
inline void AddContraFixture(db::Connection& db) {
    AddAccount(db, 1, "1-100", "E1");
    AddAccount(db, 2, "1-200", "E2");
    AddAccount(db, 3, "1-300", "E1", 1);
    AddAccount(db, 4, "1-400", "E3");
    AddContra(db, "FREE", 0, 0, 1);
    AddContra(db, "SUPP", 1, 0, 1);
    AddContra(db, "CUST", 2, 0, 1);
    AddContra(db, "BOND", 3, 0, 1);
    AddContra(db, "PROJ", 4, 0, 1);
    AddContra(db, "FREE2", 0, 0, 2);
    AddContra(db, "FREE3", 0, 0, 4);
    AddContra(db, "BLK", 0, 1, 1);
    AddContra(db, "BLKACC", 0, 0, 3);
    AddContra(db, "NOACC", 0, 0, 9);
    AddContra(db, "NULLT", std::nullopt, 0, 1);
    AddContra(db, "NULLB", 0, std::nullopt, 1);
    AddContra(db, "CUST2", 2, 0, 2);
    AddContra(db, "CUSTB", 2, 1, 2);
}

// A cell's text without the blanks a number picture pads it with.
inline std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The first column of every row a list shows.
inline std::vector<std::string> FirstColumn(const test::WindowView& w,
                                            const std::string& list = "?LIST") {
    std::vector<std::string> out;
    for (const auto& row : w.Rows(list)) out.push_back(Trimmed(row.at(0)));
    return out;
}

// The cells of the highlighted row ({} when none).
inline std::vector<std::string> HighlightedRow(const test::WindowView& w,
                                               const std::string& list = "?LIST") {
    const int sel = w.Selected(list);
    if (sel < 1) return {};
    std::vector<std::string> row = w.Rows(list).at(static_cast<std::size_t>(sel - 1));
    for (std::string& cell : row) cell = Trimmed(cell);
    return row;
}

}  // namespace cb::testing
