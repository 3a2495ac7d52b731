/*
 * Declares a Qt dialog whose controls are all public raw pointers: a QTabWidget with three page
 * widgets and OK and Cancel buttons, a stacked widget of per-format option pages with twelve
 * title-label slots, and a second tab widget of headerless-input parameters. The constructor binds
 * four outside objects by reference and keeps them for the dialog's lifetime, so each must outlive
 * it. LoadFromSettings reads a TGlobalVars without changing it, and SaveToSettings, being const,
 * writes one without altering the dialog. The radio-button groups are held by pointer members that
 * start null.
 */
#pragma once
// The Settings dialog: destination, output format and the action after a
// run; the options of each output format; the parameters of headerless
// input files.

#include "ControlBinding.h"

#include <QDialog>

#include <array>
#include <functional>

// Only pointers to these classes appear below, so forward declarations are enough and includers of
// this header need not pull in the widget headers.
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace sabrelune {

// Held only by reference in this class, so their declarations suffice here.
class IAudioFile2LameEnc;
class IChoosers;
class IDialogFactory;

// Q_OBJECT means moc must process this header; final stops any further derivation.
class TSettingsForm final : public QDialog
{
    Q_OBJECT

  public:
    // `vars` is where the MP3 options dialog stores its options on OK;
    // `lameEnc` gets them and gives the summary line.
    TSettingsForm(TGlobalVars& vars, IAudioFile2LameEnc& lameEnc, IDialogFactory& dialogs,
                  IChoosers& choosers, QWidget* parent = nullptr);

    // Shows an error an engine call raised while the dialog is open.
    std::function<void(const QString&)> showError;

    // None of these handlers is declared as a slot, so signals can reach them only through the
    // pointer-to-member form of connect or through a lambda.
    void ApplyLanguageTexts();
    void LoadFromSettings(const TGlobalVars& vars);
    void SaveToSettings(TGlobalVars& vars) const;
    // Returns the stored member, which starts at 0; it does not read CBConvertTo itself, so it
    // reflects only what the implementation last stored.
    int ChosenFormat() const { return chosenFormat_; }

    void UpdateDestinationControls();
    void UpdateShutdownControls();
    void UpdateWAVControls();
    void UpdateMP3Controls();
    void UpdateMP2Controls();
    void UpdateOGGControls();
    void ShowFormatDescription();
    void ShowFormatPage();
    void CBConvertToChange();
    void btnBrowseClick();
    void btnMP3SpecifyConfigureClick();
    void tbMP3QualityChange();
    void tbWMAQuliatyChange();
    void tbMP2PersetsChange();
    void tbOGGPersetsChange();
    void tbOGGQualityChange();

    // These pointers have no default initialiser, unlike the button groups below, so none may be
    // read before the constructor has assigned it.
    QTabWidget* PageControl;
    QWidget* TSGeneral;
    QWidget* TSProperties;
    QWidget* TSInputParameters;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    QGroupBox* gbDestPath;
    QRadioButton* RadioButtonInputDir;
    QRadioButton* RadioButtonOutputDir;
    QLineEdit* EditDestination;
    QPushButton* btnBrowse;
    QGroupBox* gbConvertTo;
    QComboBox* CBConvertTo;
    QCheckBox* CBShutdown;
    QComboBox* CBShutdownFlag;
    QGroupBox* gbDescription;
    QLabel* MemoExplain;

    QStackedWidget* FormatPage;
    // The braces value-initialise all twelve entries to null, so an entry that was never filled
    // can be tested against nullptr.
    std::array<QLabel*, 12> pageTitles{};

    QRadioButton* rbWAVCDQuality;
    QLabel* labWAVCDQuality;
    QRadioButton* rbWAVSpecify;
    QLabel* labWAVSampleRate;
    QComboBox* cbWAVSampleRate;
    QGroupBox* rgWAVMode;
    QLabel* labWAVBitsperSample;
    QComboBox* cbWAVBitsPerSample;

    QRadioButton* rbMP3Persets;
    QSlider* tbMP3Quality;
    QLabel* labMP3PersetsName;
    QLabel* labMP3PersetsDetail;
    QLabel* labMP3Low;
    QLabel* labMP3High;
    QRadioButton* rbMP3Specify;
    QLabel* labMP3SpecifyDetail;
    QPushButton* btnMP3SpecifyConfigure;

    QSlider* tbWMAQuliaty;
    QLabel* labWMADetail;
    QLabel* labWMALow;
    QLabel* labWMAHigh;

    QRadioButton* rbMP2Persets;
    QSlider* tbMP2Persets;
    QLabel* labMP2PersetsName;
    QLabel* labMP2PersetsDetail;
    QLabel* labMP2Low;
    QLabel* labMP2High;
    QRadioButton* rbMP2Specify;
    QLabel* labMP2Frequency;
    QComboBox* cbMP2Frequency;
    QLabel* labMP2Bitrate;
    QComboBox* cbMP2Bitrate;
    QGroupBox* rgMP2Mode;

    QRadioButton* rbOGGPersets;
    QSlider* tbOGGPersets;
    QLabel* labOGGPersetsName;
    QLabel* labOGGPersetsDetail;
    QLabel* labOGGLow1;
    QLabel* labOGGHigh1;
    QRadioButton* rbOGGSpecify;
    QRadioButton* rbOGGAverageRate;
    QComboBox* cbOGGAverage;
    QGroupBox* rgOGGMode;
    QRadioButton* rbOGGVariable;
    QSlider* tbOGGQuality;
    QLabel* labOGGQuality;
    QLabel* labOGGLow2;
    QLabel* labOGGHigh2;

    QLabel* labADPCMFrequency;
    QComboBox* cbADPCMFrequency;
    QGroupBox* rgADPCMMode;
    QLabel* labVOXFrequency;
    QComboBox* cdVOXFrequency;
    QLabel* labGSMFrequency;
    QComboBox* cbGSMFrequency;
    QLabel* labG723Frequenc;
    QComboBox* cbG723Frequency;
    QLabel* labG723BitsPerSample;
    QComboBox* cbG723BitsPerSample;
    QLabel* labG726Frequency;
    QComboBox* cbG726Frequency;
    QLabel* labG726BitsPerSample;
    QComboBox* cbG726BitsPerSample;
    QLabel* labaLAWFrequency;
    QComboBox* cbaLAWFrequency;
    QGroupBox* rgaLAWMode;
    QLabel* labuLAWFrequency;
    QComboBox* cbuLAWFrequency;
    QGroupBox* rguLAWMode;

    QLabel* labNeedSetPara;
    QTabWidget* pInputFile;
    QLabel* labVOXInputFrequency;
    QComboBox* cdVOXInputFrequency;
    QLabel* labRAWInputFrequency;
    QComboBox* cdRAWInputFrequency;
    QLabel* labRAWInputBitsPerSample;
    QComboBox* cbRAWInputBitsPerSample;
    QGroupBox* rgComressFormat;
    QGroupBox* rgRAWInputMode;
    QLabel* labG723InputFrequency;
    QComboBox* cdG723InputFrequency;
    QLabel* labG723InputBitsPerSample;
    QComboBox* cbG723InputBitsPerSample;
    QLabel* labG726InputFrequency;
    QComboBox* cdG726InputFrequency;
    QLabel* labG726InputBitsPerSample;
    QComboBox* cbG726InputBitsPerSample;

  private:
    void BuildGeneralPage();
    void BuildFormatPages();
    void BuildInputPage();
    void Bind();
    // Pair hands back a QButtonGroup for two radio buttons; ModeGroup receives the group-box
    // pointer by reference, so it can store a box into the caller's member as well as return the
    // group.
    QWidget* AddFormatPage(int format);
    QButtonGroup* Pair(QRadioButton* first, QRadioButton* second);
    QButtonGroup* ModeGroup(QGroupBox*& box, QWidget* parent);

    // Reference members: they cannot be reseated, copy and move assignment are unavailable, and
    // each referent must outlive the dialog.
    TGlobalVars& vars_;
    IAudioFile2LameEnc& lameEnc_;
    IDialogFactory& dialogs_;
    IChoosers& choosers_;
    TControlBindings bindings_;
    int chosenFormat_ = 0;
    // Each group pointer starts null, so any use before it is assigned must check for null first.
    QButtonGroup* destGroup_ = nullptr;
    QButtonGroup* wavTypeGroup_ = nullptr;
    QButtonGroup* mp3TypeGroup_ = nullptr;
    QButtonGroup* mp2TypeGroup_ = nullptr;
    QButtonGroup* oggTypeGroup_ = nullptr;
    QButtonGroup* oggRateGroup_ = nullptr;
    QButtonGroup* wavModeGroup_ = nullptr;
    QButtonGroup* mp2ModeGroup_ = nullptr;
    QButtonGroup* oggModeGroup_ = nullptr;
    QButtonGroup* adpcmModeGroup_ = nullptr;
    QButtonGroup* aLawModeGroup_ = nullptr;
    QButtonGroup* uLawModeGroup_ = nullptr;
    QButtonGroup* compressGroup_ = nullptr;
    QButtonGroup* rawModeGroup_ = nullptr;
};

} // namespace sabrelune
