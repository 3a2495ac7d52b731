#pragma once

#include "u_frameOptions.h"

class QComboBox;
class QLabel;
class TLDRelayCoil;

// The option frame of the relay coil: the device output or marker the coil
// drives. Every choice made while the frame is open is one undo step
// "Change coil properties.".
class TframeCoil : public TframeOptions
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 382;
    static constexpr int DesignedHeight = 46;

    TframeCoil(QWidget* owner, TLDRelayCoil& coil, pugi::xml_node device);

    QLabel* sttName;
    QComboBox* cbxOutputs;

  private:
    // A user's choice of a pin: Number, then OutputType, then the canvas is
    // repainted. Text typed into the box chooses nothing and writes nothing.
    void cbxOutputsChange(int index);

    TLDRelayCoil& coil_;
};
