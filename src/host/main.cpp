// The suite's main program as far as the cash-and-bank module needs it. Until the host's
// login, context and menu are in place it only says so.
#include <iostream>

int main() {
    std::cout << "The cash-and-bank host is not available yet: the module's windows are "
                 "built and tested through the test command for now.\n";
    return 0;
}
