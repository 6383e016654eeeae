// The pending approval window, a member of the SQL list window template with three lists: the
// login's pending approval rows, and the lines and approval rows of the voucher chosen there.
// The tests before an approval are the database's (CA_ApprovePending), the same ones Approve
// All runs for every row it approves, so both approve only what passes them. What the window
// shows of the chosen voucher is read again as stored on each choice.
#include "approval/mt_pending_approval.h"

#include <cstdint>
#include <string>

#include "common/amount_picture.h"
#include "common/header_forms.h"
#include "common/rights.h"
#include "common/templates/sql_list_window.h"
#include "platform/access/access.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/config.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/approval_routines.h"
#include "platform/db/quote.h"
#include "platform/runtime/event.h"
#include "platform/runtime/message.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace {

using namespace cb::bruma;
using cb::RightBit;
using cb::RightEffect;
using cb::db::PendingApproval;
using cb::db::SqlDate;
using cb::db::SqlInt;
using cb::db::SqlText;
using cb::templates::ListSlots;
using cb::templates::SqlList;

// This number is both the icon's place in the list control, set in OwnSetup, and the value
// RowFlags puts in a cell, so the two uses must stay equal.
constexpr int kApprovedIcon = 1;
constexpr const char* kNotAvailable = "This window is not available yet.";

// The viewers of the chosen line, by their buttons.
struct Viewer {
    const char* control;
    const char* procedure;
};
// The table drives three places: the tips in OwnSetup, the button clicks in TakeAccepted and the
// enabling in SetViewer. A new viewer needs its row here, and also its right and its own condition
// in FollowLine.
constexpr Viewer kViewers[] = {{"?COSTCENTER", "MT_PendingViewCostCenter"},
                               {"?CHECKS", "MT_PendingViewCheck"},
                               {"?PMTALLOCATION", "MT_PendingViewAllocation"}};

// The kind is a single digit used as an index from '1': '5' gives index 4, "Receive Check", and
// '9' gives the last caption. The order of the table is therefore part of the data's meaning.
std::string KindCaption(const std::string& kind) {
    static const char* const kCaptions[] = {
        "Cash Receipt",        "Cash Disbursement", "Bank Receipt",
        "Bank Disbursement",   "Receive Check",     "Deposit Received Check",
        "Cancel Issued Check", "Issue Check",       "Advance Settlement"};
    // An empty kind, a longer one such as "10" or a character outside 1 to 9 gives no caption,
    // which also keeps the index inside the table.
    if (kind.size() != 1 || kind[0] < '1' || kind[0] > '9') return {};
    return kCaptions[kind[0] - '1'];
}

void Warn(const std::string& text, cb::Icon icon = cb::Icon::Exclamation) {
    cb::Message(text, "Warning", icon);
}

// Declared ahead because PendingList keeps a reference to the window. The body of RecordsFound has
// to wait until the class is complete, so it stands after it.
class PendingWindow;

// The pending list: whether it found rows decides the buttons and the lower lists.
class PendingList : public SqlList {
  public:
    explicit PendingList(PendingWindow& window) : window_(window) {}

  protected:
    void RecordsFound(bool any) override;

  private:
    PendingWindow& window_;
};

// The approval list: the approved icon of each row.
class ApprovalRows : public SqlList {
  protected:
    // Works from the CAT3 record, so it relies on that record holding the row being filled. The
    // first cell has no queue field of its own in the approvals list, which numbers its columns
    // from 2, and shows an icon instead of text.
    void RowFlags(cb::ListRow& row) override {
        if (row.cells.empty()) return;
        // A row not yet approved gets icon 0 explicitly, so it cannot keep an icon the cell had
        // before.
        row.cells[0].icon = CAT3.Approved == 1 ? kApprovedIcon : 0;
        row.cells[0].text.clear();
    }
};

