/*
 * Declares the MP3 options dialog, with every widget as a public pointer that callers can reach
 * directly. Settings pass through bindings_ in both directions. ApplyLanguageTexts fills the list
 * combos whose indexes the bindings and UpdateCodingMethodControls read. Showing the dialog calls
 * FormShow through showEvent.
 */
#pragma once
// The MP3 options dialog: the encoder options of the "Mp3Adv" settings on
// four pages (General, Filtering, VBR, Expert).

#include "ControlBinding.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace sabrelune {

// Holds no option values of its own; the values live in TGlobalVars and pass through bindings_.
class TfrmMp3Adv final : public QDialog
{
    Q_OBJECT

  public:
    explicit TfrmMp3Adv(QWidget* parent = nullptr);

    void ApplyLanguageTexts();
    void LoadFromSettings(const TGlobalVars& vars);
    void SaveToSettings(TGlobalVars& vars) const;
    // FormShow recomputes all derived state at once; each handler below it refreshes one part and
    // is also connected to a widget signal.
    void FormShow();
    void UpdateFilterControls();
    void UpdateCodingMethodControls();
    void SliderEncoderQualityChange();
    void SliderBitrateChange();
    void SliderMaxVBRBitrateChange();

    QTabWidget* PageMain;
    QGroupBox* gbChannels;
    QComboBox* cbChannels;
    QGroupBox* gbEncoderQuality;
    QSlider* SliderEncoderQuality;
    QLabel* labCurrnetQuality;
    QLabel* labBetterEncoderQuality;
    QLabel* labfasteEncoderQuality;
    QGroupBox* gbFre;
    QComboBox* cbFre;
    QGroupBox* gbBitrate;
    QSlider* SliderBitrate;
    QLabel* labCurrnetBitrate;
    QLabel* labbetterBitrate;
    QLabel* labfasterBitrate;
    QGroupBox* gbHighPass;
    QCheckBox* chHFilt;
    QSpinBox* udHFiltF;
    QLabel* labHFiltW;
    QSpinBox* udHFiltW;
    QGroupBox* gbLowPass;
    QCheckBox* chLFilt;
    QSpinBox* udLFiltF;
    QLabel* labLFiltW;
    QSpinBox* udLFiltW;
    QLabel* labCodingMethod;
    QComboBox* cbCodingMethod;
    QGroupBox* FrameMaxVBRBitrate;
    QLabel* labMaxVBRBitrate;
    QSlider* SliderMaxVBRBitrate;
    QGroupBox* FrameVBRAdvanced;
    QCheckBox* cbWriteVBRHeader;
    QCheckBox* cbVBRStrictly;
    QLabel* labVBRQuality;
    QSpinBox* udVbrQ;
    QLabel* labABR;
    QSpinBox* udABR;
    QCheckBox* cbIncludeCRC;
    QCheckBox* cbComplyAsMuch;
    QCheckBox* cbAllowBlock;
    QCheckBox* cbShortBlocks;
    QCheckBox* cbBitReservoir;
    QLabel* labATHControl;
    QComboBox* cbATH;
    QLabel* labDeemphasis;
    QComboBox* cbDeemphasis;
    QPushButton* btnOK;
    QPushButton* btnCancel;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Links each control to its TGlobalVars member. The constructor registers the links, and
    // LoadFromSettings and SaveToSettings use them.
    TControlBindings bindings_;
};

// "Current bitrate: %d kbit" for a bit-rate bar position.
QString Mp3BitrateLabel(int position);

} // namespace sabrelune
