// The report functions of the database.
#include "platform/report/report_routines.h"

#include <mutex>
#include <string>

#include "platform/db/routines.h"
#include "platform/report/report_files.h"

namespace cb::report {
namespace {

// Looks the identifier of argument 1 up and hands the entry (nullptr when none) to `answer`.
template <typename Answer>
db::Routine IndexFunction(Answer answer) {
    return [answer](db::RoutineCall& call) -> db::Status {
        std::string error;
        const auto index = SharedReportIndex(&error);
        if (!index) return db::Status::Error(error);
        call.Return(answer(FindReport(*index, db::ValueText(call.Arg(0)))));
        return db::Status::Ok();
    };
}

}  // namespace

// The three only read the index file: no transaction of their own.
void RegisterReportRoutines() {
    static std::once_flag once;
    std::call_once(once, [] {
        db::RegisterRoutine("QY_CallReportID", IndexFunction([](const ReportIndexEntry* e) {
                                return db::SqlValue(e ? e->file : std::string());
                            }),
                            db::RoutineWrites::Never);
        db::RegisterRoutine("QY_LabelReportID", IndexFunction([](const ReportIndexEntry* e) {
                                return db::SqlValue(e ? e->label : std::string());
                            }),
                            db::RoutineWrites::Never);
        db::RegisterRoutine("QY_PermissionReportID", IndexFunction([](const ReportIndexEntry* e) {
                                return db::SqlValue(std::int64_t{e && !e->file.empty() ? 1 : 0});
                            }),
                            db::RoutineWrites::Never);
    });
}

namespace {
// Every program that prints (and so links this file) has the functions from its start: the
// voucher lists ask QY_LabelReportID for their captions before anything is printed.
const bool registered_at_start = (RegisterReportRoutines(), true);
}  // namespace

}  // namespace cb::report
