/*
 * Builds the scanning workstation's main window, which keeps no logic of its own. connectHandlers
 * wires each button, menu action, list selection, zone text change and timer to a core handler
 * that runs through ctx_.Route on the shared workstation state ctx_.ws. Refresh copies that state
 * back into the widgets and sets refreshing_, so the change signals it raises are not routed back
 * into the core. On first show, FormShow takes the instance lock, puts the execute link on the
 * clipboard and starts Timer3, which waits for the busy guard to be free before it runs the caller
 * hand-off. During an upload, UploadStored and FtpWaiting move the progress bar, handle pending
 * messages and report the Cancel button.
 */
#include "WIUnit1.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPixmap>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/backup_recovery.h"
#include "core/caller_handoff.h"
#include "core/forms_list.h"
#include "core/main_window_flow.h"
#include "core/numbered_scan.h"
#include "core/scan_flow.h"
#include "core/upload.h"
#include "core/zone_tools.h"
#include "execute_channel.h"
#include "execute_link.h"
#include "lumo_viewer.h"
#include "ocretupUnit1.h"
#include "window_fonts.h"

namespace wexa::ui {

namespace {

// The mark of a first page named by its identifier symbol: a small DataMatrix-like square (solid
// left and bottom edges, a dotted top and right) beside the name, with a hint.
const QIcon& SymbolMark() {
  // Built once, on the first call. The loop runs for i = 0, 4 and 8, putting top dots at x 0, 4
  // and 8 and right-edge dots at y 2, 6 and 10. The two fills after the loop add a short diagonal
  // inside the square.
  static const QIcon mark = [] {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, 2, 12, Qt::black);
    painter.fillRect(0, 10, 12, 2, Qt::black);
    for (int i = 0; i < 12; i += 4) {
      painter.fillRect(i, 0, 2, 2, Qt::black);
      painter.fillRect(10, i + 2, 2, 2, Qt::black);
    }
    painter.fillRect(4, 4, 2, 2, Qt::black);
    painter.fillRect(6, 6, 2, 2, Qt::black);
    return QIcon(pixmap);
  }();
  return mark;
}

// Once any page carries the mark, the others get an empty one of the same size, so that the names
// stay in line.
void MarkPagesNamedBySymbol(QListWidget* list, const std::set<std::string>& namedBySymbol) {
  static const QIcon blank = [] {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
  }();
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    // mid(1) drops the list text's first character before the lookup, so " 05 2231-07 88888 2" is
    // looked up as "05 2231-07 88888 2". The result is also stored as a bool under Qt::UserRole.
    const bool marked = namedBySymbol.count(item->text().mid(1).toStdString()) > 0;
    item->setData(Qt::UserRole, marked);
    // There are three cases: a marked page gets the symbol, every page gets no icon while the set
    // is empty, and otherwise an unmarked page gets the transparent blank.
    item->setIcon(marked ? SymbolMark() : namedBySymbol.empty() ? QIcon() : blank);
    item->setToolTip(marked ? QStringLiteral("Named by its identifier symbol") : QString());
  }
}


// kLeftPanelWidth also serves as the least width of the forms list, and the splitter splits the
// 716-pixel starting width as 145 and 571.
constexpr int kBannerHeight = 81;
constexpr int kToolbarHeight = 24;
constexpr int kLeftPanelWidth = 145;
constexpr int kStatusPanelHeight = 41;

// The banner across the top of the window.
class BannerPanel : public QWidget {
 public:
  explicit BannerPanel(QWidget* parent) : QWidget(parent) { setFixedHeight(kBannerHeight); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The gradient runs left to right, from dark blue at the left edge to a lighter blue at the
    // right.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, QColor(18, 42, 86));
    gradient.setColorAt(1, QColor(74, 118, 168));
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(PalatinoFont(34, true, true));
    painter.drawText(rect().adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Wexa Image"));
    painter.setFont(PalatinoFont(13, false, true));
    painter.drawText(rect().adjusted(0, 0, -14, -8), Qt::AlignBottom | Qt::AlignRight,
                     QStringLiteral("Court forms scanning"));
  }
};

QToolButton* ImageButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromUtf8(name));
  // Passing SP_CustomBase means the button gets no icon; SpeedButton3 is created this way.
  if (icon != QStyle::SP_CustomBase) button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(QString::fromUtf8(hint));
  button->setAutoRaise(true);
  // Every image button is 32 by 24 pixels unless a caller resizes it afterwards.
  button->setFixedSize(kToolbarHeight + 8, kToolbarHeight);
  return button;
}

