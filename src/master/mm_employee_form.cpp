// MM_EmployeeForm: its slot values and its own rules: the ID's characters, the empty ID on OK,
// the register stamp of a new employee, the ID fixed once used, and the entity rows written
// with the employee's row (the first one on insert; on a change of ID, the rows follow it).
#include "master/mm_employee_form.h"

#include <array>

#include "common/templates/record_form.h"
#include "master/tloginentities.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"

namespace cb::employees {

std::optional<bool> EmployeeInUse(const std::string& employee_id) {
    struct Usage {
        const char* start;
        const char* middle;  // a second column of the same table, or nullptr
    };
    static constexpr std::array<Usage, 11> kUsages{{
        {"select 1 from DBA.CATRHDR where EmployeeID=", nullptr},
        {"select 1 from DBA.FA_Trans where OldCaretakerID=", " or  NewCaretakerID="},
        {"select 1 from DBA.FA_Item where CaretakerID=", nullptr},
        {"select 1 from DBA.INLoadSheet where DriverID=", " or  AssistantID="},
        {"select 1 from DBA.PRTransHdr where RequestorID=", nullptr},
        {"select 1 from DBA.MF_OrderHdr where RequestorID=", nullptr},
        {"select 1 from DBA.MF_OrderPurchase where RequestorID=", nullptr},
        {"select 1 from DBA.MF_PRTransHdr where RequestorID=", nullptr},
        {"select 1 from DBA.MF_ShiftDtl where EmployeeID=", nullptr},
        {"select 1 from DBA.FA_Category where CaretakerID=", nullptr},
        {"select 1 from DBA.QYDispatch where DriverID=", " or  AssistantID="},
    }};
    const std::string id = db::SqlText(employee_id);
    bool failed = false;
    for (const Usage& usage : kUsages) {
        std::string sql = usage.start + id;
        if (usage.middle != nullptr) sql += usage.middle + id;
        sql += " ";
        bruma::SqlCarrierView view(bruma::kSlotInt);
        if (view.Run(sql, bruma::SqlReaction::Untitled) != 0) {
            failed = true;
            continue;
        }
        if (view.Next() == 0 && DUM.IntSlot == 1) return true;
    }
    if (failed) return std::nullopt;
    return false;
}

}  // namespace cb::employees

namespace {

using cb::Clip;
using cb::ClipCopy;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;
using cb::db::SqlText;

constexpr int kRefuse = cb::bruma::kLevelNotify;

thread_local QYEMPLOYEE_Record employee_history;
thread_local QYEMPLOYEEENTITIES_Record entity_history;

class EmployeeForm : public cb::templates::RecordForm {
  public:
    EmployeeForm() : RecordForm("MM_EmployeeForm", "telbu$MM_EmployeeForm") {
        PrimaryFile = &Access::QYEMPLOYEE;
        PrimaryTable = &Relate::QYEMPLOYEE;
        OpenedTables = {&Relate::DUMMYTOTALS, &Relate::QYEMPLOYEE, &Relate::QYEMPLOYEEENTITIES,
                        &Relate::QYENTITY};
        RightsSlot = cb::RightsDecl{"MM_EmployeeForm",
                                    "Access|Blocked||||||||||||||||||||||||||||||",
                                    {{cb::RightBit(2), "?QYEM:Block_", cb::RightEffect::Hide}}};
        CancelActionSlot = 2;
        SetHistory(QYEM, employee_history,
                   {{"?QYEM:EmployeeID", 1},
                    {"?QYEM:EmpName", 2},
                    {"?QYEM:RegisterDate_DATE", 3},
                    {"?QYEM:RegisterDate_TIME", 3},
                    {"?QYEM:Block_", 6}});
        ResizerSlot = {2, 1};

        cb::templates::ListSlots entities;
        entities.name = "SQL6";
        entities.prefix = "QYEM2";
        entities.joins = {{"QYE:KEY1", "QYEM2:EntityID"}};
        entities.select_fields = {
            {"QYEM2:EntityID", "QYEM2:EntityID_"},
            {"QYE:Description"},
            {"QYEM2:EmployeeID"},
        };
        entities.queue_fields = {
            {1, "QYEM2:EntityID"}, {2, "QYE:Description"}, {0, "QYEM2:EmployeeID"}};
        entities.update_form = fUpdateEntities;
        entities.list = "?LIST6";
        entities.insert = "?Insert6";
        entities.change = "?Change6";
        entities.del = "?Delete6";
        EmbeddedLists.push_back({entities, nullptr});
    }

