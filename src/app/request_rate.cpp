/*
 * Refills the bucket by the time elapsed since the last request, capped at burst, then takes one
 * whole token if there is one.
 */
#include "app/request_rate.h"

#include <algorithm>

namespace radevore::app {

bool RequestRate::take(qint64 nowMs) {
  if (lastMs_ >= 0 && nowMs > lastMs_) {
    tokens_ = std::min<double>(burst_, tokens_ + (nowMs - lastMs_) * perSecond_ / 1000.0);
  }
  lastMs_ = std::max(lastMs_, nowMs);
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

}  // namespace radevore::app
