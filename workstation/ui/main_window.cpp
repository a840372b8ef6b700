/*
 * Builds the "Wexa Image" window and connects each control to a core handler, which runs through
 * ctx_.Route over the shared state ctx_.ws. Refresh then copies that state back into the widgets.
 * While Refresh writes the page list and zone selector, refreshing_ makes their change signals
 * return early, so the window's own updates are not sent back as operator actions. The first show
 * defers OnShow, which takes the instance lock, puts the execute link on the clipboard and starts
 * the hand-off timer. During an upload the core calls UploadStored and FtpWaiting, which move the
 * bar and let events run.
 */
#include "main_window.h"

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
#include "page_viewer.h"
#include "window_fonts.h"
#include "zone_setup_dialog.h"

namespace wexa::ui {

namespace {

// The mark of a first page named by its identifier symbol: a small DataMatrix-like square (solid
// left and bottom edges, a dotted top and right) beside the name, with a hint.
const QIcon& SymbolMark() {
  // Drawn once, on the first call, into a 12 by 12 transparent pixmap: a 2-pixel left column, a
  // 2-pixel bottom row, dots along the top and right, and two inner dots on the diagonal.
  static const QIcon mark = [] {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, 2, 12, Qt::black);
    painter.fillRect(0, 10, 12, 2, Qt::black);
    // i takes 0, 4 and 8, giving top dots at x 0, 4 and 8 and right dots at y 2, 6 and 10; the
    // last right dot sits on the bottom row.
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
  // Same 12 by 12 size as the mark, fully transparent.
  static const QIcon blank = [] {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
  }();
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    // mid(1) drops the item's first character before the lookup, so " 05 2231-07 88888 2" is
    // looked up as "05 2231-07 88888 2".
    const bool marked = namedBySymbol.count(item->text().mid(1).toStdString()) > 0;
    // Qt::UserRole keeps whether the item is marked, beside its icon.
    item->setData(Qt::UserRole, marked);
    // With no marked page at all, the icon is cleared, so no item keeps an empty indent.
    item->setIcon(marked ? SymbolMark() : namedBySymbol.empty() ? QIcon() : blank);
    item->setToolTip(marked ? QStringLiteral("Named by its identifier symbol") : QString());
  }
}


// Pixel sizes. kLeftPanelWidth is both the list's starting splitter width and the floor of its
// minimum width.
constexpr int kBannerHeight = 81;
constexpr int kToolbarHeight = 24;
constexpr int kLeftPanelWidth = 145;
constexpr int kStatusPanelHeight = 41;

// The banner across the top of the window.
class BannerPanel : public QWidget {
 public:
  explicit BannerPanel(QWidget* parent) : QWidget(parent) { setFixedHeight(kBannerHeight); }

 protected:
  // The gradient runs left to right across the full width. The title is centred vertically 18
  // pixels in from the left; the subtitle sits 14 pixels from the right and 8 from the bottom.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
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

// SP_CustomBase serves as "no icon" and leaves the button blank. Each button is 8 pixels wider
// than the toolbar is high, giving 32 by 24.
QToolButton* ImageButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromUtf8(name));
  if (icon != QStyle::SP_CustomBase) button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(QString::fromUtf8(hint));
  button->setAutoRaise(true);
  button->setFixedSize(kToolbarHeight + 8, kToolbarHeight);
  return button;
}

// Created hidden and never added to a layout. ConnectHandlers still connects them, and their
// object names let them be found.
QPushButton* HiddenButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->hide();
  return button;
}

// Bold 14-point Palatino for the court, pool and page captions.
QLabel* StatusLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setFont(PalatinoFont(14, true));
  return label;
}

}  // namespace

