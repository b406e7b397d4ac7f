#include "ui/mainwindow/KeyListWindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editing/KeyBindings.h"

namespace trillix::ui {

TKeyListWindow::TKeyListWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKeyListWnd"));
  setWindowTitle(QStringLiteral("Trillix Keyboard Shortcuts"));
  setModal(false);
  const std::vector<TKeyListRow> rows = KeyListRows();
  auto* table = new QTableWidget(static_cast<int>(rows.size()), 3, this);
  table->setObjectName(QStringLiteral("grdKeys"));
  table->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Keys"), QStringLiteral("Does")});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  for (int r = 0; r < table->rowCount(); ++r) {
    const TKeyListRow& row = rows[static_cast<std::size_t>(r)];
    table->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.Group)));
    table->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.Keys)));
    table->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(row.Description)));
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table);
  layout->addWidget(buttons);
  const int wide = table->horizontalHeader()->length() + 2 * table->frameWidth() + 40;
  resize(std::max(wide, 640), 560);
}

}  // namespace trillix::ui
