// Table declarations: one macro call per table or view yields its metadata, the per-thread
// typed record buffer named by the record prefix (CAB.BankID), its keys (CAB.KEY1), its file
// and relation managers (Access::CABANKS, Relate::CABANKS) and its entry in the registry.
//
//     #define CB_COLUMNS_CABANKS(COLUMN, KEY)  (continued with a backslash per line)
//         COLUMN(BankID, Text, 10) COLUMN(RegDate, Date, 0) KEY(KEY1, Unique, BankID)
//     CB_DECLARE_TABLE(CABANKS, CAB, CB_COLUMNS_CABANKS)
//
// Declarations are written at global scope. A Timestamp column Name is one database column
// and two buffer fields, Name_DATE (cb::Date) and Name_TIME (cb::Time). A declaration defines
// the names NAME_Record (the buffer type), NAME (the table as a whole), PREFIX (the buffer),
// Access::NAME and Relate::NAME.
#pragma once

#include <vector>

#include "platform/bruma/file_manager.h"
#include "platform/bruma/table_decl.h"
#include "platform/bruma/table_registry.h"

namespace cb::bruma {
// One accessor per declared table or view giving the calling thread's file manager (made on
// first use), so code that must reach every manager of a thread (SetErrors) needs no list.
inline std::vector<FileManager& (*)()>& FileManagerAccessors() {
    static std::vector<FileManager& (*)()> accessors;
    return accessors;
}
}  // namespace cb::bruma

// Buffer members, one expansion per column type.
#define CB_DETAIL_MEMBER_Text(name, size) ::cb::bruma::Text<size> name;
#define CB_DETAIL_MEMBER_CString(name, size) ::cb::bruma::CString<size> name;
#define CB_DETAIL_MEMBER_Byte(name, size) std::uint8_t name = 0;
#define CB_DETAIL_MEMBER_Short(name, size) std::int16_t name = 0;
#define CB_DETAIL_MEMBER_Long(name, size) std::int32_t name = 0;
#define CB_DETAIL_MEMBER_Decimal(name, size) ::cb::Decimal name;
#define CB_DETAIL_MEMBER_Real(name, size) double name = 0;
#define CB_DETAIL_MEMBER_Date(name, size) ::cb::Date name;
#define CB_DETAIL_MEMBER_Time(name, size) ::cb::Time name;
#define CB_DETAIL_MEMBER_Timestamp(name, size) \
    ::cb::Date name##_DATE;                    \
    ::cb::Time name##_TIME;
