#pragma once

#include "u_LDKinds.h"
#include "u_frameOptions.h"

class CurrencyEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class TLDAnalogComparator;
class TLDTimeCounter;
class TLDTimeOnDelay;

// The option frame of the analog and digital comparators: the condition,
// chosen among those the kind offers ("<" and ">" for the analog one, all
// six for the digital one).
class TframeComparator : public TframeNameEditor
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 424;
    static constexpr int DesignedHeight = 40;

    TframeComparator(QWidget* owner, TLDAnalogComparator& comparator, pugi::xml_node device);

    QLabel* lblType;
    QComboBox* cbxType;

  private:
    void cbxTypeChange(int index);

    TLDAnalogComparator& comparator_;
};

// The option frame of the time counter: its precision, Day, Hour, Minute or
// Second (Precision 3, 2, 1, 0).
class TframeTimeCounter : public TframeNameEditor
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 440;
    static constexpr int DesignedHeight = 33;

    TframeTimeCounter(QWidget* owner, TLDTimeCounter& counter, pugi::xml_node device);

    QLabel* lblPrecision;
    QComboBox* cbxPrecision;

  private:
    // Fills the items in the current language, keeping the selection.
    void FillPrecisions();
    void cbxPrecisionChange(int index);

    TLDTimeCounter& counter_;
};

// The option frame of the on-delay and off-delay timers: the delay in
// seconds (0.01 to 21474836.47: a timer needs a positive period), written on
// every keystroke, and the name.
class TframeTimerOptions : public TframeOptions
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 491;
    static constexpr int DesignedHeight = 40;
    static constexpr double MinDelay = MinTimerSeconds;
    static constexpr double MaxDelay = MaxTimerSeconds;

    TframeTimerOptions(QWidget* owner, TLDTimeOnDelay& timer, pugi::xml_node device);

    QLabel* sttDelay;
    CurrencyEdit* edtDelay;
    QLabel* lblName;
    QLineEdit* edtName;

  private:
    void edtDelayChange(double value);
    void edtNameChange(const QString& text);

    TLDTimeOnDelay& timer_;
};
