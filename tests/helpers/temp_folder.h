#pragma once

#include <string>
#include <string_view>

namespace tovmir::testing {

// A fresh folder under the system's temporary folder, removed with all it holds at the end.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  // The folder, ending with the platform's separator.
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

// Whole-file helpers for fixtures; they fail the test on error.
void WriteFile(const std::string& file, std::string_view contents);
std::string ReadFile(const std::string& file);

}  // namespace tovmir::testing
