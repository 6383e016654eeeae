// MM_ListAPType2 is its window and its filter.
#include "lists/mm_list_ap_type2.h"

#include "lists/type_pick.h"

void MM_ListAPType2() {
    cb::lists::SuiteTypePick window("MM_ListAPType2", "telbu$telbu196", cb::lists::kPayableTypes);
    window.Procedure();
}