// Builds the widgets in layout order, then the menus and timers. ConnectHandlers comes last
// because it connects every one of them. Centring comes after resize so that it uses the 716 by
// 652 size.
MainWindow::MainWindow(WindowContext& context, PageViewer* viewer, QString service)
    : pageViewer(viewer), ctx_(context), service_(std::move(service)) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Wexa Image"));
  setAttribute(Qt::WA_AlwaysShowToolTips);
  resize(716, 652);

  banner = new BannerPanel(this);
  toolbar = BuildToolbar();
  // Stays disabled until Refresh copies state.toolbarEnabled.
  toolbar->setEnabled(false);

  pageList = new QListWidget(this);
  pageList->setObjectName(QStringLiteral("pageList"));
  pageList->setSelectionMode(QAbstractItemView::SingleSelection);
  pageList->setContextMenuPolicy(Qt::CustomContextMenu);
  contextMenu = new QMenu(this);
  assignNumberAction = contextMenu->addAction(QStringLiteral("Assign Number"));
  assignNumberAction->setObjectName(QStringLiteral("assignNumberAction"));
  deleteAction = contextMenu->addAction(QStringLiteral("Delete"));
  deleteAction->setObjectName(QStringLiteral("deleteAction"));

  pageViewer->setParent(this);
  pageViewer->setObjectName(QStringLiteral("pageViewer"));
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(pageList);
  splitter->addWidget(pageViewer);
  splitter->setStretchFactor(1, 1);
  // 145 for the list and 716 - 145 = 571 for the viewer, matching the width set above. The stretch
  // factor gives any extra width to the viewer.
  splitter->setSizes({kLeftPanelWidth, 716 - kLeftPanelWidth});
  // The list is still empty here, so only the sample names set its minimum width.
  FitFormsListToNames();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(banner);
  layout->addWidget(toolbar);
  layout->addWidget(splitter, 1);
  layout->addWidget(BuildStatusPanel());

  toolsMenu = new QMenu(this);
  toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
  selectScannerAction = toolsMenu->addAction(QStringLiteral("Select Scanner"));
  selectScannerAction->setObjectName(QStringLiteral("selectScannerAction"));
  zoneSetupAction = toolsMenu->addAction(QStringLiteral("OCR Setup"));
  zoneSetupAction->setObjectName(QStringLiteral("zoneSetupAction"));
  scannerInterfaceAction = toolsMenu->addAction(QStringLiteral("Show Scanner Interface"));
  scannerInterfaceAction->setObjectName(QStringLiteral("scannerInterfaceAction"));
  scannerInterfaceAction->setCheckable(true);

  closeTimer = new QTimer(this);
  closeTimer->setObjectName(QStringLiteral("closeTimer"));
  closeTimer->setSingleShot(true);
  // Both timers fire once per start; their intervals come from ctx_.timings.
  closeTimer->setInterval(ctx_.timings.closeTimerMs);
  handoffTimer = new QTimer(this);
  handoffTimer->setObjectName(QStringLiteral("handoffTimer"));
  handoffTimer->setSingleShot(true);
  handoffTimer->setInterval(ctx_.timings.handoffTimerMs);

  ConnectHandlers();

  // The centre of the available area minus the window's own centre gives the top-left corner that
  // centres it. This step is skipped without a primary screen.
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::BuildToolbar() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("toolbar"));
  panel->setFixedHeight(kToolbarHeight);
  zoneSelector = new QComboBox(panel);
  zoneSelector->setObjectName(QStringLiteral("zoneSelector"));
  // Editable so that a zone name can be typed, but NoInsert keeps typed text out of the item list;
  // the items come only from Refresh.
  zoneSelector->setEditable(true);
  zoneSelector->setInsertPolicy(QComboBox::NoInsert);
  zoneSelector->setFixedWidth(153);
  scanButton = ImageButton(panel, "scanButton", QStyle::SP_ArrowDown, "Scan forms");
  sendButton = ImageButton(panel, "sendButton", QStyle::SP_DialogSaveButton, "Save forms to system");
  toolsButton = ImageButton(panel, "toolsButton", QStyle::SP_FileDialogDetailedView, "Tools and Settings");
  numberedScanButton = ImageButton(panel, "numberedScanButton", QStyle::SP_FileDialogListView, "Enter Numbers then scan");
  backupButton = ImageButton(panel, "backupButton", QStyle::SP_BrowserReload, "Check for Backup Files");
  zonePreviewButton = ImageButton(panel, "zonePreviewButton", QStyle::SP_CustomBase, "");
  // It has no icon, so it is narrowed to 12 pixels.
  zonePreviewButton->setFixedSize(12, kToolbarHeight);

  hiddenScanButton = HiddenButton(panel, "hiddenScanButton", "Scan");
  hiddenViewButton = HiddenButton(panel, "hiddenViewButton", "View");
  hiddenSendButton = HiddenButton(panel, "hiddenSendButton", "Save");
  hiddenToolsButton = HiddenButton(panel, "hiddenToolsButton", "Tools");
  loadButton = HiddenButton(panel, "loadButton", "Load");
  testFtpButton = HiddenButton(panel, "testFtpButton", "Test FTP");

  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(2);
  // Only these seven controls are laid out; the hidden buttons stay outside the row.
  for (QWidget* control : std::initializer_list<QWidget*>{zoneSelector, scanButton, sendButton, toolsButton,
                                                           numberedScanButton, backupButton, zonePreviewButton})
    row->addWidget(control);
  row->addStretch();
  return panel;
}

