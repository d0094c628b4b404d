/*
 * Runs Qt's save dialog on the given parent and returns the chosen path as file-system bytes, or
 * nothing when it is cancelled or yields no name.
 */
#include "platform/qt/qt_save_file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QString>

namespace qelvo::platform {

std::optional<std::string> QtSaveFileDialog::choose(const Options& options) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ReadOnly, false);
  // Qt reads the patterns from the parentheses: a name of "Sound" and a pattern of "*.wav" become
  // "Sound (*.wav)".
  dialog.setNameFilter(QString::fromStdString(options.filterName) + QStringLiteral(" (") +
                       QString::fromStdString(options.filterPattern) + QStringLiteral(")"));
  // A typed "take" comes back as "take.wav" when the suffix is "wav".
  dialog.setDefaultSuffix(QString::fromStdString(options.defaultSuffix));
  dialog.setWindowModality(Qt::WindowModal);
  // Asking before replacing an existing file is the dialog's default.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
  // encodeName gives the bytes that file system calls expect, which toStdString (UTF-8) need not
  // match.
  const QByteArray path = QFile::encodeName(files.first());
  return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

}  // namespace qelvo::platform
