#include "ui/dialogs/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

#include "song/STSong.h"

namespace trillix::ui {

QSpinBox* PatternNumberBox(QWidget* parent, const char* name) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(0, kMaxPatternNumber);
  return box;
}

QLabel* WarningLine(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: #d83030;"));
  label->hide();
  return label;
}

void ShowWarningLine(QLabel& line, bool shown) {
  line.setVisible(shown);
  QWidget& dialog = *line.window();
  QLayout* layout = dialog.layout();
  if (!shown || layout == nullptr || !dialog.isVisible()) return;
  // A wrapped label needs more height the narrower it is; the dialog's own size hint
  // does not follow that once it has been shown.
  layout->activate();
  const int width = std::max(dialog.width(), layout->minimumSize().width());
  const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
  dialog.resize(width, std::max(dialog.height(), height));
}

QDialogButtonBox* OkCancelButtons(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace trillix::ui