QWidget* MainWindow::BuildStatusPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("StatusPanel"));
  panel->setFixedHeight(kStatusPanelHeight);
  statusLabel = new QLabel(panel);
  statusLabel->setObjectName(QStringLiteral("statusLabel"));
  statusLabel->setFont(PalatinoFont(16, true, true));
  uploadProgress = new QProgressBar(panel);
  uploadProgress->setObjectName(QStringLiteral("uploadProgress"));
  uploadProgress->setFixedWidth(150);
  uploadProgress->hide();
  cancelUploadButton = new QPushButton(QStringLiteral("Cancel"), panel);
  cancelUploadButton->setObjectName(QStringLiteral("cancelUploadButton"));
  cancelUploadButton->hide();
  connect(cancelUploadButton, &QPushButton::clicked, this, [this] {
    // Taken up within a few tens of milliseconds, as the window waits for the FTP worker in short
    // slices; the step is abandoned and the upload stops with nothing removed.
    uploadCancelled_ = true;
    // Disabled so that a second click changes nothing; Send enables it again for the next upload.
    cancelUploadButton->setEnabled(false);
    statusLabel->setText(QStringLiteral("Cancelling..."));
  });
  courtCaption = StatusLabel(panel, "courtCaption", {});
  poolCaption = StatusLabel(panel, "poolCaption", {});
  pageCaption = StatusLabel(panel, "pageCaption", QStringLiteral("0"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 0, 8, 0);
  row->addWidget(statusLabel, 1);
  row->addWidget(uploadProgress);
  row->addWidget(cancelUploadButton);
  row->addSpacing(12);
  row->addWidget(courtCaption);
  row->addSpacing(8);
  row->addWidget(poolCaption);
  row->addSpacing(8);
  row->addWidget(pageCaption);
  return panel;
}

