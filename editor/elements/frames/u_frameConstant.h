#pragma once

#include "u_frameOptions.h"

#include <QStringList>

#include <functional>

class CurrencyEdit;
class QComboBox;
class QToolButton;
class TLDConstant;
class TScaleData;

// The option frame of the constant: its number type, its value (0 to
// 21474836.47; what lies outside is taken and shown as the nearer limit) and
// the scaling dialog that computes the value. The name edit sits at the
// right.
class TframeConstant : public TframeNameEditor
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 607;
    static constexpr double MinValue = 0.0;
    static constexpr double MaxValue = 21474836.47;

    // Runs the scaling dialog for the scale data with the given parent; true
    // when it closed with OK. Raises what the dialog raises (texts that are
    // not numbers).
    using ScalingDialogRunner = std::function<bool(QWidget* parent, TScaleData& data)>;
    // The runner the frames use; tests replace it to answer without a
    // person. An empty runner puts the real dialog back.
    static void SetScalingDialogRunner(ScalingDialogRunner runner);

    TframeConstant(QWidget* owner, TLDConstant& constant, pugi::xml_node device);

    TLDConstant& Constant() const { return constant_; }
    // The internal type names, in the order of cbxType's entries; empty when
    // the translated entries are not exactly two.
    const QStringList& TypeNames() const { return typeNames_; }

    // Leaving the frame writes the value edit's value.
    void CommitOnExit() override { edtValueExit(); }

    QLabel* lblType;
    QComboBox* cbxType;
    QLabel* lblValue;
    CurrencyEdit* edtValue;
    QToolButton* btnScaling;

  protected:
    // A user's choice of a type.
    void cbxTypeChange(int index);
    // Value := the edit's value as the program gets it, in the general
    // number form ("1234.5", "2" for 2.75 typed into an integer constant).
    void edtValueExit();
    // Runs the scaling dialog; after OK the constant's value and the edit
    // take the scaled result, held to the edit's range.
    void btnScalingClick();

  private:
    void FillTypes();
    // The constant takes the value as the program gets it under its type;
    // the edit shows that.
    void TakeValue(double value);

    TLDConstant& constant_;
    QStringList typeNames_;
};
