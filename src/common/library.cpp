// Load, TELBU:INIT, TELBU:KILL, TELBUTRANSLATOR and unload of the module library.
#include "common/library.h"

#include "common/translation_table.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/table.h"
#include "platform/siblings/siblings.h"

namespace cb::frame {

Library::Library() {
    // 1.-2. The own error handler keeps each thread's own stack of procedure names, so windows
    // on the reconciliation threads never pop a name another thread pushed.
    own_errors_.Init();
    // 3. The own settings object: an empty file name and the two numbers 0, 0.
    own_settings_.Init("", 0, 0);
    // 4. In force: the own objects, unless a handler is in force already.
    settings_in_force_ = &own_settings_;
    if (errors_in_force_ == nullptr) errors_in_force_ = &own_errors_;
    // 5. The translator starts empty: no pairs until TELBUTRANSLATOR.
    translator_.Init();
    // 6. Where the access library keeps its users and rights.
    ds_SetPath("DBA.SEC", "", "");
    // 7. The application name registered with it.
    AppNameDesc = "vemra";
    // 8. The font of its own windows.
    ds_SetDefaultFont("Ms Sans Serif", 8, 400, 0, 0);
}

Library::~Library() {
    Unload();
}

void Library::Init(bruma::ErrorClass* errors, bruma::IniClass* settings) {
    // 1. Once per load.
    if (start_flag_ != 0) return;
    start_flag_ = 1;
    // 2. Given objects replace the own ones in force.
    if (errors != nullptr) errors_in_force_ = errors;
    if (settings != nullptr) settings_in_force_ = settings;
    // 3. Every file manager of the calling thread reports through the handler in force.
    if (errors_in_force_ != nullptr) {
        for (auto manager : bruma::FileManagerAccessors()) manager().SetErrors(*errors_in_force_);
    }
    // 4. The siblings, in this order, with the arguments exactly as passed.
    siblings::Bruma::Init(errors, settings);
    siblings::Fandu::Init(errors, settings);
    siblings::Morka::Init(errors, settings);
    siblings::Sipre::Init(errors, settings);
}

void Library::Kill() {
    // 1. Once per load.
    if (stop_flag_ != 0) return;
    stop_flag_ = 1;
    // 2. The siblings, in this order.
    siblings::Bruma::Kill();
    siblings::Fandu::Kill();
    siblings::Morka::Kill();
    siblings::Sipre::Kill();
}

void Library::LoadTranslation() {
    // The translator reads the table's count and then that many pairs.
    std::vector<TranslationPair> pairs = ReadTranslationPairs(TranslationTable());
    pairs_loaded_ = pairs.size();
    translator_.AddTranslation(TranslationTable());
}

void Library::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // 1. The access library's tables.
    ds_CloseTables();
    // 2. End the translator, then the own settings object.
    translator_.Kill();
    own_settings_.Kill();
    // 3. Nothing stays in force.
    errors_in_force_ = nullptr;
    settings_in_force_ = nullptr;
    own_errors_.Kill();
}

Library& TheLibrary() {
    // Never destroyed: at process exit the threads' own data (connections, buffers) is gone
    // before static objects end, so unloading is the host's explicit last call instead.
    static Library* library = new Library;
    return *library;
}

void UnloadLibrary() {
    TheLibrary().Unload();
}

bruma::ErrorClass* ErrorsInForce() {
    return TheLibrary().ErrorsInForce();
}
bruma::IniClass* SettingsInForce() {
    return TheLibrary().SettingsInForce();
}
bruma::TranslatorClass* Translator() {
    return TheLibrary().Translator();
}

}  // namespace cb::frame
