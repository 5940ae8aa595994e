#pragma once

#include <QHash>
#include <QStringList>
#include <array>
#include <exception>
#include <mutex>
#include <optional>

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "label_source/batched_lookup.h"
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
// answered. The codes of the batch announced before stay announced beside the new ones, and
// their answers are kept whatever the limit on answers. A look-up that the database refuses for
// a code is kept as that code's error, raised when the renderer asks for it. While an
// announcement's queries run, the renderer still reads the answers it has; only a look-up that
// must ask the database waits for them.
//
// A print run calls onlyKeptAnswers(): from then on article() and audit() never ask the database
// (the connection belongs to the reading thread while the run reads), so a look-up that is
// neither expected nor announced is an error rather than a query on the drawing thread.
class CompanyLookups : public render::CatalogueLookups {
 public:
  // `answerLimit`: answers kept per article look-up (the codes announced last are kept beyond it).
  CompanyLookups(db::Attachment& attachment, db::Transaction& transaction,
                 qsizetype answerLimit = labels::BatchedLookup::kDefaultAnswerLimit);
  ~CompanyLookups() override;

  // The renderer is going to ask this article look-up: every announcement, the first one too,
  // answers it for its codes. Nothing is asked before an announcement.
  void expectArticleLookup(Article which);
  // Answers the audit look-up for the document now, so that the renderer finds it kept.
  void expectAudit(Audit which, std::int64_t document);
  // Never ask the database from article() and audit() from now on.
  void onlyKeptAnswers();

  void expectArticles(const QStringList& codes) override;
  db::Value article(Article which, const QString& code) override;
  db::Value audit(Audit which, std::int64_t document) override;

  // Look-up queries run so far.
  int queries() const;

 private:
  // The look-up, made (not yet asked) when first wanted; the caller holds the mutex.
  labels::BatchedLookup& articleLookup(Article which);
  // Asks and keeps one batch of codes; when the database refuses the batch, each code is asked
  // on its own and a code it refuses keeps that error. Holds askMutex_, not mutex_.
  void answer(std::size_t which, labels::BatchedLookup& lookup, const QStringList& batch);
  // The kept answer or error of a code; null when there is neither. The caller holds mutex_.
  const db::Value* keptAnswer(Article which, const QString& code);
  db::Value askAudit(Audit which, std::int64_t document);

  static constexpr std::size_t kArticleLookups = 3;
  static constexpr std::size_t kAuditLookups = 3;

  db::Attachment& attachment_;
  db::Transaction& transaction_;
  std::mutex askMutex_;       // held by whoever runs a look-up query; taken before mutex_
  mutable std::mutex mutex_;  // guards the answers and the announcements
  QStringList announced_;     // the codes of the latest announcement
  QStringList expected_;      // those and the ones of the announcement before
  qsizetype answerLimit_;
  bool onlyKept_ = false;
  std::array<std::optional<labels::BatchedLookup>, kArticleLookups> articles_;
  // Codes whose look-up the database refused, with its error.
  std::array<QHash<QString, std::exception_ptr>, kArticleLookups> failed_;
  std::array<std::optional<db::Statement>, kAuditLookups> audits_;
  std::array<QHash<std::int64_t, db::Value>, kAuditLookups> auditAnswers_;
  int auditQueries_ = 0;
};

}  // namespace radevore::print
