/*
 * Builds the MP3 options dialog, fills its texts and moves its values to and from the settings
 * record. The constructor creates four tab pages with blank titles. It wires each filter check
 * box, the coding-method combo and the three sliders to handlers that enable controls and rewrite
 * value labels, and registers every input with bindings_ against a TGlobalVars member.
 * ApplyLanguageTexts names the tabs by index and refills the list combos, while LoadFromSettings
 * and SaveToSettings hand the record to bindings_. Each showing runs FormShow, which replays all
 * handlers so enabled states and labels match the loaded values.
 */
#include "Mp3AdvForm.h"

#include "Dialogs.h"
#include "OutputFormat.h"
#include "QtMessageBoxes.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sabrelune {

// Takes a slider position, not a rate: Mp3Bitrate maps the position to a bit rate, which is
// substituted into the MSG_Mp3adv_Bitrate pattern. Both bit-rate sliders span positions 0 to 14,
// so a change to that range must agree with Mp3Bitrate.
QString Mp3BitrateLabel(int position)
{
    return FormatText(LangText("MSG_Mp3adv_Bitrate"), {int64_t(Mp3Bitrate(position))});
}

namespace {

// Every slider here counts whole positions from 0. A page step of 1 makes a click on the groove
// move one notch, and a tick marks each position, e.g. ten ticks for the quality bar's 0 to 9.
QSlider* MakeSlider(int maximum, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, maximum);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    return slider;
}

// Spin boxes start at 0 and stop at the given maximum; the width floor keeps five-digit values
// such as 48000 readable.
QSpinBox* MakeSpin(int maximum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, maximum);
    spin->setMinimumWidth(90);
    return spin;
}

// A slider with its value label above and its two end labels below.
void PlaceSlider(QGroupBox* box, QLabel* value, QSlider* slider, QLabel* left, QLabel* right)
{
    // The grid is installed on the box itself. The value label and the slider span both columns,
    // so the two end labels in row 2 sit under the slider's left and right ends.
    auto* grid = new QGridLayout(box);
    grid->addWidget(value, 0, 0, 1, 2);
    grid->addWidget(slider, 1, 0, 1, 2);
    grid->addWidget(left, 2, 0, Qt::AlignLeft);
    grid->addWidget(right, 2, 1, Qt::AlignRight);
}

} // namespace

