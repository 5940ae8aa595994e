#pragma once

#include "core/statement_text.h"

// Every statement the print run sends to the company database: the label format, the labels
// waiting in impr_articulo, and the article and audit look-ups of the labels' values. The ERP's
// constants are named here once and written into the statements at compile time.
namespace radevore::labels::queries {

// Document type of label formats (FORMATOS, FORMATO_DATOS, FORMATO_LINEAS, PREFIJOS).
inline constexpr int kLabelDocumentType = 36;

// Document type and operation of the audited insertions that the audit look-ups read.
inline constexpr int kAuditedDocumentType = 101;
inline constexpr char kAuditInsertion[] = "'I'";

// The fixed arguments of impr_articulo (second, fourth and fifth): always these; what they
// select is the company database's business.
inline constexpr int kImprArticuloSecond = 1;
inline constexpr char kImprArticuloFourth[] = "'N'";
inline constexpr int kImprArticuloFifth = 0;

// A text parameter of any length up to kTextParameterChars characters. Compared with a column,
// a plain ? would take the column's own length, and a longer text would raise a truncation
// error instead of matching nothing.
inline constexpr int kTextParameterChars = 8191;
inline constexpr StatementText kTextParameter("cast(? as varchar(", kTextParameterChars, "))");

// The headers of all label formats. The prefix is compared by the program, exactly (see
// loadLabelFormat).
inline constexpr StatementText kFormatHeaders("select * from FORMATOS where TIDO_COD = ",
                                              kLabelDocumentType);

// The elements of one format, in delivery order. Parameter: the header's PREF_PRE.
inline constexpr StatementText kFormatDataElements("select * from FORMATO_DATOS where TIDO_COD = ",
                                                   kLabelDocumentType,
                                                   " and PREF_PRE = ", kTextParameter);
inline constexpr StatementText kFormatStaticElements(
    "select * from FORMATO_LINEAS where TIDO_COD = ", kLabelDocumentType,
    " and PREF_PRE = ", kTextParameter);

// The labels waiting for a prefix. Parameters: the prefix (text), the price list (integer).
inline constexpr StatementText kImprArticulo("select * from impr_articulo(?,", kImprArticuloSecond,
                                             ",?,", kImprArticuloFourth, ",", kImprArticuloFifth,
                                             ")");

// Whether the run's price list exists. Parameter: the list (integer).
inline constexpr StatementText kPriceListCount(
    "select count(*) from LISTA_PRECIOS where LIPR_COD = ?");

// The article codes of a batch as rows k (pos, code), cut out of one text of fixed-width slots
// by a recursive query. Parameters: the number of codes, the text, the slot width twice. A
// blank-padded slot compares equal to the code it holds, as the database compares texts with
// blank padding. The database's recursion depth caps a batch at 1,024 codes.
inline constexpr StatementText kArticleCodes(
    "with recursive n (i) as (select 0 from rdb$database union all select i + 1 from n "
    "where i + 1 < cast(? as integer)), "
    "k (pos, code) as (select i, substring(",
    kTextParameter, " from i * cast(? as integer) + 1 for cast(? as integer)) from n) ");

// The per-article look-ups, each followed by the article code as an SQL string literal: the
// statements whose first row is an article's answer. A batch asks them for the articles that
// have more than one candidate row, so that which row comes first is the database's choice for
// this statement, not the batch's.
inline constexpr StatementText kUnitAndBarcodeOfArticle(
    "select arti_unidad, coba_cod from barras_articulo b, articulo a "
    "where a.arti_cod = b.arti_cod and a.arti_unidad = b.coba_unidad and a.arti_cod = ");
inline constexpr StatementText kPesoAutoOfArticle(
    "select arti_pesoauto from articulo where arti_cod = ");
inline constexpr StatementText kUnidadOfArticle(
    "select arti_unidad from articulo where arti_cod = ");
inline constexpr StatementText kInvimaOfArticle(
    "select arti_invima from articulo where arti_cod = ");

// Per-article look-ups for a batch of codes (labels::BatchedLookup): the code's slot, then the
// look-up's columns, the rows of one code in storage order (the order a query without ORDER BY
// delivers them), so that the first row of a code is the one a single-article query answers.

// The unit and bar code of an article: the bar code of the article's own unit of sale.
inline constexpr StatementText kUnitAndBarcodeOfArticles(
    kArticleCodes,
    "select k.pos, a.arti_unidad, b.coba_cod from k, barras_articulo b, articulo a "
    "where a.arti_cod = b.arti_cod and a.arti_unidad = b.coba_unidad and a.arti_cod = k.code "
    "order by k.pos, b.rdb$db_key");

// The weight flag ("S": sold by weight), the unit and the health registry code of an article.
inline constexpr StatementText kPesoAutoOfArticles(
    kArticleCodes,
    "select k.pos, a.arti_pesoauto from k, articulo a where a.arti_cod = k.code "
    "order by k.pos, a.rdb$db_key");
inline constexpr StatementText kUnidadOfArticles(
    kArticleCodes,
    "select k.pos, a.arti_unidad from k, articulo a where a.arti_cod = k.code "
    "order by k.pos, a.rdb$db_key");
inline constexpr StatementText kInvimaOfArticles(
    kArticleCodes,
    "select k.pos, a.arti_invima from k, articulo a where a.arti_cod = k.code "
    "order by k.pos, a.rdb$db_key");

// The date, time (its first 8 characters) and user of the latest audited insertion of a
// document. Parameter: the document's number.
inline constexpr StatementText kAuditFecha("select audi_fecha from auditoria where tido_cod = ",
                                           kAuditedDocumentType,
                                           " and audi_oper = ", kAuditInsertion,
                                           " and audi_iddoc = ? order by audi_id desc");
inline constexpr StatementText kAuditHora(
    "select substring(audi_hora from 1 for 8) from auditoria where tido_cod = ",
    kAuditedDocumentType, " and audi_oper = ", kAuditInsertion,
    " and audi_iddoc = ? order by audi_id desc");
inline constexpr StatementText kAuditUsuario("select audi_usuario from auditoria where tido_cod = ",
                                             kAuditedDocumentType,
                                             " and audi_oper = ", kAuditInsertion,
                                             " and audi_iddoc = ? order by audi_id desc");

}  // namespace radevore::labels::queries
