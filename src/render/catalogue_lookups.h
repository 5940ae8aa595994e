#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/value.h"

namespace radevore::render {

// What the data catalogue asks about the labels it prints: values of their articles and of the
// audited document. An answer is the value the company database holds, null when it holds
// none. The print run provides them (and decides how they are fetched and kept), so that
// drawing never waits on a query of its own making.
class CatalogueLookups {
 public:
  enum class Article { PesoAuto, Unidad, Invima };  // arti_pesoauto, arti_unidad, arti_invima
  enum class Audit { Fecha, Hora, Usuario };        // date, time, user of the insertion

  virtual ~CatalogueLookups() = default;

  // The article codes of the labels about to be printed (a batch of the record stream), so that
  // their look-ups can be answered together.
  virtual void expectArticles(const QStringList& codes) = 0;
  // The article's value, or null when there is no such article.
  virtual Value article(Article which, const QString& code) = 0;
  // The value of the latest audited insertion of the document, or null when there is none.
  virtual Value audit(Audit which, std::int64_t document) = 0;
};

}  // namespace radevore::render
