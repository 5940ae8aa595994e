#pragma once

#include <QHash>
#include <QStringList>
#include <array>
#include <mutex>
#include <optional>

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "labels/batched_lookup.h"
#include "render/catalogue_lookups.h"

namespace radevore::print {

// The data catalogue's look-ups answered from the company database, for one print run. They run
// in the given transaction (read-only, owned by the print run) and their answers hold for the
// run: an article look-up is asked once for all the articles announced with expectArticles()
// that it has not answered yet, an audit look-up once per audited document. Answers are the
// first column of the first row (queries of labels/queries.h), null when there is no row. A
// query runs only when an answer is asked for or codes are announced; the errors of the first
// propagate as db::DbError.
//
// The record stream announces a batch from its reading thread while the renderer asks about the
// batch before it: the two may call at once. An announcement also answers, for the new codes,
// every article look-up asked before in the run or expected, so that the renderer finds them
// answered. The codes of the batch announced before stay announced beside the new ones. While
// an announcement's queries run, the renderer still reads the answers it has; only a look-up
// that must ask the database waits for them.
class CompanyLookups : public render::CatalogueLookups {
 public:
  CompanyLookups(db::Attachment& attachment, db::Transaction& transaction);
  ~CompanyLookups() override;

  // The renderer is going to ask this article look-up: every announcement, the first one too,
  // answers it for its codes. Nothing is asked before an announcement.
  void expectArticleLookup(Article which);

  void expectArticles(const QStringList& codes) override;
  db::Value article(Article which, const QString& code) override;
  db::Value audit(Audit which, std::int64_t document) override;

  // Look-up queries run so far.
  int queries() const;

 private:
  // The look-up, made (not yet asked) when first wanted; the caller holds the mutex.
  labels::BatchedLookup& articleLookup(Article which);

  static constexpr std::size_t kArticleLookups = 3;
  static constexpr std::size_t kAuditLookups = 3;

  db::Attachment& attachment_;
  db::Transaction& transaction_;
  std::mutex askMutex_;       // held by whoever runs a look-up query; taken before mutex_
  mutable std::mutex mutex_;  // guards the answers and the announcements
  QStringList announced_;     // the codes of the latest announcement
  QStringList expected_;      // those and the ones of the announcement before
  std::array<std::optional<labels::BatchedLookup>, kArticleLookups> articles_;
  std::array<std::optional<db::Statement>, kAuditLookups> audits_;
  std::array<QHash<std::int64_t, db::Value>, kAuditLookups> auditAnswers_;
  int auditQueries_ = 0;
};

}  // namespace radevore::print
