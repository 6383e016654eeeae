// MM_CopyUser: the source type shown, the target chosen from the other types, and the
// database routine that copies the logins.
#include "master/mm_copy_user.h"

#include <memory>

#include "common/templates/process_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/expression.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/db/quote.h"
#include "platform/db/type_routines.h"

namespace {

// A type as the routine takes it: five characters, blank-padded.
std::string Padded(const std::string& type) {
    // Longer types are cut to five characters and shorter ones filled up: "AB" becomes "AB" plus
    // three blanks, "ABCDEFG" becomes "ABCDE", and an empty type becomes five blanks.
    std::string s = type.substr(0, 5);
    s.resize(5, ' ');
    return s;
}

class CopyUserWindow : public cb::templates::ProcessWindow {
  public:
    explicit CopyUserWindow(std::string source)
        : ProcessWindow("MM_CopyUser", "telbu$MM_CopyUser"), from_id_(std::move(source)) {
        Tables = {&Relate::CATRTYPE};
        Carrier = true;
        FirstControl = 4;
        // The filter leaves the source type out of the choices, so a type can't be picked as its
        // own target. It refers to FromID by name, which resolves only while the name bound in
        // SetUp exists.
        DropLists = {{"?ToID",
                      &Relate::CATRTYPE,
                      &CATRTYPE_Record::KEY1,
                      "CAT:TrType<>FromID",
                      {},
                      {"CAT:TrType", "CAT:Description"},
                      {}}};
        ResponseButtons = {{"?Cancel", false}};
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:FromID", from_id_, 5);
        bindings.Bind("LOC:ToID", to_id_, 5);
    }

    // The drop list's filter names the source type as FromID.
    void SetUp() override {
        from_name_ = std::make_unique<cb::bruma::BoundName>("FromID", cb::Value(from_id_));
    }

    void Shutdown() override { from_name_.reset(); }

    // Controls other than OK pass the incoming result through untouched.
    int After(int field, int result) override {
        if (field != Control("?OK")) return result;
        // With no target chosen the database call is skipped, but the close event below is still
        // posted, so OK then simply closes the window.
        if (!to_id_.empty()) {
            // The routine has to be registered before the statement that calls it is sent.
            cb::db::RegisterTypeRoutines();
            cb::bruma::CarrierStatement("NoResultCall CACopyCATrTypeUsers(" +
                                            cb::db::SqlText(Padded(from_id_)) + "," +
                                            cb::db::SqlText(Padded(to_id_)) + ")",
                                        cb::bruma::SqlReaction::FileError);
        }
        Post(cb::kEventCloseWindow);
        return result;
    }

  private:
    std::string from_id_;
    std::string to_id_;
    // Held by pointer so the name can be created in SetUp and released in Shutdown, rather than
    // living as long as the window object.
    std::unique_ptr<cb::bruma::BoundName> from_name_;
};

}  // namespace

void MM_CopyUser(const std::string& source_type) {
    CopyUserWindow window(source_type);
    window.Procedure();
}
