// The declarations found by record prefix: the table, its keys and the calling thread's
// managers, as code naming them (TTBANK, TTB.KEY3, Access::TTBANK) would reach them.
#include "platform/bruma/table_registry.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_tables.h"

namespace cb::bruma {
namespace {

TEST(TableRegistry, APrefixInAnyCaseFindsItsDeclarationAndThisThreadsManagers) {
    for (const char* prefix : {"TTB", "ttb", "Ttb"}) {
        const DeclaredTable* t = FindDeclared(prefix);
        ASSERT_NE(t, nullptr) << prefix;
        // Addresses are compared, not contents: the registry must lead to the very objects the
        // code names, and an equal copy would fail.
        EXPECT_EQ(&t->decl(), &TTBANK.decl());
        EXPECT_EQ(t->table().decl_fn, TTBANK.decl_fn);
        EXPECT_EQ(&t->File(), &Access::TTBANK);
        EXPECT_EQ(&t->Relation(), &Relate::TTBANK);
    }
    // An alias is a declaration of its own, with its own buffer and managers.
    ASSERT_NE(FindDeclared("ttb2"), nullptr);
    EXPECT_EQ(&FindDeclared("ttb2")->File(), &Access::TTBANK2);
    // The whole prefix has to match. A shorter or longer one finds nothing, and a trailing blank
    // counts here, unlike in the text of a key value.
    for (const char* unknown : {"", "TT", "TTBX", "TTB "})
        EXPECT_EQ(FindDeclared(unknown), nullptr) << unknown;
}

TEST(TableRegistry, EachThreadGetsItsOwnManagers) {
    const DeclaredTable* t = FindDeclared("TTB");
    ASSERT_NE(t, nullptr);
    const FileManager* mine = &t->File();
    const FileManager* other = nullptr;
    const FileManager* others_own = nullptr;
    // One DeclaredTable serves both threads, and File() picks the manager of whichever thread
    // calls it. Both addresses are therefore taken inside the thread; after the join they are only
    // compared, never followed.
    std::thread([&] {
        other = &t->File();
        others_own = &Access::TTBANK;
    }).join();
    EXPECT_EQ(mine, &Access::TTBANK);
    EXPECT_EQ(other, others_own);
    EXPECT_NE(other, mine);
}

TEST(TableRegistry, AKeyNamedWithItsPrefixIsTheDeclarationsKey) {
    struct Case {
        const char* name;
        const Key* expected;
    };
    for (const Case& c :
         {Case{"TTB:KEY1", &TTBANK_Record::KEY1}, Case{"ttb:key3", &TTBANK_Record::KEY3},
          Case{"TTN:Key1", &TTCOUNTER_Record::KEY1}}) {
        const Key* k = FindDeclaredKey(c.name);
        ASSERT_NE(k, nullptr) << c.name;
        // A key is identified by its table and its position among that table's keys.
        EXPECT_EQ(&k->table(), &c.expected->table()) << c.name;
        EXPECT_EQ(k->index, c.expected->index) << c.name;
        EXPECT_EQ(k, FindDeclaredKey(c.name)) << "the same key object each time";
    }
    // Column numbers start at 1 and stand in the key's order, not the table's: RegDate is 6 and
    // Description 2.
    EXPECT_EQ(FindDeclaredKey("ttb:key3")->decl().columns, (std::vector<int>{6, 2}));
    // In turn: an undeclared key, an undeclared prefix, no prefix, no key name, an empty prefix,
    // and a dot where the colon belongs.
    for (const char* unknown : {"TTB:KEY9", "TTX:KEY1", "KEY1", "TTB:", ":KEY1", "TTB.KEY1"}) {
        EXPECT_EQ(FindDeclaredKey(unknown), nullptr) << unknown;
    }
}

}  // namespace
}  // namespace cb::bruma
