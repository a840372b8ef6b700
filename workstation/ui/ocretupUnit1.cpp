/*
 * Builds the modal zone-setup dialog and keeps its controls in step with the zone dialog state in
 * ctx_.ws. Typing writes straight into ws.frmOCRTest.fields. List clicks, ticks, the buttons,
 * Delete on the context menu and CheckBox1 hand their work to ZoneSetup through ctx_.Route.
 * Refresh copies the state back into the controls with refreshing_ set, so the signals that this
 * raises neither write back nor route again. showEvent and hideEvent run ZoneSetup's FormShow and
 * FormClose before refreshing, and an event filter on the dialog and on the children present at
 * construction passes each key press once to FormKeyDown.
 */
#include "ocretupUnit1.h"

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
#include "lumo_viewer.h"
#include "window_fonts.h"

namespace wexa::ui {

namespace {
// The clip viewer's fixed height in pixels. The dialog itself is fixed at 441 by 388, so the grid
// above gets what remains.
constexpr int kClipViewHeight = 124;

// Skips setText when the text already matches, because setText moves the cursor to the end; a
// refresh then leaves the field being typed in alone.
void SetTextKeepingCursor(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  edit->setText(text);
}
}  // namespace

// Every widget is created with the dialog as parent, so the dialog owns and deletes them, and
// clipView is reparented below.
TfrmOCRTest::TfrmOCRTest(WindowContext& context, LumoViewer* clipView, std::function<void()> scanForms,
                         QWidget* parent)
    : QDialog(parent), lumoClipView(clipView), ctx_(context), scanForms_(std::move(scanForms)) {
  setObjectName(QStringLiteral("frmOCRTest"));
  setWindowTitle(QStringLiteral("OCR Zone Setup"));
  setFont(PalatinoFont(13, true));
  setFixedSize(441, 388);
  setModal(true);

  clbSetList = new QListWidget(this);
  clbSetList->setObjectName(QStringLiteral("clbSetList"));
  // A custom policy makes the list raise customContextMenuRequested, which pops up PopupMenu1 (see
  // the connection further down).
  clbSetList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list takes the height the fields leave, rather than asking for its own.
  clbSetList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  PopupMenu1 = new QMenu(this);
  Delete1 = PopupMenu1->addAction(QStringLiteral("Delete"));
  Delete1->setObjectName(QStringLiteral("Delete1"));

  auto& f = ctx_.ws.frmOCRTest.fields;
  (void)f;
  // 32767 is QLineEdit's default maximum, so the name, county and pool fields are upper-cased but
  // in effect unlimited. The four position fields take at most four digits.
  edSName = addField("edSName", &ZoneDialogFields::edSName, 32767, false, true);
  edTop = addField("edTop", &ZoneDialogFields::edTop, 4, true, false);
  edLeft = addField("edLeft", &ZoneDialogFields::edLeft, 4, true, false);
  edWidth = addField("edWidth", &ZoneDialogFields::edWidth, 4, true, false);
  edHeight = addField("edHeight", &ZoneDialogFields::edHeight, 4, true, false);
  edcourt = addField("edcourt", &ZoneDialogFields::edcourt, 32767, false, true);
  edPool = addField("edPool", &ZoneDialogFields::edPool, 32767, false, true);

  cbDPI = new QComboBox(this);
  cbDPI->setObjectName(QStringLiteral("cbDPI"));
  cbDPI->setEditable(true);
  cbDPI->addItems({QStringLiteral("200"), QStringLiteral("300")});
  cbDPI->lineEdit()->setMaxLength(4);
  // The validator also accepts an empty text ({0,4}), so the DPI can be cleared while typing.
  cbDPI->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), cbDPI));

  Button1 = new QPushButton(QStringLiteral("Scan/Test"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  LMDButton1 = new QPushButton(QStringLiteral("Save Settings"), this);
  LMDButton1->setObjectName(QStringLiteral("LMDButton1"));
  Button2 = new QPushButton(QStringLiteral("Select Scanner"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // In a QDialog push buttons are auto-default, so Enter in a field would press one; turning that
  // off leaves Enter to the fields.
  for (auto* button : {Button1, LMDButton1, Button2}) button->setAutoDefault(false);
  CheckBox1 = new QCheckBox(QStringLiteral("Show UI"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  cbNoOCR = new QCheckBox(QStringLiteral("Don't OCR"), this);
  cbNoOCR->setObjectName(QStringLiteral("cbNoOCR"));
  lbF12 = new QLabel(QStringLiteral("F12"), this);
  lbF12->setFont(PalatinoFont(10, false, true));
  readIdentifierSymbol = new QCheckBox(QStringLiteral("Read identifier symbol"), this);
  readIdentifierSymbol->setObjectName(QStringLiteral("readIdentifierSymbol"));
  readIdentifierSymbol->setToolTip(
      QStringLiteral("Also read the form's identifier from a DataMatrix symbol on each first page"));
  symbolSearchResult = new QLabel(this);
  symbolSearchResult->setObjectName(QStringLiteral("symbolSearchResult"));
  symbolSearchResult->setFont(PalatinoFont(10, false, true));
  symbolSearchResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The dialog adopts the viewer as its bottom strip and deletes it with itself.
  lumoClipView->setParent(this);
  lumoClipView->setObjectName(QStringLiteral("lumoClipView"));
  lumoClipView->setFixedHeight(kClipViewHeight);

  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  auto* grid = new QGridLayout;
  grid->addWidget(label("OCR Zones"), 0, 0);
  // The zone list spans rows 1 to 7 of column 0, beside all the zone fields.
  grid->addWidget(clbSetList, 1, 0, 7, 1);
  grid->addWidget(label("Zone Name"), 0, 1, 1, 2);
  grid->addWidget(edSName, 1, 1, 1, 2);
  grid->addWidget(label("Top"), 2, 1);
  grid->addWidget(edTop, 2, 2);
  grid->addWidget(label("Left"), 3, 1);
  grid->addWidget(edLeft, 3, 2);
  grid->addWidget(label("Width"), 4, 1);
  grid->addWidget(edWidth, 4, 2);
  grid->addWidget(label("Height"), 5, 1);
  grid->addWidget(edHeight, 5, 2);
  grid->addWidget(cbDPI, 6, 1, 1, 2);
  grid->addWidget(label("County       Pool"), 0, 3, 1, 2);
  grid->addWidget(edcourt, 1, 3);
  grid->addWidget(edPool, 1, 4);
  grid->addWidget(Button1, 2, 3, 1, 2);
  grid->addWidget(LMDButton1, 3, 3, 1, 2);
  grid->addWidget(Button2, 4, 3, 1, 2);
  grid->addWidget(CheckBox1, 5, 3, 1, 2);
  auto* noOcr = new QHBoxLayout;
  noOcr->addWidget(cbNoOCR);
  noOcr->addWidget(lbF12);
  noOcr->addStretch();
  grid->addLayout(noOcr, 6, 3, 1, 2);
  grid->addWidget(readIdentifierSymbol, 7, 1, 1, 4);
  grid->addWidget(symbolSearchResult, 8, 0, 1, 5);
  // Spare height goes to the zone list, spare width to the list and the pool field.
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 1);
  grid->setRowStretch(9, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(4, 2);
  edcourt->setFixedWidth(40);
  for (QLineEdit* number : {edTop, edLeft, edWidth, edHeight}) number->setFixedWidth(56);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lumoClipView);
  // No bottom margin, so the viewer reaches the dialog's lower edge.
  layout->setContentsMargins(6, 6, 6, 0);

  auto& ws = ctx_.ws;
  // setCurrentRow in Refresh also raises this signal, which is why clbSetListRowChanged checks
  // refreshing_.
  connect(clbSetList, &QListWidget::currentRowChanged, this, &TfrmOCRTest::clbSetListRowChanged);
  connect(clbSetList, &QListWidget::itemChanged, this, &TfrmOCRTest::clbSetListItemChanged);
  // A click on the entry already selected loads it again, dropping what was typed into the fields.
  connect(clbSetList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { clbSetListRowChanged(clbSetList->row(item)); });
  connect(clbSetList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(clbSetList->viewport()->mapToGlobal(at)); });
  connect(Delete1, &QAction::triggered, this, [this, &ws] { ctx_.Route([&ws] { ZoneSetup(ws).Delete1Click(); }); });
  // The DPI text is only stored; no ZoneSetup call follows.
  connect(cbDPI, &QComboBox::currentTextChanged, this, [this, &ws](const QString& text) {
    if (!refreshing_) ws.frmOCRTest.fields.cbDPI = text.toStdString();
  });
  connect(Button1, &QPushButton::clicked, this, [this, &ws] {
    ctx_.Route([this, &ws] { ZoneSetup(ws).Button1Click(scanForms_); });
  });
  connect(LMDButton1, &QPushButton::clicked, this, [this, &ws] { ctx_.Route([&ws] { ZoneSetup(ws).LMDButton1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this, &ws] { ctx_.Route([&ws] { ZoneSetup(ws).Button2Click(); }); });
  // Of the three check boxes, only this one also routes to ZoneSetup, after storing the new value
  // so CheckBox1Click sees it.
  connect(CheckBox1, &QCheckBox::toggled, this, [this, &ws](bool on) {
    if (refreshing_) return;
    ws.frmOCRTest.fields.CheckBox1 = on;
    ctx_.Route([&ws] { ZoneSetup(ws).CheckBox1Click(); });
  });
  connect(cbNoOCR, &QCheckBox::toggled, this, [this, &ws](bool on) {
    if (!refreshing_) ws.frmOCRTest.fields.cbNoOCR = on;
  });
  connect(readIdentifierSymbol, &QCheckBox::toggled, this, [this, &ws](bool on) {
    if (!refreshing_) ws.frmOCRTest.fields.readIdentifierSymbol = on;
  });

  // The dialog sees key presses before its controls (Shift+F12 works whatever has the focus).
  // A key press travels from the focused control up to its parents; it is handled once, where it
  // starts.
  installEventFilter(this);
  // Only children that exist now get the filter; a widget added later would not report its key
  // presses.
  for (auto* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Makes one line edit bound to a ZoneDialogFields member. Only textEdited is connected, and it
// fires for user edits only, not for setText, so Refresh never writes back through here and no
// refreshing_ check is needed.
QLineEdit* TfrmOCRTest::addField(const char* name, std::string ZoneDialogFields::*field, int maxLength,
                                 bool digitsOnly, bool upperCase) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromUtf8(name));
  edit->setMaxLength(maxLength);
  if (digitsOnly)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
  connect(edit, &QLineEdit::textEdited, this, [this, edit, field, upperCase](const QString& typed) {
    QString text = typed;
    // Example: the field holds "AB" with the cursor after A, and x is typed, giving "AxB" with the
    // cursor at 2. setText("AXB") would put the cursor at 3, so it is restored to 2.
    if (upperCase && text != typed.toUpper()) {
      // Letters become upper case as they are typed.
      const int cursor = edit->cursorPosition();
      text = typed.toUpper();
      edit->setText(text);
      edit->setCursorPosition(cursor);
    }
    // The text is stored through the member pointer, with no ZoneSetup call.
    ctx_.ws.frmOCRTest.fields.*field = text.toStdString();
  });
  return edit;
}

void TfrmOCRTest::FormCreate() {
  ctx_.Route([this] { ZoneSetup(ctx_.ws).FormCreate(); });
}

// Row -1, meaning no current row, becomes nullopt. The selection is set in the core before
// clbSetListClick reads it.
void TfrmOCRTest::clbSetListRowChanged(int row) {
  if (refreshing_) return;
  auto& ws = ctx_.ws;
  ctx_.Route([&ws, row] {
    ws.clbSetList.Select(row < 0 ? std::nullopt : std::optional<std::size_t>(row));
    ZoneSetup(ws).clbSetListClick();
  });
}

// itemChanged also fires for setText and setCheckState in Refresh; refreshing_ drops those.
void TfrmOCRTest::clbSetListItemChanged(QListWidgetItem* item) {
  if (refreshing_) return;
  auto& ws = ctx_.ws;
  const int row = clbSetList->row(item);
  const bool checked = item->checkState() == Qt::Checked;
  ctx_.Route([&ws, row, checked] {
    // Ticking a box also selects its entry, as a click on it does.
    ws.clbSetList.Select(static_cast<std::size_t>(row));
    ws.clbSetList.SetChecked(static_cast<std::size_t>(row), checked);
    ZoneSetup(ws).clbSetListClickCheck();
  });
}

// refreshing_ stays set until the end so that none of the setters below echo back into the state
// or route to ZoneSetup.
void TfrmOCRTest::Refresh() {
  refreshing_ = true;
  const auto& ws = ctx_.ws;
  const auto& f = ws.frmOCRTest.fields;
  auto text = [](const std::string& value) { return QString::fromStdString(value); };
  SetTextKeepingCursor(edSName, text(f.edSName));
  SetTextKeepingCursor(edTop, text(f.edTop));
  SetTextKeepingCursor(edLeft, text(f.edLeft));
  SetTextKeepingCursor(edWidth, text(f.edWidth));
  SetTextKeepingCursor(edHeight, text(f.edHeight));
  SetTextKeepingCursor(edcourt, text(f.edcourt));
  SetTextKeepingCursor(edPool, text(f.edPool));
  // Compared first so that an unchanged DPI does not reset the combo's edit while it is being
  // typed in.
  if (cbDPI->currentText() != text(f.cbDPI)) cbDPI->setCurrentText(text(f.cbDPI));
  cbNoOCR->setChecked(f.cbNoOCR);
  CheckBox1->setChecked(f.CheckBox1);
  readIdentifierSymbol->setChecked(f.readIdentifierSymbol);
  // The symbol search result shows only while "Read identifier symbol" is ticked; otherwise the
  // label is cleared.
  symbolSearchResult->setText(f.readIdentifierSymbol ? text(ws.state.lastSymbolSearch) : QString());

  const auto& zones = ws.clbSetList;
  while (clbSetList->count() > static_cast<int>(zones.Count())) delete clbSetList->takeItem(clbSetList->count() - 1);
  for (std::size_t i = 0; i < zones.Count(); ++i) {
    QListWidgetItem* item = clbSetList->item(static_cast<int>(i));
    if (!item) {
      item = new QListWidgetItem(clbSetList);
      // New rows get a check box, which the zone list's Checked state fills in.
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    item->setText(text(zones.At(i)));
    item->setCheckState(zones.Checked(i) ? Qt::Checked : Qt::Unchecked);
  }
  // A missing selection sets row -1, which clears the current row.
  clbSetList->setCurrentRow(zones.Selection() ? static_cast<int>(*zones.Selection()) : -1);
  refreshing_ = false;
}

// FormShow runs before Refresh so the controls show whatever FormShow leaves in the state.
void TfrmOCRTest::showEvent(QShowEvent* event) {
  ZoneSetup(ctx_.ws).FormShow();
  Refresh();
  QDialog::showEvent(event);
}

// FormClose runs and the controls are refreshed even as the dialog hides, so they keep matching
// the state while hidden.
void TfrmOCRTest::hideEvent(QHideEvent* event) {
  ZoneSetup(ctx_.ws).FormClose();
  Refresh();
  QDialog::hideEvent(event);
}

// An unhandled key press goes to the focused widget and then up through its parents, and each
// filtered one shows it to this filter again. It counts only where it starts: at the focused
// widget, or at the dialog when nothing inside the dialog has the focus. Example: with the focus
// in edTop, F12 is handled when edTop is watched; if it then reaches the dialog, focus is a
// descendant and it is ignored.
bool TfrmOCRTest::eventFilter(QObject* watched, QEvent* event) {
  QWidget* focused = QApplication::focusWidget();
  const bool start = watched == focused || (watched == this && (!focused || !isAncestorOf(focused)));
  if (event->type() == QEvent::KeyPress && start) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto modifiers = key->modifiers();
    // FormKeyDown is called directly, not through ctx_.Route. It tells F12 apart from every other
    // key and passes along the three modifiers.
    ZoneSetup(ctx_.ws).FormKeyDown(key->key() == Qt::Key_F12 ? Key::F12 : Key::Other,
                                   {.shift = (modifiers & Qt::ShiftModifier) != 0,
                                    .ctrl = (modifiers & Qt::ControlModifier) != 0,
                                    .alt = (modifiers & Qt::AltModifier) != 0});
    // Only "Don't OCR" is resynced after a key. refreshing_ stops its toggled signal from storing
    // the value back.
    refreshing_ = true;
    cbNoOCR->setChecked(ctx_.ws.frmOCRTest.fields.cbNoOCR);
    refreshing_ = false;
  }
  // The event always continues to its target; the filter only observes.
  return QDialog::eventFilter(watched, event);
}

}  // namespace wexa::ui
