#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

class QLabel;

// A short loop of pages flying from a computer to the controller, drawn
// once into frames when it is opened. It runs only while it is shown.
class TTransferAnimation final : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int FrameCount = 34;
    static constexpr int FrameMs = 60;

    explicit TTransferAnimation(QWidget* parent = nullptr);

    // Makes the frames; false when they cannot be made (nothing to play).
    bool Open();
    bool Running() const { return timer_.isActive(); }
    int Frame() const { return frame_; }
    QSize sizeHint() const override;

    // One frame of the loop, drawn on its own.
    static QImage DrawFrame(int frame, QSize size);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    std::vector<QImage> frames_;
    QTimer timer_;
    int frame_ = 0;
};

// The small window shown while code goes to the device: borderless, on top
// of the others, centred on the screen. It plays the animation when it can
// and shows the label "Data transferring" otherwise; canAnimate false stands
// for an animation that cannot play. Every box raised while it is shown is
// parented to it, so that none opens behind it. It cannot be closed while
// the transfer runs: only Retire ends it.
class TfrmFileTransfer final : public QWidget
{
    Q_OBJECT
  public:
    explicit TfrmFileTransfer(QWidget* owner = nullptr, bool canAnimate = true);

    // The transfer is over: hides the window and deletes it (created with
    // new) as soon as no box stands over it any more; at once when none
    // does. A box still open keeps its parent until it closes.
    void Retire();

    TTransferAnimation* animate;
    QLabel* Label1;

  protected:
    void childEvent(QChildEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool HoldsWindow() const;

    bool retired_ = false;
};