  protected:
    void PrimeFields() override {
        QYEM2.EmployeeID = QYEM.EmployeeID.str();
        RecordForm::PrimeFields();
    }

    void OwnSetup() override {
        cb::Window& w = *window();
        id_at_opening_ = QYEM.EmployeeID.str();
        if (Request == cb::bruma::InsertRecord) {
            QYEM.InsertLoginID = GLO.CURRENTLOGIN.str();
            QYEM.RegisterDate_DATE = cb::bruma::ServerDate(SqlReaction::FileError);
            QYEM.RegisterDate_TIME = cb::bruma::ServerTime(SqlReaction::FileError);
            // Entity rows hang on a stored employee: they are added once it is stored.
            w.Disable(Control("?Tab:2"));
        } else {
            if (Request == cb::bruma::ChangeRecord) {
                // Once any module names the employee its ID is fixed. A question that failed
                // cannot tell, so the ID stays fixed then too.
                const std::optional<bool> used = cb::employees::EmployeeInUse(id_at_opening_);
                if (!used || *used) w.Disable(Control("?QYEM:EmployeeID"));
            }
            w.Enable(Control("?Tab:2"));
        }
        EmbeddedLists[0].slots.where_clause = "QYEM2.\"EMPLOYEEID\" = " + SqlText(id_at_opening_);
        w.Display();
    }

    std::optional<int> CheckBefore(int field) override {
        if (field == Control("?QYEM:EmployeeID")) return IdRule();
        if (field == Control(OkButton) && Clip(QYEM.EmployeeID.str()).empty()) {
            window()->Select(Control("?QYEM:EmployeeID"));
            return kRefuse;
        }
        return std::nullopt;
    }

    int SaveOnChangeAction() override {
        QYEM.ChangeLoginID = GLO.CURRENTLOGIN.str();
        return RecordForm::SaveOnChangeAction();
    }

    // In the employee row's transaction: a new employee's first entity row, and on a change
    // of ID the employee's entity rows moved to the new ID. A failure refuses the OK and
    // undoes the employee's write with it.
    int WriteAlongside(int request) override {
        std::string sql;
        if (request == cb::bruma::InsertRecord) {
            sql = "Insert Into DBA.QYEmployeeEntities (EmployeeID, EntityID, Default_) Values(" +
                  SqlText(QYEM.EmployeeID.str()) + "," + SqlText(GLO.CURRENTENTITYID.str()) + "," +
                  cb::db::SqlInt(1) + ")";
        } else if (request == cb::bruma::ChangeRecord && QYEM.EmployeeID.str() != id_at_opening_) {
            sql = "Update DBA.QYEmployeeEntities set EmployeeID=" + SqlText(QYEM.EmployeeID.str()) +
                  " where EmployeeID=" + SqlText(id_at_opening_);
        } else {
            return 0;
        }
        return cb::bruma::CarrierStatement(sql, SqlReaction::FileError) == 0 ? 0 : kRefuse;
    }

  private:
    // An ID with an apostrophe is refused at once; the rest of the rule is the database's.
    // A question that fails refuses too: an ID the database could not judge is not taken.
    std::optional<int> IdRule() {
        const std::string id = QYEM.EmployeeID.str();
        bool refused = id.find('\'') != std::string::npos;
        if (!refused) {
            SqlCarrierView view(cb::bruma::kSlotInt);
            if (view.Run("SELECT DBA.QY_CheckPunctuation(" + SqlText(id) + ")",
                         SqlReaction::FileError) != 0) {
                window()->Select(Control("?QYEM:EmployeeID"));
                return kRefuse;
            }
            refused = view.Next() == 0 && DUM.IntSlot == 1;
        }
        if (!refused) return std::nullopt;
        cb::Message(cb::employees::kBadIdText, cb::employees::kBadIdCaption, cb::Icon::Exclamation);
        QYEM.EmployeeID = "";
        window()->Display(Control("?QYEM:EmployeeID"));
        window()->Select(Control("?QYEM:EmployeeID"));
        return kRefuse;
    }

