#pragma once

#include "u_frameOptions.h"

#include <initializer_list>

class QComboBox;
class QLabel;
class TLDContact;

// The option frame of the make and break contacts: the device pin the
// contact tests, and for a marker (pin type "M") the marker's initial value,
// kept in the diagram's device variable model. Every change made while the
// frame is open, model entries included, is one undo step "Changing contact
// properties.".
class TframeContact : public TframeOptions
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 554;
    static constexpr int DesignedHeight = 45;

    TframeContact(QWidget* owner, TLDContact& contact, pugi::xml_node device);

    TLDContact& Contact() const { return contact_; }
    // The marker whose initial value the frame last wrote or found; -1: none.
    int RememberedMarker() const { return marker_; }

    QLabel* lblContact;
    QComboBox* cbxContacts;
    QLabel* sttDefaultValue;
    QComboBox* cbxDefaultValue;

  protected:
    // For the analog frame: everything but filling and selecting.
    struct Unfilled
    {
    };
    TframeContact(QWidget* owner, TLDContact& contact, pugi::xml_node device, Unfilled);

    // Entries, in order: the device's digital inputs, digital outputs, relay
    // outputs, then markers, each pin as its name and number ("DI1").
    virtual void FillContacts();
    // Selects the entry of the contact's pin; nothing for a negative number,
    // and the selection stays as it is when no entry matches.
    virtual void SelectContact();

    // A user's choice of a pin: the contact takes its number and type, the
    // marker bookkeeping follows, the caption shows the pin's name.
    void cbxContactsChange(int index);
    // A user's choice of the initial value of the contact's marker.
    void cbxDefaultValueChange(int index);

    // Fills cbxContacts from the lists, then selects nothing.
    void FillFrom(std::initializer_list<IDevicePins> lists, bool numberAlways);

  private:
    void SetDefaultValueEnabled(bool enabled);

    TLDContact& contact_;
    int marker_ = -1;
};

// The option frame of the analog contact: only the device's analog inputs,
// each shown as its name followed by its number only when that is above 0
// (POW, BAT, AI, AI1), and no initial value.
class TframeAnalogContact : public TframeContact
{
    Q_OBJECT
  public:
    TframeAnalogContact(QWidget* owner, TLDContact& contact, pugi::xml_node device);

  protected:
    void FillContacts() override;
    // Clears the selection, then selects the contact's pin, a negative
    // number included (the special inputs POW and BAT are numbered -1).
    void SelectContact() override;
};
