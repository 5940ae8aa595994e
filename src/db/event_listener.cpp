#include "db/event_listener.h"

#include <firebird/Interface.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "core/code_page.h"
#include "db/attachment.h"
#include "db/db_error.h"
#include "db/fb_api.h"
#include "db/request_watch.h"
#include "db/thread_rule.h"

namespace radevore::db {

namespace {

constexpr unsigned char kEpbVersion = 1;  // EPB_version1
constexpr int kCountBytes = 4;

// Event parameter block: the version, then each name (a length byte and its bytes) with the
// count it was last seen at (four bytes, least significant first). The server answers with the
// same block holding the counts it has now.
std::vector<unsigned char> eventBlock(const std::vector<QByteArray>& names,
                                      const std::vector<std::uint32_t>& counts) {
  std::vector<unsigned char> block{kEpbVersion};
  for (size_t i = 0; i < names.size(); ++i) {
    block.push_back(static_cast<unsigned char>(names[i].size()));
    block.insert(block.end(), names[i].begin(), names[i].end());
    for (int shift = 0; shift < 8 * kCountBytes; shift += 8) {
      block.push_back(static_cast<unsigned char>((counts[i] >> shift) & 0xFF));
    }
  }
  return block;
}

// The counts of an answer laid out as `names` asked; none when it does not match them.
std::optional<std::vector<std::uint32_t>> answerCounts(const std::vector<unsigned char>& block,
                                                       const std::vector<QByteArray>& names) {
  std::vector<std::uint32_t> counts;
  size_t at = 1;
  if (block.empty() || block[0] != kEpbVersion) return std::nullopt;
  for (const QByteArray& name : names) {
    if (at >= block.size() || block[at] != name.size()) return std::nullopt;
    at += 1 + static_cast<size_t>(name.size());
    if (at + kCountBytes > block.size()) return std::nullopt;
    std::uint32_t count = 0;
    for (int i = kCountBytes - 1; i >= 0; --i) count = (count << 8) | block[at + i];
    counts.push_back(count);
    at += kCountBytes;
  }
  return counts;
}

}  // namespace

std::uint32_t EventPosts::total() const {
  std::uint32_t sum = 0;
  for (std::uint32_t n : counts) sum += n;
  return sum;
}

// What the client delivers for one registration, shared with the client's thread.
// Reference-counted as the client wants its callbacks: the client may hold it a little longer
// than the registration. Each registration has its own, because the client also calls a
// registration's callback, empty, when the registration is released; an empty call on the one
// in force means the connection is gone.
struct EventListener::Delivery final
    : Firebird::IEventCallbackImpl<Delivery, Firebird::CheckStatusWrapper> {
  std::atomic<int> refs{1};
  std::mutex mutex;
  std::vector<unsigned char> answer;
  bool delivered = false;  // since the owner last looked
  bool lost = false;
  Notify notify;  // cleared when the registration is given up

  explicit Delivery(Notify n) : notify(std::move(n)) {}

  void addRef() override { refs.fetch_add(1, std::memory_order_relaxed); }
  int release() override {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete this;
      return 0;
    }
    return 1;
  }
  // On the client's thread: keep, tell, nothing else.
  void eventCallbackFunction(unsigned length, const unsigned char* events) override {
    const std::lock_guard lock(mutex);
    if (!notify) return;  // given up: its release says so
    if (length == 0 || events == nullptr) {
      lost = true;
    } else {
      answer.assign(events, events + length);
    }
    delivered = true;
    notify();
  }
  // No more calls reach the owner (the client may still make them).
  void giveUp() {
    {
      const std::lock_guard lock(mutex);
      notify = nullptr;
    }
    release();
  }
};

struct EventListener::Impl {
  QStringList names;
  std::vector<QByteArray> encoded;
  std::vector<std::uint32_t> counts;  // as last queued
  bool counting = false;              // the first answer gives the server's counts to start from
  Notify notify;
  fb::Ref<Firebird::IAttachment> att;
  std::shared_ptr<ThreadRule> rule;
  std::shared_ptr<RequestWatch> watch;
  Delivery* delivery = nullptr;  // of the registration in force; one reference
  fb::Ref<Firebird::IEvents> events;

