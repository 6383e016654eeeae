// The locals of the test windows in resources/windows/test/browser_form.json (a sign-in
// window, a form with every kind of control, a nested dialog and a report preview), bound as
// a procedure binds its own. Shared by the display's tests and the browser demo program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/decimal.h"
#include "platform/runtime/window.h"

namespace cb::test {

struct BrowserFormLocals {
    std::string user;         // LOC:User
    std::string code;         // LOC:Code, 10 characters, required
    Decimal amount;           // LOC:Amount
    std::int64_t active = 0;  // LOC:Active: 1 or 0
    std::string kind;         // LOC:Kind: the chosen radio's text
    std::string type;         // LOC:Type: "1" cash, "2" banks
    std::int64_t count = 0;   // LOC:Count
    std::string city;         // LOC:City
    std::string remark;       // LOC:Remark
    std::string status;       // LOC:Status: what the form last did
    std::string bank_id;      // LOC:BankID (the dialog)
    std::string name;         // LOC:Name (the dialog)
    ListQueue rows;           // ?LIST

    WindowBindings Bindings() {
        WindowBindings b;
        b.Bind("LOC:User", user, 20)
            .Bind("LOC:Code", code, 10)
            .Bind("LOC:Amount", amount)
            .Bind("LOC:Active", active)
            .Bind("LOC:Kind", kind)
            .Bind("LOC:Type", type)
            .Bind("LOC:Count", count)
            .Bind("LOC:City", city, 20)
            .Bind("LOC:Remark", remark, 60)
            .Bind("LOC:Status", status)
            .Bind("LOC:BankID", bank_id, 10)
            .Bind("LOC:Name", name, 40)
            .List("?LIST", rows);
        return b;
    }
};

inline ListRow BankRow(std::string id, std::string name, std::string debit = "0.00",
                       std::string credit = "0.00") {
    return ListRow{{ListCell{std::move(id)}, ListCell{std::move(name)}, ListCell{std::move(debit)},
                    ListCell{std::move(credit)}},
                   {}};
}

}  // namespace cb::test
