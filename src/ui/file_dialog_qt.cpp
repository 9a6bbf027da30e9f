#include "ui/file_dialog_qt.h"

#include <QApplication>
#include <QFileDialog>

#include "ui/qt_text.h"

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
  return OpenFileChoice{ToStdString(dialog.selectedFiles().first()),
                        ChosenEntry(request.filter, dialog.selectedNameFilter())};
}

}  // namespace tovmir
