#include "print/company_lookups.h"

#include "core/error.h"
#include "labels/queries.h"

namespace radevore::print {

namespace {

// The batched statement of an article look-up and its statement for one article.
std::pair<const StatementText&, const StatementText&> articleStatements(
    render::CatalogueLookups::Article which) {
  using Article = render::CatalogueLookups::Article;
  namespace q = labels::queries;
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

}  // namespace

CompanyLookups::CompanyLookups(db::Attachment& attachment, db::Transaction& transaction)
    : attachment_(attachment), transaction_(transaction) {}

CompanyLookups::~CompanyLookups() = default;

void CompanyLookups::expectArticles(const QStringList& codes) {
  const std::lock_guard asking(askMutex_);
  std::vector<std::pair<labels::BatchedLookup*, QList<QStringList>>> work;
  {
    const std::lock_guard lock(mutex_);
    expected_ = announced_ + codes;
    announced_ = codes;
    for (auto& lookup : articles_) {
      if (!lookup) continue;
      lookup->expect(expected_);
      work.emplace_back(&*lookup, lookup->unanswered(codes));
    }
  }
  // The queries run without the answers' lock: the renderer meanwhile reads the answers of the
  // batch it draws, which are all there.
  for (auto& [lookup, batches] : work) {
    for (const QStringList& batch : std::as_const(batches)) {
      labels::BatchedLookup::Answers answers;
      try {
        answers = lookup->ask(batch);
      } catch (const Error&) {
        // Asked again when the renderer needs the answer; its error then ends the run there, as
        // it would have without the announcement.
        break;
      }
      const std::lock_guard lock(mutex_);
      lookup->keep(std::move(answers));
    }
  }
}

labels::BatchedLookup& CompanyLookups::articleLookup(Article which) {
  auto& lookup = articles_[static_cast<std::size_t>(which)];
  if (!lookup) {
    const auto [batched, single] = articleStatements(which);
    lookup.emplace(attachment_, transaction_, batched, single);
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
  for (const auto& lookup : articles_) queries += lookup ? lookup->queries() : 0;
  return queries;
}

db::Value CompanyLookups::article(Article which, const QString& code) {
  {
    const std::lock_guard lock(mutex_);
    if (const auto* answer = articleLookup(which).kept(code))
      return answer->has_value() ? (*answer)->front() : db::Value();
  }
  const std::lock_guard asking(askMutex_);
  const std::lock_guard lock(mutex_);
  const std::vector<db::Value>* first = articleLookup(which).find(code);
  return first ? first->front() : db::Value();
}

db::Value CompanyLookups::audit(Audit which, std::int64_t document) {
  const std::lock_guard asking(askMutex_);
  const std::lock_guard lock(mutex_);
  const auto index = static_cast<std::size_t>(which);
  auto& answers = auditAnswers_[index];
  const auto known = answers.constFind(document);
  if (known != answers.constEnd()) return *known;
  auto& statement = audits_[index];
  if (!statement) statement = attachment_.prepare(transaction_, auditStatement(which));
  const db::RowSet answer = statement->executeFirst(transaction_, {db::Value::integer(document)});
  ++auditQueries_;
  const db::Value value = answer.rows.empty() ? db::Value() : answer.rows.front().at(0);
  answers.insert(document, value);
  return value;
}

}  // namespace radevore::print
