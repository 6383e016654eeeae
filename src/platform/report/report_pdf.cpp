// The page layout of a report and its PDF. Sizes are in points; text is Helvetica in WinAnsi,
// which every PDF viewer has built in, so no font file travels with the program. Columns that
// together are wider than the page are narrowed in proportion and their texts cut to fit.
#include "platform/report/report_pdf.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace cb::report {
namespace {

// The margin is kept on all four sides; only the page number is printed inside it, with its
// baseline at 36 - 9 = 27 points from the bottom edge.
constexpr float kMargin = 36;
constexpr float kTitleSize = 14;
constexpr float kTextSize = 9;
constexpr float kLine = 12;
constexpr float kGap = 6;  // between columns

// A running sum of one totalled column; an Int or Amount sum that leaves the type's range
// prints as '#', never as a wrapped number.
struct Sum {
    // Chooses which of the three accumulators below is used, so it must be set before the first
    // Add. Types other than Int and Real add up as Decimal.
    ColumnType type = ColumnType::Amount;
    std::int64_t whole = 0;
    Decimal amount;
    double real = 0;
    bool overflow = false;

    void Add(const Value& v) {
        switch (type) {
            case ColumnType::Int:
                // The builtin stores the wrapped sum even when it overflows, so `whole` means
                // nothing from then on. The flag is never cleared by a later Add: a sum that
                // wrapped once stays marked even if further values would bring it back into range.
                if (__builtin_add_overflow(whole, ToInt(v), &whole)) overflow = true;
                break;
            case ColumnType::Real:
                real += ToReal(v);
                break;
            default: {
                std::optional<Decimal> s = Decimal::TryAdd(amount, ToAmount(v));
                if (s) {
                    amount = *s;
                } else {
                    overflow = true;
                }
            }
        }
    }
    // Only meaningful while `overflow` is false; Totals asks for the flag first and prints '#' in
    // place of this value.
    Value Result() const {
        if (type == ColumnType::Int) return whole;
        if (type == ColumnType::Real) return real;
        return amount;
    }
};

// The sums of one footer (a group's or the report's): a Sum per column, and for a column
// totalled by another field (`total_by`) a Sum per value of that field, in the order the
// values came: amounts of two currencies are never added into one figure.
struct Footer {
    std::vector<Sum> sums;
    std::vector<std::vector<std::pair<std::string, Sum>>> by;  // per column; used when total_by

    void Add(const ReportDefinition& d, std::size_t c, const std::string& key, const Value& v) {
        if (d.columns[c].total_by.empty()) {
            sums[c].Add(v);
            return;
        }
        // Keys are compared exactly, unlike field names. Rows USD 100, EUR 50, USD 20 give two
        // parts in order of arrival: USD 120 and EUR 50.
        auto& parts = by[c];
        auto it =
            std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == key; });
        if (it == parts.end()) {
            Sum fresh;
            fresh.type = d.columns[c].type;
            parts.emplace_back(key, fresh);
            it = parts.end() - 1;
        }
        it->second.Add(v);
    }
};

// Keeps the first error libharu reports. Later ones are usually consequences of it, and
// RenderReportPdf looks here once at the end instead of checking each drawing call.
struct ErrorSink {
    HPDF_STATUS error = 0;
    HPDF_STATUS detail = 0;
};

void OnHpdfError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    auto* sink = static_cast<ErrorSink*>(user);
    if (sink->error == 0) {
        sink->error = error;
        sink->detail = detail;
    }
}

// Draws the pages from top to bottom. `y_` is the baseline of the next line: Cells and Label call
// Room first, draw at `y_` and then move it down by one line, and Totals prints through Cells.
// Begin must run before them, as it opens the first page and fills the column positions they
// index.
class Writer {
  public:
    Writer(const ReportDefinition& d, const RenderInfo& info, HPDF_Doc pdf)
        : d_(d), info_(info), pdf_(pdf) {
        // The fonts belong to the document and go with it; the Writer frees nothing. It also holds
        // the definition and the print information by reference, so both must outlive it.
        regular_ = HPDF_GetFont(pdf_, "Helvetica", "WinAnsiEncoding");
        bold_ = HPDF_GetFont(pdf_, "Helvetica-Bold", "WinAnsiEncoding");
    }