QPushButton* HiddenButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  // A hidden button keeps its connections, so clicking it in code runs the same handler as its
  // visible counterpart.
  button->hide();
  return button;
}

QLabel* StatusLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setFont(PalatinoFont(14, true));
  return label;
}

}  // namespace

TWIMain::TWIMain(WindowContext& context, LumoViewer* viewer, QString service)
    : PDFV(viewer), ctx_(context), service_(std::move(service)) {
  setObjectName(QStringLiteral("WIMain"));
  setWindowTitle(QStringLiteral("Wexa Image"));
  setAttribute(Qt::WA_AlwaysShowToolTips);
  resize(716, 652);

  Banner = new BannerPanel(this);
  Panel5 = buildToolbar();
  // The toolbar stays disabled until Refresh copies state.toolbarEnabled onto it.
  Panel5->setEnabled(false);

  FBox = new QListWidget(this);
  FBox->setObjectName(QStringLiteral("FBox"));
  FBox->setSelectionMode(QAbstractItemView::SingleSelection);
  FBox->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenu1 = new QMenu(this);
  Edit1 = PopupMenu1->addAction(QStringLiteral("Assign Number"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Delete1 = PopupMenu1->addAction(QStringLiteral("Delete"));
  Delete1->setObjectName(QStringLiteral("Delete1"));

  // The viewer is made a child of the window first; addWidget then moves it into the splitter.
  PDFV->setParent(this);
  PDFV->setObjectName(QStringLiteral("PDFV"));
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(FBox);
  splitter->addWidget(PDFV);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({kLeftPanelWidth, 716 - kLeftPanelWidth});
  FitFormsListToNames();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Banner);
  layout->addWidget(Panel5);
  layout->addWidget(splitter, 1);
  layout->addWidget(buildStatusPanel());

  ToolsPopup = new QMenu(this);
  ToolsPopup->setObjectName(QStringLiteral("ToolsPopup"));
  SelectScanner1 = ToolsPopup->addAction(QStringLiteral("Select Scanner"));
  SelectScanner1->setObjectName(QStringLiteral("SelectScanner1"));
  OCRTest1 = ToolsPopup->addAction(QStringLiteral("OCR Setup"));
  OCRTest1->setObjectName(QStringLiteral("OCRTest1"));
  ShowScannerInterface1 = ToolsPopup->addAction(QStringLiteral("Show Scanner Interface"));
  ShowScannerInterface1->setObjectName(QStringLiteral("ShowScannerInterface1"));
  ShowScannerInterface1->setCheckable(true);

  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setSingleShot(true);
  Timer2->setInterval(ctx_.timings.timer2Ms);
  Timer3 = new QTimer(this);
  Timer3->setObjectName(QStringLiteral("Timer3"));
  Timer3->setSingleShot(true);
  Timer3->setInterval(ctx_.timings.timer3Ms);

  // Connecting comes after every widget, menu action and timer exists, because connectHandlers
  // connects all of them.
  connectHandlers();

  // Centring uses the 716 by 652 size set above, so the window is centred on the primary screen's
  // free area.
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TWIMain::~TWIMain() = default;

QWidget* TWIMain::buildToolbar() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel5"));
  panel->setFixedHeight(kToolbarHeight);
  cb1 = new QComboBox(panel);
  cb1->setObjectName(QStringLiteral("cb1"));
  cb1->setEditable(true);
  cb1->setInsertPolicy(QComboBox::NoInsert);
  cb1->setFixedWidth(153);
  btnScan = ImageButton(panel, "btnScan", QStyle::SP_ArrowDown, "Scan forms");
  LMDSpeedButton1 = ImageButton(panel, "LMDSpeedButton1", QStyle::SP_DialogSaveButton, "Save forms to system");
  LMDSpeedButton2 = ImageButton(panel, "LMDSpeedButton2", QStyle::SP_FileDialogDetailedView, "Tools and Settings");
  LMDSpeedButton3 = ImageButton(panel, "LMDSpeedButton3", QStyle::SP_FileDialogListView, "Enter Numbers then scan");
  LMDSpeedButton4 = ImageButton(panel, "LMDSpeedButton4", QStyle::SP_BrowserReload, "Check for Backup Files");
  SpeedButton3 = ImageButton(panel, "SpeedButton3", QStyle::SP_CustomBase, "");
  SpeedButton3->setFixedSize(12, kToolbarHeight);

  sbScan = HiddenButton(panel, "sbScan", "Scan");
  sbView = HiddenButton(panel, "sbView", "View");
  SbSend = HiddenButton(panel, "SbSend", "Save");
  btnTools = HiddenButton(panel, "btnTools", "Tools");
  Button1 = HiddenButton(panel, "Button1", "Load");
  SpeedButton2 = HiddenButton(panel, "SpeedButton2", "Test FTP");

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(2);
  // The hidden buttons stay out of the row, so they take no room in the toolbar.
  for (QWidget* control : std::initializer_list<QWidget*>{cb1, btnScan, LMDSpeedButton1, LMDSpeedButton2,
                                                           LMDSpeedButton3, LMDSpeedButton4, SpeedButton3})
    row->addWidget(control);
  row->addStretch();
  return panel;
}

QWidget* TWIMain::buildStatusPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("StatusPanel"));
  panel->setFixedHeight(kStatusPanelHeight);
  lblStat = new QLabel(panel);
  lblStat->setObjectName(QStringLiteral("lblStat"));
  lblStat->setFont(PalatinoFont(16, true, true));
  pbUpload = new QProgressBar(panel);
  pbUpload->setObjectName(QStringLiteral("pbUpload"));
  pbUpload->setFixedWidth(150);
  pbUpload->hide();
  btnCancelUpload = new QPushButton(QStringLiteral("Cancel"), panel);
  btnCancelUpload->setObjectName(QStringLiteral("btnCancelUpload"));
  btnCancelUpload->hide();
  // The click only sets the flag; FtpWaiting returns it, and that is how the running FTP step
  // learns of the cancel.
  connect(btnCancelUpload, &QPushButton::clicked, this, [this] {
    // Taken up within a few tens of milliseconds, as the window waits for the FTP worker in short
    // slices; the step is abandoned and the upload stops with nothing removed.
    uploadCancelled_ = true;
    btnCancelUpload->setEnabled(false);
    lblStat->setText(QStringLiteral("Cancelling..."));
  });
  lbCourt = StatusLabel(panel, "lbCourt", {});
  lbPool = StatusLabel(panel, "lbPool", {});
  lbPage = StatusLabel(panel, "lbPage", QStringLiteral("0"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 0, 8, 0);
  row->addWidget(lblStat, 1);
  row->addWidget(pbUpload);
  row->addWidget(btnCancelUpload);
  row->addSpacing(12);
  row->addWidget(lbCourt);
  row->addSpacing(8);
  row->addWidget(lbPool);
  row->addSpacing(8);
  row->addWidget(lbPage);
  return panel;
}