TfrmMp3Adv::TfrmMp3Adv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMp3Adv"));
    // Pages are added in the order General, Filtering, VBR, Expert, all with blank titles.
    // ApplyLanguageTexts titles tabs 0 to 3 by index, so reordering these blocks means reordering
    // its key list too.
    PageMain = new QTabWidget(this);

    // General
    auto* general = new QWidget(PageMain);
    gbChannels = new QGroupBox(general);
    // Left empty here; its items come from ApplyLanguageTexts in the current language.
    cbChannels = new QComboBox(gbChannels);
    (new QVBoxLayout(gbChannels))->addWidget(cbChannels);
    gbFre = new QGroupBox(general);
    cbFre = new QComboBox(gbFre);
    // Fixed sample rates that need no translation, so unlike the other combos this one is filled
    // once, here.
    cbFre->addItems({"8000", "11025", "16000", "22050", "24000", "32000", "44100", "48000"});
    (new QVBoxLayout(gbFre))->addWidget(cbFre);
    gbEncoderQuality = new QGroupBox(general);
    // Quality runs from 0 to 9. The left end label reads Better and the right one Faster, as set
    // in ApplyLanguageTexts.
    SliderEncoderQuality = MakeSlider(9, gbEncoderQuality);
    labCurrnetQuality = new QLabel(gbEncoderQuality);
    labBetterEncoderQuality = new QLabel(gbEncoderQuality);
    labfasteEncoderQuality = new QLabel(gbEncoderQuality);
    PlaceSlider(gbEncoderQuality, labCurrnetQuality, SliderEncoderQuality, labBetterEncoderQuality,
                labfasteEncoderQuality);
    gbBitrate = new QGroupBox(general);
    SliderBitrate = MakeSlider(14, gbBitrate);
    labCurrnetBitrate = new QLabel(gbBitrate);
    labbetterBitrate = new QLabel(gbBitrate);
    labfasterBitrate = new QLabel(gbBitrate);
    PlaceSlider(gbBitrate, labCurrnetBitrate, SliderBitrate, labbetterBitrate, labfasterBitrate);
    auto* generalGrid = new QGridLayout(general);
    generalGrid->addWidget(gbChannels, 0, 0);
    generalGrid->addWidget(gbFre, 0, 1);
    generalGrid->addWidget(gbEncoderQuality, 1, 0, 1, 2);
    generalGrid->addWidget(gbBitrate, 2, 0, 1, 2);
    generalGrid->setRowStretch(3, 1);
    PageMain->addTab(general, QString());

    // Filtering
    auto* filtering = new QWidget(PageMain);
    // Builds the high-pass and low-pass boxes alike. The widget pointers are taken by reference so
    // each call stores straight into the member fields. Frequency and width both go up to 48000.
    const auto filterBox = [&](QGroupBox*& box, QCheckBox*& check, QSpinBox*& frequency, QLabel*& widthLabel,
                               QSpinBox*& width) {
        box = new QGroupBox(filtering);
        check = new QCheckBox(box);
        frequency = MakeSpin(48000, box);
        widthLabel = new QLabel(box);
        width = MakeSpin(48000, box);
        auto* grid = new QGridLayout(box);
        grid->addWidget(check, 0, 0);
        grid->addWidget(frequency, 0, 1);
        grid->addWidget(widthLabel, 1, 0);
        grid->addWidget(width, 1, 1);
        grid->setColumnStretch(0, 1);
    };
    filterBox(gbHighPass, chHFilt, udHFiltF, labHFiltW, udHFiltW);
    filterBox(gbLowPass, chLFilt, udLFiltF, labLFiltW, udLFiltW);
    auto* filteringLayout = new QVBoxLayout(filtering);
    filteringLayout->addWidget(gbHighPass);
    filteringLayout->addWidget(gbLowPass);
    filteringLayout->addStretch(1);
    PageMain->addTab(filtering, QString());

    // VBR
    auto* vbr = new QWidget(PageMain);
    labCodingMethod = new QLabel(vbr);
    // ApplyLanguageTexts fills this combo with six methods, and its index drives
    // UpdateCodingMethodControls.
    cbCodingMethod = new QComboBox(vbr);
    FrameMaxVBRBitrate = new QGroupBox(vbr);
    labMaxVBRBitrate = new QLabel(FrameMaxVBRBitrate);
    SliderMaxVBRBitrate = MakeSlider(14, FrameMaxVBRBitrate);
    auto* maxLayout = new QVBoxLayout(FrameMaxVBRBitrate);
    maxLayout->addWidget(labMaxVBRBitrate);
    maxLayout->addWidget(SliderMaxVBRBitrate);
    FrameVBRAdvanced = new QGroupBox(vbr);
    cbWriteVBRHeader = new QCheckBox(FrameVBRAdvanced);
    cbVBRStrictly = new QCheckBox(FrameVBRAdvanced);
    auto* advancedLayout = new QVBoxLayout(FrameVBRAdvanced);
    advancedLayout->addWidget(cbWriteVBRHeader);
    advancedLayout->addWidget(cbVBRStrictly);
    labVBRQuality = new QLabel(vbr);
    udVbrQ = MakeSpin(9, vbr);
    labABR = new QLabel(vbr);
    // The target bit rate, used only by method 5, goes from 0 to 320.
    udABR = MakeSpin(320, vbr);
    auto* vbrGrid = new QGridLayout(vbr);
    vbrGrid->addWidget(labCodingMethod, 0, 0);
    vbrGrid->addWidget(cbCodingMethod, 0, 1);
    vbrGrid->addWidget(FrameMaxVBRBitrate, 1, 0, 1, 2);
    vbrGrid->addWidget(FrameVBRAdvanced, 2, 0, 1, 2);
    vbrGrid->addWidget(labVBRQuality, 3, 0);
    vbrGrid->addWidget(udVbrQ, 3, 1);
    vbrGrid->addWidget(labABR, 4, 0);
    vbrGrid->addWidget(udABR, 4, 1);
    vbrGrid->setRowStretch(5, 1);
    PageMain->addTab(vbr, QString());

    // Expert
    auto* expert = new QWidget(PageMain);
    cbIncludeCRC = new QCheckBox(expert);
    cbComplyAsMuch = new QCheckBox(expert);
    cbAllowBlock = new QCheckBox(expert);
    cbShortBlocks = new QCheckBox(expert);
    cbBitReservoir = new QCheckBox(expert);
    labATHControl = new QLabel(expert);
    cbATH = new QComboBox(expert);
    labDeemphasis = new QLabel(expert);
    cbDeemphasis = new QComboBox(expert);
    auto* expertGrid = new QGridLayout(expert);
    // Rows are counted rather than fixed. A check box added to the list moves the two combo rows
    // and the stretch row below it down on its own.
    int row = 0;
    for (QCheckBox* c : {cbIncludeCRC, cbComplyAsMuch, cbAllowBlock, cbShortBlocks, cbBitReservoir})
        expertGrid->addWidget(c, row++, 0, 1, 2);
    expertGrid->addWidget(labATHControl, row, 0);
    expertGrid->addWidget(cbATH, row++, 1);
    expertGrid->addWidget(labDeemphasis, row, 0);
    expertGrid->addWidget(cbDeemphasis, row++, 1);
    expertGrid->setRowStretch(row, 1);
    PageMain->addTab(expert, QString());

    LayOutOptionDialog(*this, PageMain, btnOK, btnCancel);

    // These signals keep enabled states and value labels current while the dialog is open;
    // FormShow covers values set before it opens.
    connect(chHFilt, &QCheckBox::toggled, this, &TfrmMp3Adv::UpdateFilterControls);
    connect(chLFilt, &QCheckBox::toggled, this, &TfrmMp3Adv::UpdateFilterControls);
    connect(cbCodingMethod, &QComboBox::currentIndexChanged, this, &TfrmMp3Adv::UpdateCodingMethodControls);
    connect(SliderEncoderQuality, &QSlider::valueChanged, this, &TfrmMp3Adv::SliderEncoderQualityChange);
    connect(SliderBitrate, &QSlider::valueChanged, this, &TfrmMp3Adv::SliderBitrateChange);
    connect(SliderMaxVBRBitrate, &QSlider::valueChanged, this, &TfrmMp3Adv::SliderMaxVBRBitrateChange);

    // In the order of the settings record.
    bindings_.Combo(cbChannels, &TGlobalVars::Mp3AdvChannels);
    bindings_.Slider(SliderEncoderQuality, &TGlobalVars::Mp3AdvQuality);
    bindings_.Slider(SliderBitrate, &TGlobalVars::Mp3AdvBitrate);
    bindings_.Combo(cbFre, &TGlobalVars::Mp3AdvFre);
    bindings_.Check(chHFilt, &TGlobalVars::UseHighpass);
    bindings_.Spin(udHFiltF, &TGlobalVars::Highpass);
    bindings_.Spin(udHFiltW, &TGlobalVars::WidthOfHightpass);
    bindings_.Check(chLFilt, &TGlobalVars::UseLowpass);
    bindings_.Spin(udLFiltF, &TGlobalVars::Lowpass);
    bindings_.Spin(udLFiltW, &TGlobalVars::WidthOfLowpass);
    bindings_.Combo(cbCodingMethod, &TGlobalVars::VBRMethod);
    bindings_.Slider(SliderMaxVBRBitrate, &TGlobalVars::MaxVBRBitrate);
    bindings_.Check(cbWriteVBRHeader, &TGlobalVars::WriteVBRHeader);
    bindings_.Check(cbVBRStrictly, &TGlobalVars::StrictlyBitrate);
    bindings_.Spin(udVbrQ, &TGlobalVars::VBRQuality);
    bindings_.Spin(udABR, &TGlobalVars::TargedBitrate);
    bindings_.Check(cbIncludeCRC, &TGlobalVars::IncludeCRC);
    bindings_.Check(cbComplyAsMuch, &TGlobalVars::Comply);
    bindings_.Check(cbAllowBlock, &TGlobalVars::AllowBlock);
    bindings_.Check(cbShortBlocks, &TGlobalVars::ShortBlocks);
    bindings_.Check(cbBitReservoir, &TGlobalVars::BitReservoir);
    bindings_.Combo(cbATH, &TGlobalVars::ATHControl);
    bindings_.Combo(cbDeemphasis, &TGlobalVars::Deemphasis);
}

