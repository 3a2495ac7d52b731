#pragma once

#include <QDialog>
#include <QString>

#include <array>

class CurrencyEdit;
class FormLanguage;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class TScaleData;

// One raw input range of an analog input ("0-10V").
struct TInputType
{
    int low;
    int high;
    const char* unit;
    QString Text() const;
};

// The modal dialog in which the user describes a two-point scaling: the raw
// input range (one of four standard ranges) and the engineering values at its
// two ends, plus the engineering value to convert. It edits only the texts of
// a constant's scale data; the frame computes the result after OK.
class TfrmScaling : public QDialog
{
    Q_OBJECT
  public:
    // The designed client size; the dialog is made wider when its title
    // would not fit (TitleWidth).
    static constexpr int ClientWidth = 277;
    static constexpr int ClientHeight = 188;
    // Data roles of an input range entry of cbxInputType.
    static constexpr int LowRole = Qt::UserRole;
    static constexpr int HighRole = Qt::UserRole + 1;

    // The four ranges, in the order the dialog offers them.
    static const std::array<TInputType, 4>& InputTypes();

    // Fills the edits from the scale data: the first range whose low and
    // high equal FirstPoint X and SecondPoint X (read as whole decimal
    // numbers) is selected, else the first; the three edits take FirstPoint
    // Y, SecondPoint Y and the value to scale. An empty text (a constant
    // read from a file without scaling) counts as not given: no range
    // matches it and an edit shows 0; when the dialog shows, it says that
    // the constant has no scaling yet. A text that is neither raises
    // ConversionError and no dialog is made. The placement is kept in the
    // settings file at settingsPath (the program's settings file when empty).
    TfrmScaling(QWidget* owner, TScaleData& data, const QString& settingsPath = {});

    // The client width whose title bar shows the dialog's title whole in
    // every language, as the desktop shows it (followed by the program's
    // name), in a bold form of the program's font; never below
    // ClientWidth.
    int TitleWidth() const;

    // Whether the scale data had all its texts when the dialog was made.
    bool HadScaling() const { return hadScaling_; }

    // Writes the edits back into the scale data (the Y texts and the value to
    // scale in the general number form, the X texts as the selected range's
    // ends) and closes with OK. A result outside the values a constant holds
    // (TframeConstant::MinValue to MaxValue) is said first, with the value
    // the constant will take: on Cancel the dialog stays and writes nothing.
    void btnOkClick();
    // The result the edits give (TScaleData::ScaleLine).
    double Result() const;
    // Closes with Cancel; nothing is written.
    void btnCancelClick();

    QGroupBox* gbxMimimal;
    QLabel* lblMinInput;
    CurrencyEdit* edtMin;
    QLabel* lblMinOutput;
    CurrencyEdit* edtMax;
    QLabel* lblInputType;
    QComboBox* cbxInputType;
    QLabel* lblValue;
    CurrencyEdit* edtValue;
    QToolButton* btnOk;
    QToolButton* btnCancel;

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Places the rows at their designed places, a line under each box that
    // refuses its text for its note, and sizes the dialog to them.
    void LayOutRows();
    void RestorePlacement();
    void SavePlacement() const;

    QFrame* panel_ = nullptr;
    QFrame* buttons_ = nullptr;
    TScaleData& data_;
    QString settingsPath_;
    FormLanguage* language_ = nullptr;
    bool hadScaling_ = true;
    bool told_ = false;
};
