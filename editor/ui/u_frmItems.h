#pragma once

#include "Prompter.h"
#include "WholeNumberBox.h"
#include "device_conf.h"

#include <QDialog>

#include <vector>

class FormLanguage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RefusalNote;
class TFlexDiagram;

// The scheme settings dialog of New and Scheme options: the device, the main
// cycle period and the rows and columns of a diagram. Enter means OK and Esc
// Cancel wherever the focus is. The period is shown and typed as the desktop
// writes numbers (its decimal separator or "."), and nothing typed is
// dropped: OK is refused, and a line under the period says why, while the
// period is not one the program can run with (CyclePeriod: a number of
// seconds above 0); a count that is no whole number from 1 to 100 is
// refused by its box with a note under it, and OK is off while one stands.
// New also refuses OK while no device is selected in a list that has
// devices.
class TfrmItems final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    // A new scheme: 9 columns, 10 rows, the default period, the first device
    // selected.
    TfrmItems(QWidget* owner, IDevices devices);
    // An existing scheme: its period, rows and columns, its device selected
    // and the list disabled, so the device cannot change. A scheme without a
    // device of the list has the list enabled to choose one, and may also
    // stay without.
    TfrmItems(QWidget* owner, const TFlexDiagram& diagram, IDevices devices);

    // The device of the selected line; null when the list is empty or no
    // line is selected.
    IDevice SelectedDevice() const;
    // The period as the diagram keeps it ("2" typed gives "2.0"); a period
    // the dialog refuses as typed.
    QString Period() const;
    int RowCount() const;
    int ColumnCount() const;

    QString FormName() const override { return QStringLiteral("TfrmItems"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    QListWidget* lstItems;
    QLabel* lblPeriod;
    QLineEdit* edtPeriod;
    // Says why the period is refused; hidden while it is taken.
    QLabel* lblPeriodRefused;
    QLabel* lblRowCount;
    WholeNumberBox* edtRowCount;
    QLabel* lblColCount;
    WholeNumberBox* edtColCount;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Closes with OK when the period is taken; false otherwise.
    bool btnOkClick();
    void btnCancelClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build(IDevices devices);
    void UpdateOk();
    // The typed period with "." as its decimal point; empty when it is no
    // number.
    QString PlainPeriod() const;
    // Shows a period kept with "." as the desktop writes numbers.
    void ShowPeriod(const QString& period);
    // Whether OK may take the device as selected.
    bool DeviceChosen() const;

    // The period's refusal: its mark, and its note in lblPeriodRefused.
    RefusalNote* periodNote_ = nullptr;
    std::vector<IDevice> devices_;
    bool deviceRequired_ = false;
    FormLanguage* language_ = nullptr;
};
