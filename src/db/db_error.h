#pragma once

#include <QString>
#include <vector>

#include "core/error.h"

namespace radevore::db {

// An error raised by the database client, carrying Firebird's own formatted status text
// (or this layer's text for misuse such as an absent column).
class DbError : public Error {
 public:
  enum class Kind {
    Client,    // the database client's own error (or this layer's)
    NoAnswer,  // a request ran past its time limit and the connection was closed
  };

  explicit DbError(const QString& text, std::vector<long> codes = {}, Kind kind = Kind::Client)
      : Error(text), codes_(std::move(codes)), kind_(kind) {}
  // Firebird's error codes (isc_...) in the order of the status vector; none for this layer's
  // own errors.
  const std::vector<long>& codes() const { return codes_; }
  // A lock or update conflict with another transaction: a lock wait that ran out, a deadlock,
  // or a record that another transaction changed or deleted (and committed) meanwhile.
  bool isLockConflict() const;
  // The server did not answer in time: the connection is closed, nothing of it was committed.
  bool isNoAnswer() const { return kind_ == Kind::NoAnswer; }
  // No answer came to the request: it ran past its time limit, or the connection broke under
  // it. What the server did with a request it had already received is not known.
  bool answerLost() const;

 private:
  std::vector<long> codes_;
  Kind kind_ = Kind::Client;
};

}  // namespace radevore::db
