#pragma once

#include "core/statement_text.h"
#include "label_source/queries.h"

// Every statement the program runs on the company database at login and while it waits: the
// configuration table, the price lists and label prefixes offered in the window, and the probe
// of a connection that may have broken.
namespace radevore::app::queries {

// Active prefixes ('S') are offered; the flag is the ERP's.
inline constexpr char kActivePrefix[] = "'S'";

inline constexpr StatementText kConfiguration("SELECT * FROM CONFIGURACION");
inline constexpr StatementText kPriceLists("SELECT * FROM LISTA_PRECIOS");
inline constexpr StatementText kLabelPrefixes("select * from prefijos where tido_cod=",
                                              labels::queries::kLabelDocumentType,
                                              " and pref_activo = ", kActivePrefix);

// Answers whenever the connection works: a failure means the connection has broken.
inline constexpr StatementText kConnectionProbe("SELECT 1 FROM RDB$DATABASE");

}  // namespace radevore::app::queries