    std::string id_at_opening_;
};

// The entity row form: the entity is a window local, taken into the row only when it is one
// of the current login's entities and known to the suite.
class EntityForm : public cb::templates::RecordForm {
  public:
    EntityForm() : RecordForm("fUpdateEntities", "telbu$fUpdateEntities", "P1$FORMWINDOW") {
        PrimaryFile = &Access::QYEMPLOYEEENTITIES;
        PrimaryTable = &Relate::QYEMPLOYEEENTITIES;
        OpenedTables = {&Relate::QYEMPLOYEEENTITIES, &Relate::QYENTITY, &Relate::LOGINENTITIES};
        FirstFieldSlot = 1;
        Caption.insert = "Record will be Added";
        Caption.change = "Record will be Changed";
        SetHistory(QYEM2, entity_history, {});
        Lookups = {{1, [] { TLOGINENTITIES(); }, "?LOC:EntityID", "LGE:EntityID", nullptr, nullptr,
                    false, 0, "?LookupEntity", true}};
    }

  protected:
    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.Bind("LOC:EntityID", entity_, 10);
        bindings.Bind("LOC:Description", description_, 50);
    }

    void PrimeFields() override {
        QYEM2.EmployeeID = QYEM.EmployeeID.str();
        RecordForm::PrimeFields();
    }

    void OwnSetup() override {
        if (Request != cb::bruma::InsertRecord) {
            entity_ = QYEM2.EntityID.str();
            QYE.EntityID = entity_;
            description_ =
                Access::QYENTITY.GetByKey(QYENTITY_Record::KEY1) == 0 ? QYE.Description.str() : "";
        }
        window()->Display();
    }

    std::optional<int> CheckBefore(int field) override {
        if (field == Control(OkButton)) QYEM2.LastLoginID = GLO.CURRENTLOGIN.str();
        return std::nullopt;
    }

    // The entity must be one of the current login's entities and known to the suite. A
    // refused entity ends the event, so OK never writes the row with an entity it refused.
    int React(int field) override {
        if (field != Control("?LOC:EntityID")) return cb::bruma::kLevelBenign;
        cb::Window& w = *window();
        const int control = Control("?LOC:EntityID");
        LGE.LoginID = GLO.CURRENTLOGIN.str();
        LGE.EntityID = entity_;
        if (Access::LOGINENTITIES.ProbeByKey(LOGINENTITIES_Record::LOGINENTITIES) != 0) {
            entity_.clear();
            description_ = "Entity ID not found";
            w.Display();
            w.Select(control);
            return kRefuse;
        }
        QYE.EntityID = entity_;
        if (Access::QYENTITY.GetByKey(QYENTITY_Record::KEY1) != 0) {
            description_ = "Entity ID" + ClipCopy(entity_) + " not found";
            w.Display();
            w.Select(control);
            return kRefuse;
        }
        description_ = QYE.Description.str();
        QYEM2.EntityID = entity_;
        w.Display();
        return cb::bruma::kLevelBenign;
    }

    // Beside the row the form shows the entity's description.
    void RelatedRows() override {
        if (AcceptAll()) return;
        QYE.EntityID = QYEM2.EntityID.str();
        if (Access::QYENTITY.GetByKey(QYENTITY_Record::KEY1) != 0) QYE.Clear();
        LGE.EntityID = QYEM2.EntityID.str();
        if (Access::LOGINENTITIES.GetByKey(LOGINENTITIES_Record::ENTITYID_) != 0) LGE.Clear();
    }

  private:
    std::string entity_;
    std::string description_;
};

}  // namespace

void MM_EmployeeForm() {
    EmployeeForm form;
    form.Procedure();
}

void fUpdateEntities() {
    EntityForm form;
    form.Procedure();
}
