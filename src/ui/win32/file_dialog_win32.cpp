#include "ui/win32/file_dialog_win32.h"

#include <commdlg.h>

#include <vector>

namespace tovmir {
namespace {

// Room for the longest path that the ANSI functions take beyond MAX_PATH.
constexpr std::size_t kFileBufferSize = 32768;

}  // namespace

std::string FilterString(const FileFilter& filter) {
  std::string text;
  for (const FileFilterEntry& entry : filter) {
    text += entry.description;
    text += '\0';
    text += entry.patterns;
    text += '\0';
  }
  text += '\0';
  return text;
}

std::optional<OpenFileChoice> Win32OpenFileDialog::Execute(const OpenFileRequest& request) {
  std::vector<char> file(kFileBufferSize, '\0');
  request.file_name.copy(file.data(), file.size() - 1);
  const std::string filter = FilterString(request.filter);
  const bool in_range =
      request.filter_index >= 1 && request.filter_index <= static_cast<int>(request.filter.size());

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(in_range ? request.filter_index : 1);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir =
      request.initial_folder.empty() ? nullptr : request.initial_folder.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  if (!GetOpenFileNameA(&dialog)) return std::nullopt;
  return OpenFileChoice{file.data(), static_cast<int>(dialog.nFilterIndex)};
}

}  // namespace tovmir
