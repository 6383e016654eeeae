// MM_ListARType1 is its window and its filter.
#include "lists/mm_list_ar_type1.h"

#include "lists/type_pick.h"

void MM_ListARType1() {
    cb::lists::SuiteTypePick window("MM_ListARType1", "telbu$telbu082",
                                    cb::lists::kReceivableTypes1);
    window.Procedure();
}
