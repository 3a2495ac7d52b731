#pragma once

#include "TimeComparatorRules.h"
#include "u_frameOptions.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TBoolProp;
class TIntProp;
class TLDTimeComparator;

// The option frame of the time comparator: name, condition, the six date and
// time fields with their use boxes, and the week days. Every change is
// written into the element at once. Which boxes are checked and clickable
// follows TTimeComparatorRules; the frame writes the rules' state into the
// element and shows it with the boxes' signals blocked.
//
// The condition list offers what the element's mode allows. The element
// always holds the condition shown: when its condition is not offered (on
// opening, or after a change of mode), it takes the first item shown.
class TframeTimeComparator : public TframeOptions
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 742;
    static constexpr int DesignedHeight = 83;

    TframeTimeComparator(QWidget* owner, TLDTimeComparator& comparator, pugi::xml_node device);

    const TTimeComparatorRules& Rules() const { return rules_; }

    QLabel* lblName;
    QLineEdit* edtName;
    QLabel* lblType;
    QComboBox* cbxType;
    QSpinBox* edtYear;
    QSpinBox* edtMonth;
    QSpinBox* edtDay;
    QSpinBox* edtHour;
    QSpinBox* edtMinute;
    QSpinBox* edtSecond;
    QCheckBox* chkYear;
    QCheckBox* chkMonth;
    QCheckBox* chkDay;
    QCheckBox* chkHour;
    QCheckBox* chkMinute;
    QCheckBox* chkSecond;
    // Sunday to Saturday (the box's index is its day).
    std::array<QCheckBox*, TTimeComparatorRules::WeekDayCount> weekDayBoxes{};
    // Year to second.
    std::array<QSpinBox*, TTimeComparatorRules::FieldCount> fieldEdits{};
    std::array<QCheckBox*, TTimeComparatorRules::FieldCount> useBoxes{};

  private:
    void FillConditions();
    // The day's maximum follows the month and year shown; a day beyond it
    // is set to it, in the edit and in the element.
    void ApplyDayLimit();
    // Writes the rules' use flags and week days into the element where they
    // differ, then shows the state.
    void Commit();
    void ShowState();
    void UseBoxClick(int field, bool checked);
    void WeekDayClick(int day, bool checked);
    void FieldChange(int field, int value);
    // The element's fields and use flags, year to second.
    std::array<TIntProp*, TTimeComparatorRules::FieldCount> FieldProps() const;
    std::array<TBoolProp*, TTimeComparatorRules::FieldCount> UseProps() const;

    TLDTimeComparator& comparator_;
    TTimeComparatorRules rules_;
};