// A choice in the pending list flows down: FollowPending copies the row's keys, sets the lower
// lists' filters and reads the voucher, then FollowLine does the line's part. Approve and
// ApproveAll act on the database and come back through Refill, which starts the same chain again.
class PendingWindow : public cb::templates::SqlListWindow {
  public:
    // The pending list receives a reference to a window still under construction. That works
    // because its constructor only stores the reference and calls nothing on it.
    PendingWindow()
        : SqlListWindow("MT_PendingApproval", "telbu$MT_PendingApproval"), pending_(*this) {
        OpenedTables = {&Relate::CATRDTL,    &Relate::CATRHDRAPPROVAL, &Relate::DUMMYTOTALS,
                        &Relate::GLCOACCDTL, &Relate::QYCONFIG,        &Relate::QYEMPLOYEE,
                        &Relate::QYPERIOD,   &Relate::VSUMCATRDTL,     &Relate::CATRHDR,
                        &Relate::CATRTYPE,   &Relate::QYXRPERIOD,      &Relate::QYXRTYPE,
                        &Relate::GLCOA,      &Relate::CACONTRAACCLIST, &Relate::QYSETUP};
        // The pending list: the login's approval rows with their vouchers.
        Slots.prefix = "CAT3";
        // The order matters: each join takes its key from an alias already present, CAT4 from
        // CAT3, then CAT and QYX3 from CAT4, and QYXT from QYX3.
        Slots.joins = {{"CAT4:KEY1", "CAT3:SiteID,CAT3:CATRSys"},
                       {"CAT:KEY1", "CAT4:TrType"},
                       {"QYX3:KEY1", "CAT4:XRPeriod"},
                       {"QYXT:QYXRTYPE", "QYX3:XRType"}};
        // A column header orders by the date, the number or the manual reference (their keys).
        // The date's key is led by the period the filter fixes and ends in the voucher's key,
        // so a page in the opening order walks the period's vouchers by date and stops.
        Slots.select_fields = {{"CAT4:TrDate", "CAT4:PendingDate_"},
                               {"CAT4:TrNo", "CAT4:TrNo_"},
                               {"CAT4:ManualRef", "CAT4:ManualRef_"},
                               {"CAT3:SiteID", "CAT3:KEY1"},
                               {"CAT3:CATRSys"},
                               {"CAT3:ApproverNo"},
                               {"CAT3:ApproverID"},
                               {"CAT3:GroupNo"},
                               {"CAT4:SiteID"},
                               {"CAT4:CATRSys"},
                               {"CAT4:EntityID"},
                               {"CAT4:PeriodID"},
                               {"CAT4:XRPeriod"},
                               {"CAT4:XRStdRate"},
                               {"CAT4:TrType"},
                               {"CAT4:HdrRemarks"},
                               {"CAT4:OrgTRNo"},
                               {"CAT4:Approved"},
                               {"CAT4:DocType"},
                               {"CAT4:Void_"},
                               {"CAT:TrType"},
                               {"CAT:Description"},
                               {"QYX3:XRPeriod"},
                               {"QYX3:Date1"},
                               {"QYX3:Date2"},
                               {"QYX3:XRType"},
                               {"QYXT:XRType"}};
        // Columns 1 to 3 are date, number and manual reference. ApproveAll passes the sorted
        // column's number to its routine, so renumbering them here would change what that routine
        // is told to compare.
        Slots.queue_fields = {{1, "CAT4:TrDate"},     {2, "CAT4:TrNo"},      {3, "CAT4:ManualRef"},
                              {0, "CAT3:SiteID"},     {0, "CAT3:CATRSys"},   {0, "CAT3:ApproverNo"},
                              {0, "CAT3:ApproverID"}, {0, "CAT3:GroupNo"},   {0, "CAT4:SiteID"},
                              {0, "CAT4:CATRSys"},    {0, "CAT4:EntityID"},  {0, "CAT4:PeriodID"},
                              {0, "CAT4:XRPeriod"},   {0, "CAT4:XRStdRate"}, {0, "CAT4:TrType"},
                              {0, "CAT4:HdrRemarks"}, {0, "CAT4:OrgTRNo"},   {0, "CAT4:Approved"},
                              {0, "CAT4:DocType"},    {0, "CAT4:Void_"},     {0, "CAT:TrType"},
                              {0, "CAT:Description"}, {0, "QYX3:XRPeriod"},  {0, "QYX3:Date1"},
                              {0, "QYX3:Date2"},      {0, "QYX3:XRType"},    {0, "QYXT:XRType"}};
        UseList(pending_);

        // The chosen voucher's lines.
        ListSlots lines;
        lines.name = "SQL2";
        lines.prefix = "CAT2";
        lines.list = "?LIST:2";
        // The contra list's description and the account code come from other tables, joined by the
        // line's ListID and COAID.
        lines.joins = {{"CAC7:ListID_", "CAT2:ListID"}, {"GLC7:KEY1", "CAT2:COAID"}};
        lines.select_fields = {{"CAT2:CA_DetSys", "CAT2:KEY1"},
                               {"CAT2:ListID"},
                               {"GLC7:Code"},
                               {"CAC7:Description"},
                               {"CAT2:Remarks"},
                               {"CAT2:CurrencyID"},
                               {"CAT2:Amount"},
                               {"CAT2:AmountCA"},
                               {"CAT2:Amount1"},
                               {"CAT2:Amount2"},
                               {"CAT2:COAID"},
                               {"CAT2:SiteID"},
                               {"CAT2:CATRSys"},
                               {"CAT2:XRRateAcc"}};
        // OwnSetup and FollowLine address these columns by number: 7 to 10 get the amount picture,
        // 8 the account's currency as header, 9 and 10 the home currencies. Moving an amount here
        // means changing those calls too.
        lines.queue_fields = {{1, "CAT2:CA_DetSys"},   {2, "CAT2:ListID"},   {3, "GLC7:Code"},
                              {4, "CAC7:Description"}, {5, "CAT2:Remarks"},  {6, "CAT2:CurrencyID"},
                              {7, "CAT2:Amount"},      {8, "CAT2:AmountCA"}, {9, "CAT2:Amount1"},
                              {10, "CAT2:Amount2"},    {11, "CAT2:COAID"},   {0, "CAT2:SiteID"},
                              {0, "CAT2:CATRSys"},     {0, "CAT2:XRRateAcc"}};
        // Blank control names leave this list without insert, change and delete buttons; the
        // approvals list below does the same.
        lines.insert = lines.change = lines.del = "";
        SecondSlots = lines;

        // The chosen voucher's approval rows.
        ListSlots approvals;
        approvals.name = "SQL3";
        approvals.prefix = "CAT3";
        approvals.list = "?LIST:3";
        approvals.select_fields = {{"CAT3:ApproverNo", "CAT3:KEY1"},
                                   {"CAT3:Approved"},
                                   {"CAT3:GroupNo"},
                                   {"CAT3:ApproverID"},
                                   {"CAT3:ApprovedDate"},
                                   {"CAT3:SiteID"},
                                   {"CAT3:CATRSys"}};
        // Column 1 is left out on purpose of the numbering: Approved is carried with 0 and
        // RowFlags turns it into the icon there. The list is ordered by the approver number's key
        // although the group comes first on screen.
        approvals.queue_fields = {{0, "CAT3:Approved"},     {2, "CAT3:GroupNo"},
                                  {3, "CAT3:ApproverNo"},   {4, "CAT3:ApproverID"},
                                  {5, "CAT3:ApprovedDate"}, {0, "CAT3:SiteID"},
                                  {0, "CAT3:CATRSys"}};
        approvals.insert = approvals.change = approvals.del = "";
        ThirdSlots = approvals;
        UseThirdList(approval_rows_);

        // The bit is the name's place in the string counted from one: Approve is 2 and Payment
        // Allocation is 6. Inserting a name in the middle would shift the later rights, so the
        // string and the bits change together.
        RightsSlot = cb::RightsDecl{"PendingApp",
                                    "Access|Approve|ApproveAll|Cost Center|Checks|Payment "
                                    "Allocation||||||||||||||||||||||||||",
                                    {{RightBit(2), "?APPROVE", RightEffect::Hide},
                                     {RightBit(3), "?APPROVEALL", RightEffect::Hide},
                                     {RightBit(4), "?COSTCENTER", RightEffect::Hide},
                                     {RightBit(5), "?CHECKS", RightEffect::Hide},
                                     {RightBit(6), "?PMTALLOCATION", RightEffect::Hide}}};
    }

