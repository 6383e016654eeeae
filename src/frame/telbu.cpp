// The exported entry points act on the process's instance of the library (frame/library.h).
#include "frame/telbu.h"

#include "common/library.h"

namespace cb::frame {

void Telbu::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) {
    TheLibrary().Init(errors, settings);
}
void Telbu::Kill() {
    TheLibrary().Kill();
}
void TelbuTranslator() {
    TheLibrary().LoadTranslation();
}

}  // namespace cb::frame