    void Begin() {
        // The page comes first because the scale needs its width, and the headers come last
        // because they need the column positions. Later pages reuse these positions.
        NewPage();
        float total = 0;
        for (const ReportColumn& c : d_.columns) total += static_cast<float>(c.width);
        total += kGap * static_cast<float>(d_.columns.size() - 1);
        // Never above 1, so narrow reports are not stretched. Three columns of 200 with two gaps
        // of 6 want 612 points; upright A4 leaves about 523 between the margins, so the scale is
        // about 0.855 and each column gets about 171. The gaps shrink by the same factor.
        float scale = std::min(1.0f, (width_ - 2 * kMargin) / total);
        float x = kMargin;
        for (const ReportColumn& c : d_.columns) {
            x_.push_back(x);
            w_.push_back(static_cast<float>(c.width) * scale);
            x += (static_cast<float>(c.width) + kGap) * scale;
        }
        Headers();
    }

    // One line of cells (texts per column; "" leaves a column empty), bold or not.
    void Cells(const std::vector<std::string>& texts, bool bold) {
        // The room is checked once for the whole row, so its cells always land on the same page.
        Room();
        for (std::size_t i = 0; i < texts.size() && i < d_.columns.size(); ++i)
            Cell(texts[i], x_[i], w_[i], d_.columns[i].right, bold);
        y_ -= kLine;
    }

    // A line across the columns: a label from the left margin, bold.
    void Label(const std::string& text) {
        Room();
        Cell(text, kMargin, width_ - 2 * kMargin, false, true);
        y_ -= kLine;
    }

    // The lines of totals: the label in the first column that is neither totalled nor the
    // column a total is split by, sums beneath their columns. A column totalled by another
    // field gives a line for each of that field's values, the value (the currency) in its own
    // column beside the sum.
    void Totals(const std::string& label, const Footer& footer) {
        // At least one line, even when no split column has received a value; otherwise as many as
        // the column with the most different keys needs.
        std::size_t lines = 1;
        for (const auto& parts : footer.by) lines = std::max(lines, parts.size());
        // True for a column that some total is split by. Such a column must stay free of the
        // label, since the key is written there.
        auto is_key = [&](std::size_t i) {
            for (const ReportColumn& c : d_.columns)
                if (!c.total_by.empty() && EqualsIgnoreCase(c.total_by, d_.columns[i].field))
                    return true;
            return false;
        };
        auto text_of = [&](std::size_t i, const Sum& sum) {
            return sum.overflow ? std::string(12, '#') : CellText(d_.columns[i], sum.Result());
        };
        // Three points more than the usual line step, so the rule clears the text above and the
        // totals stand apart from the rows.
        y_ -= 3;
        Rule(0.5f);
        for (std::size_t line = 0; line < lines; ++line) {
            std::vector<std::string> texts(d_.columns.size());
            // Only the first line carries the label, so lines after it count as labelled from the
            // start. With USD 120 and EUR 50 the label stands beside USD 120, and the second line
            // shows just EUR and 50.
            bool labelled = line > 0;
            for (std::size_t i = 0; i < d_.columns.size(); ++i) {
                const ReportColumn& c = d_.columns[i];
                if (c.total && c.total_by.empty()) {
                    if (line == 0) texts[i] = text_of(i, footer.sums[i]);
                } else if (c.total) {
                    const auto& parts = footer.by[i];
                    if (line < parts.size()) {
                        texts[i] = text_of(i, parts[line].second);
                        // Finds the printed column that shows the split field and puts the key
                        // there. If the field is not printed, or is itself a totalled column, the
                        // sum appears without its key.
                        for (std::size_t k = 0; k < d_.columns.size(); ++k)
                            if (EqualsIgnoreCase(d_.columns[k].field, c.total_by) &&
                                !d_.columns[k].total)
                                texts[k] = parts[line].first;
                    }
                } else if (!labelled && !is_key(i)) {
                    texts[i] = label;
                    labelled = true;
                }
            }
            Cells(texts, true);
        }
        y_ -= kLine / 2;
    }

