#pragma once

#include <firebird/Interface.h>

#include <QStringList>
#include <vector>

#include "db/fb_api.h"
#include "db/value.h"

namespace radevore::db {

// A message buffer laid out by its metadata; 8-byte aligned so the offsets Firebird computes
// are valid.
class MessageBuffer {
 public:
  explicit MessageBuffer(unsigned length) : words_((length + 7) / 8 + 1, 0) {}
  unsigned char* data() { return reinterpret_cast<unsigned char*>(words_.data()); }

 private:
  std::vector<std::uint64_t> words_;
};

// Column names of an output message: aliases as Firebird reports them.
QStringList columnNames(Firebird::IMessageMetadata* meta);

// Where and how each column of an output message lies in its buffer: read from the metadata
// once per statement rather than through its interface for every column of every row.
struct ColumnLayout {
  unsigned nullOffset = 0;
  unsigned offset = 0;
  unsigned type = 0;  // without the nullable bit
  int scale = 0;
  unsigned charset = 0;
  unsigned length = 0;
  int subType = 0;
  QString alias;  // for messages
};
using MessageLayout = std::vector<ColumnLayout>;
MessageLayout messageLayout(Firebird::IMessageMetadata* meta);

// Reads one row from an output message; blobs are read whole through the attachment.
std::vector<Value> readRow(const MessageLayout& layout, const unsigned char* buffer,
                           Firebird::IAttachment* att, Firebird::ITransaction* tra);

// An input message for `params`, its metadata derived from the statement's input metadata
// with each parameter's type set from the kind of its value, so that the server converts.
struct InputMessage {
  fb::Ref<Firebird::IMessageMetadata> meta;
  MessageBuffer buffer{0};
};
InputMessage writeParams(Firebird::IMessageMetadata* inMeta, const std::vector<Value>& params,
                         unsigned textCharset, Firebird::IAttachment* att,
                         Firebird::ITransaction* tra);

}  // namespace radevore::db
