#pragma once
// The converter's modal message boxes behind one seam: the program shows them
// with QMessageBox (QtMessageBoxes), tests script the answers.

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace sabrelune {

// Message-box flags and answers, with the values the program's texts and
// callers use.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefButton2 = 0x100;
constexpr unsigned DefButton3 = 0x200;
constexpr unsigned DefButtonMask = 0xF00;
} // namespace mb

enum class DialogResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10,
    Help = 11,
};

enum class DialogType {
    Warning,
    Error,
    Information,
    Confirmation,
    Custom,
};

// Buttons of a message dialog; they always stand in this order.
enum DialogButton : unsigned {
    BtnYes = 1u << 0,
    BtnNo = 1u << 1,
    BtnOk = 1u << 2,
    BtnCancel = 1u << 3,
    BtnAbort = 1u << 4,
    BtnRetry = 1u << 5,
    BtnIgnore = 1u << 6,
    BtnAll = 1u << 7,
    BtnNoToAll = 1u << 8,
    BtnYesToAll = 1u << 9,
    BtnHelp = 1u << 10,
};

// The buttons of `buttons` in their fixed order, each with its result.
std::vector<DialogResult> DialogButtonsInOrder(unsigned buttons);

class IMessageBoxes
{
  public:
    virtual ~IMessageBoxes() = default;
    // A modal box with the mb:: flags; returns the pressed button.
    virtual DialogResult ShowMessageBox(const QString& text, const QString& caption, unsigned flags) = 0;
    // A modal dialog of `type` with the `buttons` set; the i-th button present
    // gets buttonTexts[i] as its caption when that text is not empty.
    virtual DialogResult ShowMessageDialog(const QString& text, const QString& caption, DialogType type,
                                           const QStringList& buttonTexts, unsigned buttons) = 0;
};

// Test double: records every box and answers from a queue (Ok when empty).
class TScriptedMessageBoxes final : public IMessageBoxes
{
  public:
    struct Shown
    {
        QString text;
        QString caption;
        unsigned flags = 0;                   // message boxes
        DialogType type = DialogType::Custom; // message dialogs
        QStringList buttonTexts;              // message dialogs
        unsigned buttons = 0;                 // message dialogs
        bool isDialog = false;
    };

    void Answer(DialogResult result) { answers_.push_back(result); }
    const std::vector<Shown>& shown() const { return shown_; }
    void Clear() { shown_.clear(); }

    DialogResult ShowMessageBox(const QString& text, const QString& caption, unsigned flags) override;
    DialogResult ShowMessageDialog(const QString& text, const QString& caption, DialogType type,
                                   const QStringList& buttonTexts, unsigned buttons) override;

  private:
    DialogResult Next();
    std::deque<DialogResult> answers_;
    std::vector<Shown> shown_;
};

} // namespace sabrelune
