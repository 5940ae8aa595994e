#pragma once

#include <memory>

#include "db/fb_api.h"
#include "db/message_codec.h"
#include "db/request_watch.h"
#include "db/row_set.h"
#include "db/statement.h"
#include "db/thread_rule.h"

namespace radevore::db {

struct Statement::Impl {
  fb::Ref<Firebird::IAttachment> att;  // kept for blobs
  fb::Ref<Firebird::IStatement> stmt;
  fb::Ref<Firebird::IMessageMetadata> in;
  fb::Ref<Firebird::IMessageMetadata> out;
  std::shared_ptr<const Columns> columns;
  std::shared_ptr<const MessageLayout> layout;  // of `out`
  unsigned textCharset = 0;                     // code page of text parameters: the attachment's
  bool hasCursor = false;
  std::shared_ptr<ThreadRule> rule;     // the attachment's
  std::shared_ptr<RequestWatch> watch;  // of the attachment; none without a time limit

  RowSet run(Transaction& tr, const std::vector<Value>& params, long maxRows);
};

}  // namespace radevore::db
