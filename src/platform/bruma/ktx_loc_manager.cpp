// Reading the search entry. The text becomes a value of the sort column's own type, so a
// date column is searched by date and a number column by number, never by their text.
#include "platform/bruma/ktx_loc_manager.h"

#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "platform/runtime/value.h"

namespace cb::bruma {

// Keeps the address of the caller's string, not a copy: Text and Clear work on that same string,
// so it must outlive its use here.
void KtxLocManager::Init(std::string& text, KtxControl entry, KtxControl clear, KtxControl prompt,
                         int kind, std::string_view date_picture, int flags) {
    text_ = &text;
    entry_ = std::move(entry);
    clear_ = std::move(clear);
    prompt_ = std::move(prompt);
    kind_ = kind;
    // An empty picture leaves the one already held, at first "@D10-", so date searches still have
    // a picture to read with.
    if (!date_picture.empty()) date_picture_ = std::string(date_picture);
    flags_ = flags;
}

std::string KtxLocManager::Text() const {
    if (text_ == nullptr) return {};
    return ClipCopy(*text_);
}

void KtxLocManager::Clear() {
    if (text_ != nullptr) text_->clear();
}

std::optional<db::SqlValue> KtxLocManager::SearchValue(const ColumnDecl& column) const {
    const std::string text = Text();
    // Three blanks clip to an empty text and give no value, so a blank entry is never searched as
    // zero or as an empty text.
    if (text.empty()) return std::nullopt;
    switch (column.type) {
        case ColumnType::Text:
        case ColumnType::CString:
            return db::SqlValue(text);
        case ColumnType::Byte:
        case ColumnType::Short:
        case ColumnType::Long: {
            auto v = ReadPicture(text, "@n-20");
            if (!v) return std::nullopt;
            return db::SqlValue(ToInt(*v));
        }
        case ColumnType::Decimal:
        case ColumnType::Real: {
            // Unlike the whole-number types, these read through a picture with decimals and are
            // bound as a real, so a typed fraction is kept.
            auto v = ReadPicture(text, "@n-25.4");
            if (!v) return std::nullopt;
            return db::SqlValue(ToReal(*v));
        }
        case ColumnType::Date:
        case ColumnType::Timestamp: {
            auto v = ReadPicture(text, date_picture_);
            if (!v) return std::nullopt;
            const Date d = ToDate(*v);
            // A date without an ISO form is refused here, or an empty text would become the search
            // value.
            if (d.ToIso().empty()) return std::nullopt;
            // A Timestamp column gets the day alone, with no time part.
            return db::SqlValue(d.ToIso());
        }
        case ColumnType::Time: {
            auto v = ReadPicture(text, "@t4");
            if (!v) return std::nullopt;
            return db::SqlValue(detail::FieldTraits<Time>::ToSql(ToTime(*v)));
        }
    }
    return std::nullopt;
}

}  // namespace cb::bruma