    int pages() const { return pages_; }

  private:
    void NewPage() {
        // From here on `page_` is the new page. Nothing goes back to an earlier one, so a page
        // must be complete when the next is opened.
        page_ = HPDF_AddPage(pdf_);
        HPDF_Page_SetSize(page_, HPDF_PAGE_SIZE_A4,
                          d_.landscape ? HPDF_PAGE_LANDSCAPE : HPDF_PAGE_PORTRAIT);
        width_ = HPDF_Page_GetWidth(page_);
        height_ = HPDF_Page_GetHeight(page_);
        ++pages_;
        // The title's baseline is its own size below the top margin, so the letters hang beneath
        // the margin instead of reaching into it.
        y_ = height_ - kMargin - kTitleSize;
        Text(bold_, kTitleSize, kMargin, y_, d_.title);
        std::string printed = "Printed " + FormatPicture(info_.printed_date, "@d6-") + " " +
                              FormatPicture(info_.printed_time, "@t1");
        std::string page = "Page " + std::to_string(pages_);
        // libharu measures with the page's current font, which is still the bold title font here.
        // Without this line the right-aligned texts below would be placed by the wrong widths.
        HPDF_Page_SetFontAndSize(page_, regular_, kTextSize);
        Text(regular_, kTextSize, width_ - kMargin - Width(printed), y_, printed);
        Text(regular_, kTextSize, width_ - kMargin - Width(page), kMargin - kTextSize, page);
        y_ -= kLine * 2;
    }

    // The column headers, each wrapped at its blanks onto as many lines as it needs to fit its
    // column ("Amount (Cash" over "Account)"), never cut while its words fit.
    void Headers() {
        // Wrap measures in the page's current font, so bold must be set before it is called; a
        // fresh page has no font at all.
        HPDF_Page_SetFontAndSize(page_, bold_, kTextSize);
        std::vector<std::vector<std::string>> lines;
        std::size_t most = 1;
        for (std::size_t i = 0; i < d_.columns.size(); ++i) {
            lines.push_back(Wrap(d_.columns[i].header, w_[i]));
            most = std::max(most, lines.back().size());
        }
        // Shorter headers are filled up with empty texts, so all headers start on the top line and
        // every call to Cells gets a text for each column.
        for (std::size_t line = 0; line < most; ++line) {
            std::vector<std::string> texts;
            for (const auto& l : lines) texts.push_back(line < l.size() ? l[line] : std::string());
            Cells(texts, true);
        }
        Rule(0.75f);
        y_ -= 3;
    }

