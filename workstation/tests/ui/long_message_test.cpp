// A message naming many files (the upload's list of files that did not arrive whole) must stay
// on a screen 1024 pixels high with its button reachable, and still name every file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include "modal_responder.h"
#include "qt_operator_ui.h"

namespace wexa::testing {
namespace {

TEST(LongMessage, FitsTheScreenWithItsButtonAndKeepsEveryLine) {
  std::string text = "The transfer is not complete. These files did not arrive whole on the server:";
  for (int i = 1; i <= 80; ++i) text += "\r\n05 2231-07 " + std::to_string(10000 + i) + " 1.pdf (51234 bytes sent, 0 on the server)";

  ui::QtOperatorUi operatorUi;
  ui::ModalResponder responder;
  bool seen = false;
  responder.Expect("the long message", [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    seen = true;
    const int screenHeight = std::min(1024, box->screen()->availableGeometry().height());
    EXPECT_LE(box->frameGeometry().height(), screenHeight);
    EXPECT_TRUE(box->text().startsWith("The transfer is not complete."));
    EXPECT_TRUE(box->detailedText().contains("05 2231-07 10080 1.pdf")) << "every file is named";
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    EXPECT_TRUE(ok && ok->isVisible());
    EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size())));
    ok->click();
    return true;
  });
  operatorUi.ShowMessage(text);
  EXPECT_TRUE(seen);
  EXPECT_EQ(responder.pending(), 0u);
}

}  // namespace
}  // namespace wexa::testing
