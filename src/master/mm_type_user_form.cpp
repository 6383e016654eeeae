// MM_TypeUserForm: its slot values, the login choices of the type's entity, and the user's
// name shown beside the login.
#include "master/mm_type_user_form.h"

#include <algorithm>
#include <vector>

#include "common/templates/record_form.h"
#include "platform/access/access.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"

namespace {

using cb::ClipCopy;
using cb::bruma::SqlCarrierView;
using cb::bruma::SqlReaction;

// Kept outside the form object, so it outlasts a single opening of the form; each thread has its
// own.
thread_local CATRTYPEUSERS_Record user_history;

class TypeUserForm : public cb::templates::RecordForm {
  public:
    TypeUserForm() : RecordForm("MM_TypeUserForm", "telbu$MM_TypeUserForm", "P1$FORMWINDOW") {
        PrimaryFile = &Access::CATRTYPEUSERS;
        PrimaryTable = &Relate::CATRTYPEUSERS;
        // GLCOA supplies the entity in EarlySetup, and DUMMYTOTALS belongs to the DUM buffer that
        // receives the query's answer.
        OpenedTables = {&Relate::CATRTYPE, &Relate::CATRTYPEUSERS, &Relate::DUMMYTOTALS,
                        &Relate::GLCOA};
        FirstFieldSlot = 1;
        Caption.keep_designed_title = true;
        SetHistory(CATU, user_history, {{"?CATU:LoginID", 2}});
    }

  protected:
    // The user row belongs to the type in the CAT buffer, so the caller must have that type loaded
    // before opening the form.
    void PrimeFields() override {
        CATU.TrType = CAT.TrType.str();
        RecordForm::PrimeFields();
    }

    // The logins that may work in the entity of the type's cash account, sorted.
    void EarlySetup() override {
        GLC7.COAID = CAT.COAID;
        // Clearing on a failed read keeps the entity of an earlier account from choosing the
        // logins.
        if (Access::GLCOA.GetByKey(GLCOA_Record::KEY1) != 0) GLC7.Clear();
        const std::string entity = cb::db::SqlText(GLC7.EntityID.str());
        ds_UsersEx(0, users_);
        std::vector<std::string> logins;
        for (const DsUserEntry& user : users_) {
            // These entries are not offered as choices, but they stay in users_, where ShowName
            // can still find them.
            if (user.number == -1) continue;
            SqlCarrierView view(cb::bruma::kSlotInt);
            // Asked once for each user. A failed statement leaves out that login alone and the
            // loop goes on.
            if (view.Run("select 1 where exists(select * from DBA.LoginEntities where EntityID=" +
                             entity + " and LoginID=" + cb::db::SqlText(user.login) + ")",
                         SqlReaction::StopBox) != 0) {
                continue;
            }
            // The query returns a row only when the login has the entity, so a nonzero Next() also
            // means it is not offered.
            if (view.Next() == 0 && DUM.IntSlot == 1) logins.push_back(user.login.substr(0, 12));
        }
        // Plain string order, so capitals come before small letters: "Zoe" sorts ahead of "adam".
        std::sort(logins.begin(), logins.end());
        for (const std::string& login : logins)
            choices_.push_back(cb::ListRow{{cb::ListCell{login}}, login});
        // Must follow the filling of users_, which it searches for the login already in the
        // buffer.
        ShowName();
    }

    void BindLocals(cb::WindowBindings& bindings) override {
        bindings.List("?CATU:LoginID", choices_);
        bindings.Bind("LOC:UserName", user_name_, 81);
    }

    // Keeps the name in step with the login and redraws that one control.
    int React(int field) override {
        if (field == Control("?CATU:LoginID")) {
            ShowName();
            window()->Display(Control("?LOC:UserName"));
        }
        return cb::bruma::kLevelBenign;
    }

  private:
    // Cleared first, so a login that is not found shows no name instead of the previous one. Names
    // are clipped before joining: "Ann   " and "Lee" give "Ann Lee".
    void ShowName() {
        user_name_.clear();
        for (const DsUserEntry& user : users_) {
            if (user.login == CATU.LoginID.str()) {
                user_name_ = ClipCopy(user.first_name) + " " + ClipCopy(user.last_name);
                break;
            }
        }
    }

    // Filled once in EarlySetup and reused for each name shown, without asking again.
    std::vector<DsUserEntry> users_;
    cb::ListQueue choices_;
    std::string user_name_;
};

}  // namespace

void MM_TypeUserForm() {
    TypeUserForm form;
    form.Procedure();
}
