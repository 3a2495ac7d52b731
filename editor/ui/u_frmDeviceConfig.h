#pragma once

#include "Prompter.h"
#include "WholeNumberBox.h"
#include "device_conf.h"

#include <QDialog>

#include <pugixml.hpp>

class FormLanguage;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The kind of a pin list (of the list element itself or of a pin's parent):
// 1 markers, 2 analog inputs, 3 digital inputs, 4 digital outputs, 5 relay
// outputs, 6 features, 0 anything else.
int PinListKind(pugi::xml_node node);
// The name and code new or edited pins of a kind get ("" for 0 and 6).
QString PinNameOfKind(int kind);
QString PinCodeOfKind(int kind);
// The pin's name, then a blank and its number when the number is above 0.
QString PinLabel(const IDevicePin& pin);
// The numbers the pin and range dialogs give pins: whole numbers from 1 to
// this; their boxes refuse any other text with a note under the box, and OK
// is off while one stands.
constexpr int MaxPinNumber = 10000;

// Asks for a new device's name; OK refuses an empty name and one that reads
// as one of takenNames (blanks at either end aside).
class TfrmDeviceEdit final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    explicit TfrmDeviceEdit(QWidget* owner, QStringList takenNames = {});
    QString DeviceName() const;
    bool btnOkClick();

    QString FormName() const override { return QStringLiteral("TfrmDeviceEdit"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    QLabel* lblName;
    QLineEdit* edtName;
    QPushButton* btnOk;
    QPushButton* btnCancel;

  private:
    QStringList takenNames_;
    FormLanguage* language_;
};

// Edits a pin's number; OK refuses a text that is no whole number from 1 to
// MaxPinNumber and a number another pin of the same list has, and otherwise
// gives the pin its kind's name and code and the number.
class TfrmPinEditor final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    TfrmPinEditor(QWidget* owner, int kind, IDevicePin pin);
    bool btnOkClick();

    QString FormName() const override { return QStringLiteral("TfrmPinEditor"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    QLabel* lblName;
    WholeNumberBox* edtNumber;
    QPushButton* btnOk;
    QPushButton* btnCancel;

  private:
    int kind_;
    IDevicePin pin_;
    FormLanguage* language_;
};

// Asks for a range of pin numbers; OK requires whole numbers from 1 to
// MaxPinNumber in both boxes, and From < To.
class TfrmPinRange final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    explicit TfrmPinRange(QWidget* owner);
    int FromValue() const;
    int ToValue() const;
    bool btnOkClick();

    QString FormName() const override { return QStringLiteral("TfrmPinRange"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    QLabel* lblFrom;
    QLabel* lblTo;
    WholeNumberBox* edtFrom;
    WholeNumberBox* edtTo;
    QPushButton* btnOk;
    QPushButton* btnCancel;

  private:
    FormLanguage* language_;
};

// The device configuration editor: a tree of the devices of the document,
// their pin lists, pins and features, and commands that change the document
// at once. The document stays the caller's, who hands it a copy of the list
// it holds and keeps the copy only on OK.
class TfrmDeviceConfig final : public QDialog, public IModalForm
{
    Q_OBJECT
  public:
    TfrmDeviceConfig(QWidget* owner, pugi::xml_document& document);

    QString FormName() const override { return QStringLiteral("TfrmDeviceConfig"); }
    bool ExecModal() override { return exec() == QDialog::Accepted; }

    void RebuildTree();
    // Shows the commands that fit the selected node and hides the others.
    void mnuPopup();
    void actNewDeviceExecute();
    void actRemoveExecute();
    void actEditPinExecute();
    void actNewPinExecute();
    void actPinRangeExecute();
    void actPowExecute();
    void actBatExecute();
    void actAddSMSFeatureExecute();
    void actAddScreenFeatureExecute();
    void actAddVoiceFeatureExecute();
    void btnOkClick();
    void btnCancelClick();

    // The XML element a tree node shows; null for none.
    pugi::xml_node NodeOf(const QTreeWidgetItem* item) const;
    // The tree node showing an XML element, creating the rows of the pin
    // list it is in first when they are not there yet; none when it is not
    // shown.
    QTreeWidgetItem* ItemOf(pugi::xml_node node);
    // Creates the rows of a pin list node's pins unless it has them already.
    // A list with pins shows its expand indicator until then and gets its
    // rows when it is first expanded, so that opening the editor on long
    // lists does not build a row for every pin.
    void FillPins(QTreeWidgetItem* list);

    QTreeWidget* tree;
    QWidget* pnlButtons;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QMenu* mnu;
    QAction* actNewDevice;
    QAction* actRemove;
    QAction* actBat;
    QAction* actPow;
    QAction* actNewPin;
    QAction* actEditPin;
    QAction* actPinRange;
    QAction* actAddSMSFeature;
    QAction* actAddVoiceFeature;
    QAction* actAddScreenFeature;

  private:
    // The top-level node of a device with its lists, not in the tree yet.
    QTreeWidgetItem* DeviceItem(const IDevice& device);
    // A node showing the element under parent; without a parent, a top-level
    // node that is not in the tree yet.
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, pugi::xml_node node, const QString& text);
    void AddPins(QTreeWidgetItem* parent, const IDevicePins& pins);
    // The pin list the pin commands work on, and its tree node with its pin
    // rows.
    bool TargetList(pugi::xml_node& list, QTreeWidgetItem*& item);
    void AddSource(const char* code);
    void AddFeature(const QString& name);
    // Keeps the selection among the siblings of the current node.
    void KeepSiblings();

    pugi::xml_document& document_;
    IDevices devices_;
    FormLanguage* language_;
};
