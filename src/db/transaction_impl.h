#pragma once

#include "db/fb_api.h"
#include "db/thread_rule.h"
#include "db/transaction.h"

namespace radevore::db {

struct Transaction::Impl {
  fb::Ref<Firebird::ITransaction> tra;
  std::shared_ptr<ThreadRule> rule;  // the attachment's
};

}  // namespace radevore::db