    // The text in lines that fit `w` (in the bold face), broken at blanks; a word wider than
    // `w` stands alone on its line (and is cut there).
    std::vector<std::string> Wrap(const std::string& utf8, float w) {
        std::vector<std::string> out;
        std::string line;
        std::size_t start = 0;
        // The `<=` lets an empty header pass through once. After the last word `start` becomes
        // size + 1, which ends the loop.
        while (start <= utf8.size()) {
            std::size_t end = utf8.find(' ', start);
            if (end == std::string::npos) end = utf8.size();
            const std::string word = utf8.substr(start, end - start);
            const std::string joined = line.empty() ? word : line + " " + word;
            // A line is closed only when it already holds something, so a word that is too wide is
            // still taken and the loop always moves on. "Amount (Cash Account)" breaks before
            // "Account)" when the three words together exceed `w` but the first two fit.
            if (!line.empty() && Width(ToWinAnsi(joined)) > w) {
                out.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            start = end + 1;
        }
        // An empty header still gives one empty line, so the result is never empty.
        if (!line.empty() || out.empty()) out.push_back(line);
        return out;
    }

    // Starts a new page (with the headers again) when the next line would not fit.
    void Room() {
        // A line may be drawn while its baseline is at 36 + 12 = 48 points or higher; below that a
        // new page starts. The headers print through Cells and so come back here, but a new page
        // starts far above the limit.
        if (y_ >= kMargin + kLine) return;
        NewPage();
        Headers();
    }

    // A line just below the line printed last (its baseline is one line up), above the next.
    void Rule(float width) {
        // `y_` has already moved down one line, so adding 12 returns to the last baseline and
        // taking 3 off puts the rule just beneath it.
        float y = y_ + kLine - 3;
        HPDF_Page_SetLineWidth(page_, width);
        HPDF_Page_MoveTo(page_, kMargin, y);
        HPDF_Page_LineTo(page_, width_ - kMargin, y);
        HPDF_Page_Stroke(page_);
    }

    float Width(const std::string& encoded) { return HPDF_Page_TextWidth(page_, encoded.c_str()); }

    void Text(HPDF_Font font, float size, float x, float y, const std::string& encoded) {
        // PDF allows text to be shown only inside a text object, so every text opens and closes
        // its own. The line drawing in Rule must stay outside one.
        HPDF_Page_BeginText(page_);
        HPDF_Page_SetFontAndSize(page_, font, size);
        HPDF_Page_TextOut(page_, x, y, encoded.c_str());
        HPDF_Page_EndText(page_);
    }

    void Cell(const std::string& utf8, float x, float w, bool right, bool bold) {
        // Encoded before it is measured and cut: each character is then one byte, so cutting a
        // byte off the end never leaves half a character.
        std::string text = ToWinAnsi(utf8);
        if (text.empty()) return;
        // Must come before the measuring below, which uses the page's current font and size.
        HPDF_Page_SetFontAndSize(page_, bold ? bold_ : regular_, kTextSize);
        // Cut from the end until it fits: a report never prints over its neighbour column.
        while (!text.empty() && Width(text) > w) text.pop_back();
        // Measured after the cut, so a shortened text in a right-aligned column still ends at the
        // column's right edge.
        float tx = right ? x + w - Width(text) : x;
        Text(bold ? bold_ : regular_, kTextSize, tx, y_, text);
    }

    const ReportDefinition& d_;
    const RenderInfo& info_;
    HPDF_Doc pdf_;
    HPDF_Font regular_ = nullptr;
    HPDF_Font bold_ = nullptr;
    HPDF_Page page_ = nullptr;
    float width_ = 0, height_ = 0, y_ = 0;
    int pages_ = 0;
    std::vector<float> x_, w_;
};

// Field names match without regard to case and the first match wins; -1 means the query result has
// no such column.
int FindColumn(const ReportData& data, const std::string& field) {
    for (std::size_t i = 0; i < data.columns.size(); ++i)
        if (EqualsIgnoreCase(data.columns[i], field)) return static_cast<int>(i);
    return -1;
}

// Group values and split keys are compared as text whatever the column's type. A null reads as
// empty text, so null and "" fall into the same group.
std::string GroupText(const db::SqlValue& v) {
    return ToText(ReadCell(ColumnType::Text, v));
}

// The plain sums take their types here; `by` starts with no parts, and Footer::Add gives each new
// part its type when its key first appears.
Footer NewSums(const ReportDefinition& d) {
    Footer f;
    f.sums.resize(d.columns.size());
    f.by.resize(d.columns.size());
    for (std::size_t i = 0; i < d.columns.size(); ++i) f.sums[i].type = d.columns[i].type;
    return f;
}

void AppendUtf8As(std::string& out, std::uint32_t cp) {
    // ASCII and 0xA0 to 0xFF have the same codes in WinAnsi. The range 0x80 to 0x9F does not:
    // there WinAnsi holds the characters of the table below.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out += static_cast<char>(cp);
        return;
    }
    // The WinAnsi characters outside Latin-1.
    static const std::pair<std::uint32_t, unsigned char> kExtra[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
        {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
        {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
        {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
        {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
        {0x017E, 0x9E}, {0x0178, 0x9F},
    };
    for (const auto& [code, byte] : kExtra) {
        if (code == cp) {
            out += static_cast<char>(byte);
            return;
        }
    }
    out += '?';
}

}  // namespace

// Decodes UTF-8 and writes one byte per character; what WinAnsi lacks becomes '?'. Broken input
// never fails the print. A zero byte turns into a blank like other control characters, so the
// result can go to libharu as a C string without ending early.
std::string ToWinAnsi(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2 >> 4
        // is 14, so two. A byte that cannot start a character gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The length check keeps the loop below from reading past the end when the text stops
        // inside a character.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
            out += '?';
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, which leaves 3;
        // shifted by 6 and joined with 0x29 that is 0xE9, e with an acute accent.
        std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += '?';
            // Skips one byte only, so a good character right after a broken one is still read.
            // Each stray following byte then gives its own '?'.
            ++i;
            continue;
        }
        // Control characters would print as nothing or break a line: a blank instead.
        if (cp < 0x20 || cp == 0x7F) cp = ' ';
        AppendUtf8As(out, cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Turns a database value into the type the report declares for the column, whatever type the
// database sent. Null becomes that type's empty or zero value, so sums and formatting need no null
// case.
Value ReadCell(ColumnType type, const db::SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) {
        switch (type) {
            case ColumnType::Text:
                return std::string();
            case ColumnType::Int:
                return std::int64_t{0};
            case ColumnType::Real:
                return 0.0;
            case ColumnType::Amount:
                return Decimal();
            case ColumnType::Date:
                return Date();
            case ColumnType::Time:
                return Time();
        }
    }
    switch (type) {
        case ColumnType::Text:
            if (const auto* s = std::get_if<std::string>(&v)) return *s;
            if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
            return ToText(std::get<double>(v));
        case ColumnType::Int:
            if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
            // The cast drops the fraction: 12.7 reads as 12.
            if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
            return ToInt(std::get<std::string>(v));
        case ColumnType::Real:
            if (const auto* d = std::get_if<double>(&v)) return *d;
            if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
            return ToReal(std::get<std::string>(v));
        case ColumnType::Amount:
            // Amounts that do not convert to a Decimal, whether from a number or a text, count as
            // zero and do not stop the report.
            if (const auto* i = std::get_if<std::int64_t>(&v))
                return Decimal::TryFromInt(*i).value_or(Decimal());
            if (const auto* d = std::get_if<double>(&v))
                return Decimal::TryFromDouble(*d).value_or(Decimal());
            return Decimal::TryParse(std::get<std::string>(v)).value_or(Decimal());
        case ColumnType::Date:
            // Dates and times are accepted only as text; a number, or a text that does not parse,
            // gives the default value.
            if (const auto* s = std::get_if<std::string>(&v))
                return Date::TryParseIso(*s).value_or(Date());
            return Date();
        case ColumnType::Time:
            if (const auto* s = std::get_if<std::string>(&v))
                return Time::TryParse(*s).value_or(Time());
            return Time();
    }
    return std::monostate{};
}

std::string CellText(const ReportColumn& column, const Value& value) {
    // Without a picture, dates and times get their ISO style forms. Blanks around the result are
    // trimmed, as Cell aligns by measured width and padding would shift a right-aligned figure.
    if (column.picture.empty()) {
        if (const auto* d = std::get_if<Date>(&value)) return d->ToIso();
        if (const auto* t = std::get_if<Time>(&value)) return t->ToHms();
        return std::string(Trim(ToText(value)));
    }
    return std::string(Trim(FormatPicture(value, column.picture)));
}

// Resolves all field names first, then prints the rows in the order given, closing and opening
// groups as their values change. Rows must arrive sorted by the group fields: a value that comes
// back later opens a second group with its own total.
db::Status RenderReportPdf(const ReportDefinition& d, const ReportData& data,
                           const RenderInfo& info, std::string& pdf_bytes, int* pages) {
    pdf_bytes.clear();
    // Fields are looked up once here instead of once per row. All these checks come before the PDF
    // document exists, so their early returns have nothing to free.
    std::vector<int> index;
    for (const ReportColumn& c : d.columns) {
        int i = FindColumn(data, c.field);
        if (i < 0) return db::Status::Error("the report's query gives no column " + c.field);
        index.push_back(i);
    }
    std::vector<int> by_index;  // the result column each total is split by (-1: none)
    for (const ReportColumn& c : d.columns) {
        int i = c.total_by.empty() ? -1 : FindColumn(data, c.total_by);
        if (!c.total_by.empty() && i < 0)
            return db::Status::Error("the report's query gives no column " + c.total_by);
        by_index.push_back(i);
    }
    // The running balances: the columns added and taken away, and the balance so far.
    std::vector<std::pair<int, int>> running_index(d.columns.size(), {-1, -1});
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        if (!d.columns[c].running) continue;
        for (const std::string* f : {&d.columns[c].running->plus, &d.columns[c].running->minus}) {
            if (FindColumn(data, *f) < 0)
                return db::Status::Error("the report's query gives no column " + *f);
        }
        running_index[c] = {FindColumn(data, d.columns[c].running->plus),
                            FindColumn(data, d.columns[c].running->minus)};
    }
    // One balance per column. An empty one stands for an overflow and stays empty until the next
    // group starts it again.
    std::vector<std::optional<Decimal>> balances(d.columns.size());
    std::vector<int> group_index;
    for (const ReportGroup& g : d.groups) {
        int i = FindColumn(data, g.field);
        if (i < 0) return db::Status::Error("the report's query gives no column " + g.field);
        group_index.push_back(i);
    }

    ErrorSink errors;
    HPDF_Doc pdf = HPDF_New(&OnHpdfError, &errors);
    if (!pdf) return db::Status::Error("the PDF library could not start");
    // Set before the first page is added, because libharu decides on a page's compression when it
    // creates the page.
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, ToWinAnsi(d.title).c_str());

    Writer w(d, info, pdf);
    w.Begin();
    const bool totals = d.HasTotals();
    const std::size_t levels = d.groups.size();
    // One footer per group level, outermost first, and one for the report. Each row is added to
    // all of them, so an outer total does not depend on the inner ones being printed.
    std::vector<Footer> group_sums(levels, NewSums(d));
    std::vector<std::string> group_values(levels);
    Footer grand = NewSums(d);

    auto close_groups = [&](std::size_t from) {
        // Runs from the innermost level outwards to `from`, so a subtotal stands above the total
        // that contains it. With three levels and `from` = 1 it closes level 2, then level 1, and
        // leaves level 0 running.
        for (std::size_t g = levels; g-- > from;) {
            if (totals && d.groups[g].totals) {
                std::string label = "Total";
                if (!d.groups[g].label.empty()) label += " " + d.groups[g].label;
                w.Totals(label + " " + group_values[g], group_sums[g]);
            }
            // Cleared even when the group prints no total, so nothing is carried into the next
            // group.
            group_sums[g] = NewSums(d);
        }
    };

    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const auto& row = data.rows[r];
        // The outermost level whose value differs from the row before; `levels` means none. Deeper
        // levels restart with it even if their own values are equal: the same customer under a new
        // branch is a new group.
        std::size_t changed = levels;
        for (std::size_t g = 0; g < levels; ++g) {
            if (r == 0 || GroupText(row[group_index[g]]) != group_values[g]) {
                changed = g;
                break;
            }
        }
        if (changed < levels) {
            // Must come before the values are overwritten below, since the total's label names the
            // group that just ended. The first row has no group to close.
            if (r > 0) close_groups(changed);
            for (std::size_t g = changed; g < levels; ++g) {
                group_values[g] = GroupText(row[group_index[g]]);
                std::string label = d.groups[g].label.empty()
                                        ? group_values[g]
                                        : d.groups[g].label + ": " + group_values[g];
                w.Label(label);
            }
        }
        std::vector<std::string> texts;
        for (std::size_t c = 0; c < d.columns.size(); ++c) {
            Value v = ReadCell(d.columns[c].type, row[index[c]]);
            if (d.columns[c].running) {
                // Exact, from the starting value of the report or the group: an overflow
                // prints '#'s to the group's end rather than a wrong balance.
                std::optional<Decimal>& balance = balances[c];
                // The column's own value counts only on the first row of the report or of a group
                // at any level. With a start of 100, plus 50 and minus 20, that row shows 130; the
                // next row goes on from 130 and ignores its own start value.
                if (r == 0 || changed < levels) balance = ToAmount(v);
                if (balance)
                    balance = Decimal::TryAdd(
                        *balance,
                        ToAmount(ReadCell(ColumnType::Amount, row[running_index[c].first])));
                if (balance)
                    balance = Decimal::TrySub(
                        *balance,
                        ToAmount(ReadCell(ColumnType::Amount, row[running_index[c].second])));
                texts.push_back(balance ? CellText(d.columns[c], *balance) : std::string(12, '#'));
                // A running column is never summed, even if it is marked as totalled: adding up
                // balances would give no useful figure.
                continue;
            }
            texts.push_back(CellText(d.columns[c], v));
            if (d.columns[c].total) {
                const std::string key =
                    by_index[c] < 0 ? std::string() : GroupText(row[by_index[c]]);
                grand.Add(d, c, key, v);
                // Every level is fed at once, after close_groups has cleared the levels that
                // ended, so this row counts towards the new group.
                for (Footer& sums : group_sums) sums.Add(d, c, key, v);
            }
        }
        w.Cells(texts, false);
    }
    // The last groups have no following row to close them. With no rows no group was opened, so
    // there is nothing to close.
    if (!data.rows.empty()) close_groups(0);
    if (data.rows.empty()) w.Label("No rows to print.");
    if (totals && d.grand_total) w.Totals("Grand Total", grand);

