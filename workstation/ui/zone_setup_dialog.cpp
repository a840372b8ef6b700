/*
 * Mirrors the core's zone dialog fields in a fixed-size modal dialog. Typing and switch changes go
 * straight into the workstation's fields. Buttons, the Delete menu, row selection and ticks go
 * through WindowContext::Route, which runs one core ZoneSetup handler at a time and then asks the
 * program to refresh its windows. Refresh copies the core back into the widgets while refreshing_
 * is set, so the signals those sets raise are not fed back. A filter on the dialog and each child
 * hands every key press to the core once, where it starts.
 */
#include "zone_setup_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/zone_setup.h"
#include "page_viewer.h"
#include "window_fonts.h"

namespace wexa::ui {

namespace {
// Fixed pixel height of the clip strip; with the dialog fixed at 441 by 388, the grid gets the
// rest.
constexpr int kClipViewHeight = 124;

// QLineEdit::setText puts the cursor at the end, so an unchanged field is left alone to keep the
// caret where the operator is typing.
void SetTextKeepingCursor(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  edit->setText(text);
}
}  // namespace

// clipView must be non-null: it is reparented into the dialog, which then owns and deletes it.
ZoneSetupDialog::ZoneSetupDialog(WindowContext& context, PageViewer* clipView, std::function<void()> scanForms,
                         QWidget* parent)
    : QDialog(parent), clipViewer(clipView), ctx_(context), scanForms_(std::move(scanForms)) {
  setObjectName(QStringLiteral("zoneDialog"));
  setWindowTitle(QStringLiteral("OCR Zone Setup"));
  setFont(PalatinoFont(13, true));
  setFixedSize(441, 388);
  setModal(true);

  zoneList = new QListWidget(this);
  zoneList->setObjectName(QStringLiteral("zoneList"));
  // The custom policy makes the list emit customContextMenuRequested, which pops up the Delete
  // menu.
  zoneList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list takes the height the fields leave, rather than asking for its own.
  zoneList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  contextMenu = new QMenu(this);
  deleteAction = contextMenu->addAction(QStringLiteral("Delete"));
  deleteAction->setObjectName(QStringLiteral("deleteAction"));

  auto& f = ctx_.ws.zoneDialog.fields;
  (void)f;
  // Number fields take at most four digits, by both length and validator; text fields allow 32767
  // characters and are upper-cased as typed.
  zoneName = AddField("zoneName", &ZoneDialogFields::zoneName, 32767, false, true);
  zoneTop = AddField("zoneTop", &ZoneDialogFields::zoneTop, 4, true, false);
  zoneLeft = AddField("zoneLeft", &ZoneDialogFields::zoneLeft, 4, true, false);
  zoneWidth = AddField("zoneWidth", &ZoneDialogFields::zoneWidth, 4, true, false);
  zoneHeight = AddField("zoneHeight", &ZoneDialogFields::zoneHeight, 4, true, false);
  testCourt = AddField("testCourt", &ZoneDialogFields::testCourt, 32767, false, true);
  testPool = AddField("testPool", &ZoneDialogFields::testPool, 32767, false, true);

  resolution = new QComboBox(this);
  resolution->setObjectName(QStringLiteral("resolution"));
  // Editable, so resolutions other than 200 and 300 can be typed, up to four digits.
  resolution->setEditable(true);
  resolution->addItems({QStringLiteral("200"), QStringLiteral("300")});
  resolution->lineEdit()->setMaxLength(4);
  resolution->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), resolution));

  testScanButton = new QPushButton(QStringLiteral("Scan/Test"), this);
  testScanButton->setObjectName(QStringLiteral("testScanButton"));
  saveButton = new QPushButton(QStringLiteral("Save Settings"), this);
  saveButton->setObjectName(QStringLiteral("saveButton"));
  selectScannerButton = new QPushButton(QStringLiteral("Select Scanner"), this);
  selectScannerButton->setObjectName(QStringLiteral("selectScannerButton"));
  // With autoDefault off, none of these buttons becomes the default, so Enter in a field presses
  // none of them.
  for (auto* button : {testScanButton, saveButton, selectScannerButton}) button->setAutoDefault(false);
  showScannerUi = new QCheckBox(QStringLiteral("Show UI"), this);
  showScannerUi->setObjectName(QStringLiteral("showScannerUi"));
  skipRecognition = new QCheckBox(QStringLiteral("Don't OCR"), this);
  skipRecognition->setObjectName(QStringLiteral("skipRecognition"));
  f12Hint = new QLabel(QStringLiteral("F12"), this);
  f12Hint->setFont(PalatinoFont(10, false, true));
  readIdentifierSymbol = new QCheckBox(QStringLiteral("Read identifier symbol"), this);
  readIdentifierSymbol->setObjectName(QStringLiteral("readIdentifierSymbol"));
  readIdentifierSymbol->setToolTip(
      QStringLiteral("Also read the form's identifier from a DataMatrix symbol on each first page"));
  symbolSearchResult = new QLabel(this);
  symbolSearchResult->setObjectName(QStringLiteral("symbolSearchResult"));
  symbolSearchResult->setFont(PalatinoFont(10, false, true));
  symbolSearchResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

  clipViewer->setParent(this);
  clipViewer->setObjectName(QStringLiteral("clipViewer"));
  clipViewer->setFixedHeight(kClipViewHeight);

  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  // Column 0 holds the zone list over rows 1 to 7; columns 1 and 2 hold the zone's name, position,
  // size and resolution; columns 3 and 4 hold the test county and pool, the buttons and the
  // switches.
  auto* grid = new QGridLayout;
  grid->addWidget(label("OCR Zones"), 0, 0);
  grid->addWidget(zoneList, 1, 0, 7, 1);
  grid->addWidget(label("Zone Name"), 0, 1, 1, 2);
  grid->addWidget(zoneName, 1, 1, 1, 2);
  grid->addWidget(label("Top"), 2, 1);
  grid->addWidget(zoneTop, 2, 2);
  grid->addWidget(label("Left"), 3, 1);
  grid->addWidget(zoneLeft, 3, 2);
  grid->addWidget(label("Width"), 4, 1);
  grid->addWidget(zoneWidth, 4, 2);
  grid->addWidget(label("Height"), 5, 1);
  grid->addWidget(zoneHeight, 5, 2);
  grid->addWidget(resolution, 6, 1, 1, 2);
  grid->addWidget(label("County       Pool"), 0, 3, 1, 2);
  grid->addWidget(testCourt, 1, 3);
  grid->addWidget(testPool, 1, 4);
  grid->addWidget(testScanButton, 2, 3, 1, 2);
  grid->addWidget(saveButton, 3, 3, 1, 2);
  grid->addWidget(selectScannerButton, 4, 3, 1, 2);
  grid->addWidget(showScannerUi, 5, 3, 1, 2);
  auto* noOcr = new QHBoxLayout;
  noOcr->addWidget(skipRecognition);
  noOcr->addWidget(f12Hint);
  noOcr->addStretch();
  grid->addLayout(noOcr, 6, 3, 1, 2);
  grid->addWidget(readIdentifierSymbol, 7, 1, 1, 4);
  grid->addWidget(symbolSearchResult, 8, 0, 1, 5);
  // Spare height goes to the zone list, spare width to the list and the pool field.
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 1);
  grid->setRowStretch(9, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(4, 2);
  testCourt->setFixedWidth(40);
  for (QLineEdit* number : {zoneTop, zoneLeft, zoneWidth, zoneHeight}) number->setFixedWidth(56);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(clipViewer);
  layout->setContentsMargins(6, 6, 6, 0);

  auto& ws = ctx_.ws;
  connect(zoneList, &QListWidget::currentRowChanged, this, &ZoneSetupDialog::ZoneRowChanged);
  connect(zoneList, &QListWidget::itemChanged, this, &ZoneSetupDialog::ZoneItemChanged);
  // A click on the entry already selected loads it again, dropping what was typed into the fields.
  connect(zoneList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ZoneRowChanged(zoneList->row(item)); });
  connect(zoneList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { contextMenu->popup(zoneList->viewport()->mapToGlobal(at)); });
  connect(deleteAction, &QAction::triggered, this, [this, &ws] { ctx_.Route([&ws] { ZoneSetup(ws).DeleteSelected(); }); });
  // Stored without a core handler; while refreshing_ is set the change came from Refresh and is
  // ignored.
  connect(resolution, &QComboBox::currentTextChanged, this, [this, &ws](const QString& text) {
    if (!refreshing_) ws.zoneDialog.fields.resolution = text.toStdString();
  });
  connect(testScanButton, &QPushButton::clicked, this, [this, &ws] {
    ctx_.Route([this, &ws] { ZoneSetup(ws).TestScan(scanForms_); });
  });
  connect(saveButton, &QPushButton::clicked, this, [this, &ws] { ctx_.Route([&ws] { ZoneSetup(ws).SaveZone(); }); });
  connect(selectScannerButton, &QPushButton::clicked, this, [this, &ws] { ctx_.Route([&ws] { ZoneSetup(ws).SelectScanner(); }); });
  // The only switch that also runs a handler: the field changes first so ToggleScannerUi reads it,
  // and it changes even when Route refuses.
  connect(showScannerUi, &QCheckBox::toggled, this, [this, &ws](bool on) {
    if (refreshing_) return;
    ws.zoneDialog.fields.showScannerUi = on;
    ctx_.Route([&ws] { ZoneSetup(ws).ToggleScannerUi(); });
  });
  connect(skipRecognition, &QCheckBox::toggled, this, [this, &ws](bool on) {
    if (!refreshing_) ws.zoneDialog.fields.skipRecognition = on;
  });
  connect(readIdentifierSymbol, &QCheckBox::toggled, this, [this, &ws](bool on) {
    if (!refreshing_) ws.zoneDialog.fields.readIdentifierSymbol = on;
  });

  // The dialog sees key presses before its controls (Shift+F12 works whatever has the focus).
  // A key press travels from the focused control up to its parents; it is handled once, where it
  // starts.
  installEventFilter(this);
  // Only children existing now get the filter, so this must follow every widget's creation.
  for (auto* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// textEdited fires for typing but not for setText, so edits made by Refresh never reach the core
// through here.
QLineEdit* ZoneSetupDialog::AddField(const char* name, std::string ZoneDialogFields::*field, int maxLength,
                                 bool digitsOnly, bool upperCase) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromUtf8(name));
  edit->setMaxLength(maxLength);
  if (digitsOnly)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
  connect(edit, &QLineEdit::textEdited, this, [this, edit, field, upperCase](const QString& typed) {
    QString text = typed;
    // Example: typing x between A and B gives AxB with the cursor at 2; setText would move it to
    // 3, so the field shows AXB with the cursor back at 2.
    if (upperCase && text != typed.toUpper()) {
      // Letters become upper case as they are typed.
      const int cursor = edit->cursorPosition();
      text = typed.toUpper();
      edit->setText(text);
      edit->setCursorPosition(cursor);
    }
    ctx_.ws.zoneDialog.fields.*field = text.toStdString();
  });
  return edit;
}