    // The approval routines are registered before the template's Init. The lower lists are ordered
    // only after it succeeded, and a non-zero result is passed on without touching them.
    // FollowPending then shows the first row's voucher without waiting for a selection event.
    int Init() override {
        cb::db::RegisterApprovalRoutines();
        const int rv = SqlListWindow::Init();
        if (rv != 0) return rv;
        SecondList()->ApplyOrder(1);
        ThirdList()->ApplyOrder(1);
        FollowPending();
        return rv;
    }

    // Called by PendingList with whether it found rows. With none, the lower lists are emptied and
    // the remembered number is cleared, so a voucher appearing later has its approval key read
    // afresh even when it carries the same number.
    void NoteRows(bool any) {
        empty_ = !any;
        if (!any) {
            ShowLinesOf("", 0);
            key_tr_no_.clear();
        }
    }

  protected:
    void BindLocals(cb::WindowBindings& b) override {
        b.Bind("LOC:DocName", doc_name_, 25)
            .Bind("LOC:Hubungan", relation_, 255)
            .Bind("LOC:OrgCcy", account_ccy_, 3);
    }

    void BuildFilter(ListSlots& slots) override {
        // The site and entity ranges include both ends. ApproveAll hands the same ranges, period
        // and login to its routine, so a condition changed here should be compared with what that
        // call passes. The values go in through SqlText or SqlInt, which quote them for the
        // statement.
        const std::string login = SqlText(GLO.CURRENTLOGIN.str());
        slots.global_filter =
            "CAT3.\"SiteID\" >= " + SqlText(GLO.SITEID1.str()) +
            " AND CAT3.\"SiteID\" <= " + SqlText(GLO.SITEID2.str()) +
            " AND CAT4.\"EntityID\" >= " + SqlText(GLO.ENTITY1.str()) +
            " AND CAT4.\"EntityID\" <= " + SqlText(GLO.ENTITY2.str()) +
            " AND CAT4.\"PeriodID\" = " + SqlInt(GLO.CURRENTPERIOD) +
            " AND CAT3.\"ApproverID\" = " + login +
            " AND CAT4.\"Approved\" = 0 AND CAT3.\"Approved\" = 0 AND CAT4.\"Void_\" = 0"
            " AND DBA.QY_AllowedToApprove(CAT3.\"SiteID\", CAT3.\"CATRSys\", 'CA', "
            "CAT3.\"ApproverNo\", CAT3.\"GroupNo\") = 1";
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        const std::string user = cb::ClipCopy(ds_CurrentName(AppNumQueue));
        w.SetTitle(Translate("Cash Pending Approval for User : ") +
                   cb::ClipCopy(GLO.CURRENTLOGIN.str()) + " / " + user);
        // The CAT2 record is shared, so the fields of an earlier line are emptied before the
        // window first shows them.
        CAT2.Remarks = "";
        CAT2.COAID = 0;
        ReadPeriodStatus();
        const int lines = Control("?LIST:2");
        w.SetColumnHeader(lines, 9, cb::ClipCopy(GLO.CCY1.str()));
        w.SetColumnHeader(lines, 10, cb::ClipCopy(GLO.CCY2.str()));
        const std::string picture = cb::AmountPicture();
        for (int column : {7, 8, 9, 10}) w.SetColumnPicture(lines, column, picture);
        for (const char* c :
             {"?VSU1:TAMOUNTCA", "?VSU1:TAMOUNT1", "?VSU1:TAMOUNT2", "?CAT4:XRSTDRATE"}) {
            w.SetPicture(c, picture);
        }
        // When both home currencies are the same the second amount would only repeat the first, so
        // its total, its currency label and column 10 disappear. The column is given width 0
        // rather than removed, which keeps the other column numbers valid.
        if (cb::ClipCopy(GLO.CCY1.str()) == cb::ClipCopy(GLO.CCY2.str())) {
            w.Hide("?VSU1:TAMOUNT2");
            w.Hide("?GLO:CCY2");
            w.SetColumnWidth(lines, 10, 0);
        }
        w.SetIconList(Control("?LIST:3"), kApprovedIcon, "~YES3.ICO");
        // A viewer that is not built yet leaves its button off, saying so.
        for (const Viewer& v : kViewers) {
            // Only the tip is set here. The button itself is kept off by SetViewer, which makes
            // the same ListWindow test on each choice.
            if (!cb::ListWindow(v.procedure))
                w.SetTip(Control(v.control), Translate(kNotAvailable));
        }
    }

