/*
 * Shows one picture, scaled to fit and centred on a grey background. It comes from one of three
 * sources: the first page of a PDF rendered through Poppler, an image id through imageById_, or
 * the clipboard through clipboardImage_. Each View call replaces picture_ and source_; ViewRefresh
 * calls update to repaint.
 */
#include "page_viewer.h"

#include <QFile>
#include <QPainter>
#include <poppler-qt6.h>

#include <stdexcept>

namespace wexa::ui {

namespace {
// Rendering resolution of PDF pages: enough for a page that fills the viewer's width.
constexpr double kPdfDpi = 100.0;

// The whole file is read and closed before Poppler parses the bytes. std::runtime_error is thrown
// for a file that cannot be opened, a locked or unparsable document, one with no page, or a page
// that renders to nothing.
QImage RenderFirstPdfPage(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(path.string() + " cannot be opened.");
  const QByteArray bytes = file.readAll();
  file.close();
  auto document = Poppler::Document::loadFromData(bytes);
  if (!document || document->isLocked()) throw std::runtime_error(path.string() + " is not a readable PDF file.");
  if (document->numPages() < 1) throw std::runtime_error(path.string() + " holds no page.");
  const auto page = document->page(0);
  // At 100 dpi an 8.5 by 11 inch page renders as 850 by 1100 pixels.
  QImage picture = page ? page->renderToImage(kPdfDpi, kPdfDpi) : QImage();
  if (picture.isNull()) throw std::runtime_error(path.string() + " cannot be shown.");
  return picture;
}
}  // namespace

PageViewer::PageViewer(std::function<QImage(int)> imageById, std::function<QImage()> clipboardImage,
                       QWidget* parent)
    : QWidget(parent), imageById_(std::move(imageById)), clipboardImage_(std::move(clipboardImage)) {
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(background);
}

void PageViewer::ViewClear() { ShowPicture({}, {}); }

void PageViewer::ViewFile(const std::filesystem::path& path, int /*mode*/) {
  ShowPicture(RenderFirstPdfPage(path), QString::fromStdString(path.string()));
}

// Renders and discards the page, so it throws for exactly the files that ViewFile would reject.
void PageViewer::CheckFile(const std::filesystem::path& path) { RenderFirstPdfPage(path); }

void PageViewer::ViewImage(int imageId) { ShowPicture(imageById_(imageId), QStringLiteral("image %1").arg(imageId)); }

void PageViewer::ViewClipboard() { ShowPicture(clipboardImage_(), QStringLiteral("clipboard")); }

void PageViewer::ViewRefresh() { update(); }

void PageViewer::ShowPicture(QImage picture, QString source) {
  picture_ = std::move(picture);
  source_ = std::move(source);
}

void PageViewer::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The whole page, as large as the viewer allows, centred.
  const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  painter.fillRect(target, Qt::white);
  painter.drawImage(target, picture_);
}

}  // namespace wexa::ui
