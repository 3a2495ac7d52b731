#include "Dialogs.h"

#include <QWidget>

namespace sabrelune {

void CentreOver(QWidget& dialog, const QWidget& owner)
{
  dialog.adjustSize();
  const QRect frame = owner.frameGeometry();
  dialog.move(frame.left() + (frame.width() - dialog.width()) / 2,
              frame.top() + (frame.height() - dialog.height()) / 2);
}

}  // namespace sabrelune
