// The declarations as code finds them by name: a list's slots name their fields and keys
// ("CAB:BankID", "CAB:KEY1"), and the table, its keys and the calling thread's file and
// relation managers come from here. Every declaration (table.h) joins at start, so no member
// restates what a declaration already says.
#pragma once

#include <string_view>
#include <vector>

#include "platform/bruma/file_manager.h"
#include "platform/bruma/table_decl.h"

namespace cb::bruma {

// One declared table or view: what its declaration yields, reached without naming it in code.
class DeclaredTable {
  public:
    DeclaredTable(const TableDecl& (*decl)(), FileManager& (*file)(),
                  RelationManager& (*relation)());
    TableRef table() const { return TableRef{decl_}; }
    const TableDecl& decl() const { return decl_(); }
    // The calling thread's managers (made on first use, as Access::X and Relate::X are).
    FileManager& File() const { return file_(); }
    RelationManager& Relation() const { return relation_(); }
    // A key of the table by its name ("KEY1", case-insensitive); nullptr when it has none
    // of that name. The key lives as long as the program, like the declaration's own.
    const Key* FindKey(std::string_view name) const;

  private:
    const TableDecl& (*decl_)();
    FileManager& (*file_)();
    RelationManager& (*relation_)();
    std::vector<Key> keys_;
};

// Called by each declaration at start (table.h).
void RegisterDeclaredTable(const TableDecl& (*decl)(), FileManager& (*file)(),
                           RelationManager& (*relation)());
// The declaration with the record prefix ("CAB", case-insensitive), nullptr when none has it.
const DeclaredTable* FindDeclared(std::string_view prefix);
// A key named with its table's prefix ("CAB:KEY1"), nullptr when there is no such key.
const Key* FindDeclaredKey(std::string_view qualified_name);

}  // namespace cb::bruma
