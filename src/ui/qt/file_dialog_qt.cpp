#include "ui/qt/file_dialog_qt.h"

#include <QApplication>
#include <QFileDialog>

#include <filesystem>
#include <optional>
#include <system_error>

#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

// Qt reads the patterns from the parenthesised, blank-separated list at the end of each entry;
// HideNameFilterDetails keeps that list out of sight, so the user sees the description alone.
QStringList NameFilters(const FileFilter& filter) {
  QStringList names;
  for (const FileFilterEntry& entry : filter) {
    QString patterns = ToQString(entry.patterns);
    patterns.replace(u';', u' ');
    names.append(ToQString(entry.description) + QStringLiteral(" (") + patterns + u')');
  }
  return names;
}

// The dialog names the chosen entry by the text it shows, which is the description alone.
int ChosenEntry(const FileFilter& filter, const QString& shown) {
  for (std::size_t i = 0; i < filter.size(); ++i) {
    if (ToQString(filter[i].description) == shown) return static_cast<int>(i) + 1;
  }
  return 1;
}

// The entry of folder that Qt's dialog names as shown, when exactly one does.
std::optional<std::filesystem::path> EntryShownAs(const std::filesystem::path& folder,
                                                  const QString& shown) {
  std::optional<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().native();
    if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) != shown) continue;
    if (found) return std::nullopt;
    found = entry.path();
  }
  return found;
}

// Qt's dialog lists names decoded from UTF-8, with U+FFFD for bytes that are not; the bytes of
// such a name ("caf\xe9.bin" from an old archive) are found again among its folder's entries.
std::string ChosenName(const QString& chosen) {
  if (!chosen.contains(QChar::ReplacementCharacter) || !chosen.startsWith(u'/')) {
    return ToStdString(chosen);
  }
  std::filesystem::path path("/");
  for (const QString& part : chosen.split(u'/', Qt::SkipEmptyParts)) {
    const std::optional<std::filesystem::path> entry =
        part.contains(QChar::ReplacementCharacter) ? EntryShownAs(path, part) : std::nullopt;
    path = entry ? *entry : path / ToStdString(part);
  }
  return path.native();
}

}  // namespace

std::optional<OpenFileChoice> QtOpenFileDialog::Execute(const OpenFileRequest& request) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = NameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) {
    const bool in_range = request.filter_index >= 1 && request.filter_index <= filters.size();
    dialog.selectNameFilter(filters[in_range ? request.filter_index - 1 : 0]);
  }
  if (!request.initial_folder.empty()) dialog.setDirectory(ToQString(request.initial_folder));
  if (!request.file_name.empty()) dialog.selectFile(ToQString(request.file_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return OpenFileChoice{ChosenName(dialog.selectedFiles().first()),
                        ChosenEntry(request.filter, dialog.selectedNameFilter())};
}

}  // namespace tovmir
