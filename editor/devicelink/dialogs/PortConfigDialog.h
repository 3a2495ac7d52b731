#pragma once

#include "u_PortConfigDialog.h"

#include <QDialog>
#include <QObject>

#include <memory>

class QComboBox;

// The port configuration dialog: baud rate, data bits, parity, stop bits and
// flow control of one configuration block. Fields the dialog does not show
// keep their bytes.
class TPortConfigDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit TPortConfigDialog(const QString& portName, const TCommConfig& config, QWidget* parent = nullptr);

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

// Shows TPortConfigDialog on the main thread for a caller on any thread. The
// object must be created on the main thread. A caller waiting for the dialog
// gives up (as after Cancel) when its stop check fires, so a shutdown that
// joins the port thread never waits for the dialog.
class TGuiPortConfigDialog final : public QObject, public IPortConfigDialog
{
    Q_OBJECT
public:
    explicit TGuiPortConfigDialog(QObject* parent = nullptr);
    bool Edit(const std::string& portName, TCommConfig& config, const TStopCheck& stop) override;

private:
    static bool RunDialog(const std::string& portName, TCommConfig& config);
};