// Can run again at any time, e.g. after a language switch: every text is looked up anew and passed
// through DisplayText. The refilled combos must keep their item counts in line with the code, such
// as six coding methods for the indexes 0 to 5 that UpdateCodingMethodControls handles.
void TfrmMp3Adv::ApplyLanguageTexts()
{
    const auto t = [](const char* key) { return DisplayText(LangText(key)); };
    setWindowTitle(t("MSG_Mp3adv_Captain"));
    const char* const pages[] = {"MSG_Mp3adv_Page0", "MSG_Mp3adv_Page1", "MSG_Mp3adv_Page2",
                                 "MSG_Mp3adv_Page3"};
    // Relies on the four addTab calls in the constructor; a fifth page would keep a blank title.
    for (int i = 0; i < 4; ++i)
        PageMain->setTabText(i, t(pages[i]));
    gbChannels->setTitle(t("MSG_Mp3adv_Channels"));
    gbFre->setTitle(t("MSG_Mp3adv_Frequency"));
    gbEncoderQuality->setTitle(t("MSG_Mp3adv_Encoderquality"));
    labBetterEncoderQuality->setText(t("MSG_Mp3adv_Better"));
    labfasteEncoderQuality->setText(t("MSG_Mp3adv_Faster"));
    gbBitrate->setTitle(t("MSG_Mp3adv_Bitrate_"));
    labbetterBitrate->setText(t("MSG_Mp3adv_Better"));
    labfasterBitrate->setText(t("MSG_Mp3adv_Faster"));
    Refill(cbChannels, LangTexts({"MSG_Mp3adv_Channels_0", "MSG_Mp3adv_Channels_1", "MSG_Mp3adv_Channels_2",
                                  "MSG_Mp3adv_Channels_3", "MSG_Mp3adv_Channels_4"}));
    gbHighPass->setTitle(t("MSG_Mp3adv_Hightfilter"));
    chHFilt->setText(t("MSG_Mp3adv_Hightfilter_fre"));
    labHFiltW->setText(t("MSG_Mp3adv_Hightfilter_width"));
    gbLowPass->setTitle(t("MSG_Mp3adv_Lowfilter"));
    chLFilt->setText(t("MSG_Mp3adv_Lowfilter_fre"));
    labLFiltW->setText(t("MSG_Mp3adv_Lowfilter_width"));
    labCodingMethod->setText(t("MSG_Mp3adv_Coding_Method"));
    FrameMaxVBRBitrate->setTitle(t("MSG_Mp3adv_Max_VBR_bitrate"));
    FrameVBRAdvanced->setTitle(t("MSG_Mp3adv_Advanced"));
    cbWriteVBRHeader->setText(t("MSG_Mp3adv_Write_VBR_Header"));
    cbVBRStrictly->setText(t("MSG_Mp3adv_Strictly"));
    labVBRQuality->setText(t("MSG_Mp3adv_VBR_Quality"));
    labABR->setText(t("MSG_Mp3adv_Targed_Bitrate"));
    Refill(cbCodingMethod, LangTexts({"MSG_Mp3adv_Coding_Method_0", "MSG_Mp3adv_Coding_Method_1",
                                      "MSG_Mp3adv_Coding_Method_2", "MSG_Mp3adv_Coding_Method_3",
                                      "MSG_Mp3adv_Coding_Method_4", "MSG_Mp3adv_Coding_Method_5"}));
    cbIncludeCRC->setText(t("MSG_Mp3adv_Include"));
    cbComplyAsMuch->setText(t("MSG_Mp3adv_Comply"));
    cbAllowBlock->setText(t("MSG_Mp3adv_Allow_Block"));
    cbShortBlocks->setText(t("MSG_Mp3adv_Short_Blocks"));
    cbBitReservoir->setText(t("MSG_Mp3adv_Bit_Reservoir"));
    labATHControl->setText(t("MSG_Mp3adv_ATH_Control"));
    labDeemphasis->setText(t("MSG_Mp3adv_De_Emphasis"));
    Refill(cbATH, LangTexts({"MSG_Mp3adv_ATHcontrol_0", "MSG_Mp3adv_ATHcontrol_1", "MSG_Mp3adv_ATHcontrol_2",
                             "MSG_Mp3adv_ATHcontrol_3"}));
    Refill(cbDeemphasis,
           LangTexts({"MSG_Mp3adv_De_Emphasis_0", "MSG_Mp3adv_De_Emphasis_1", "MSG_Mp3adv_De_Emphasis_2"}));
    btnOK->setText(t("MSG_OK"));
    btnCancel->setText(t("MSG_Cancel"));
}

