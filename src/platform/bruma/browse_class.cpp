// The plain browse on the SQL list object: the key orders become the list's sort fields,
// the added fields its queue fields, and a stepping key a search for that one character.
#include "platform/bruma/browse_class.h"

#include <cctype>

#include "platform/runtime/event.h"
#include "platform/runtime/keycodes.h"

namespace cb::bruma {

void StepLocatorClass::Init(KtxControl control, std::string_view field, int flags,
                            BrowseClass& browse) {
    control_ = std::move(control);
    field_ = std::string(field);
    flags_ = flags;
    browse_ = &browse;
}

// Letters are compared as capitals: the codes 'a' to 'z' do not step.
bool StepLocatorClass::Steps(int key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == ' ';
}

// AddSortOrder dereferences table_ and list_.File, both set here, so Init must come before it. The
// table, manager and owner are kept by pointer and must outlive the browse.
void BrowseClass::Init(KtxControl list, ListQueue& queue, const TableRef& file,
                       FileManager& manager, WindowManager& owner) {
    table_ = &file.decl();
    list_.Owner = &owner;
    list_.Init(owner.procedure(), "Browse");
    list_.SetView(file, table_->prefix);
    list_.File = &manager;
    list_.SetQueue(queue);
    list_.SetList(std::move(list));
}

// Only the first column of the key becomes the sort field, written with the table's prefix: prefix
// QYA and column AppSetID give "QYA:AppSetID".
int BrowseClass::AddSortOrder(const Key& key) {
    const KeyDecl& k = key.decl();
    const std::string field = table_->prefix + ":" + key.table().column(k.columns.front()).name;
    list_.AddSelectField(++orders_, field, TableRef{key.decl_fn}, *list_.File, &key,
                         table_->prefix + ":" + k.name, table_->prefix);
    return orders_;
}

void BrowseClass::AddLocator(StepLocatorClass& locator) {
    locator_ = &locator;
    list_.InitLocator(locator.text(), KtxControl(), KtxControl(), KtxControl(), 0, "@D10-", 0,
                      locator.manager());
}

// With three list columns, the third call passes column 3 and flag 0, the fourth column 0 and flag
// 1. Without a window or a matching control the column count is 0, and the field is passed as one
// not shown.
void BrowseClass::AddField(std::string_view field) {
    ++fields_;
    int columns = 0;
    if (const Window* w = list_.ListWindow()) {
        if (const ControlState* c = w->Control(list_.ListControl()))
            columns = static_cast<int>(c->format.columns.size());
    }
    list_.AddQueueField(fields_ <= columns ? fields_ : 0, field, fields_ <= columns ? 0 : 1);
}

void BrowseClass::Start() {
    if (started_) return;
    started_ = true;
    list_.ApplyOrder(1);
    list_.SelectBrowse(1);
}

// The first call only starts the list, whatever the direction; later calls become a page key.
int BrowseClass::Fetch(int direction) {
    if (!started_) {
        Start();
        return 0;
    }
    list_.Navigate(direction == kFillBackward ? kPgUpKey : kPgDnKey);
    return 0;
}

// Returns 0 for events of other controls, and otherwise the list's own result unless a stepping
// key was handled here.
int BrowseClass::TakeEvent() {
    if (list_.Owner == nullptr) return 0;
    const int field = list_.Owner->Field();
    const int event = list_.Owner->Event();
    if (field == 0 || field != list_.ListControl()) return 0;
    if (event == kEventAlertKey && locator_ != nullptr &&
        StepLocatorClass::Steps(list_.Owner->KeyCode())) {
        // The text is replaced, not extended: typing B and then C searches for "C", not "BC".
        locator_->text() = std::string(1, static_cast<char>(list_.Owner->KeyCode()));
        list_.Locate();
        return kLevelNotify;
    }
    return list_.TakeFieldEvent(field, event);
}

// The first call starts the list instead of refreshing it. The alerts make letters and digits
// arrive as kEventAlertKey, the event TakeEvent needs for a step.
void BrowseClass::Reset(int force) {
    if (!started_) {
        Start();
        if (Window* w = list_.ListWindow(); w != nullptr && locator_ != nullptr) {
            for (int key = 'A'; key <= 'Z'; ++key) w->Alert(list_.ListControl(), key);
            for (int key = '0'; key <= '9'; ++key) w->Alert(list_.ListControl(), key);
        }
        return;
    }
    list_.Reset(force);
}

}  // namespace cb::bruma