    int TakeWindowEvent() override {
        // The counts go to 1 on opening and back to 0 on closing, before the template handles the
        // event, so they are set whatever the template returns.
        if (Event() == cb::kEventOpenWindow) {
            SetCountWindow(1);
            SetCountPendApproval(1);
        }
        if (Event() == cb::kEventCloseWindow) {
            SetCountWindow(0);
            SetCountPendApproval(0);
        }
        return SqlListWindow::TakeWindowEvent();
    }

    int TakeFieldEvent() override {
        // The template handles the event first, and the lists are followed afterwards. A new
        // pending row leads to FollowPending, which ends in FollowLine; a new line needs
        // FollowLine alone, since the voucher has not changed.
        const int rv = SqlListWindow::TakeFieldEvent();
        if (Event() == cb::kEventNewSelection) {
            if (Field() == Control("?LIST")) FollowPending();
            if (Field() == Control("?LIST:2")) FollowLine();
        }
        return rv;
    }

    int TakeAccepted() override {
        // The control is noted before the template's handling, so the tests below compare with the
        // one that was accepted even if that handling changes the current field.
        const int field = Field();
        const int rv = SqlListWindow::TakeAccepted();
        if (field == 0) return rv;
        if (field == Control("?APPROVE")) {
            Approve();
        } else if (field == Control("?APPROVEALL")) {
            ApproveAll();
        }
        for (const Viewer& v : kViewers) {
            if (field != Control(v.control)) continue;
            // An unregistered viewer gives an empty procedure and the click does nothing.
            // Otherwise GlobalRequest is cleared so that the viewer does not start with a request
            // left by an earlier call, and the window is reset when it returns.
            if (const cb::HeaderFormProcedure viewer = cb::ListWindow(v.procedure)) {
                Update();
                GlobalRequest = 0;
                viewer();
                Reset(0);
            }
        }
        return rv;
    }

