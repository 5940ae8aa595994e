#pragma once

#include "db/cursor.h"
#include "db/fb_api.h"
#include "db/message_codec.h"
#include "db/request_watch.h"
#include "db/thread_rule.h"

namespace radevore::db {

struct Cursor::Impl {
  explicit Impl(unsigned messageLength) : buffer(messageLength) {}
  fb::Ref<Firebird::IAttachment> att;  // kept for blobs
  fb::Ref<Firebird::IStatement> stmt;  // the result lives as long as its statement
  fb::Ref<Firebird::IMessageMetadata> out;
  fb::Ref<Firebird::IResultSet> rs;
  Firebird::ITransaction* tra = nullptr;  // owned by the caller's Transaction
  std::shared_ptr<const Columns> columns;
  std::shared_ptr<const MessageLayout> layout;
  MessageBuffer buffer;
  std::shared_ptr<ThreadRule> rule;     // the attachment's
  std::shared_ptr<RequestWatch> watch;  // of the attachment; none without a time limit
};

}  // namespace radevore::db
