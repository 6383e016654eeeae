// MS_ListContra2 is its window and its filter; the rest is the contra pick list's.
#include "lists/ms_list_contra2.h"

#include "lists/contra_pick.h"

void MS_ListContra2() {
    cb::lists::ContraPick window(
        "MS_ListContra2", "telbu$telbu250",
        "CAC5.\"ConnType\"=0 and CAC5.\"Blocked_\"=0 and GLC7.\"Blocked\"=0");
    window.Procedure();
}