  private:
    // --- Following the choices ---------------------------------------------------------------

    // The current period's status, read again whenever an approval is asked: a period closed
    // since the window opened takes no change.
    bool ReadPeriodStatus() {
        // A period record that cannot be read counts as not open, so a failed lookup blocks
        // approval instead of allowing it.
        QYP.PeriodID = GLO.CURRENTPERIOD;
        period_open_ = Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 && QYP.CAStatus == 0;
        return period_open_;
    }

    // The lower lists on the voucher (site, number); "" shows none.
    void ShowLinesOf(const std::string& site, std::int32_t sys) {
        // The starting condition 1 = 2 is never true, which is how a list is emptied without a
        // special case. For site "A" and number 7 the lines filter becomes CAT2."SiteID" = 'A' AND
        // CAT2."CATRSys" = 7.
        std::string lines = "1 = 2", approvals = "1 = 2";
        if (!site.empty()) {
            lines = "CAT2.\"SiteID\" = " + SqlText(site) + " AND CAT2.\"CATRSys\" = " + SqlInt(sys);
            approvals =
                "CAT3.\"SiteID\" = " + SqlText(site) + " AND CAT3.\"CATRSys\" = " + SqlInt(sys);
        }
        // An unchanged filter is not forced again, so following the same voucher twice leaves the
        // lower lists alone. To read them again for the same voucher, Refill goes through
        // Reset(1).
        if (SecondList()->GetGlobalFilter() != lines) SecondList()->ForceGlobalFilter(lines);
        if (ThirdList()->GetGlobalFilter() != approvals) ThirdList()->ForceGlobalFilter(approvals);
    }

    // The pending row now highlighted: its voucher as stored, the lower lists, the caption,
    // the buttons and the approval set in force.
    void FollowPending() {
        cb::Window& w = *window();
        // Without a chosen row the five buttons go off and the relation text is emptied. The
        // function leaves before the keys are copied, so nothing is taken from a CAT3 record that
        // belongs to no row.
        if (empty_ || List().SelectedRow() == 0) {
            for (const char* c :
                 {"?APPROVE", "?APPROVEALL", "?COSTCENTER", "?CHECKS", "?PMTALLOCATION"})
                w.Disable(c);
            relation_.clear();
            w.Display();
            return;
        }
        // The keys are copied before the lower lists are filled, because the approval list reads
        // into the same CAT3 record. Approve later uses these copies; taking CAT3 directly could
        // name an approver from the third list instead of the pending row.
        row_site_ = cb::ClipCopy(CAT3.SiteID.str());
        row_sys_ = CAT3.CATRSys;
        row_approver_ = CAT3.ApproverNo;
        ShowLinesOf(row_site_, row_sys_);
        ReadVoucher();
        w.Enable("?APPROVE");
        w.Enable("?APPROVEALL");
        const std::string kind = cb::ClipCopy(CAT4.DocType.str());
        doc_name_ = Translate(KindCaption(kind));
        w.Unhide("?PMTALLOCATION");
        // Kinds 5 to 8 are the four check captions of KindCaption, and the button is visible for
        // those alone. Whether a visible button can be pressed is decided separately in
        // FollowLine, from the voucher type's flag.
        if (kind.size() == 1 && kind[0] >= '5' && kind[0] <= '8')
            w.Unhide("?CHECKS");
        else
            w.Hide("?CHECKS");
        const std::string tr_no = cb::ClipCopy(CAT4.TrNo.str());
        // The approval key is a database call, so it is skipped while the number stays the same.
        // The key is kept from the time of the choice and sent by Approve, not read again there,
        // so the routine receives the set the user was looking at.
        if (tr_no != key_tr_no_) {
            key_tr_no_ = tr_no;
            approval_key_ = QY_INTLOOKUP("DBA.GetPK_Approval(" + SqlText(row_site_) + "," +
                                         SqlInt(row_sys_) + ",'CA')");
        }
        // FollowLine works from the CAT2 record, so the lines list is brought up to date first;
        // otherwise the line part could describe the previous voucher.
        SecondList()->Update();
        FollowLine();
    }