void ZoneSetupDialog::Initialise() {
  ctx_.Route([this] { ZoneSetup(ctx_.ws).Initialise(); });
}

// row is -1 when the list has no current row; the core then holds no selection.
void ZoneSetupDialog::ZoneRowChanged(int row) {
  // Refresh's setCurrentRow raises currentRowChanged; acting on it would reload the zone and drop
  // what was typed.
  if (refreshing_) return;
  auto& ws = ctx_.ws;
  ctx_.Route([&ws, row] {
    ws.zoneList.Select(row < 0 ? std::nullopt : std::optional<std::size_t>(row));
    ZoneSetup(ws).SelectZone();
  });
}

void ZoneSetupDialog::ZoneItemChanged(QListWidgetItem* item) {
  // itemChanged also fires for the setText and setCheckState calls in Refresh.
  if (refreshing_) return;
  auto& ws = ctx_.ws;
  const int row = zoneList->row(item);
  const bool checked = item->checkState() == Qt::Checked;
  ctx_.Route([&ws, row, checked] {
    // Ticking a box also selects its entry, as a click on it does.
    ws.zoneList.Select(static_cast<std::size_t>(row));
    ws.zoneList.SetChecked(static_cast<std::size_t>(row), checked);
    ZoneSetup(ws).ChooseDefaultZone();
  });
}

