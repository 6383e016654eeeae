// MM_ListARType2 is its window and its filter.
#include "lists/mm_list_ar_type2.h"

#include "lists/type_pick.h"

void MM_ListARType2() {
    cb::lists::SuiteTypePick window("MM_ListARType2", "telbu$telbu195",
                                    cb::lists::kReceivableTypes2);
    window.Procedure();
}
