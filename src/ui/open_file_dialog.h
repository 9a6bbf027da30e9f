#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovmir {

// One entry of a file dialog's filter: what the user sees, and the name patterns it stands for,
// separated by ';' ("*.hex;*.bin").
struct FileFilterEntry {
  std::string description;
  std::string patterns;

  bool operator==(const FileFilterEntry&) const = default;
};

using FileFilter = std::vector<FileFilterEntry>;

// What the open-file dialog starts from.
struct OpenFileRequest {
  FileFilter filter;
  int filter_index = 1;        // the active entry, counted from 1; the first when out of range
  std::string file_name;       // the preset name: a full path, a bare name or empty
  std::string initial_folder;  // empty: the dialog picks its own
};

// What the user confirmed.
struct OpenFileChoice {
  std::string file_name;  // the chosen file's full path
  int filter_index = 1;   // the entry active when the user confirmed, counted from 1
};

// The open-file dialog behind the "Browse" buttons.
class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;

  // Shows the dialog modally for one file, which need not exist. The choice once the user has
  // confirmed; nullopt when the user cancelled. Never fails.
  virtual std::optional<OpenFileChoice> Execute(const OpenFileRequest& request) = 0;
};

}  // namespace tovmir
