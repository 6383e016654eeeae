// The about box, a process window with no action of its own: its only set-up is the title
// and the first text line made from the configured version.
#include "frame/ca_about_info.h"

#include <string>

#include "common/templates/process_window.h"
#include "platform/bruma/settings.h"
#include "platform/runtime/text.h"

namespace {

constexpr const char* kTitle = "Quindaro Ledgerwell version ";
// The version is kept in a text of this size: a longer value is cut, a shorter one padded
// with blanks, and the title shows it with its padding.
constexpr int kVersionSize = 32;

class AboutWindow : public cb::templates::ProcessWindow {
  public:
    AboutWindow() : ProcessWindow("CA_AboutInfo", "telbu$telbu124") {
        FirstControl = 1;
        ResponseButtons = {{"?CLOSE", true}};
    }

  protected:
    void SetUp() override {
        const std::string version =
            cb::Fixed(cb::bruma::GetConfig("VERSION", "G", "", ""), kVersionSize);
        const std::string title = kTitle + version;
        window()->SetText("?STRING1", title);
        window()->SetTitle(title);
    }
};

}  // namespace

void CA_AboutInfo() {
    AboutWindow window;
    window.Procedure();
}
