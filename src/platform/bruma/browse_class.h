// The framework's plain browse: a list over one table in the order of one of its keys, with
// a step locator (a letter typed on the list moves to the first row beginning with it). It
// is added to its window manager as an item and takes the list's events itself. One window
// of the module uses it; its rows are read a page at a time by key, as the SQL lists do,
// by an SQL list object it keeps inside.
#pragma once

#include <string>
#include <string_view>

#include "platform/bruma/ktx_sql1.h"
#include "platform/bruma/window_manager.h"

namespace cb::bruma {

class BrowseClass;

class StepLocatorClass {
  public:
    // The locator of `browse` on `field` ("QYA:AppSetID"); `control` (0 = the list) and
    // `flags` are kept as given.
    void Init(KtxControl control, std::string_view field, int flags, BrowseClass& browse);
    const std::string& field() const { return field_; }
    // A key that steps: a letter, a digit or a blank; the text it searches for.
    static bool Steps(int key);
    std::string& text() { return text_; }
    KtxLocManager& manager() { return manager_; }

  private:
    KtxControl control_;
    std::string field_;
    int flags_ = 0;
    BrowseClass* browse_ = nullptr;
    std::string text_;
    KtxLocManager manager_;
};

class BrowseClass : public WindowComponent {
  public:
    // The list control, its queue, the table and its file manager, and the window manager
    // the browse belongs to (add the browse to it with AddItem).
    void Init(KtxControl list, ListQueue& queue, const TableRef& file, FileManager& manager,
              WindowManager& owner);
    // A key to order by; the first one added is the order in use. Returns its number.
    int AddSortOrder(const Key& key);
    // The step locator of the last sort order added.
    void AddLocator(StepLocatorClass& locator);
    // A field of the rows: the n-th field added fills list column n; fields beyond the
    // list's columns are kept with the row without being shown.
    void AddField(std::string_view field);
    void AddToolbarTarget(WindowComponent& toolbar) { list_.AddToolbarTarget(toolbar); }
    // Fills the list: forward (1) from the first row, or the page after the one shown;
    // backward (2) the page before it.
    int Fetch(int direction = kFillForward);
    static constexpr int kFillForward = 1;
    static constexpr int kFillBackward = 2;

    // The window manager's work, forwarded to the list.
    int TakeEvent() override;
    void Reset(int force) override;
    void Update() override { list_.Update(); }

    KtxSql1& list() { return list_; }

  private:
    void Start();

    KtxSql1 list_;
    const TableDecl* table_ = nullptr;
    int orders_ = 0;
    int fields_ = 0;
    StepLocatorClass* locator_ = nullptr;
    bool started_ = false;
};

}  // namespace cb::bruma