void MainWindow::ConnectHandlers() {
  auto& ws = ctx_.ws;
  // route turns a handler into a slot that hands the handler to ctx_.Route when the signal fires.
  // A core object such as ScanFlow is built anew over ws on each call.
  auto route = [this](auto handler) { return [this, handler] { ctx_.Route(handler); }; };
  // One slot is shared by the visible and the hidden scan button.
  auto scan = route([&ws] { ScanFlow(ws).ScanForms(); });
  connect(scanButton, &QToolButton::clicked, this, scan);
  connect(hiddenScanButton, &QPushButton::clicked, this, scan);
  // Send is connected directly rather than through route, because it prepares the upload state
  // itself before routing.
  connect(sendButton, &QToolButton::clicked, this, &MainWindow::Send);
  connect(hiddenSendButton, &QPushButton::clicked, this, &MainWindow::Send);
  // The Tools menu opens on mouse-down already; a click (or the keyboard) opens it when it is not open.
  connect(toolsButton, &QToolButton::pressed, this, &MainWindow::ShowToolsMenu);
  connect(toolsButton, &QToolButton::clicked, this, [this] {
    if (!toolsMenu->isVisible()) ShowToolsMenu();
  });
  connect(hiddenToolsButton, &QPushButton::clicked, this, &MainWindow::ShowToolsMenu);
  connect(numberedScanButton, &QToolButton::clicked, this, route([&ws] { NumberedScan(ws).ScanNumberedForm(); }));
  connect(backupButton, &QToolButton::clicked, this, route([&ws] { BackupRecovery(ws).Recover(); }));
  connect(zonePreviewButton, &QToolButton::clicked, this, route([&ws] { ZoneTools(ws).PreviewZone(); }));
  connect(hiddenViewButton, &QPushButton::clicked, this, route([&ws] { FormsList(ws).ShowSelected(); }));
  connect(loadButton, &QPushButton::clicked, this, &MainWindow::LoadPage);
  connect(testFtpButton, &QPushButton::clicked, this, route([&ws] { CallerHandoff(ws).TestFtp(); }));

  // Skipped during Refresh, whose setCurrentRow would otherwise come back as a click. Row -1 (no
  // current row) becomes an empty selection.
  connect(pageList, &QListWidget::currentRowChanged, this, [this, &ws](int row) {
    if (refreshing_) return;
    ctx_.Route([&ws, row] {
      ws.pageList.Select(row < 0 ? std::nullopt : std::optional<std::size_t>(row));
      FormsList(ws).PageClicked();
    });
  });
  connect(pageList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { contextMenu->popup(pageList->viewport()->mapToGlobal(at)); });
  connect(assignNumberAction, &QAction::triggered, this, route([&ws] { FormsList(ws).AssignNumber(); }));
  connect(deleteAction, &QAction::triggered, this, route([&ws] { FormsList(ws).DeleteSelected(); }));

  connect(selectScannerAction, &QAction::triggered, this, route([&ws] { ZoneTools(ws).SelectScanner(); }));
  connect(zoneSetupAction, &QAction::triggered, this, &MainWindow::OpenZoneSetup);
  connect(scannerInterfaceAction, &QAction::triggered, this,
          route([&ws] { ZoneTools(ws).ToggleScannerInterface(); }));
  // Ignored during Refresh. The text is copied into the routed lambda as a std::string, so the
  // handler sees the name as it was when the signal fired.
  connect(zoneSelector, &QComboBox::currentTextChanged, this, [this, &ws](const QString& text) {
    if (refreshing_) return;
    ctx_.Route([&ws, name = text.toStdString()] {
      ws.zoneSelector.text = name;
      ZoneTools(ws).SelectNamedZone();
    });
  });

  // FirstHandoff is a member rather than a routed lambda because it first checks whether an action
  // is still running.
  connect(handoffTimer, &QTimer::timeout, this, &MainWindow::FirstHandoff);
  connect(closeTimer, &QTimer::timeout, this, route([&ws] { ScanFlow(ws).CloseAfterOffline(); }));
}

// Measures each sample and then every listed name. The widest, plus extras and never below 145,
// becomes the minimum width. For example, a 120-pixel name with a 1-pixel frame and a 16-pixel
// scroll bar needs 120 + 2 + 16 + 12 = 150.
void MainWindow::FitFormsListToNames() {
  // An error name and a five-digit name are the longest a page gets with the usual codes.
  int widest = 0;
  for (const auto* sample : {" 05 2231-07 ERR0001 1", " 05 2231-07 88888 2"})
    widest = std::max(widest, pageList->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)));
  for (int i = 0; i < pageList->count(); ++i)
    widest = std::max(widest, pageList->fontMetrics().horizontalAdvance(pageList->item(i)->text()));
  // Room for the frame, the item's own margins and a vertical scroll bar once the list is long.
  const int extras = 2 * pageList->frameWidth() + pageList->verticalScrollBar()->sizeHint().width() + 12;
  pageList->setMinimumWidth(std::max(kLeftPanelWidth, widest + extras));
}

