// The module library's exported life-cycle entry points, as the host calls them: TELBU:INIT
// once after loading, TELBUTRANSLATOR when it wants the windows translated (before or after
// TELBU:INIT), TELBU:KILL once before unloading. None reports anything or returns a result.
#pragma once

namespace cb::bruma {
class ErrorClass;
class IniClass;
}  // namespace cb::bruma

namespace cb::frame {

namespace Telbu {
void Init(bruma::ErrorClass* errors, bruma::IniClass* settings);  // TELBU:INIT
void Kill();                                                      // TELBU:KILL
}  // namespace Telbu

void TelbuTranslator();  // TELBUTRANSLATOR

}  // namespace cb::frame
