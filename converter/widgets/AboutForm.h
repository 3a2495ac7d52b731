#pragma once
// The About box: the program's icon, name, year and version, and a line
// naming its makers.

#include <QDialog>

namespace sabrelune {

class TfrmAbout final : public QDialog
{
    Q_OBJECT

  public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};

} // namespace sabrelune
