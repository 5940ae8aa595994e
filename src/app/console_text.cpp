/*
 * Sends text to a standard stream as raw UTF-8 bytes through fwrite.
 */
#include "app/console_text.h"

namespace radevore::app {

void writeText(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

}  // namespace radevore::app
