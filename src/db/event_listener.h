#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace radevore::db {

class Attachment;

// What the server posted since the last look.
struct EventPosts {
  std::vector<std::uint32_t> counts;  // posts of each name, in the listener's order
  bool lost = false;                  // the client said the connection behind the events is gone
  // The server's first answer: its counts to start from, no posts. Whatever was committed
  // between the owner's last look at the queue and this answer is not counted.
  bool first = false;

  std::uint32_t total() const;
};

// Listens on one attachment for Firebird events (a trigger's POST_EVENT, told to every listener
// once the posting transaction commits). The server answers a registration once; the listener
// registers again on every look, so it is told of every later commit.
//
// Threads: the client library delivers on a thread of its own. There the listener only keeps
// what was delivered and calls `notify`, which must hand over to the owner's thread (a queued
// call, a flag and a wake-up) and do nothing else: the attachment belongs to the thread that
// uses it, and every call of the listener (creation, takePosts, destruction) is a request on it
// and is made on that thread. Destruction cancels the registration; once it has returned,
// `notify` is not called again.
class EventListener {
 public:
  using Notify = std::function<void()>;

  // The longest name the event parameter block can carry, in bytes of the code page.
  static constexpr int kMaxNameBytes = 255;

  EventListener();  // listens for nothing
  // Registers `names` on `attachment`. Throws DbError with the database client's text when the
  // server refuses the registration, and with a text of its own for a name that cannot be
  // registered at all (see nameProblem).
  EventListener(Attachment& attachment, const QStringList& names, Notify notify);
  ~EventListener();
  EventListener(EventListener&&) noexcept;
  EventListener& operator=(EventListener&&) noexcept;
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  bool isListening() const;
  const QStringList& names() const;

  // The posts delivered since the last call, all zero when none came; registers again for the
  // next ones. After `lost` nothing more comes: the owner logs in again and listens anew.
  EventPosts takePosts();

  // Why `name` cannot be registered (empty, not in the code page, too long); empty when it can.
  static QString nameProblem(const QString& name);

 private:
  struct Delivery;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace radevore::db
