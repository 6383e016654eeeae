// A small program on the browser display for the browser tests and for trying the client by
// hand: a sign-in window, then a form with every kind of control over a list of banks, with
// a nested dialog to insert or change a bank, a confirmation to delete one and a report
// preview. Prints the address to open; ends when the form closes.
//
//   browser_demo [--port N]
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "browser_form.h"
#include "platform/display/browser.h"
#include "platform/runtime/message.h"

namespace {

using cb::test::BankRow;
using cb::test::BrowserFormLocals;

// A one-page PDF saying `line`, with its cross-reference table, so a viewer can draw it.
std::string OnePagePdf(const std::string& line) {
    // The text goes into the PDF string as it stands, so a caller must pass no backslash and no
    // unbalanced parenthesis. The page's origin is its lower left corner, so 60 760 lies near the
    // top of the 842-high page.
    const std::string stream = "BT /F1 18 Tf 60 760 Td (" + line + ") Tj ET";
    // Position gives the object number: index 0 becomes object 1. References such as "2 0 R" and
    // the trailer's Root rely on this order, so an object put in the middle means renumbering
    // them.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte position of its "N 0 obj". The
        // header line is 9 bytes long, so the first offset is 9.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The count includes entry 0, the head of the free list, which has no object of its own: five
    // objects give "0 6".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        const std::string n = std::to_string(off);
        // A cross-reference entry must be exactly 20 bytes, hence the zeros up to ten digits and
        // the space before the newline. Offset 9 is written as 0000000009.
        pdf += std::string(10 - n.size(), '0') + n + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// True only when ?SIGNIN is accepted with a user name filled in; ?QUIT, or the window ending in
// another way, leaves the result false.
bool SignIn(BrowserFormLocals& l) {
    auto w = cb::Window::Open("test/browser_form", "P1$LOGIN", "SignIn", l.Bindings());
    bool signed_in = false;
    while (w->Accept()) {
        if (w->Event() != cb::kEventAccepted) continue;
        if (w->Field() == w->Number("?SIGNIN")) {
            if (l.user.empty()) {
                cb::Message("Enter your user name.", "Sign In", cb::Icon::Exclamation);
                w->Select("?LOC:User");
                continue;
            }
            signed_in = true;
            w->Close();
        } else if (w->Field() == w->Number("?QUIT")) {
            w->Close();
        }
    }
    return signed_in;
}

// The nested dialog; true when the bank was saved.
bool BankDialog(BrowserFormLocals& l, const std::string& title) {
    auto d = cb::Window::Open("test/browser_form", "P1$DIALOG", "BankForm", l.Bindings());
    d->SetTitle(title);
    bool saved = false;
    while (d->Accept()) {
        // Saving takes two steps: ?SAVE only begins the accept-all pass, and the dialog counts as
        // saved when the completed event arrives. Cancelling closes it with false.
        if (d->Event() == cb::kEventCompleted) {
            saved = true;
            d->Close();
        } else if (d->Event() == cb::kEventAccepted) {
            if (d->Field() == d->Number("?SAVE")) d->BeginAcceptAll();
            if (d->Field() == d->Number("?CANCEL")) d->Close();
        }
    }
    return saved;
}

void Preview(BrowserFormLocals& l, const std::string& pdf) {
    auto w = cb::Window::Open("test/browser_form", "P1$PREVIEW", "Preview", l.Bindings());
    w->SetImage("?PAGE", pdf);
    while (w->Accept())
        if (w->Event() == cb::kEventAccepted && w->Field() == w->Number("?CLOSE")) w->Close();
}

void Form(BrowserFormLocals& l, const std::string& pdf) {
    l.rows = {BankRow("BCA", "Bank Central Asia", "1,250.00", "0.00"),
              BankRow("BNI", "Bank Negara Indonesia", "0.5", "310.50"),
              BankRow("MDR", "Bank Mandiri", "75.25", "0.00")};
    // The bank ID column is an icon column: two rows name icons of the list's icon list.
    l.rows[0].cells[0].icon = 1;
    l.rows[2].cells[0].icon = 2;
    auto w = cb::Window::Open("test/browser_form", "P1$WINDOW", "BrowserForm", l.Bindings());
    w->SetIconList("?LIST", 1, "~yes3.ico");
    w->SetIconList("?LIST", 2, "~Wizcncl.ico");
    // Alerted keys reach the loop as kEventAlertKey, where KeyCode tells Insert from Delete.
    w->Alert("?LIST", cb::kInsertKey);
    w->Alert("?LIST", cb::kDeleteKey);
    const int list = w->Number("?LIST");
    // Serves both insert and change. Selected counts from 1 and gives 0 for no row, so a change
    // without a selection does nothing, while an insert needs none.
    auto edit = [&](bool insert) {
        const int row = w->Selected(list);
        if (!insert && row == 0) return;
        // The locals carry the bank into the dialog and back out. The list row is written only
        // after a save, so a cancelled dialog leaves the rows as they were.
        l.bank_id = insert ? "" : l.rows[row - 1].cells[0].text;
        l.name = insert ? "" : l.rows[row - 1].cells[1].text;
        if (!BankDialog(l, insert ? "Insert a Bank" : "Change a Bank")) return;
        if (insert) {
            l.rows.push_back(BankRow(l.bank_id, l.name));
            w->Display(list);
            // The new row is last, and its number counted from 1 equals the size of the list.
            w->SetSelected(list, static_cast<int>(l.rows.size()));
        } else {
            // Only the two texts are replaced, so the row keeps its icon and its other cells.
            l.rows[row - 1].cells[0].text = l.bank_id;
            l.rows[row - 1].cells[1].text = l.name;
            w->Display(list);
        }
        l.status = (insert ? "Inserted " : "Changed ") + l.bank_id;
        w->Display("?LOC:Status");
    };
    auto remove = [&] {
        const int row = w->Selected(list);
        if (row == 0) return;
        // Copied first, because the status line still needs the ID after the row is erased.
        const std::string id = l.rows[row - 1].cells[0].text;
        if (cb::Message("Delete the bank " + id + "?", "Confirm", cb::Icon::Question,
                        cb::kButtonYes | cb::kButtonNo, cb::kButtonNo) != cb::kButtonYes)
            return;
        l.rows.erase(l.rows.begin() + (row - 1));
        w->Display(list);
        l.status = "Deleted " + id;
        w->Display("?LOC:Status");
    };
    // A header click orders the rows by that column, a second click on it reverses: the
    // browser shows the order the program gives, as with a list over a query.
    int sort_column = 0;
    bool descending = false;
    auto sort = [&](int column) {
        // Must run before sort_column is updated, since it compares with the previous click.
        // Clicking column 3 three times gives ascending, descending, ascending; another column
        // starts ascending again.
        descending = column == sort_column && !descending;
        sort_column = column;
        const int row = w->Selected(list);
        // The selection follows the bank by its ID, as its row number may change in the sort.
        const std::string chosen = row > 0 ? l.rows[row - 1].cells[0].text : "";
        // Compares by the parsed number first and the text second. Commas are dropped so that
        // "1,250.00" parses and comes after "75.25", which plain text order would reverse. A row
        // without the column counts as empty text.
        auto key = [column](const cb::ListRow& r) {
            const std::size_t c = static_cast<std::size_t>(column - 1);
            const std::string text = c < r.cells.size() ? r.cells[c].text : std::string();
            std::string digits;
            for (char ch : text)
                if (ch != ',') digits += ch;
            return std::make_pair(cb::Decimal::TryParse(digits), text);
        };
        // Descending swaps the operands instead of negating the result, which keeps the ordering
        // strict, as the sort requires. Rows with equal keys stay in their present order both
        // ways.
        std::stable_sort(l.rows.begin(), l.rows.end(),
                         [&](const cb::ListRow& a, const cb::ListRow& b) {
                             return descending ? key(b) < key(a) : key(a) < key(b);
                         });
        w->Display(list);
        for (std::size_t i = 0; i < l.rows.size(); ++i)
            if (!chosen.empty() && l.rows[i].cells[0].text == chosen)
                w->SetSelected(list, static_cast<int>(i) + 1);
    };
    auto leave = [&] {
        return cb::Message("Leave the form?", "Browser Form", cb::Icon::Question,
                           cb::kButtonYes | cb::kButtonNo, cb::kButtonNo) == cb::kButtonYes;
    };
    while (w->Accept()) {
        const int field = w->Field();
        switch (w->Event()) {
            case cb::kEventAlertKey:
                if (w->KeyCode() == cb::kInsertKey) edit(true);
                if (w->KeyCode() == cb::kDeleteKey) remove();
                break;
            case cb::kEventHeaderPressed:
                if (field == list) sort(w->State().HeaderColumn(list));
                break;
            case cb::kEventCompleted:
                // Reached through ?OK and its accept-all pass; unlike the dialog, the form stays
                // open afterwards.
                l.status = "Saved " + l.code;
                w->Display("?LOC:Status");
                break;
            case cb::kEventCloseWindow:
                // Cycle takes the loop on without letting the close go through, so a refusal keeps
                // the form open.
                if (!leave()) w->Cycle();
                break;
            case cb::kEventAccepted:
                // The list opens the change dialog only on a double click; accepting it otherwise
                // matches no branch here.
                if (field == list && w->KeyCode() == cb::kMouseLeft2)
                    edit(false);
                else if (field == w->Number("?INSERT"))
                    edit(true);
                else if (field == w->Number("?CHANGE"))
                    edit(false);
                else if (field == w->Number("?DELETE"))
                    remove();
                else if (field == w->Number("?REPORT"))
                    Preview(l, pdf);
                else if (field == w->Number("?OK"))
                    w->BeginAcceptAll();
                else if (field == w->Number("?CANCEL") && leave())
                    w->Close();
                break;
            default:
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    cb::BrowserOptions options;
    // The bound keeps a value available after the option, so a trailing --port without a number is
    // ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--port") options.port = std::atoi(argv[++i]);
    auto display = std::make_shared<cb::BrowserDisplay>(options);
    std::string error;
    if (!display->Start(&error)) {
        std::cerr << "Cannot serve the windows: " << error << '\n';
        return 1;
    }
    // Names the one window that may be shown before SetLoggedIn; the form opens only after that
    // call.
    display->AllowBeforeLogin("SignIn");
    cb::SetDisplay(display);

    // The process ID keeps demos running at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("browser_demo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "report.pdf").string();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // preview opens it. Binary mode keeps the bytes in line with the recorded offsets.
    std::ofstream(pdf, std::ios::binary) << OnePagePdf("Master Bank");

    // The flush lets a test reading through a pipe see the address at once.
    std::cout << "Open " << display->Address() << std::endl;
    BrowserFormLocals locals;
    try {
        if (SignIn(locals)) {
            display->SetLoggedIn(true);
            Form(locals, pdf);
        }
    } catch (const cb::DisplayStopped&) {
        // Stopped from outside: the windows have closed.
    }
    // Reached after a normal end and after DisplayStopped alike. The report's directory goes last,
    // when no window can still show it.
    cb::SetDisplay(nullptr);
    display->Stop();
    std::filesystem::remove_all(dir);
    std::cout << "Closed" << std::endl;
    return 0;
}
