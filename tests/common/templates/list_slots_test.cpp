// A list's slots name tables, fields and keys; the declarations give the tables, keys and
// managers. What a member names itself stays, and a name no declaration has is said in a
// box when the list is set up, not passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/templates/sql_list.h"
#include "common/templates/sql_list_window.h"
#include "common/templates/template_tables.h"
#include "platform/bruma/globals.h"
#include "platform/runtime/message.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::templates::ListSlots;

TEST(ListSlots, NamesFindTheirTablesKeysAndManagersInAnyCase) {
    // The names are written in mixed case on purpose, and each is resolved by a different route:
    // the view by its prefix, the join by its key, and the fields by the prefix of the field.
    ListSlots s;
    s.prefix = "tpp";
    s.joins = {{"TPK:key1", "TPP:KindID"}};
    s.select_fields = {{"TPP:ParentID", "TPP:KEY1"}, {"tpk:Description"}, {"TPC:LineNo", "key1"}};
    // Resolve returns the names it could not find, so an empty string means that everything was
    // found.
    EXPECT_EQ(s.Resolve(), "");
    EXPECT_EQ(&s.primary.decl(), &TPLPARENT.decl());
    EXPECT_EQ(s.file, &Access::TPLPARENT);
    ASSERT_EQ(s.joins.size(), 1u);
    // The join gave no prefix of its own. It is taken from the key's name, in the declaration's
    // upper case.
    EXPECT_EQ(s.joins[0].prefix, "TPK");
    ASSERT_NE(s.joins[0].key, nullptr);
    EXPECT_EQ(&s.joins[0].key->table(), &TPLKIND.decl());
    EXPECT_EQ(s.joins[0].key->index, TPLKIND_Record::KEY1.index);
    EXPECT_EQ(s.joins[0].table, &Relate::TPLKIND);
    // Each field with its own table's manager; a key without prefix is the field's table's.
    const ListSlots::SelectField& id = s.select_fields[0];
    EXPECT_EQ(&id.table.decl(), &TPLPARENT.decl());
    EXPECT_EQ(id.manager, &Access::TPLPARENT);
    ASSERT_NE(id.key, nullptr);
    EXPECT_EQ(&id.key->table(), &TPLPARENT.decl());
    const ListSlots::SelectField& description = s.select_fields[1];
    EXPECT_EQ(&description.table.decl(), &TPLKIND.decl());
    EXPECT_EQ(description.manager, &Access::TPLKIND);
    // A field without a key name simply has no key, and that is not reported as missing.
    EXPECT_EQ(description.key, nullptr);
    const ListSlots::SelectField& line = s.select_fields[2];
    // The bare "key1" gets the prefix of its field's table, TPC, and keeps the case it was written
    // in.
    EXPECT_EQ(line.key_name, "TPC:key1");
    ASSERT_NE(line.key, nullptr);
    EXPECT_EQ(&line.key->table(), &TPLCHILD.decl());
    // Resolving again changes nothing.
    const cb::bruma::Key* key = id.key;
    EXPECT_EQ(s.Resolve(), "");
    EXPECT_EQ(s.select_fields[0].key, key);
}

TEST(ListSlots, WhatAMemberNamesItselfStays) {
    ListSlots s;
    s.prefix = "TPP";
    // The manager deliberately belongs to another table than the prefix does. If Resolve replaced
    // members that are already set, it would put TPLPARENT here and the test would notice.
    s.file = &Access::TPLCHILD;
    // KND is no part of the key's name, so it too would be lost if the prefix were worked out
    // again.
    s.joins = {{"KND", &TPLKIND_Record::KEY1, "TPP:KindID", &Relate::TPLKIND}};
    s.select_fields = {
        {"TPP:Name", TPLPARENT, &Access::TPLKIND, &TPLPARENT_Record::KEY1, "TPP:KEY1"}};
    EXPECT_EQ(s.Resolve(), "");
    EXPECT_EQ(&s.primary.decl(), &TPLPARENT.decl());  // left unset: found
    EXPECT_EQ(s.file, &Access::TPLCHILD);             // named: kept
    EXPECT_EQ(s.joins[0].prefix, "KND");
    EXPECT_EQ(s.joins[0].key, &TPLKIND_Record::KEY1);
    EXPECT_EQ(s.select_fields[0].manager, &Access::TPLKIND);
    EXPECT_EQ(s.select_fields[0].key, &TPLPARENT_Record::KEY1);
}

