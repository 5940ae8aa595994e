#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <utility>

namespace radevore::app {

// A page of a kept job's document as a PNG, drawn by poppler's pdftoppm: a child process whose
// time and picture size are bounded, so that a large or broken document costs the station at
// most kTimeoutMs. The last few pictures are kept, so a page that a few browsers poll is drawn
// once.
class PagePreview {
 public:
  static constexpr int kTimeoutMs = 5000;
  static constexpr int kMaxPixels = 1200;  // the longer side of the picture
  static constexpr std::size_t kKept = 8;

  struct Picture {
    QByteArray png;  // empty when it could not be drawn
    QString error;   // why not: pdftoppm's own words, or its time limit
  };

  // Page `page` (from 1) of `document`.
  Picture page(const QString& document, int page);

 private:
  std::deque<std::pair<QString, QByteArray>> kept_;
};

}  // namespace radevore::app
