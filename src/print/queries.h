#pragma once

#include "core/statement_text.h"

// Every statement of the job journal (an SQLite file of the user's own, see JobJournal).
namespace radevore::print::queries {

inline constexpr StatementText kJournalSchema(
    "create table if not exists jobs ("
    " id integer primary key autoincrement, time text not null, company text, prefix text,"
    " price_list text, labels integer, pages integer, destination text, title text,"
    " outcome text, error text, document text)");

// The columns of a journal entry, in the order the entry is read.
inline constexpr StatementText kJournalColumns(
    "id, time, company, prefix, price_list, labels, pages, destination, title, outcome, error,"
    " document");

// Parameters: time, company, prefix, price list, labels, pages, destination, title, outcome,
// error; the kept document is set afterwards.
inline constexpr StatementText kJournalInsert(
    "insert into jobs (time, company, prefix, price_list, labels, pages, destination,"
    " title, outcome, error, document) values (?,?,?,?,?,?,?,?,?,?,'')");
// Parameters: the kept document's path, the job's id.
inline constexpr StatementText kJournalKeepDocument("update jobs set document = ? where id = ?");
// Parameter: the job's id.
inline constexpr StatementText kJournalForgetDocument("update jobs set document = '' where id = ?");
inline constexpr StatementText kJournalKeptDocuments(
    "select id, time, document from jobs where document <> '' order by id");
// Parameter: how many, newest first.
inline constexpr StatementText kJournalLatest("select ", kJournalColumns,
                                              " from jobs order by id desc limit ?");
// Parameter: the job's id.
inline constexpr StatementText kJournalEntry("select ", kJournalColumns, " from jobs where id = ?");

}  // namespace radevore::print::queries
