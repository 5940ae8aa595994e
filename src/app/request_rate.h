#pragma once

#include <QtGlobal>

namespace radevore::app {

// How many requests the web console answers: a bucket of `burst` that refills at `perSecond`.
// A page that polls every few seconds never empties it; a client that floods it gets refusals
// instead of the station's time.
class RequestRate {
 public:
  RequestRate(int burst, int perSecond) : burst_(burst), perSecond_(perSecond), tokens_(burst) {}

  // Whether a request at `nowMs` (a monotonic clock) may be answered; takes its token.
  bool take(qint64 nowMs);

 private:
  int burst_;
  int perSecond_;
  double tokens_;
  qint64 lastMs_ = -1;
};

}  // namespace radevore::app
