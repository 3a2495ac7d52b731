#pragma once
// The countdown after a run: thirty seconds to cancel the action that
// follows, which it names; left alone it closes with OK.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace sabrelune {

class TFormShutdown final : public QDialog
{
    Q_OBJECT

  public:
    // `action` is the after-run action that follows (0..5, as ShutdownFlag).
    explicit TFormShutdown(int action, QWidget* parent = nullptr);

    int countdown() const { return countdown_; }
    QString warningText() const;
    QString timeLeftText() const;
    QTimer* timer() const { return timer_; }

  public slots:
    // One second has passed.
    void TimerShutdownTimer();

  private:
    QLabel* warning_;
    QLabel* timeLeft_;
    QPushButton* cancel_;
    QTimer* timer_;
    int countdown_ = 30;
};

} // namespace sabrelune
