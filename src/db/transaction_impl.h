#pragma once

#include <memory>

#include "db/fb_api.h"
#include "db/request_watch.h"
#include "db/thread_rule.h"
#include "db/transaction.h"

namespace radevore::db {

struct Transaction::Impl {
  fb::Ref<Firebird::ITransaction> tra;
  std::shared_ptr<ThreadRule> rule;     // the attachment's
  std::shared_ptr<RequestWatch> watch;  // of its attachment; none without a time limit
};

}  // namespace radevore::db
