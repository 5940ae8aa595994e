#pragma once

#include "core/statement_text.h"

// Every statement of the job journal (an SQLite file of the user's own, see JobJournal).
namespace radevore::print::queries {

inline constexpr StatementText kJournalSchema(
    "create table if not exists jobs ("
    " id integer primary key autoincrement, time text not null, company text, prefix text,"
    " price_list text, labels integer, pages integer, destination text, title text,"
    " outcome text, error text, document text, hand_over text not null default '',"
    " job_id integer not null default 0, fingerprint blob, owner text not null default '',"
    " pdf_file integer not null default 0, warning text not null default '')");
// A journal written before jobs were followed through their hand-over gets the columns that
// follow them; each fails harmlessly when the column is there.
inline constexpr StatementText kJournalAddHandOver(
    "alter table jobs add column hand_over text not null default ''");
inline constexpr StatementText kJournalAddJobId(
    "alter table jobs add column job_id integer not null default 0");
inline constexpr StatementText kJournalAddFingerprint(
    "alter table jobs add column fingerprint blob");
inline constexpr StatementText kJournalAddOwner(
    "alter table jobs add column owner text not null default ''");
inline constexpr StatementText kJournalAddPdfFile(
    "alter table jobs add column pdf_file integer not null default 0");
inline constexpr StatementText kJournalAddWarning(
    "alter table jobs add column warning text not null default ''");
// Each job's labels in print order; a journal older than these has no rows for its jobs.
inline constexpr StatementText kJournalLabelsSchema(
    "create table if not exists job_labels (job integer not null, position integer not null,"
    " article text not null, description text not null default '', primary key (job, position))");
inline constexpr StatementText kJournalLabelsByArticle(
    "create index if not exists job_labels_article on job_labels (article collate nocase)");
// The row and its labels are written as one: one flush, and never a row with half its labels.
inline constexpr StatementText kJournalBegin("begin immediate");
inline constexpr StatementText kJournalCommit("commit");
inline constexpr StatementText kJournalRollback("rollback");
// Parameters: the job's id, the label's position from 1, article, description.
inline constexpr StatementText kJournalInsertLabel(
    "insert into job_labels (job, position, article, description) values (?,?,?,?)");
// Parameter: the job's id.
inline constexpr StatementText kJournalLabelsOfJob(
    "select article, description from job_labels where job = ? order by position");
// The jobs that printed a label of an article, ignoring case. Parameter: the article.
inline constexpr StatementText kJournalJobsWithArticle(
    "select distinct job from job_labels where article = ? collate nocase");
// The hand-over writes reach the disk before the job goes on; a write-ahead log makes that one
// flush each.
inline constexpr StatementText kJournalWriteAhead("pragma journal_mode=wal");
inline constexpr StatementText kJournalFullSync("pragma synchronous=full");
// For the writes a power cut may take back at no cost but a word too many (a job's commit, its
// final destination): they still survive the program's death.
inline constexpr StatementText kJournalNormalSync("pragma synchronous=normal");

// The columns of a journal entry, in the order the entry is read.
inline constexpr StatementText kJournalColumns(
    "id, time, company, prefix, price_list, labels, pages, destination, title, outcome, error,"
    " document, hand_over, warning");

// Parameters: time, company, prefix, price list, labels, pages, destination, title, outcome,
// error, warning; the kept document is set afterwards.
inline constexpr StatementText kJournalInsert(
    "insert into jobs (time, company, prefix, price_list, labels, pages, destination,"
    " title, outcome, error, warning, document) values (?,?,?,?,?,?,?,?,?,?,?,'')");
// A job about to be handed over. Parameters: time, company, prefix, price list, labels,
// destination, title, fingerprint, owner, PDF file (1 or 0).
inline constexpr StatementText kJournalBeginHandOver(
    "insert into jobs (time, company, prefix, price_list, labels, pages, destination, title,"
    " outcome, error, document, hand_over, fingerprint, owner, pdf_file)"
    " values (?,?,?,?,?,0,?,?,'','','','handing over',?,?,?)");
// The scheduler has the job. Parameters: its job id, its destination, the row's id.
inline constexpr StatementText kJournalHandedOver(
    "update jobs set hand_over = 'handed over', job_id = ?, destination = ?"
    " where id = ? and hand_over = 'handing over'");
// The scheduler created the job, its document not yet sent. Parameters: its job id, the row's id.
inline constexpr StatementText kJournalJobCreated(
    "update jobs set job_id = ? where id = ? and hand_over = 'handing over'");
// The labels' commit was sent after the hand-over and its answer never came. Parameter: the
// row's id.
inline constexpr StatementText kJournalCommitUnanswered(
    "update jobs set hand_over = 'commit unanswered' where id = ? and hand_over = 'handed over'");
// A job in doubt settled: the new state, the row's id. Only one process settles a row.
inline constexpr StatementText kJournalSettle(
    "update jobs set hand_over = ? where id = ?"
    " and hand_over in ('handing over', 'handed over', 'commit unanswered')");
// The jobs in doubt of a company and prefix, oldest first. Parameters: company, prefix.
inline constexpr StatementText kJournalInDoubt(
    "select id, job_id, destination, pdf_file, fingerprint, owner,"
    " hand_over = 'commit unanswered', title from jobs"
    " where company = ? and prefix = ?"
    " and hand_over in ('handing over', 'handed over', 'commit unanswered')"
    " order by id");
// A run's end told to the row its hand-over began. Parameters: time, labels, pages,
// destination, title, outcome, error, warning, the row's id.
inline constexpr StatementText kJournalFinish(
    "update jobs set time = ?, labels = ?, pages = ?, destination = ?, title = ?, outcome = ?,"
    " error = ?, warning = ? where id = ?");
// Parameter: the row's id.
inline constexpr StatementText kJournalHandOverState("select hand_over from jobs where id = ?");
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
