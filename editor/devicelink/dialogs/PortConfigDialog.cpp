/*
 * Shows a serial port's settings in five combo boxes and maps their item data to and from a
 * TCommConfig. The constructor fills each box with items whose data is the numeric setting, then
 * selects the items that match the given block. Config() starts from a copy of that block and
 * overwrites only the fields the boxes govern, so every other field keeps its value.
 */
#include "PortConfigDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// A configured rate missing from this list is added as one more item by the constructor, so an
// unusual rate is shown and kept.
constexpr std::uint32_t StandardRates[] = {110,   300,   600,   1200,   2400,   4800,   9600,  14400,
                                           19200, 38400, 57600, 115200, 230400, 460800, 921600};

// Codes used only by the flow box; the block stores flow control as flags, which Config() derives
// from these.
enum Flow { NoFlow = 0, XonXoffFlow = 1, HardwareFlow = 2 };

// A value with no matching item leaves the box on its first item: a block with 4 data bits shows
// 5, and Config() then writes 5.
void SelectData(QComboBox* box, int value)
{
    int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

TPortConfigDialog::TPortConfigDialog(const QString& portName, const TCommConfig& config, QWidget* parent)
    : QDialog(parent), config_(config), baud_(new QComboBox(this)), dataBits_(new QComboBox(this)),
      parity_(new QComboBox(this)), stopBits_(new QComboBox(this)), flow_(new QComboBox(this))
{
    setWindowTitle(portName + tr(" Properties"));

    for (std::uint32_t rate : StandardRates)
        baud_->addItem(QString::number(rate), int(rate));
    if (baud_->findData(int(config.BaudRate())) < 0)
        baud_->addItem(QString::number(config.BaudRate()), int(config.BaudRate()));
    for (int bits = 5; bits <= 8; ++bits)
        dataBits_->addItem(QString::number(bits), bits);
    parity_->addItem(tr("None"), int(TCommConfig::NoParity));
    parity_->addItem(tr("Odd"), int(TCommConfig::OddParity));
    parity_->addItem(tr("Even"), int(TCommConfig::EvenParity));
    parity_->addItem(tr("Mark"), int(TCommConfig::MarkParity));
    parity_->addItem(tr("Space"), int(TCommConfig::SpaceParity));
    stopBits_->addItem(QStringLiteral("1"), int(TCommConfig::OneStopBit));
    stopBits_->addItem(QStringLiteral("1.5"), int(TCommConfig::One5StopBits));
    stopBits_->addItem(QStringLiteral("2"), int(TCommConfig::TwoStopBits));
    flow_->addItem(tr("None"), int(NoFlow));
    flow_->addItem(tr("Xon / Xoff"), int(XonXoffFlow));
    flow_->addItem(tr("Hardware"), int(HardwareFlow));

    SelectData(baud_, int(config.BaudRate()));
    SelectData(dataBits_, config.ByteSize());
    SelectData(parity_, config.ParityMode());
    SelectData(stopBits_, config.StopBitsMode());
    // Hardware flow wins when both kinds are set; with neither, None is chosen.
    SelectData(flow_, config.HardwareFlow() ? HardwareFlow : config.SoftwareFlow() ? XonXoffFlow : NoFlow);

    auto* form = new QFormLayout;
    form->addRow(tr("Bits per second:"), baud_);
    form->addRow(tr("Data bits:"), dataBits_);
    form->addRow(tr("Parity:"), parity_);
    form->addRow(tr("Stop bits:"), stopBits_);
    form->addRow(tr("Flow control:"), flow_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TCommConfig TPortConfigDialog::Config() const
{
    TCommConfig block = config_;
    block.SetBaudRate(std::uint32_t(baud_->currentData().toInt()));
    block.SetByteSize(std::uint8_t(dataBits_->currentData().toInt()));
    const auto parity = std::uint8_t(parity_->currentData().toInt());
    block.SetParityMode(parity);
    // The parity flag follows the mode: every mode but NoParity sets it.
    block.SetFlag(TCommConfig::fParity, parity != TCommConfig::NoParity);
    block.SetStopBitsMode(std::uint8_t(stopBits_->currentData().toInt()));
    const int flow = flow_->currentData().toInt();
    block.SetFlag(TCommConfig::fOutxCtsFlow, flow == HardwareFlow);
    // Hardware flow pairs CTS output flow with RTS handshaking, and every other choice leaves RTS
    // enabled. Xon/Xoff sets both the output and the input flag.
    block.SetRtsControl(flow == HardwareFlow ? TCommConfig::Handshake : TCommConfig::Enable);
    block.SetFlag(TCommConfig::fOutX, flow == XonXoffFlow);
    block.SetFlag(TCommConfig::fInX, flow == XonXoffFlow);
    return block;
}
