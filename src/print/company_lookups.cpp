/*
 * Answers the catalogue's article and audit look-ups with statements run in the print run's
 * transaction, and keeps each answer for the rest of the run. expectArticles() records the
 * announced codes under mutex_, then runs the batched queries with only askMutex_ held, so readers
 * of kept answers are not blocked meanwhile. answer() falls back to one code at a time so that a
 * refusal is pinned to its code. article() and audit() read kept answers under mutex_ and, unless
 * onlyKeptAnswers() was called, ask the database under askMutex_ then mutex_, the same order
 * expectArticles() takes.
 */
#include "print/company_lookups.h"

#include <tuple>

#include "core/error.h"
#include "label_source/queries.h"

namespace radevore::print {

namespace {

// The batched statement of an article look-up and its statement for one article.
std::pair<const StatementText&, const StatementText&> articleStatements(
    render::CatalogueLookups::Article which) {
  using Article = render::CatalogueLookups::Article;
  namespace q = labels::queries;
  // Maps each article look-up to its batched and single statements. Invima leaves the switch, so
  // every path reaches a return.
  switch (which) {
    case Article::PesoAuto:
      return {q::kPesoAutoOfArticles, q::kPesoAutoOfArticle};
    case Article::Unidad:
      return {q::kUnidadOfArticles, q::kUnidadOfArticle};
    case Article::Invima:
      break;
  }
  return {q::kInvimaOfArticles, q::kInvimaOfArticle};
}

const StatementText& auditStatement(render::CatalogueLookups::Audit which) {
  using Audit = render::CatalogueLookups::Audit;
  switch (which) {
    case Audit::Fecha:
      return labels::queries::kAuditFecha;
    case Audit::Hora:
      return labels::queries::kAuditHora;
    case Audit::Usuario:
      break;
  }
  return labels::queries::kAuditUsuario;
}

// A look-up the print run did not prepare: a fault of the program, told rather than asked on the
// drawing thread.
QString notPrepared(const QString& what) {
  return QStringLiteral("La consulta %1 no se preparó antes de imprimir el rótulo").arg(what);
}

}  // namespace

CompanyLookups::CompanyLookups(db::Attachment& attachment, db::Transaction& transaction,
                               qsizetype answerLimit)
    : attachment_(attachment), transaction_(transaction), answerLimit_(answerLimit) {}

CompanyLookups::~CompanyLookups() = default;

// Set under mutex_ because article() and audit() read onlyKept_ under that lock from the drawing
// thread.
void CompanyLookups::onlyKeptAnswers() {
  const std::lock_guard lock(mutex_);
  onlyKept_ = true;
}

void CompanyLookups::expectArticles(const QStringList& codes) {
  const std::lock_guard asking(askMutex_);
  std::vector<std::tuple<std::size_t, labels::BatchedLookup*, QList<QStringList>>> work;
  {
    const std::lock_guard lock(mutex_);
    // After announcing {A, B} and then {C}, expected_ is {A, B, C} and announced_ is {C}. Each
    // look-up made so far is told of expected_ through expect().
    expected_ = announced_ + codes;
    announced_ = codes;
    for (std::size_t which = 0; which < kArticleLookups; ++which) {
      auto& lookup = articles_[which];
      // Look-ups that articleLookup() never made are skipped, so nothing is asked for a look-up
      // that no one expected or asked for.
      if (!lookup) continue;
      lookup->expect(expected_);
      // Only the codes still unanswered are collected, already split into batches, so codes
      // answered by an earlier announcement are not asked again.
      work.emplace_back(which, &*lookup, lookup->unanswered(codes));
    }
  }
  // The queries run without the answers' lock: the renderer meanwhile reads the answers of the
  // batch it draws, which are all there.
  for (auto& [which, lookup, batches] : work) {
    // askMutex_ stays held through every batch, so an article() or audit() call that must reach
    // the database waits until all of them end.
    for (const QStringList& batch : std::as_const(batches)) answer(which, *lookup, batch);
  }
}

void CompanyLookups::answer(std::size_t which, labels::BatchedLookup& lookup,
                            const QStringList& batch) {
  // ask() runs with no lock on the answers; only keep() takes mutex_.
  try {
    labels::BatchedLookup::Answers answers = lookup.ask(batch);
    const std::lock_guard lock(mutex_);
    lookup.keep(std::move(answers));
    return;
  } catch (const Error&) {
    // Which code the database refuses is found by asking each on its own below.
  }
  // Reached only after the whole batch failed. Each code is asked alone, and one that still fails
  // stores its exception in failed_ for keptAnswer() to rethrow.
  for (const QString& code : batch) {
    try {
      labels::BatchedLookup::Answers answers = lookup.ask({code});
      const std::lock_guard lock(mutex_);
      lookup.keep(std::move(answers));
    } catch (const Error&) {
      const std::lock_guard lock(mutex_);
      failed_[which].insert(code, std::current_exception());
    }
  }
}

labels::BatchedLookup& CompanyLookups::articleLookup(Article which) {
  auto& lookup = articles_[static_cast<std::size_t>(which)];
  // Made lazily and given the current expected_, so a look-up created after announcements still
  // knows which codes to keep. It is not asked here.
  if (!lookup) {
    const auto [batched, single] = articleStatements(which);
    lookup.emplace(attachment_, transaction_, batched, single);
    lookup->limitAnswers(answerLimit_);
    lookup->expect(expected_);
  }
  return *lookup;
}

void CompanyLookups::expectArticleLookup(Article which) {
  const std::lock_guard lock(mutex_);
  articleLookup(which);
}

int CompanyLookups::queries() const {
  const std::lock_guard lock(mutex_);
  int queries = auditQueries_;
  // The total counts audit queries plus the queries of each article look-up made so far.
  for (const auto& lookup : articles_) queries += lookup ? lookup->queries() : 0;
  return queries;
}

const db::Value* CompanyLookups::keptAnswer(Article which, const QString& code) {
  // A kept answer with no row maps to this static null value. That lets the caller tell an
  // answered null apart from nothing kept, which returns nullptr.
  static const db::Value kNone;
  if (const auto* answer = articleLookup(which).kept(code))
    return answer->has_value() ? &(*answer)->front() : &kNone;
  const auto& failed = failed_[static_cast<std::size_t>(which)];
  // A stored refusal is rethrown on every later ask for that code, not only the first.
  if (const auto error = failed.constFind(code); error != failed.constEnd())
    std::rethrow_exception(*error);
  return nullptr;
}

db::Value CompanyLookups::article(Article which, const QString& code) {
  {
    const std::lock_guard lock(mutex_);
    // Fast path holding only mutex_, so reading a kept answer does not wait for an announcement's
    // queries.
    if (const db::Value* answer = keptAnswer(which, code)) return *answer;
    // After onlyKeptAnswers(), a miss asserts in debug builds; otherwise it throws an Error
    // instead of querying from the drawing thread.
    if (onlyKept_) {
      Q_ASSERT_X(false, "CompanyLookups::article", "an article look-up was not announced");
      throw Error(notPrepared(QStringLiteral("del artículo ") + code));
    }
  }
  // mutex_ is released before askMutex_ is taken, which keeps the askMutex_-then-mutex_ order.
  // find() then resolves the code with both locks held, and an empty result gives a null value.
  const std::lock_guard asking(askMutex_);
  const std::lock_guard lock(mutex_);
  const std::vector<db::Value>* first = articleLookup(which).find(code);
  return first ? first->front() : db::Value();
}

void CompanyLookups::expectAudit(Audit which, std::int64_t document) {
  // Runs the query now unless the answer is already kept. Called after onlyKeptAnswers(), it
  // throws for a document not yet asked.
  audit(which, document);
}

db::Value CompanyLookups::audit(Audit which, std::int64_t document) {
  // Both locks are held for the whole call, including the query, because audits have no lock-free
  // path like article() has.
  const std::lock_guard asking(askMutex_);
  const std::lock_guard lock(mutex_);
  const auto index = static_cast<std::size_t>(which);
  auto& answers = auditAnswers_[index];
  const auto known = answers.constFind(document);
  if (known != answers.constEnd()) return *known;
  if (onlyKept_) {
    Q_ASSERT_X(false, "CompanyLookups::audit", "an audit look-up was not expected");
    throw Error(notPrepared(QStringLiteral("de la auditoría del documento %1").arg(document)));
  }
  return askAudit(which, document);
}

db::Value CompanyLookups::askAudit(Audit which, std::int64_t document) {
  const auto index = static_cast<std::size_t>(which);
  auto& statement = audits_[index];
  // Each audit statement is prepared once, on first use, and reused for every document.
  if (!statement) statement = attachment_.prepare(transaction_, auditStatement(which));
  const db::RowSet answer = statement->executeFirst(transaction_, {db::Value::integer(document)});
  ++auditQueries_;
  // A missing row is kept as a null value like any other answer, so the document is not asked
  // again.
  const db::Value value = answer.rows.empty() ? db::Value() : answer.rows.front().at(0);
  auditAnswers_[index].insert(document, value);
  return value;
}

}  // namespace radevore::print
