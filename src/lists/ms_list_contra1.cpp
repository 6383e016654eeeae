// MS_ListContra1 is its window and its filter; the rest is the contra pick list's.
#include "lists/ms_list_contra1.h"

#include "lists/contra_pick.h"

void MS_ListContra1() {
    cb::lists::ContraPick window(
        "MS_ListContra1", "telbu$telbu251",
        "CAC5.\"ConnType\"=2 and CAC5.\"Blocked_\"=0 and GLC7.\"Blocked\"=0");
    window.Procedure();
}