void MainWindow::Refresh() {
  // Set for the whole update, so that the list and selector signals raised below are ignored; it
  // is cleared before the zone dialog refreshes.
  refreshing_ = true;
  const auto& ws = ctx_.ws;
  const auto& state = ws.state;
  auto text = [](const std::string& value) { return QString::fromStdString(value); };
  courtCaption->setText(text(state.courtCaption));
  poolCaption->setText(text(state.poolCaption));
  pageCaption->setText(text(state.pageCaption));
  toolbar->setEnabled(state.toolbarEnabled);
  scannerInterfaceAction->setChecked(state.showScannerInterface);

  QStringList entries;
  for (const auto& entry : ws.pageList.Entries()) entries << text(entry);
  QStringList shown;
  for (int i = 0; i < pageList->count(); ++i) shown << pageList->item(i)->text();
  // The list is rebuilt only when its texts differ from the model's, so an unchanged list is not
  // cleared and refilled.
  if (shown != entries) {
    pageList->clear();
    pageList->addItems(entries);
    FitFormsListToNames();
  }
  // Runs on every refresh, since the marked set can change while the names stay the same.
  MarkPagesNamedBySymbol(pageList, state.pagesNamedBySymbol);
  // An empty selection maps to -1, which clears the current row.
  pageList->setCurrentRow(ws.pageList.Selection() ? static_cast<int>(*ws.pageList.Selection()) : -1);

  QStringList zones;
  for (const auto& zone : ws.zoneSelector.Entries()) zones << text(zone);
  QStringList listed;
  for (int i = 0; i < zoneSelector->count(); ++i) listed << zoneSelector->itemText(i);
  if (listed != zones) {
    zoneSelector->clear();
    zoneSelector->addItems(zones);
  }
  // Touched only when the shown text differs. A name that is not in the list gets index -1, and
  // setEditText then shows it as typed.
  if (zoneSelector->currentText() != text(ws.zoneSelector.text)) {
    const auto index = ws.zoneSelector.IndexOf(ws.zoneSelector.text);
    zoneSelector->setCurrentIndex(index ? static_cast<int>(*index) : -1);
    zoneSelector->setEditText(text(ws.zoneSelector.text));
  }

  // Started only when not already running, so a refresh does not restart the countdown. It is
  // stopped as soon as the state no longer asks for it.
  if (state.closeTimerEnabled && !closeTimer->isActive()) closeTimer->start();
  if (!state.closeTimerEnabled) closeTimer->stop();
  refreshing_ = false;
  // Called after refreshing_ is cleared.
  if (zoneDialog_) zoneDialog_->Refresh();
}

// showEvent also fires on a restore after minimising, including the showMinimized/showNormal pair
// in OnShow. shown_ limits OnShow to the first show.
void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // OnShow's message box must come after the window is on screen.
  QTimer::singleShot(0, this, &MainWindow::OnShow);
}

