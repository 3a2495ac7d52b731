#pragma once

#include "Prompter.h"

#include <QDialog>

class QEventLoop;
class QLabel;
class QTimer;

// The splash shown when the main window first appears: a borderless 400 x
// 300 picture on top of everything with the version, closed by its timer
// (2500 ms) or by a click. Its texts do not follow the language switch.
class TLogoForm final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    static constexpr int ShowMs = 2500;

    explicit TLogoForm(QWidget* owner, int showMs = ShowMs);

    QString FormName() const override { return QStringLiteral("TLogoForm"); }
    bool ExecModal() override;
    // Shows the splash centred on its owner without a loop of its own, so
    // that nothing the program does meanwhile (opening the files of the
    // command line, reading the device list) waits for it; it deletes itself
    // when its timer or a click closes it.
    void Start();

    QLabel* VersionLabel;
    QTimer* Timer;

    void TimerTimer() { accept(); }
    void ImageClick() { accept(); }

  private:
    void CentreOnOwner();

    // The loop of ExecModal while it waits; hiding the splash ends it.
    QEventLoop* loop_ = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The program's picture: a ladder rung between two rails under the name.
void PaintProgramPicture(class QPainter& painter, const QRect& area);
