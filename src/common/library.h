// The module library's process-wide objects and life cycle: its own error handler, settings
// object and translator, the handler and settings object in force (its own, or the host's
// after TELBU:INIT), and the once-guards of TELBU:INIT and TELBU:KILL. Every window takes the
// handler in force as its ERRORS, adds the translator and hands on the settings file name.
//
// Loading is the first use of the process's instance (TheLibrary()); unloading is
// UnloadLibrary(), called by the host after TELBU:KILL. The objects are shared by all threads
// without a lock: the host calls the entry points from one thread before opening windows.
#pragma once

#include "platform/bruma/error_class.h"
#include "platform/bruma/ini_class.h"
#include "platform/bruma/translator.h"

namespace cb::bruma {
// The data library's settings-file and translator classes; the frame holds them by pointer.
class IniClass;
class TranslatorClass;
}  // namespace cb::bruma

namespace cb::frame {

class Library {
  public:
    // Load: the own objects made and in force, the access library told where its tables are
    // ("DBA.SEC") and which font its windows use, AppNameDesc := "vemra".
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // TELBU:INIT: once per load. A given object replaces the own one in force (null keeps the
    // own one); the handler in force is attached to every file manager of the calling thread;
    // then BRUMA, FANDU, MORKA and SIPRE are started in that order with the arguments as given.
    void Init(bruma::ErrorClass* errors, bruma::IniClass* settings);
    // TELBU:KILL: once per load; stops BRUMA, FANDU, MORKA and SIPRE in that order. The
    // library's own objects stay usable until Unload.
    void Kill();
    // TELBUTRANSLATOR: hands the whole translation table to the translator (no guard: a second
    // call hands the same pairs again).
    void LoadTranslation();
    // Unload: closes the access library's tables, ends the translator and the own settings
    // object, and leaves nothing in force. Once; later calls do nothing.
    void Unload();

    bruma::ErrorClass* ErrorsInForce() const { return errors_in_force_; }
    bruma::IniClass* SettingsInForce() const { return settings_in_force_; }
    bruma::TranslatorClass* Translator() { return unloaded_ ? nullptr : &translator_; }
    bruma::ErrorClass& OwnErrors() { return own_errors_; }
    bruma::IniClass* OwnSettings() { return &own_settings_; }

    bool started() const { return start_flag_ != 0; }
    bool stopped() const { return stop_flag_ != 0; }
    bool unloaded() const { return unloaded_; }
    // How many pairs the last LoadTranslation read from the table (0 before the first).
    std::size_t pairs_loaded() const { return pairs_loaded_; }

  private:
    bruma::ErrorClass own_errors_;
    bruma::IniClass own_settings_;
    bruma::TranslatorClass translator_;

    bruma::ErrorClass* errors_in_force_ = nullptr;
    bruma::IniClass* settings_in_force_ = nullptr;
    unsigned char start_flag_ = 0;  // TELBU:INIT has run
    unsigned char stop_flag_ = 0;   // TELBU:KILL has run
    bool unloaded_ = false;
    std::size_t pairs_loaded_ = 0;
};

// The process's instance, loaded on first use.
Library& TheLibrary();
// Unloads the process's instance (the host, last of all).
void UnloadLibrary();

// What every window relies on, from the process's instance.
bruma::ErrorClass* ErrorsInForce();
bruma::IniClass* SettingsInForce();
bruma::TranslatorClass* Translator();

}  // namespace cb::frame