void TWIMain::connectHandlers() {
  auto& ws = ctx_.ws;
  // route wraps a handler in a slot that hands it to ctx_.Route when the signal fires. ws is
  // captured by reference, so each handler sees the state as it is at that moment.
  auto route = [this](auto handler) { return [this, handler] { ctx_.Route(handler); }; };
  auto scan = route([&ws] { ScanFlow(ws).sbScanClick(); });
  connect(btnScan, &QToolButton::clicked, this, scan);
  connect(sbScan, &QPushButton::clicked, this, scan);
  connect(LMDSpeedButton1, &QToolButton::clicked, this, &TWIMain::SbSendClick);
  connect(SbSend, &QPushButton::clicked, this, &TWIMain::SbSendClick);
  // The Tools menu opens on mouse-down already; a click (or the keyboard) opens it when it is not open.
  connect(LMDSpeedButton2, &QToolButton::pressed, this, &TWIMain::btnToolsClick);
  // pressed has already opened the menu on mouse-down; the visibility check keeps the click from
  // opening it a second time.
  connect(LMDSpeedButton2, &QToolButton::clicked, this, [this] {
    if (!ToolsPopup->isVisible()) btnToolsClick();
  });
  connect(btnTools, &QPushButton::clicked, this, &TWIMain::btnToolsClick);
  connect(LMDSpeedButton3, &QToolButton::clicked, this, route([&ws] { NumberedScan(ws).LMDSpeedButton3Click(); }));
  connect(LMDSpeedButton4, &QToolButton::clicked, this, route([&ws] { BackupRecovery(ws).LMDSpeedButton4Click(); }));
  connect(SpeedButton3, &QToolButton::clicked, this, route([&ws] { ZoneTools(ws).SpeedButton3Click(); }));
  connect(sbView, &QPushButton::clicked, this, route([&ws] { FormsList(ws).sbViewClick(); }));
  connect(Button1, &QPushButton::clicked, this, &TWIMain::Button1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, route([&ws] { CallerHandoff(ws).SpeedButton2Click(); }));

  // Refresh calls setCurrentRow, which emits this signal, so refreshing_ stops that echo from
  // being routed back as an operator's click. A row of -1 becomes no selection.
  connect(FBox, &QListWidget::currentRowChanged, this, [this, &ws](int row) {
    if (refreshing_) return;
    ctx_.Route([&ws, row] {
      ws.FBox.Select(row < 0 ? std::nullopt : std::optional<std::size_t>(row));
      FormsList(ws).FBoxClick();
    });
  });
  connect(FBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(FBox->viewport()->mapToGlobal(at)); });
  connect(Edit1, &QAction::triggered, this, route([&ws] { FormsList(ws).Edit1Click(); }));
  connect(Delete1, &QAction::triggered, this, route([&ws] { FormsList(ws).Delete1Click(); }));

  connect(SelectScanner1, &QAction::triggered, this, route([&ws] { ZoneTools(ws).SelectScanner1Click(); }));
  connect(OCRTest1, &QAction::triggered, this, &TWIMain::OCRTest1Click);
  connect(ShowScannerInterface1, &QAction::triggered, this,
          route([&ws] { ZoneTools(ws).ShowScannerInterface1Click(); }));
  connect(cb1, &QComboBox::currentTextChanged, this, [this, &ws](const QString& text) {
    if (refreshing_) return;
    // The text is copied into a std::string now, because the signal's QString reference does not
    // outlive this call.
    ctx_.Route([&ws, name = text.toStdString()] {
      ws.cb1.text = name;
      ZoneTools(ws).cb1Change();
    });
  });

  // Timer3 goes through TWIMain::Timer3Timer rather than route, so that it can retry while the
  // busy guard is held.
  connect(Timer3, &QTimer::timeout, this, &TWIMain::Timer3Timer);
  connect(Timer2, &QTimer::timeout, this, route([&ws] { ScanFlow(ws).Timer2Timer(); }));
}

