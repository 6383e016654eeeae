// CA_Logo: the module's splash window, which the host shows while the module starts. It has
// no caption, no buttons and takes no input; it stays open until its close event, which the
// host sends after a short time or as soon as its main window is ready (docs/host.md), so it
// never holds anything up.
#pragma once

void CA_Logo();