  // Registers with the counts last seen; the server answers at once when its counts are past
  // them. The registration before it (answered already) is given up first: the client may hand
  // an answered registration's place to the next one, and releasing the old one afterwards
  // would cancel the new one.
  void queue() {
    giveUp();
    const std::vector<unsigned char> block = eventBlock(encoded, counts);
    auto* fresh = new Delivery(notify);
    rule->check();
    try {
      watched(watch.get(), [&] {
        fb::Status st;
        events.reset(att->queEvents(&st, fresh, static_cast<unsigned>(block.size()), block.data()));
      });
    } catch (...) {
      fresh->giveUp();
      throw;
    }
    delivery = fresh;
  }

  void giveUp() noexcept {
    if (delivery) delivery->giveUp();
    delivery = nullptr;
    events.reset();
  }

  void cancel() noexcept {
    if (events) {
      rule->allows();  // counted; a cancel cannot report
      std::optional<RequestWatch::Request> request;
      if (watch) request.emplace(*watch);
      Firebird::IStatus* status = fb::master()->getStatus();
      Firebird::CheckStatusWrapper check(status);
      // Fails when the connection is gone already, and then there is nothing left to cancel.
      events->cancel(&check);
      status->dispose();
    }
    giveUp();
  }
  ~Impl() { cancel(); }
};

EventListener::EventListener() = default;
EventListener::~EventListener() = default;
EventListener::EventListener(EventListener&&) noexcept = default;
EventListener& EventListener::operator=(EventListener&&) noexcept = default;

QString EventListener::nameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("el nombre del aviso está vacío");
  const QByteArray bytes = encodeWindows1252(name);
  if (decodeWindows1252(bytes) != name) {
    return QStringLiteral("el nombre del aviso %1 tiene caracteres fuera de la página de códigos")
        .arg(name);
  }
  if (bytes.size() > kMaxNameBytes) {
    return QStringLiteral("el nombre del aviso %1 pasa de %2 caracteres")
        .arg(name)
        .arg(kMaxNameBytes);
  }
  return {};
}

EventListener::EventListener(Attachment& attachment, const QStringList& names, Notify notify) {
  if (!attachment.isOpen()) throw DbError(QStringLiteral("The database is not open"));
  auto impl = std::make_unique<Impl>();
  for (const QString& name : names) {
    const QString problem = nameProblem(name);
    if (!problem.isEmpty()) {
      throw DbError(
          QStringLiteral("No se puede registrar el aviso de la base de datos: %1.").arg(problem));
    }
    impl->encoded.push_back(encodeWindows1252(name));
  }
  impl->names = names;
  impl->counts.assign(names.size(), 0);
  impl->att.reset(attachment.handle());
  impl->att->addRef();
  impl->rule = attachment.threadRule();
  impl->watch = attachment.requestWatch();
  impl->notify = std::move(notify);
  if (!names.isEmpty()) impl->queue();
  impl_ = std::move(impl);
}

bool EventListener::isListening() const {
  return impl_ && impl_->events;
}

const QStringList& EventListener::names() const {
  static const QStringList none;
  return impl_ ? impl_->names : none;
}

EventPosts EventListener::takePosts() {
  EventPosts posts;
  if (!impl_ || !impl_->delivery) return posts;
  posts.counts.assign(impl_->names.size(), 0);
  std::vector<unsigned char> answer;
  {
    Delivery& delivery = *impl_->delivery;
    const std::lock_guard lock(delivery.mutex);
    if (delivery.lost) {
      posts.lost = true;
      return posts;
    }
    if (!delivery.delivered) return posts;
    delivery.delivered = false;
    answer = delivery.answer;
  }
  const std::optional<std::vector<std::uint32_t>> now = answerCounts(answer, impl_->encoded);
  if (now) {
    posts.first = !impl_->counting;
    if (impl_->counting) {
      for (size_t i = 0; i < now->size(); ++i) posts.counts[i] = (*now)[i] - impl_->counts[i];
    }
    impl_->counts = *now;
    impl_->counting = true;
  }
  try {
    impl_->queue();
  } catch (const DbError&) {
    // The connection refuses a new registration: as good as gone.
    impl_->giveUp();
    posts.lost = true;
  }
  return posts;
}

}  // namespace radevore::db
