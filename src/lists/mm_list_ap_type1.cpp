// MM_ListAPType1 is its window and its filter.
#include "lists/mm_list_ap_type1.h"

#include "lists/type_pick.h"

void MM_ListAPType1() {
    cb::lists::SuiteTypePick window("MM_ListAPType1", "telbu$telbu083", cb::lists::kPayableTypes);
    window.Procedure();
}
