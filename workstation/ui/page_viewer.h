#pragma once
// The viewer control (`pageViewer` on the main window, `clipViewer` in the zone dialog): shows a page
// image held by the page-image control, the first page of a PDF file, or the image clipboard.
// A PDF is read into memory when it is shown, so the file itself is never kept open and can be
// renamed or deleted while it is on screen; ViewClear drops the picture.

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/imaging.h"

namespace wexa::ui {

class PageViewer : public QWidget, public Viewer {
  Q_OBJECT
 public:
  // imageById: the picture of an image id (raises for an unknown id); clipboardImage: the picture
  // on the image clipboard (null when it is empty).
  PageViewer(std::function<QImage(int)> imageById, std::function<QImage()> clipboardImage,
             QWidget* parent = nullptr);

  void ViewClear() override;
  void ViewFile(const std::filesystem::path& path, int mode) override;
  void CheckFile(const std::filesystem::path& path) override;
  void ViewImage(int imageId) override;
  void ViewClipboard() override;
  void ViewRefresh() override;

  // What is shown now: the picture and where it came from ("" when cleared).
  const QImage& picture() const { return picture_; }
  const QString& source() const { return source_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowPicture(QImage picture, QString source);

  std::function<QImage(int)> imageById_;
  std::function<QImage()> clipboardImage_;
  QImage picture_;
  QString source_;
};

}  // namespace wexa::ui
