// How the demo company's rows are written: each row is a record of its table's declaration,
// so the columns come from that one declaration and the values keep their types.
#pragma once

#include <string>
#include <vector>

#include "platform/bruma/table_decl.h"
#include "platform/db/connection.h"

namespace cb::db::demo {

inline std::string InsertSql(const bruma::TableDecl& decl) {
    std::string names;
    std::string marks;
    for (const bruma::ColumnDecl& c : decl.columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += "\"" + c.name + "\"";
        marks += "?";
    }
    return "INSERT INTO \"" + decl.sql_table + "\" (" + names + ") VALUES (" + marks + ")";
}

// Adds rows until the first failure, which it keeps.
class Writer {
  public:
    explicit Writer(Connection& db) : db_(db) {}

    template <class Record>
    void Add(const Record& record) {
        if (!status_.ok()) return;
        const bruma::TableDecl& decl = Record::Decl();
        std::vector<SqlValue> values = bruma::ReadColumns(decl, &record);
        status_ = db_.Exec(InsertSql(decl), values);
        if (!status_.ok()) status_.message = decl.name + ": " + status_.message;
    }
    const Status& status() const { return status_; }

  private:
    Connection& db_;
    Status status_;
};

}  // namespace cb::db::demo
