#pragma once
// The countdown after a run: thirty seconds to cancel the action that
// follows; left alone it closes with OK.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace sabrelune {

class TFormShutdown final : public QDialog
{
  Q_OBJECT

public:
  explicit TFormShutdown(QWidget* parent = nullptr);

  int countdown() const { return countdown_; }
  QString timeLeftText() const;
  QTimer* timer() const { return timer_; }

public slots:
  // One second has passed.
  void TimerShutdownTimer();

private:
  QLabel* timeLeft_;
  QPushButton* cancel_;
  QTimer* timer_;
  int countdown_ = 30;
};

}  // namespace sabrelune
