// File and relation managers: the data services a window procedure calls on a declared table
// (Access::CABANKS, Relate::CABANKS). One of each per table and thread, bound to that thread's
// record buffer and connection. Every operation gives 0 on success and non-0 otherwise; a
// duplicate key, a refused write and a driver error are reported through the error handler.
//
// PutRow and RemoveRow act on the row this manager last read (or added, or wrote), and only
// while the database still holds that row exactly as it was read: a row changed or removed
// by anyone else in between is refused, so two takers of a counter never get one value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bruma/error_class.h"
#include "platform/bruma/table_decl.h"

namespace cb::bruma {

class FileManager {
  public:
    explicit FileManager(const TableDecl& decl);
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;
    const TableDecl& decl() const { return decl_; }

    // Reads the row whose key equals the key fields in the buffer; the buffer is left as it
    // was when there is none.
    int GetByKey(const Key& key);
    // The same read, made before a field lookup: non-0 = missing (the caller opens a list).
    int ProbeByKey(const Key& key);
    // Positions on the key at the key fields in the buffer (the first row not below them);
    // SetAtStart positions before the first row of the key.
    int Set(const Key& key);
    int SetAtStart(const Key& key);
    // The next row in the order of the positioned key; non-0 = no more rows.
    int GetNext();

    int AddRow();  // inserts the buffer
    // Numbers the row in the buffer by `key` and adds it at once: the key's last column (a
    // number) gets the next value after the highest of the rows that share the key's other
    // columns. A number another station took in between is not an error: the next one is
    // tried, a few times, before the duplicate is reported.
    int PrimeAutoInc(const Key& key);
    // Deletes every row whose first key columns equal `leading` (as many as given), in one
    // statement. The rows need not have been read. 0 also when there was none.
    int RemoveMatching(const Key& key, const std::vector<db::SqlValue>& leading);
    int PutRow();                    // writes the buffer over the row last read
    int RemoveRow(int confirm = 1);  // deletes the row last read
    // Non-0 = the value of the column (first 1) in the buffer is invalid: a column the table
    // does not have, or a value failing a check its declaration gives (field_checks.h). A
    // query that fails is reported and counts as invalid.
    int CheckField(int column);
    void DeclareUse(int use) { declared_use_ = use; }  // 2 list, 3 the window selects
    int declared_use() const { return declared_use_; }
    void SetErrors(ErrorClass& errors) { errors_ = &errors; }
    ErrorClass& Errors() { return *errors_; }

    // Opening makes sure this thread's connection is there and the table exists.
    int Open();
    void Close();
    bool IsOpen() const { return open_count_ > 0; }

    // The driver's result of the last operation (0 / 90 with the engine's message).
    int ErrorCode() const { return last_code_; }
    const std::string& FileError() const { return last_message_; }

  private:
    void* Buffer() const { return decl_.buffer(); }
    int Fail(int message_number, const std::string& detail);
    // Keeps the driver's result of the statement just run for ErrorCode / FileError.
    void Keep(const db::Status& status);
    // The calling thread's connection; without one the failure is kept and reported, and
    // `rc` holds the result to return.
    db::Connection* Connect(int& rc);
    // What a write checks before its statement: a view is never written, and a write over
    // (or removal of) the row last read needs such a row; then the connection, as Connect.
    db::Connection* StartWrite(int message_number, bool over_last_row, int& rc);
    // A refused INSERT or UPDATE: a duplicated unique key is told apart from other failures.
    int WriteFailed(int message_number, const db::Status& status);
    // The INSERT of the buffer; the driver's status, the row kept as the row last read.
    db::Status Insert(db::Connection& db);
    // Reads a row of the engine into the buffer; a value that cannot be read is reported.
    int Load(const std::vector<db::SqlValue>& row);
    // Before a write: a value the engine would store altered is refused and reported.
    int RefuseUnstorable(int message_number);
    int Read(const Key& key);
    int FetchBatch();
    std::string SelectList() const;

    const TableDecl& decl_;
    ErrorClass* errors_;
    int declared_use_ = 0;
    int open_count_ = 0;
    int last_code_ = 0;
    std::string last_message_;

    // The row last read, as the engine gave it: the optimistic check compares against it.
    std::optional<std::vector<db::SqlValue>> last_row_;

    // The lookup by each key of the table (by key index), prepared once on the connection
    // that prepared it, and the row it reads into.
    struct Lookup {
        std::unique_ptr<db::PreparedQuery> query;
        const db::Connection* on = nullptr;
    };
    std::vector<Lookup> lookups_;
    std::vector<db::SqlValue> lookup_params_;
    std::vector<std::vector<db::SqlValue>> lookup_rows_;

    // Sequential reading: the key in use, the order columns and where the next batch starts.
    struct Cursor {
        bool active = false;
        int key = -1;
        std::vector<int> order;                         // column numbers
        std::optional<std::vector<db::SqlValue>> from;  // order values of the last row given
        bool inclusive = false;  // the first batch may start at `from` itself
        std::vector<std::vector<db::SqlValue>> batch;
        std::size_t next = 0;
        bool exhausted = false;
    } cursor_;
};

class RelationManager {
  public:
    explicit RelationManager(FileManager& file) : file_(file) {}
    RelationManager(const RelationManager&) = delete;
    RelationManager& operator=(const RelationManager&) = delete;
    FileManager& file() { return file_; }

    int OpenTable(int mode = 0);
    int CloseTable(int mode = 0);
    // Declarations carry no relations, so opening the related tables opens this one only.
    void SetOpenRelated(int related = 1) { open_related_ = related; }
    int open_related() const { return open_related_; }

  private:
    FileManager& file_;
    int open_related_ = 0;
};

}  // namespace cb::bruma