    // The chosen voucher, its type, rate period, rate type and employee as stored.
    void ReadVoucher() {
        // The voucher comes first because the later keys are taken from it, and the rate type's
        // key in turn from the rate period. A missing voucher ends the function; a missing related
        // record blanks its text, so that a name from an earlier voucher is not shown beside this
        // one.
        CAT4.SiteID = row_site_;
        CAT4.CATRSys = row_sys_;
        if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return;
        CAT.TrType = CAT4.TrType.str();
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) != 0) CAT.Description = "";
        QYX3.XRPeriod = CAT4.XRPeriod;
        if (Access::QYXRPERIOD.GetByKey(QYXRPERIOD_Record::KEY1) != 0) QYX3.XRType = "";
        QYXT.XRType = QYX3.XRType.str();
        if (Access::QYXRTYPE.GetByKey(QYXRTYPE_Record::QYXRTYPE) != 0) QYXT.Description = "";
        QYEM.EmployeeID = CAT4.EmployeeID.str();
        // A voucher without an employee skips the lookup and just gets an empty name.
        if (CAT4.EmployeeID.empty() ||
            Access::QYEMPLOYEE.GetByKey(QYEMPLOYEE_Record::QYEMPLOYEE) != 0)
            QYEM.EmpName = "";
    }

    // The line now highlighted: relation text, totals, the line buttons.
    void FollowLine() {
        cb::Window& w = *window();
        // True only with pending rows and a highlighted line. The database lookups that use CAT2
        // below are guarded by it, so a leftover line record is not queried when the list is
        // empty.
        const bool line = !empty_ && SecondList()->SelectedRow() != 0;
        relation_ = line
                        ? QY_STRINGLOOKUP("DBA.CA_Hubungan(" + SqlText(CAT2.SiteID.str()) + "," +
                                          SqlInt(CAT2.CATRSys) + "," + SqlInt(CAT2.CA_DetSys) + ")")
                        : std::string();
        VSU1.SiteID = row_site_;
        VSU1.CATRSys = row_sys_;
        // The totals are those of the whole voucher, read by the pending row's keys and not by the
        // line. They go to zero when there is no voucher or the view has no row for it, for
        // example a voucher without lines.
        if (empty_ || Access::VSUMCATRDTL.GetByKey(VSUMCATRDTL_Record::PK_) != 0) {
            VSU1.TAmountCA = cb::Decimal();
            VSU1.TAmount1 = cb::Decimal();
            VSU1.TAmount2 = cb::Decimal();
        }
        // Cost centres: the line's account has cost-centre detail.
        const bool detail =
            line && QY_INTLOOKUP("(select count(*) from DBA.GLCOACCDTL where COAID = " +
                                 SqlInt(CAT2.COAID) + ")") != 0;
        SetViewer("?COSTCENTER", detail);
        // Checks: the type's own flag; the cash account's currency heads column 8.
        CAT.TrType = CAT4.TrType.str();
        // The type is read again here because a new line selection enters this function without
        // going through ReadVoucher.
        if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0) {
            const bool checks = CAT.Checks_ == 1 && !empty_;
            SetViewer("?CHECKS", checks);
            if (checks)
                w.Unhide("?HUBUNGAN");
            else
                w.Hide("?HUBUNGAN");
            // This loads the cash account into GLC7, the alias the lines list joins for the line's
            // own account. After this point GLC7 no longer describes the highlighted line.
            GLC7.COAID = CAT.COAID;
            if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) == 0)
                account_ccy_ = cb::ClipCopy(GLC7.CurrencyID.str());
        }
        // Allocation: the line's contra list allows it.
        CAC5.ListID = CAT2.ListID.str();
        if (line && Access::CACONTRAACCLIST.GetByKey(CACONTRAACCLIST_Record::KEY1) == 0)
            SetViewer("?PMTALLOCATION", CAC5.PmtAlloc_ == 1);
        else if (!line)
            SetViewer("?PMTALLOCATION", false);
        w.SetColumnHeader(Control("?LIST:2"), 8, account_ccy_);
        w.Display();
    }

    // A viewer's button on when `on` and the viewer is registered.
    void SetViewer(const char* control, bool on) {
        // The names are compared as text, since equal literals need not share an address. A
        // control missing from kViewers finds no procedure and is disabled, as is one whose
        // procedure is not registered, whatever `on` says.
        const char* procedure = nullptr;
        for (const Viewer& v : kViewers)
            if (std::string_view(v.control) == control) procedure = v.procedure;
        if (on && procedure != nullptr && cb::ListWindow(procedure))
            window()->Enable(control);
        else
            window()->Disable(control);
    }

    // --- Approve ----------------------------------------------------------------------------

    void Approve() {
        Update();
        // The period is read again at the moment of asking. With no rows or a period not open the
        // function ends without a message and without calling the database.
        if (empty_ || !ReadPeriodStatus()) return;
        ReadVoucher();
        // The setup is the record with ID 1; when it cannot be read, the couple setting goes to
        // the routine as 0.
        QYS.ID = 1;
        const int couple =
            Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) == 0 ? QYS.CoupleInDetail_ : 0;
        // The routine answers with one row: its result code arrives in DUM.IntSlot and its detail
        // text in DUM.TextSlot. Both are copied out after Next and before Tell, since DUM is a
        // shared record.
        SqlCarrierView view(kSlotInt, kSlotText, SqlReaction::FileError);
        if (view.Run("Call DBA.CA_ApprovePending(" + SqlText(row_site_) + "," + SqlInt(row_sys_) +
                         "," + SqlInt(row_approver_) + "," + SqlText(GLO.CURRENTLOGIN.str()) + "," +
                         SqlDate(cb::Date::Today()) + "," + SqlInt(approval_key_) + "," +
                         SqlInt(couple) + "," + SqlInt(GLO.RECEIVECHECK) + ")",
                     SqlReaction::FileError) != 0) {
            return;
        }
        view.Next();
        const auto result = static_cast<PendingApproval>(DUM.IntSlot);
        const std::string detail = cb::ClipCopy(DUM.TextSlot.str());
        // After a refusal the lists stay as they are, so the user keeps the place and can correct
        // the voucher. A failed statement above also leaves them unread.
        if (!Tell(result, detail)) return;
        Refill();
    }

    // The box of a refusal; true when the lists are to be read again (the voucher approved,
    // or gone from under the list, or its approval set changed).
    bool Tell(PendingApproval result, const std::string& detail) {
        // Each result is mapped to its message and to whether a refill is due. Approved and Gone
        // say nothing, because the refilled list shows the outcome; the refusals return false. A
        // new PendingApproval value needs its case here.
        switch (result) {
            case PendingApproval::Approved:
                return true;
            case PendingApproval::NumberTemporary:
                Warn("Cannot approve document with malformed transaction number (:nnn...).");
                return false;
            case PendingApproval::NoLines:
                Warn("Access Denied !|Transaction detail is empty.");
                return false;
            case PendingApproval::LineWithoutAccount:
                Warn("Access denied !|One or more detail(s) has no COA ID.", cb::Icon::Stop);
                return false;
            case PendingApproval::NegativeAmount:
                Warn("Cannot approve document with negative amount.");
                return false;
            case PendingApproval::InterEntity:
                Warn("Inter-entity requirements violation. Cannot Approve this transaction.",
                     cb::Icon::Stop);
                return false;
            case PendingApproval::CoupleMissing:
                Warn("Cannot approve document with empty CoupleTRType and CoupleListID.");
                return false;
            case PendingApproval::CostCentreUneven:
                // The detail is the text the routine sent with its code. It is used for this total
                // and for the check discrepancy below, where it follows the currency name.
                Warn("Cost Center total for line detail = " + detail +
                     " must be same with detail amount");
                return false;
            case PendingApproval::CostCentreZero:
                Warn("Cannot approve transaction with default \"0\" cost center number.");
                return false;
            case PendingApproval::CheckEntity:
                Warn("Cannot approve document !|Entity header must be same with entity check(s).");
                return false;
            case PendingApproval::CheckTotal:
                Warn(
                    "Check amount is not same with voucher total.|Discrepancy in home currency 1 "
                    "is " +
                    cb::ClipCopy(GLO.CCY1.str()) + " " + detail);
                return false;
            case PendingApproval::NotAllocated:
                Warn("Access Denied !|Amount is not fully allocated.");
                return false;
            case PendingApproval::EffectiveDate:
                Warn("Tolerance of receive check effective date exceeded");
                return false;
            case PendingApproval::NoEmployee:
                Warn("Cannot approve document with empty EmployeeID.");
                return false;
            case PendingApproval::AdvanceTotal:
                Warn(
                    "Cannot approve !|Total value of this transaction must be equal with total "
                    "value of advance details.");
                return false;
            // A period closed between the test in Approve and the routine's own test ends quietly,
            // just as the test in Approve does.
            case PendingApproval::PeriodClosed:
                return false;
            case PendingApproval::ListChanged:
                // The refill that follows clears the remembered number, so FollowPending reads a
                // new approval key and the user's second attempt sends that one instead of the
                // outdated key.
                cb::Message("Approval list changed, Please approve again!", "Information",
                            cb::Icon::Information);
                return true;
            case PendingApproval::Gone:
                return true;
        }
        // The code comes from a database integer by a cast, so it may match none of the cases; the
        // lists are then read again without a message.
        return true;
    }

    // --- Approve All --------------------------------------------------------------------------

    void ApproveAll() {
        Update();
        if (!ReadPeriodStatus()) return;
        // The routine is told which column the locator text belongs to. A sort outside 1 to 3,
        // such as 0 for none, is treated as the date column.
        int sort = List().SortColumn();
        if (sort < 1 || sort > 3) sort = 1;
        std::string pattern = cb::ClipCopy(LocatorText());
        cb::Date date = cb::Date::Today();
        if (!pattern.empty()) {
            if (sort == 1) {
                // The date stays today unless the list is sorted by date and the text reads as a
                // real one. Text that does not parse therefore leaves today's date, though the
                // text itself is still passed on as the pattern.
                if (const auto v = cb::ReadPicture(pattern, "@D10-"); v && !cb::ToDate(*v).IsNull())
                    date = cb::ToDate(*v);
            }
            // Typed text searches from the start: "AB" becomes "AB%", while "%AB" is passed
            // unchanged because the user has already placed a wildcard. An empty locator stays
            // empty.
            if (pattern.front() != '%') pattern += "%";
        }
        QYS.ID = 1;
        const int couple =
            Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) == 0 ? QYS.CoupleInDetail_ : 0;
        // The pattern reaches the routine as one quoted value, which it compares itself and
        // never puts into a statement.
        CarrierStatement("NoResultCall DBA.CA_ApproveAll(" + SqlText(GLO.SITEID1.str()) + "," +
                             SqlText(GLO.SITEID2.str()) + "," + SqlText(GLO.ENTITY1.str()) + "," +
                             SqlText(GLO.ENTITY2.str()) + "," + SqlInt(GLO.CURRENTPERIOD) + "," +
                             SqlText(GLO.CURRENTLOGIN.str()) + "," + SqlInt(couple) + "," +
                             SqlDate(date) + "," + SqlText(pattern) + "," + SqlInt(sort) + "," +
                             SqlInt(GLO.RECEIVECHECK) + ")",
                         SqlReaction::FileError);
        // The lists are read again whatever the call returned, so they show what is stored after
        // the run.
        Refill();
    }

    // All three lists read again, the highlighted row followed.
    void Refill() {
        // Clearing the number first is what makes FollowPending fetch the approval key again when
        // the same voucher is still highlighted. List().Update() comes before it because the row's
        // keys are taken from the CAT3 record.
        key_tr_no_.clear();
        Reset(1);
        List().Update();
        FollowPending();
    }

    PendingList pending_;
    ApprovalRows approval_rows_;
    // Starts true, so until the list reports rows the window behaves as if nothing were pending.
    bool empty_ = true;
    bool period_open_ = false;
    // These three identify the pending row last followed. They change in FollowPending alone, and
    // Approve, ReadVoucher and the totals rely on them instead of the shared CAT3 record.
    std::string row_site_;
    std::int32_t row_sys_ = 0;
    std::int32_t row_approver_ = 0;
    std::string key_tr_no_;          // the number whose approval key was read last
    std::int64_t approval_key_ = 0;  // GetPK_Approval of that voucher
    std::string doc_name_;
    std::string relation_;
    // The currency of the voucher type's cash account, shown as the header of column 8 on the
    // lines list.
    std::string account_ccy_;
};

void PendingList::RecordsFound(bool any) {
    window_.NoteRows(any);
}

}  // namespace

void MT_PendingApproval() {
    PendingWindow window;
    window.Procedure();
}