// List rows are reused and rewritten, surplus rows are deleted from the end, and missing rows are
// created checkable.
void ZoneSetupDialog::Refresh() {
  refreshing_ = true;
  const auto& ws = ctx_.ws;
  const auto& f = ws.zoneDialog.fields;
  auto text = [](const std::string& value) { return QString::fromStdString(value); };
  SetTextKeepingCursor(zoneName, text(f.zoneName));
  SetTextKeepingCursor(zoneTop, text(f.zoneTop));
  SetTextKeepingCursor(zoneLeft, text(f.zoneLeft));
  SetTextKeepingCursor(zoneWidth, text(f.zoneWidth));
  SetTextKeepingCursor(zoneHeight, text(f.zoneHeight));
  SetTextKeepingCursor(testCourt, text(f.testCourt));
  SetTextKeepingCursor(testPool, text(f.testPool));
  // Compared first so the combo's edit text and its cursor stay put when the value matches.
  if (resolution->currentText() != text(f.resolution)) resolution->setCurrentText(text(f.resolution));
  skipRecognition->setChecked(f.skipRecognition);
  showScannerUi->setChecked(f.showScannerUi);
  readIdentifierSymbol->setChecked(f.readIdentifierSymbol);
  // Blank unless the zone reads the identifier symbol.
  symbolSearchResult->setText(f.readIdentifierSymbol ? text(ws.state.lastSymbolSearch) : QString());

  const auto& zones = ws.zoneList;
  while (zoneList->count() > static_cast<int>(zones.Count())) delete zoneList->takeItem(zoneList->count() - 1);
  for (std::size_t i = 0; i < zones.Count(); ++i) {
    QListWidgetItem* item = zoneList->item(static_cast<int>(i));
    if (!item) {
      item = new QListWidgetItem(zoneList);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    item->setText(text(zones.At(i)));
    item->setCheckState(zones.Checked(i) ? Qt::Checked : Qt::Unchecked);
  }
  zoneList->setCurrentRow(zones.Selection() ? static_cast<int>(*zones.Selection()) : -1);
  refreshing_ = false;
}

// OnShow precedes Refresh so the widgets show what it sets; OnShow is not routed, so the guard
// does not stop it.
void ZoneSetupDialog::showEvent(QShowEvent* event) {
  ZoneSetup(ctx_.ws).OnShow();
  Refresh();
  QDialog::showEvent(event);
}

// Refresh after OnClose keeps the hidden widgets matching the core, since they stay the program's
// current zone.
void ZoneSetupDialog::hideEvent(QHideEvent* event) {
  ZoneSetup(ctx_.ws).OnClose();
  Refresh();
  QDialog::hideEvent(event);
}

bool ZoneSetupDialog::eventFilter(QObject* watched, QEvent* event) {
  QWidget* focused = QApplication::focusWidget();
  // A press counts on the focused widget, or on the dialog when no widget inside has focus.
  // Example: F12 in zoneTop is handled while zoneTop is watched, and skipped when it passes up to
  // the dialog.
  const bool start = watched == focused || (watched == this && (!focused || !isAncestorOf(focused)));
  if (event->type() == QEvent::KeyPress && start) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto modifiers = key->modifiers();
    // Only F12 is told apart; every other key reaches the core as Other.
    ZoneSetup(ctx_.ws).OnKeyDown(key->key() == Qt::Key_F12 ? Key::F12 : Key::Other,
                                   {.shift = (modifiers & Qt::ShiftModifier) != 0,
                                    .ctrl = (modifiers & Qt::ControlModifier) != 0,
                                    .alt = (modifiers & Qt::AltModifier) != 0});
    // Only Don't OCR is copied back, with refreshing_ set so its toggled handler stays silent.
    refreshing_ = true;
    skipRecognition->setChecked(ctx_.ws.zoneDialog.fields.skipRecognition);
    refreshing_ = false;
  }
  // The filter never consumes the key itself; QDialog's own filter decides whether the event goes
  // on.
  return QDialog::eventFilter(watched, event);
}

}  // namespace wexa::ui