// The order is: lock and clipboard first, then the leftover-files notice, then the hand-off timer
// is enabled in the state and started, and last the raise.
void MainWindow::OnShow() {
  // Held until the process ends; it tells other programs that the workstation runs. A second
  // instance takes it as well and runs all the same.
  instanceLock_ = std::make_unique<InstanceLock>();
  // The link names service_ with kExecuteTopic and kExecuteItem, under kExecuteLinkMimeType.
  PutExecuteLinkOnClipboard();
  auto& ws = ctx_.ws;
  ctx_.Route([&ws] { MainWindowFlow(ws).AnnounceLeftoverFiles(FormsList(ws).CheckForFiles()); });
  raise();
  activateWindow();
  ws.state.handoffTimerEnabled = true;
  handoffTimer->start();
  // The desktop decides which window gets the focus; asking to be raised and activated is what a
  // program may do. Minimise and restore make the window manager notice a window started behind others.
  showMinimized();
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::PutExecuteLinkOnClipboard() {
  auto* data = new QMimeData;
  data->setData(QString::fromUtf8(kExecuteLinkMimeType), ExecuteLink(service_, kExecuteTopic, kExecuteItem));
  // Beside the link, the plain text is set empty.
  data->setText(QString());
  // The clipboard takes ownership of data, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data);
}

// While ctx_.guard is busy, the timer is restarted at 200 ms and FirstHandoff checks again.
// start(200) also leaves 200 ms as the timer's interval for later starts.
void MainWindow::FirstHandoff() {
  if (ctx_.guard.busy()) {
    // An action of the operator is still running: the hand-off waits for it.
    handoffTimer->start(200);
    return;
  }
  auto& ws = ctx_.ws;
  ctx_.Route([&ws] { CallerHandoff(ws).FirstHandoff(); });
}

void MainWindow::ShowToolsMenu() { toolsMenu->popup(QCursor::pos()); }

// When Route reports that it did not run, no dialog opens and no refresh follows. Without a zone
// dialog, only Refresh runs.
void MainWindow::OpenZoneSetup() {
  auto& ws = ctx_.ws;
  if (!ctx_.Route([&ws] { ZoneTools(ws).OpenZoneSetup(); })) return;
  if (zoneDialog_) zoneDialog_->exec();
  Refresh();
}

void MainWindow::Send() {
  // The button can be clicked while another action lets messages run; that click does nothing.
  if (ctx_.guard.busy()) return;
  auto& ws = ctx_.ws;
  // Upload(ws).Send runs to its end inside Route. Meanwhile the core reports through UploadStored
  // and FtpWaiting, which need these three fields reset first.
  storedFiles_ = 0;
  uploading_ = true;
  uploadCancelled_ = false;
  uploadProgress->setValue(0);
  cancelUploadButton->setEnabled(true);
  ctx_.Route([&ws] { Upload(ws).Send(); });
  // Once Send returns, FtpWaiting no longer shows Cancel or reports a cancel, and the progress
  // controls are hidden.
  uploading_ = false;
  cancelUploadButton->hide();
  uploadProgress->hide();
}

void MainWindow::ShowUploadProgress(double filesDone) {
  // Each page's PDF is stored once and the batch text file once per page; the bar counts in
  // hundredths of a file so that it moves while a file is under way.
  const int total = std::max(static_cast<int>(ctx_.ws.state.uploadList.size()) * 2, storedFiles_);
  uploadProgress->setRange(0, total * 100);
  uploadProgress->setValue(static_cast<int>(filesDone * 100));
  uploadProgress->setFormat(QStringLiteral("%1 of %2 files").arg(storedFiles_).arg(total));
  uploadProgress->show();
  cancelUploadButton->show();
}

void MainWindow::UploadStored(int stored) {
  // Sets the count first, since ShowUploadProgress builds its label from storedFiles_.
  storedFiles_ = stored;
  ShowUploadProgress(stored);
}

bool MainWindow::FtpWaiting(std::uint64_t bytesSent, std::uint64_t bytesTotal) {
  if (uploading_) cancelUploadButton->show();
  // Progress within a file is capped at 0.99, so a store never looks finished before UploadStored
  // counts it. For example, 500 of 1000 bytes with 2 files stored shows 2.5.
  if (uploading_ && bytesTotal > 0)
    ShowUploadProgress(storedFiles_ + std::min(0.99, static_cast<double>(bytesSent) / static_cast<double>(bytesTotal)));
  // Lets queued events run, among them a click on Cancel, which sets uploadCancelled_.
  QApplication::processEvents();
  // Outside an upload this is always false, whatever an earlier cancel left behind.
  return uploading_ && uploadCancelled_;
}

// Routed like the other actions. The chosen file's name loses its last four characters, ".PDF", so
// "12345.PDF" becomes the entry for "12345". A cancelled dialog adds nothing.
void MainWindow::LoadPage() {
  auto& ws = ctx_.ws;
  ctx_.Route([this, &ws] {
    QFileDialog dialog(this, QStringLiteral("Load"), QString::fromStdString(ScanFolder(ws.state).string()),
                       QStringLiteral("*.PDF"));
    dialog.setDefaultSuffix(QStringLiteral("PDF"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString name = QFileInfo(dialog.selectedFiles().first()).fileName();
    ws.pageList.Append(PageList::EntryFor(name.left(name.size() - 4).toStdString()));
  });
}

// Deferred so that the calling action returns first. While ctx_.guard is busy, it tries again
// every 50 ms, then calls close, which goes through closeEvent.
void MainWindow::RequestClose() {
  QTimer::singleShot(0, this, [this] {
    if (ctx_.guard.busy()) {
      QTimer::singleShot(50, this, &MainWindow::RequestClose);
      return;
    }
    close();
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // closing is set only inside the routed step, after ConfirmClose agrees, the images are cleaned
  // and the viewer is cleared.
  bool closing = false;
  auto& ws = ctx_.ws;
  const bool ran = ctx_.Route([&ws, &closing] {
    if (!MainWindowFlow(ws).ConfirmClose()) return;
    FormsList(ws).CleanImages();
    ws.pageViewer.ViewClear();
    closing = true;
  });
  // The close is ignored if Route did not run the step or the operator declined.
  if (ran && closing)
    event->accept();
  else
    event->ignore();
}

}  // namespace wexa::ui
