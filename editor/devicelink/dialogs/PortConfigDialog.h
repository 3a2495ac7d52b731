#pragma once

#include "Prompter.h"
#include "u_CommConfig.h"

#include <QDialog>

class QComboBox;

// The port configuration dialog: baud rate, data bits, parity, stop bits and
// flow control of one configuration block. Fields the dialog does not show
// keep their bytes. It runs on the main thread, through the prompter.
class TPortConfigDialog final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    explicit TPortConfigDialog(const QString& portName, const TCommConfig& config, QWidget* parent = nullptr);

    QString FormName() const override { return QStringLiteral("TPortConfigDialog"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    // The block with the values the controls now show.
    TCommConfig Config() const;

    QComboBox* BaudBox() const { return baud_; }
    QComboBox* DataBitsBox() const { return dataBits_; }
    QComboBox* ParityBox() const { return parity_; }
    QComboBox* StopBitsBox() const { return stopBits_; }
    QComboBox* FlowBox() const { return flow_; }

  private:
    TCommConfig config_;
    QComboBox* baud_;
    QComboBox* dataBits_;
    QComboBox* parity_;
    QComboBox* stopBits_;
    QComboBox* flow_;
};
