/*
 * Renders one PDF page to PNG bytes through the external pdftoppm program, keeping recent pictures
 * in kept_ by document path and page.
 */
#include "app/page_preview.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace radevore::app {

PagePreview::Picture PagePreview::page(const QString& document, int page) {
  const QString key = document + u'#' + QString::number(page);
  // A hit, found by a linear search on a key such as "a.pdf#2", returns the kept bytes with no
  // error text.
  for (const auto& [name, png] : kept_) {
    if (name == key) return {png, {}};
  }
  // pdftoppm writes its picture into a file of its own name.
  const QTemporaryDir folder;
  if (!folder.isValid()) return {{}, folder.errorString()};
  // With -singlefile pdftoppm writes root plus ".png", read back below; the temporary folder is
  // removed when this method returns.
  const QString root = folder.filePath(QStringLiteral("pagina"));
  QProcess pdftoppm;
  pdftoppm.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                  QString::number(page), QStringLiteral("-l"), QString::number(page),
                  QStringLiteral("-scale-to"), QString::number(kMaxPixels), document, root});
  if (!pdftoppm.waitForStarted(kTimeoutMs)) return {{}, pdftoppm.errorString()};
  // A run past kTimeoutMs is killed and waited for again, then reported as an error.
  if (!pdftoppm.waitForFinished(kTimeoutMs)) {
    pdftoppm.kill();
    pdftoppm.waitForFinished(kTimeoutMs);
    return {{}, QStringLiteral("pdftoppm no terminó en %1 ms").arg(kTimeoutMs)};
  }
  QFile picture(root + QStringLiteral(".png"));
  const QByteArray png = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
  // A crash, a nonzero exit or an empty picture all report pdftoppm's standard error text.
  if (pdftoppm.exitStatus() != QProcess::NormalExit || pdftoppm.exitCode() != 0 || png.isEmpty()) {
    return {{}, QString::fromLocal8Bit(pdftoppm.readAllStandardError()).trimmed()};
  }
  kept_.emplace_back(key, png);
  // Once kept_ holds more than kKept pictures the oldest is dropped, so at most kKept stay.
  if (kept_.size() > kKept) kept_.pop_front();
  return {png, {}};
}

}  // namespace radevore::app