// bindings_ copies the record into the controls. Enabled states and labels are brought in line at
// the latest by FormShow when the dialog is shown.
void TfrmMp3Adv::LoadFromSettings(const TGlobalVars& vars)
{
    bindings_.Load(vars);
}

void TfrmMp3Adv::SaveToSettings(TGlobalVars& vars) const
{
    bindings_.Save(vars);
}

// FormShow runs before the base class shows the window, so the user never sees labels or enabled
// states left over from before a load.
void TfrmMp3Adv::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Calls every handler once. A check box or combo emits no change signal when a loaded value equals
// the one it already held, which would leave its dependent controls out of step.
void TfrmMp3Adv::FormShow()
{
    UpdateFilterControls();
    UpdateCodingMethodControls();
    SliderEncoderQualityChange();
    SliderBitrateChange();
    SliderMaxVBRBitrateChange();
}

void TfrmMp3Adv::UpdateFilterControls()
{
    // Each filter's frequency, width and width label follow their own check box; the check box
    // itself stays enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{udHFiltF, udHFiltW, labHFiltW})
        w->setEnabled(chHFilt->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{udLFiltF, udLFiltW, labLFiltW})
        w->setEnabled(chLFilt->isChecked());
}

void TfrmMp3Adv::UpdateCodingMethodControls()
{
    const int method = cbCodingMethod->currentIndex();
    // A negative index means the combo has no items yet, as before ApplyLanguageTexts fills it;
    // the controls are then left as they are.
    if (method < 0)
        return;
    // Index 0 turns every VBR control off. Indices 1 to 4 enable the VBR quality spin and index 5
    // the target-bitrate spin, while the max-bitrate and VBR option controls follow any nonzero
    // index. E.g. index 5 enables max bit rate, header, strictly and ABR but disables quality.
    const bool vbr = method != 0;
    const bool quality = method >= 1 && method <= 4;
    const bool abr = method == 5;
    for (QWidget* w : std::initializer_list<QWidget*>{labMaxVBRBitrate, SliderMaxVBRBitrate, cbWriteVBRHeader,
                                                      cbVBRStrictly})
        w->setEnabled(vbr);
    labVBRQuality->setEnabled(quality);
    udVbrQ->setEnabled(quality);
    labABR->setEnabled(abr);
    udABR->setEnabled(abr);
}

void TfrmMp3Adv::SliderEncoderQualityChange()
{
    // The slider position itself, 0 to 9, is the number put into the quality text; position 5
    // shows 5.
    labCurrnetQuality->setText(
        DisplayText(FormatText(LangText("MSG_Mp3adv_Quality"), {int64_t(SliderEncoderQuality->value())})));
}

void TfrmMp3Adv::SliderBitrateChange()
{
    // Both bit-rate labels share Mp3BitrateLabel, so the main slider and the VBR maximum slider
    // map positions to rates the same way.
    labCurrnetBitrate->setText(DisplayText(Mp3BitrateLabel(SliderBitrate->value())));
}

void TfrmMp3Adv::SliderMaxVBRBitrateChange()
{
    labMaxVBRBitrate->setText(DisplayText(Mp3BitrateLabel(SliderMaxVBRBitrate->value())));
}

} // namespace sabrelune
