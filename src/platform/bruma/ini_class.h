// The settings object: one settings file (runtime/ini.h keeps every file in the per-user
// settings folder and refuses names that reach outside it). The process-wide object in force
// hands its file name to the SQL lists. An empty file name reads every entry as its default
// and stores nothing.
#pragma once

#include <string>
#include <string_view>

namespace cb::bruma {

class IniClass {
  public:
    // The file name and the two numbers of the set-up call (kept; they choose nothing here).
    void Init(std::string_view file_name, int first = 0, int second = 0);
    void Kill() { file_.clear(); }
    const std::string& FileName() const { return file_; }
    std::string Fetch(std::string_view section, std::string_view entry,
                      std::string_view default_value = {}) const;
    // False when nothing was written (no file name, a refused name or value).
    bool Update(std::string_view section, std::string_view entry, std::string_view value) const;

  private:
    std::string file_;
    int first_ = 0;
    int second_ = 0;
};

}  // namespace cb::bruma