#define CB_DETAIL_MEMBER(name, type, size) CB_DETAIL_MEMBER_##type(name, size)
#define CB_DETAIL_NO_KEY(...)
#define CB_DETAIL_NO_COLUMN(name, type, size)
#define CB_DETAIL_KEY_INDEX(kname, kind, ...) cb_key_index_##kname,
#define CB_DETAIL_KEY_MEMBER(kname, kind, ...) \
    static constexpr ::cb::bruma::Key kname{&Decl, cb_key_index_##kname};

// Metadata, one expansion per column type (Rec and b are names of the builder's scope).
#define CB_DETAIL_ADD_PLAIN(name, type, size)                        \
    b.Column(#name, ::cb::bruma::ColumnType::type, size,             \
             ::cb::bruma::detail::Member<&Rec::name>::Traits::kType, \
             &::cb::bruma::detail::Member<&Rec::name>::Get,          \
             &::cb::bruma::detail::Member<&Rec::name>::Set,          \
             &::cb::bruma::detail::Member<&Rec::name>::ToSql,        \
             &::cb::bruma::detail::Member<&Rec::name>::FromSql);     \
    b.FieldFormats(&::cb::bruma::detail::Member<&Rec::name>::Format);
#define CB_DETAIL_ADD_Text(name, size) CB_DETAIL_ADD_PLAIN(name, Text, size)
#define CB_DETAIL_ADD_CString(name, size) CB_DETAIL_ADD_PLAIN(name, CString, size)
#define CB_DETAIL_ADD_Byte(name, size) CB_DETAIL_ADD_PLAIN(name, Byte, 0)
#define CB_DETAIL_ADD_Short(name, size) CB_DETAIL_ADD_PLAIN(name, Short, 0)
#define CB_DETAIL_ADD_Long(name, size) CB_DETAIL_ADD_PLAIN(name, Long, 0)
#define CB_DETAIL_ADD_Decimal(name, size) CB_DETAIL_ADD_PLAIN(name, Decimal, 0)
#define CB_DETAIL_ADD_Real(name, size) CB_DETAIL_ADD_PLAIN(name, Real, 0)
#define CB_DETAIL_ADD_Date(name, size) CB_DETAIL_ADD_PLAIN(name, Date, 0)
#define CB_DETAIL_ADD_Time(name, size) CB_DETAIL_ADD_PLAIN(name, Time, 0)
#define CB_DETAIL_ADD_Timestamp(name, size)                                                    \
    b.TimestampColumn(                                                                         \
        #name, &::cb::bruma::detail::Member<&Rec::name##_DATE>::Get,                           \
        &::cb::bruma::detail::Member<&Rec::name##_DATE>::Set,                                  \
        &::cb::bruma::detail::Member<&Rec::name##_TIME>::Get,                                  \
        &::cb::bruma::detail::Member<&Rec::name##_TIME>::Set,                                  \
        &::cb::bruma::detail::TimestampMember<&Rec::name##_DATE, &Rec::name##_TIME>::ToSql,    \
        &::cb::bruma::detail::TimestampMember<&Rec::name##_DATE, &Rec::name##_TIME>::FromSql); \
    b.FieldFormats(&::cb::bruma::detail::Member<&Rec::name##_DATE>::Format,                    \
                   &::cb::bruma::detail::Member<&Rec::name##_TIME>::Format);
#define CB_DETAIL_ADD_COLUMN(name, type, size) CB_DETAIL_ADD_##type(name, size)
#define CB_DETAIL_ADD_KEY(kname, kind, ...) \
    b.AddKey(#kname, ::cb::bruma::KeyKind::kind, #__VA_ARGS__);

#define CB_DETAIL_DECLARE(NAME, PREFIX, SQL_TABLE, KIND, VIEW_SQL, COLUMNS)                      \
    struct NAME##_Record {                                                                       \
        static const ::cb::bruma::TableDecl& Decl();                                             \
        enum : int { COLUMNS(CB_DETAIL_NO_COLUMN, CB_DETAIL_KEY_INDEX) cb_key_count };           \
        COLUMNS(CB_DETAIL_MEMBER, CB_DETAIL_NO_KEY)                                              \
        COLUMNS(CB_DETAIL_NO_COLUMN, CB_DETAIL_KEY_MEMBER)                                       \
        void Clear() { *this = NAME##_Record{}; }                                                \
    };                                                                                           \
    inline thread_local NAME##_Record PREFIX;                                                    \
    inline const ::cb::bruma::TableDecl& NAME##_Record::Decl() {                                 \
        static const ::cb::bruma::TableDecl decl = [] {                                          \
            using Rec = NAME##_Record;                                                           \
            ::cb::bruma::detail::TableBuilder b(                                                 \
                #NAME, #PREFIX, SQL_TABLE, KIND, VIEW_SQL, []() -> void* { return &PREFIX; },    \
                [](void* r) { static_cast<Rec*>(r)->Clear(); });                                 \
            COLUMNS(CB_DETAIL_ADD_COLUMN, CB_DETAIL_ADD_KEY)                                     \
            return b.Build();                                                                    \
        }();                                                                                     \
        return decl;                                                                             \
    }                                                                                            \
    inline constexpr ::cb::bruma::TableRef NAME{&NAME##_Record::Decl};                           \
    namespace Access {                                                                           \
    inline thread_local ::cb::bruma::FileManager NAME{NAME##_Record::Decl()};                    \
    }                                                                                            \
    namespace Relate {                                                                           \
    inline thread_local ::cb::bruma::RelationManager NAME{::Access::NAME};                       \
    }                                                                                            \
    inline const bool NAME##_registered =                                                        \
        (::cb::bruma::RegisterTable(NAME##_Record::Decl()), true);                               \
    inline const bool NAME##_manager_registered =                                                \
        (::cb::bruma::FileManagerAccessors().push_back(                                          \
             []() -> ::cb::bruma::FileManager& { return ::Access::NAME; }),                      \
         true);                                                                                  \
    inline const bool NAME##_declared =                                                          \
        (::cb::bruma::RegisterDeclaredTable(                                                     \
             &NAME##_Record::Decl, []() -> ::cb::bruma::FileManager& { return ::Access::NAME; }, \
             []() -> ::cb::bruma::RelationManager& { return ::Relate::NAME; }),                  \
         true);

// A table of the database.
#define CB_DECLARE_TABLE(NAME, PREFIX, COLUMNS) \
    CB_DETAIL_DECLARE(NAME, PREFIX, #NAME, ::cb::bruma::TableKind::Table, "", COLUMNS)

// A second buffer over the table BASE (its own prefix, keys and managers).
#define CB_DECLARE_TABLE_ALIAS(NAME, PREFIX, BASE, COLUMNS) \
    CB_DETAIL_DECLARE(NAME, PREFIX, #BASE, ::cb::bruma::TableKind::Alias, "", COLUMNS)

// A database view defined by a select (in the module's SQL dialect).
#define CB_DECLARE_VIEW(NAME, PREFIX, COLUMNS, SELECT_SQL) \
    CB_DETAIL_DECLARE(NAME, PREFIX, #NAME, ::cb::bruma::TableKind::View, SELECT_SQL, COLUMNS)