    db::Status status;
    // Drawing calls are not checked one by one; an error in any of them was kept by the handler
    // and shows up here. The bytes are fetched only from a document that had none.
    if (HPDF_SaveToStream(pdf) == HPDF_OK && errors.error == 0) {
        HPDF_UINT32 size = HPDF_GetStreamSize(pdf);
        pdf_bytes.resize(size);
        HPDF_UINT32 read = size;
        HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(pdf_bytes.data()), &read);
        // `read` went in as the buffer's size and comes back as the number of bytes delivered, so
        // the result is cut to that.
        pdf_bytes.resize(read);
    }
    // An empty result counts as a failure even without a library error, so an ok status always
    // comes with PDF bytes.
    if (errors.error != 0 || pdf_bytes.empty()) {
        char code[32];
        std::snprintf(code, sizeof code, "0x%04X/%u", static_cast<unsigned>(errors.error),
                      static_cast<unsigned>(errors.detail));
        status = db::Status::Error(std::string("the PDF library failed (error ") + code + ")");
        pdf_bytes.clear();
    }
    // Filled in even when the library failed, but left untouched by the early returns above.
    if (pages) *pages = w.pages();
    // Frees the pages and fonts too, so the Writer must not draw after this.
    HPDF_Free(pdf);
    return status;
}

}  // namespace cb::report
