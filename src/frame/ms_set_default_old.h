// MS_SetDefault_Old: the older defaults window, kept on the host's menu. It edits 21 of the
// defaults (list IDs 1 to 4 by drop lists) and reads and writes them only with the per-user
// store (ZUV_UserLimited 1); with the settings-file store it reads and writes nothing, yet its
// fields still change the globals. Its amount-format option and two check boxes write three
// suite-wide settings at once, for every user, whatever button ends the window.
#pragma once

void MS_SetDefault_Old();
