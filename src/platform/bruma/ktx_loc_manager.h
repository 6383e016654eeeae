// The search entry of an SQL list: the text the user types, its entry, clear button and
// prompt, and how the text becomes a value of the sort column (a date through the date
// picture, a number as a number, a text as typed). The list positions itself on that value
// in its current order; this class only reads and clears the entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/bruma/ktx_sizes.h"
#include "platform/bruma/table_decl.h"
#include "platform/db/connection.h"

namespace cb::bruma {

class KtxLocManager {
  public:
    // Called by the list's InitLocator. `kind` (6: the entry locates when it is accepted) and
    // `flags` (0) are kept as given.
    void Init(std::string& text, KtxControl entry, KtxControl clear, KtxControl prompt, int kind,
              std::string_view date_picture, int flags);
    bool active() const { return text_ != nullptr; }

    int EntryControl(const Window* w) const { return entry_.Resolve(w); }
    int ClearControl(const Window* w) const { return clear_.Resolve(w); }
    int PromptControl(const Window* w) const { return prompt_.Resolve(w); }

    // The entry's text, without trailing blanks.
    std::string Text() const;
    void Clear();
    // The text as a value to compare the column with; nullopt when it is empty or does not
    // read as the column's type (a date that does not exist, letters for a number).
    std::optional<db::SqlValue> SearchValue(const ColumnDecl& column) const;

    int kind() const { return kind_; }
    int flags() const { return flags_; }
    const std::string& date_picture() const { return date_picture_; }

  private:
    std::string* text_ = nullptr;
    KtxControl entry_, clear_, prompt_;
    int kind_ = 0;
    std::string date_picture_ = "@D10-";
    int flags_ = 0;
};

}  // namespace cb::bruma