void TWIMain::FitFormsListToNames() {
  // An error name and a five-digit name are the longest a page gets with the usual codes.
  int widest = 0;
  for (const auto* sample : {" 05 2231-07 ERR0001 1", " 05 2231-07 88888 2"})
    widest = std::max(widest, FBox->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)));
  for (int i = 0; i < FBox->count(); ++i)
    widest = std::max(widest, FBox->fontMetrics().horizontalAdvance(FBox->item(i)->text()));
  // Room for the frame, the item's own margins and a vertical scroll bar once the list is long.
  const int extras = 2 * FBox->frameWidth() + FBox->verticalScrollBar()->sizeHint().width() + 12;
  FBox->setMinimumWidth(std::max(kLeftPanelWidth, widest + extras));
}

void TWIMain::Refresh() {
  // refreshing_ covers every widget update below, so the signals they raise are ignored by the
  // connected handlers.
  refreshing_ = true;
  const auto& ws = ctx_.ws;
  const auto& state = ws.state;
  auto text = [](const std::string& value) { return QString::fromStdString(value); };
  lbCourt->setText(text(state.lbCourt));
  lbPool->setText(text(state.lbPool));
  lbPage->setText(text(state.lbPage));
  Panel5->setEnabled(state.toolbarEnabled);
  ShowScannerInterface1->setChecked(state.showScannerInterface);

  QStringList entries;
  for (const auto& entry : ws.FBox.Entries()) entries << text(entry);
  QStringList shown;
  for (int i = 0; i < FBox->count(); ++i) shown << FBox->item(i)->text();
  // The list is rebuilt only when its texts differ from the model, which keeps the scroll position
  // when nothing changed. Marks and the selection are still applied on every pass.
  if (shown != entries) {
    FBox->clear();
    FBox->addItems(entries);
    FitFormsListToNames();
  }
  MarkPagesNamedBySymbol(FBox, state.pagesNamedBySymbol);
  FBox->setCurrentRow(ws.FBox.Selection() ? static_cast<int>(*ws.FBox.Selection()) : -1);

  QStringList zones;
  for (const auto& zone : ws.cb1.Entries()) zones << text(zone);
  QStringList listed;
  for (int i = 0; i < cb1->count(); ++i) listed << cb1->itemText(i);
  if (listed != zones) {
    cb1->clear();
    cb1->addItems(zones);
  }
  // A typed zone name that is not among the entries gives index -1. setEditText then still shows
  // the name in the editable field.
  if (cb1->currentText() != text(ws.cb1.text)) {
    const auto index = ws.cb1.IndexOf(ws.cb1.text);
    cb1->setCurrentIndex(index ? static_cast<int>(*index) : -1);
    cb1->setEditText(text(ws.cb1.text));
  }

  // A Timer2 that is already counting is left alone, so a refresh does not restart it. It is
  // stopped on every refresh while it is disabled.
  if (state.timer2Enabled && !Timer2->isActive()) Timer2->start();
  if (!state.timer2Enabled) Timer2->stop();
  // The flag is cleared before the zone dialog refreshes, so only the main window's own updates
  // are suppressed.
  refreshing_ = false;
  if (zoneDialog_) zoneDialog_->Refresh();
}

void TWIMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Minimising and restoring in FormShow raise showEvent again; shown_ makes FormShow run only
  // once.
  if (shown_) return;
  shown_ = true;
  // FormShow's message box must come after the window is on screen.
  QTimer::singleShot(0, this, &TWIMain::FormShow);
}

void TWIMain::FormShow() {
  // Held until the process ends; it tells other programs that the workstation runs. A second
  // instance takes it as well and runs all the same.
  instanceLock_ = std::make_unique<InstanceLock>();
  PutExecuteLinkOnClipboard();
  auto& ws = ctx_.ws;
  // The leftover-files check and its announcement run as a routed core action, like an operator's
  // click.
  ctx_.Route([&ws] { MainWindowFlow(ws).AnnounceLeftoverFiles(FormsList(ws).CheckForFiles()); });
  raise();
  activateWindow();
  // The flag is set on the state directly, outside Route, just before the timer starts.
  ws.state.timer3Enabled = true;
  Timer3->start();
  // The desktop decides which window gets the focus; asking to be raised and activated is what a
  // program may do. Minimise and restore make the window manager notice a window started behind others.
  showMinimized();
  showNormal();
  raise();
  activateWindow();
}

void TWIMain::PutExecuteLinkOnClipboard() {
  auto* data = new QMimeData;
  data->setData(QString::fromUtf8(kExecuteLinkMimeType), ExecuteLink(service_, kExecuteTopic, kExecuteItem));
  data->setText(QString());
  // QClipboard::setMimeData takes ownership of data, so it is not deleted here. The plain text is
  // set to empty.
  QApplication::clipboard()->setMimeData(data);
}

void TWIMain::Timer3Timer() {
  if (ctx_.guard.busy()) {
    // An action of the operator is still running: the hand-off waits for it.
    Timer3->start(200);
    return;
  }
  auto& ws = ctx_.ws;
  ctx_.Route([&ws] { CallerHandoff(ws).Timer3Timer(); });
}