TEST(ListSlots, NamesNoDeclarationHasAreListed) {
    struct Case {
        const char* what;
        ListSlots slots;
        std::string missing;
    };
    // Builds slots that leave the tables, keys and managers unset, so Resolve has to look up each
    // name.
    auto slots = [](const char* prefix, std::vector<ListSlots::Join> joins,
                    std::vector<ListSlots::SelectField> fields) {
        ListSlots s;
        s.prefix = prefix;
        s.joins = std::move(joins);
        s.select_fields = std::move(fields);
        return s;
    };
    // The expected text holds only the unknown names. In "several" the join comes before the
    // fields, the bare KEY9 is listed with its table's prefix as TPP:KEY9, and X:Y appears as it
    // was written.
    std::vector<Case> cases = {
        {"view", slots("TPX", {}, {{"TPP:Name"}}), "TPX"},
        {"join's table", slots("TPP", {{"TPQ:KEY1", "TPP:KindID"}}, {}), "TPQ:KEY1"},
        {"join's key", slots("TPP", {{"TPK:KEY2", "TPP:KindID"}}, {}), "TPK:KEY2"},
        {"field's table", slots("TPP", {}, {{"TPZ:Name"}, {"TPP:Name"}}), "TPZ:Name"},
        {"field's key", slots("TPP", {}, {{"TPP:Name", "TPP:KEY9"}}), "TPP:KEY9"},
        {"several", slots("TPP", {{"TPQ:KEY1", "TPP:KindID"}}, {{"TPP:Name", "KEY9"}, {"X:Y"}}),
         "TPQ:KEY1, TPP:KEY9, X:Y"},
    };
    for (Case& c : cases) EXPECT_EQ(c.slots.Resolve(), c.missing) << c.what;
}

TEST(ListSlots, KeyedFieldsGiveEachFieldTheKeyOfItsView) {
    const std::vector<ListSlots::SelectField> keys = {{"TPP:ParentID", "TPP:KEY1"},
                                                      {"TPK:KindID", "TPK:KEY1"}};
    // Fields and keys are matched without regard to case, yet the field keeps its own spelling:
    // tpp:parentid receives TPP:KEY1. A field with no entry among the keys gets an empty key name.
    const std::vector<ListSlots::SelectField> fields = cb::templates::KeyedFields(
        {"TPP:Name", "tpp:parentid", "TPK:KindID", "TPK:Description"}, keys);
    ASSERT_EQ(fields.size(), 4u);
    std::vector<std::string> got;
    for (const ListSlots::SelectField& f : fields) got.push_back(f.field + "=" + f.key_name);
    EXPECT_EQ(got, (std::vector<std::string>{"TPP:Name=", "tpp:parentid=TPP:KEY1",
                                             "TPK:KindID=TPK:KEY1", "TPK:Description="}));
}

// A list naming its rows' order by a key its table does not have.
class MisnamedList : public cb::templates::SqlListWindow {
  public:
    // The constructor only fills in names. The wrong one comes to light when the list is set up,
    // not when the object is made.
    MisnamedList() : SqlListWindow("TPL_ParentList", "test/templates_list") {
        OpenedTables = {&Relate::TPLPARENT};
        Slots.prefix = "TPP";
        // KEY9 is the only name here that no declaration has; the field itself exists, so the list
        // can still be filled.
        Slots.select_fields = {{"TPP:ParentID", "TPP:KEY9"}, {"TPP:Name"}};
        Slots.queue_fields = {{1, "TPP:ParentID"}, {2, "TPP:Name"}};
    }
};

TEST(ListSlots, AListNamingAnUndeclaredKeySaysSoWhenItOpens) {
    cb::testing::TempDatabase db;
    cb::test::Harness h;
    cb::bruma::ResetGlobals();
    // P2 is inserted before P1, so the order checked below cannot simply be the order of
    // insertion.
    ASSERT_TRUE(
        db.db()
            .ExecBatch("INSERT INTO TPLPARENT VALUES ('P2', 'Two', 'K', 0), ('P1', 'One', 'K', 0)")
            .ok());
    // The box appears while the list is being set up, so it is answered before the rows can be
    // checked.
    h.On("TPL_ParentList")
        .Answer(cb::kButtonOk)
        .Check([](const cb::test::WindowView& w) {
            // The list still shows its rows, in the order of the table's own key.
            ASSERT_EQ(w.Rows("?LIST").size(), 2u);
            EXPECT_EQ(w.Rows("?LIST")[0][0], "P1");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] {
        MisnamedList window;
        window.Procedure();
    }));
    const std::vector<std::string> texts = h.MessageTexts();
    // One box for the one unknown name, with the list's name in its text so that the faulty
    // declaration can be traced.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("no table declares TPP:KEY9"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("TPL_ParentList SQL1"), std::string::npos) << texts[0];
}

}  // namespace
