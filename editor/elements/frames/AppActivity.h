#pragma once

#include <QObject>

// Whether the program as a whole has the focus, as the options windows see
// it. It follows the application state (another program taking the focus
// makes it inactive); tests switch that off and drive it by hand, since
// nothing moves the focus between programs on the offscreen platform.
class AppActivity : public QObject
{
    Q_OBJECT
  public:
    static AppActivity& Instance();

    bool IsActive() const { return active_; }
    // Sets the state; going inactive emits deactivated(), going active
    // activated().
    void SetActive(bool active);

    // Whether the application state is followed (the default).
    void FollowApplication(bool follow);

  signals:
    void deactivated();
    void activated();

  private:
    AppActivity();

    bool active_ = true;
    QMetaObject::Connection follow_;
};