void TWIMain::btnToolsClick() { ToolsPopup->popup(QCursor::pos()); }

void TWIMain::OCRTest1Click() {
  auto& ws = ctx_.ws;
  if (!ctx_.Route([&ws] { ZoneTools(ws).OCRTest1Click(); })) return;
  if (zoneDialog_) zoneDialog_->exec();
  Refresh();
}

void TWIMain::SbSendClick() {
  // The button can be clicked while another action lets messages run; that click does nothing.
  if (ctx_.guard.busy()) return;
  auto& ws = ctx_.ws;
  // The counters and flags are reset before the routed upload, because FtpWaiting and UploadStored
  // read them while the upload runs.
  storedFiles_ = 0;
  uploading_ = true;
  uploadCancelled_ = false;
  pbUpload->setValue(0);
  btnCancelUpload->setEnabled(true);
  ctx_.Route([&ws] { Upload(ws).SbSendClick(); });
  // Clearing uploading_ after the upload keeps later FtpWaiting calls from showing Cancel or
  // reporting a cancel.
  uploading_ = false;
  btnCancelUpload->hide();
  pbUpload->hide();
}

void TWIMain::ShowUploadProgress(double filesDone) {
  // Each page's PDF is stored once and the batch text file once per page; the bar counts in
  // hundredths of a file so that it moves while a file is under way.
  const int total = std::max(static_cast<int>(ctx_.ws.state.uploadList.size()) * 2, storedFiles_);
  pbUpload->setRange(0, total * 100);
  pbUpload->setValue(static_cast<int>(filesDone * 100));
  pbUpload->setFormat(QStringLiteral("%1 of %2 files").arg(storedFiles_).arg(total));
  pbUpload->show();
  btnCancelUpload->show();
}

void TWIMain::UploadStored(int stored) {
  storedFiles_ = stored;
  ShowUploadProgress(stored);
}

bool TWIMain::FtpWaiting(std::uint64_t bytesSent, std::uint64_t bytesTotal) {
  if (uploading_) btnCancelUpload->show();
  if (uploading_ && bytesTotal > 0)
    ShowUploadProgress(storedFiles_ + std::min(0.99, static_cast<double>(bytesSent) / static_cast<double>(bytesTotal)));
  // Pending events, a Cancel click among them, are handled here while the FTP worker runs.
  QApplication::processEvents();
  return uploading_ && uploadCancelled_;
}

void TWIMain::Button1Click() {
  auto& ws = ctx_.ws;
  ctx_.Route([this, &ws] {
    QFileDialog dialog(this, QStringLiteral("Load"), QString::fromStdString(ScanFolder(ws.state).string()),
                       QStringLiteral("*.PDF"));
    dialog.setDefaultSuffix(QStringLiteral("PDF"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString name = QFileInfo(dialog.selectedFiles().first()).fileName();
    // left(size - 4) removes a four-character suffix, so "12345.PDF" becomes the entry for
    // "12345".
    ws.FBox.Append(PageList::EntryFor(name.left(name.size() - 4).toStdString()));
  });
}

void TWIMain::RequestClose() {
  // The close is deferred to the event loop, then checked again every 50 ms until the busy guard
  // is released.
  QTimer::singleShot(0, this, [this] {
    if (ctx_.guard.busy()) {
      QTimer::singleShot(50, this, &TWIMain::RequestClose);
      return;
    }
    close();
  });
}

void TWIMain::closeEvent(QCloseEvent* event) {
  bool closing = false;
  auto& ws = ctx_.ws;
  // The window closes only when Route ran the action and ConfirmClose agreed. The images are
  // cleaned and the viewer cleared before the close is accepted; otherwise the close is ignored.
  const bool ran = ctx_.Route([&ws, &closing] {
    if (!MainWindowFlow(ws).ConfirmClose()) return;
    FormsList(ws).CleanImages();
    ws.PDFV.ViewClear();
    closing = true;
  });
  if (ran && closing)
    event->accept();
  else
    event->ignore();
}

}  // namespace wexa::ui
