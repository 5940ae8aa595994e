/*
 * Shows journal entries as a one-level tree. It keeps the user's selection across refreshes by job
 * id, and turns a click on Reimprimir into reprintRequested carrying the selected id. setJobs
 * rebuilds every row, and selectedJob and selectJob read the id stored as data in each row's Id
 * column. The button is enabled exactly while a row is selected.
 */
#include "app/job_history_list.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace radevore::app {

namespace {

// The job id is stored as data in this role, so it is read back as a number rather than parsed
// from the shown text.
constexpr int kIdRole = Qt::UserRole;
// The list is always tall enough for at least this many rows; see the minimum height.
constexpr int kVisibleRows = 5;

// Columns ends the enum, so it counts the columns before it: 8.
enum Column { Id, Time, Prefix, Labels, Pages, Destination, Outcome, Title, Columns };

}  // namespace

QString outcomeText(const QString& outcome) {
  if (outcome == QLatin1String("printed")) return QStringLiteral("impreso");
  if (outcome == QLatin1String("cancelled")) return QStringLiteral("cancelado");
  if (outcome == QLatin1String("failed")) return QStringLiteral("error");
  if (outcome == QLatin1String("reprint")) return QStringLiteral("reimpresión");
  // Any other outcome is shown as the journal wrote it.
  return outcome;
}

JobHistoryList::JobHistoryList(QWidget* parent)
    : QGroupBox(QStringLiteral("Últimos trabajos:"), parent) {
  Lista = new QTreeWidget(this);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setColumnCount(Columns);
  Lista->setHeaderLabels({QStringLiteral("Nº"), QStringLiteral("Hora"), QStringLiteral("Prefijo"),
                          QStringLiteral("Rótulos"), QStringLiteral("Páginas"),
                          QStringLiteral("Destino"), QStringLiteral("Resultado"),
                          QStringLiteral("Título")});
  Lista->setRootIsDecorated(false);
  Lista->setUniformRowHeights(true);
  Lista->setAllColumnsShowFocus(true);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Keys belong to the window's fields; the list is used with the mouse.
  Lista->setFocusPolicy(Qt::NoFocus);
  Lista->header()->setStretchLastSection(true);
  Lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Destinations can be long file names: the destination and the title share what the window
  // gives beyond the short columns, so both widen with it, and a destination still too long is
  // shortened in the middle (the whole destination is the row's tip).
  Lista->header()->setSectionResizeMode(Destination, QHeaderView::Stretch);
  Lista->header()->setSectionResizeMode(Title, QHeaderView::Stretch);
  Lista->setTextElideMode(Qt::ElideMiddle);
  // The header, plus five rows of font height with 4 pixels each, plus the frame above and below.
  // With a 16-pixel font that is the header plus 100 plus twice the frame width.
  Lista->setMinimumHeight(Lista->header()->sizeHint().height() +
                          kVisibleRows * (fontMetrics().height() + 4) + 2 * Lista->frameWidth());

  Reimprimir = new QPushButton(QStringLiteral("Reimprimir"), this);
  Reimprimir->setObjectName(QStringLiteral("Reimprimir"));
  Reimprimir->setFocusPolicy(Qt::NoFocus);
  // Disabled until a row is selected; updateButton keeps it in step with the selection.
  Reimprimir->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Reimprimir);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Lista);
  layout->addLayout(buttons);

  connect(Lista, &QTreeWidget::itemSelectionChanged, this, &JobHistoryList::updateButton);
  connect(Reimprimir, &QPushButton::clicked, this, [this] {
    // The selection is read again at the click, so nothing is asked for when no row is selected.
    if (const std::optional<qint64> id = selectedJob()) emit reprintRequested(*id);
  });
}

void JobHistoryList::setJobs(const std::vector<print::JournalEntry>& jobs) {
  // Taken before clear(), which drops the selection along with the rows.
  const std::optional<qint64> selected = selectedJob();
  Lista->clear();
  for (const print::JournalEntry& e : jobs) {
    auto* item = new QTreeWidgetItem(Lista);
    item->setData(Id, kIdRole, e.id);
    item->setText(Id, QString::number(e.id));
    item->setText(Time, e.time.toLocalTime().toString(QStringLiteral("dd/MM HH:mm:ss")));
    item->setText(Prefix, e.prefix);
    item->setText(Labels, QString::number(e.labels));
    item->setText(Pages, QString::number(e.pages));
    // A PDF job's file by its name; the whole path is in the row's tip.
    const bool file = e.destination.contains(u'/');
    item->setText(Destination, file ? QFileInfo(e.destination).fileName() : e.destination);
    item->setText(Outcome, outcomeText(e.outcome));
    item->setText(Title, e.title);
    for (int column : {Id, Labels, Pages}) item->setTextAlignment(column, Qt::AlignRight);
    // A failed job's tip is its error; otherwise the tip is the whole destination, which the
    // Destination column may show shortened.
    const QString tip = e.error.isEmpty() ? e.destination : e.error;
    for (int column = 0; column < Columns; ++column) item->setToolTip(column, tip);
  }
  // The job is selected again only if the same id is among the new rows; otherwise no row is
  // selected.
  if (selected) selectJob(*selected);
  updateButton();
}

std::optional<qint64> JobHistoryList::selectedJob() const {
  const QList<QTreeWidgetItem*> items = Lista->selectedItems();
  if (items.isEmpty()) return std::nullopt;
  // Selection is single, so the first selected item is the only one.
  return items.first()->data(Id, kIdRole).toLongLong();
}

void JobHistoryList::selectJob(qint64 id) {
  // Cleared first, so an id that is not listed leaves no row selected.
  Lista->clearSelection();
  for (int row = 0; row < Lista->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = Lista->topLevelItem(row);
    if (item->data(Id, kIdRole).toLongLong() != id) continue;
    item->setSelected(true);
    Lista->scrollToItem(item);
    // The first row with a matching id ends the search.
    break;
  }
}

int JobHistoryList::rowCount() const {
  return Lista->topLevelItemCount();
}

QStringList JobHistoryList::rowTexts(int row) const {
  QStringList texts;
  const QTreeWidgetItem* item = Lista->topLevelItem(row);
  // A row out of range gives an empty list.
  if (item == nullptr) return texts;
  for (int column = 0; column < Columns; ++column) texts.append(item->text(column));
  return texts;
}

void JobHistoryList::updateButton() {
  Reimprimir->setEnabled(selectedJob().has_value());
}

}  // namespace radevore::app
