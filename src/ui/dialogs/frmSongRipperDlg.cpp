#include "ui/dialogs/frmSongRipperDlg.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "import/RipConvert.h"
#include "editing/FsPath.h"
#include "ui/dialogs/UserPrompts.h"

namespace trillix::ui {

namespace {

const QString kSpecFileFilter = QStringLiteral(
    "All supported files (*.tap; *.z80)|*.tap;*.z80|Spectrum Tape Files (*.tap)|*.tap|"
    "Z80 Snapshots (*.z80)|*.z80|All Files (*)|*");


// Loader messages use "\r\n" line breaks; a message box wants "\n".
QString BoxText(const std::string& text) {
  QString box = QString::fromStdString(text);
  box.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return box;
}

}  // namespace

TSongRipperDlg::TSongRipperDlg(TUserPrompts& prompts, std::function<bool()> confirmDiscard, QWidget* parent)
    : QDialog(parent), prompts_(prompts), confirmDiscard_(std::move(confirmDiscard)) {
  setObjectName(QStringLiteral("frmSongRipperDlg"));
  setWindowTitle(QStringLiteral("Song Ripper"));

  filSpecFile_ = new QLineEdit(this);
  filSpecFile_->setObjectName(QStringLiteral("filSpecFile"));
  filSpecFile_->setReadOnly(true);
  browse_ = new QPushButton(QStringLiteral("..."), this);
  browse_->setObjectName(QStringLiteral("btnBrowse"));
  auto* fileLabel = new QLabel(QStringLiteral("&File:"), this);
  fileLabel->setBuddy(browse_);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(filSpecFile_, 1);
  fileRow->addWidget(browse_);

  grdSongList_ = new QTableWidget(1, 2, this);
  grdSongList_->setObjectName(QStringLiteral("grdSongList"));
  grdSongList_->setHorizontalHeaderLabels({QStringLiteral("Song Data Type"), QStringLiteral("Location")});
  grdSongList_->setColumnWidth(0, 240);
  grdSongList_->setColumnWidth(1, 64);
  grdSongList_->verticalHeader()->hide();
  grdSongList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdSongList_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSongList_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  cboDefLen_ = new QComboBox(this);
  cboDefLen_->setObjectName(QStringLiteral("cboDefLen"));
  cboDefLen_->setEditable(true);
  for (int length : {8, 16, 24, 32, 48, 56, 64}) cboDefLen_->addItem(QString::number(length));
  cboDefLen_->setCurrentText(QStringLiteral("64"));
  auto* lengthLabel = new QLabel(QStringLiteral("&Default Pattern Length:"), this);
  lengthLabel->setBuddy(cboDefLen_);
  auto* lengthRow = new QHBoxLayout;
  lengthRow->addWidget(lengthLabel);
  lengthRow->addWidget(cboDefLen_);
  lengthRow->addWidget(new QLabel(QStringLiteral("(rows)"), this));
  lengthRow->addStretch(1);

  cmdOK_ = new QPushButton(QStringLiteral("&Convert"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addWidget(grdSongList_, 1);
  layout->addLayout(lengthRow);
  layout->addLayout(buttons);
  resize(400, 300);

  connect(browse_, &QPushButton::clicked, this, &TSongRipperDlg::BrowseClick);
  connect(grdSongList_, &QTableWidget::itemSelectionChanged, this, &TSongRipperDlg::UpdateConvertButton);
  connect(cmdOK_, &QPushButton::clicked, this, &TSongRipperDlg::cmdOKClick);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSongRipperDlg::~TSongRipperDlg() { WaitForSearch(); }

void TSongRipperDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  WaitForSearch();
  filSpecFile_->clear();
  file_.clear();
  ripper_ = std::make_shared<TSongRipper>();
  song_.reset();
  ShowFinds();
}

void TSongRipperDlg::hideEvent(QHideEvent* event) {
  WaitForSearch();
  ripper_.reset();
  QDialog::hideEvent(event);
}

void TSongRipperDlg::WaitForSearch() {
  if (search_ != nullptr) search_->wait();
}

bool TSongRipperDlg::Searching() const { return search_ != nullptr; }

void TSongRipperDlg::BrowseClick() {
  const QString path =
      prompts_.ChooseFileToOpen({QStringLiteral("Select Spectrum Tape/Snapshot File"), kSpecFileFilter, {}, {}});
  if (!path.isEmpty()) ChooseFile(path);
}

void TSongRipperDlg::ChooseFile(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path) || Searching()) return;
  if (!ripper_) ripper_ = std::make_shared<TSongRipper>();
  filSpecFile_->setText(path);
  file_ = path;
  browse_->setEnabled(false);
  cmdOK_->setEnabled(false);
  setCursor(Qt::BusyCursor);

  // The worker owns shares of the ripper and the outcome until it ends; the window only
  // reads them once it has.
  auto ripper = ripper_;
  outcome_ = std::make_shared<LoadOutcome>();
  auto outcome = outcome_;
  const std::filesystem::path file = ToFsPath(path);
  search_ = QThread::create([ripper, outcome, file] {
    *outcome = ripper->LoadFile(file);
    ripper->Detect();
  });
  connect(search_, &QThread::finished, this, &TSongRipperDlg::SearchDone);
  search_->start();
}

void TSongRipperDlg::SearchDone() {
  search_->deleteLater();
  search_ = nullptr;
  unsetCursor();
  browse_->setEnabled(true);
  if (!outcome_->Messages.empty()) {
    QStringList texts;
    bool informationOnly = true;
    for (const LoadMessage& message : outcome_->Messages) {
      texts << BoxText(message.Text);
      informationOnly = informationOnly && message.Kind == LoadMessageKind::Information;
    }
    const QString text = texts.join(QStringLiteral("\n\n"));
    informationOnly ? prompts_.Inform(text) : prompts_.Warn(text);
  }
  ShowFinds();
  emit searchFinished();
}

void TSongRipperDlg::ShowFinds() {
  const std::vector<RipFind> none;
  const std::vector<RipFind>& finds = ripper_ && !Searching() ? ripper_->Finds() : none;
  grdSongList_->clearContents();
  grdSongList_->setRowCount(static_cast<int>(finds.size()));
  for (std::size_t row = 0; row < finds.size(); ++row) {
    const int r = static_cast<int>(row);
    const std::string_view name = RipKindName(finds[row].Kind);
    grdSongList_->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
    grdSongList_->setItem(r, 1, new QTableWidgetItem(QString::number(finds[row].Address)));
  }
  // An empty list has no row to mark.
  if (finds.empty()) {
    grdSongList_->setCurrentCell(-1, -1);
  } else {
    grdSongList_->setCurrentCell(0, 0);
  }
  UpdateConvertButton();
}

void TSongRipperDlg::UpdateConvertButton() {
  const int row = grdSongList_->currentRow();
  const QTableWidgetItem* location = row >= 0 ? grdSongList_->item(row, 1) : nullptr;
  cmdOK_->setEnabled(!Searching() && location != nullptr && !location->text().isEmpty());
}

void TSongRipperDlg::cmdOKClick() {
  const int row = grdSongList_->currentRow();
  const QTableWidgetItem* location = row >= 0 ? grdSongList_->item(row, 1) : nullptr;
  if (Searching() || !ripper_ || location == nullptr || location->text().toInt() <= 0) return;
  if (!confirmDiscard_()) return;
  auto song = std::make_unique<TSTSong>();
  const int length = RipPatternLength(cboDefLen_->currentText().toStdString());
  if (!ripper_->Convert(static_cast<std::size_t>(row), length, ToFsPath(file_), *song)) {
    prompts_.Warn(QStringLiteral("The song data at %1 cannot be converted.").arg(location->text()));
    return;
  }
  song_ = std::move(song);
  unrecovered_ = ripper_->Unrecovered();
  accept();
}

}  // namespace trillix::ui
