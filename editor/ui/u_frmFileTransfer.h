#pragma once

#include <QWidget>

class QLabel;

// The small window shown while code goes to the device: borderless, on top
// of the others, centred on the screen. It plays the animation
// "images/copyfile.avi" beside the program when it can, and shows the label
// "Data transferring" otherwise. No video decoder is built in, so the label
// is what shows.
class TfrmFileTransfer final : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmFileTransfer(const QString& programDirectory, QWidget* owner = nullptr);

    QWidget* animate;
    QLabel* Label1;
};
