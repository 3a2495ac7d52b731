/*
 * Builds and runs the converter's settings dialog, which has three tabs: general options, a stack
 * of property pages with one per output format, and input parameters for VOX, RAW, G.723 and G.726
 * sources. The constructor runs in a fixed order. It creates all the widgets, lays them out with
 * OK and Cancel, registers each widget with a TGlobalVars member in bindings_, and then fills in
 * the translated texts and combo entries. LoadFromSettings copies the bound values into the
 * widgets and then refreshes the enabled states and preset labels. SaveToSettings copies them
 * back. The member chosenFormat_ holds the format index that picks both the visible property page
 * and the description text.
 */
#include "SettingsForm.h"

#include "Dialogs.h"
#include "Mp3AdvForm.h"
#include "OutputFormat.h"
#include "QtMessageBoxes.h"
#include "ShellServices.h"
#include "UtilFuncs.h"
#include "engine/IAudioEngine.h"
#include "res.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace sabrelune {

namespace {

// Sample-rate lists shared by several combos. The nine-rate list serves the WAV, VOX, G.723 and
// G.726 output combos and all four input frequency combos. The four-rate list serves the ADPCM,
// GSM, A-law and u-law output combos.
constexpr std::initializer_list<int> kNineRates = {8000,  11025, 12000, 16000, 22050,
                                                   24000, 32000, 44100, 48000};
constexpr std::initializer_list<int> kFourRates = {8000, 11025, 22050, 44100};

// Menu captions of the formats, in format order.
const char* const kFormatCaptionKeys[12] = {
    "AC_File_Convert_to_wav",  "AC_File_Convert_to_mp3",  "AC_File_Convert_to_wma",
    "AC_File_Convert_to_mp2",  "AC_File_Convert_to_ogg",  "AC_File_Convert_to_adpcm",
    "AC_File_Convert_to_vox",  "AC_File_Convert_to_gsm",  "AC_File_Convert_to_g723",
    "AC_File_Convert_to_g726", "AC_File_Convert_to_aLaw", "AC_File_Convert_to_uLaw",
};

// ShowFormatDescription indexes this table with chosenFormat_, so its order must match the
// CBConvertTo entries and the order of the format pages.
const char* const kDescriptionKeys[12] = {
    "Descrip_WAV_Format",  "Descrip_MP3_Format",   "Descrip_WMA_Format",  "Descrip_MP2_Format",
    "Descrip_OGG_Format",  "Descrip_ADPCM_Format", "Descrip_VOX_Format",  "Descrip_GSM_Format",
    "Descrip_G723_Format", "Descrip_G726_Format",  "Descrip_aLAW_Format", "Descrip_uLAW_Format",
};

// A pair of language keys for one slider position: the name goes in the bold label and the detail
// goes in the label beneath it.
struct TPresetText
{
    const char* name;
    const char* detail;
};
// Ten entries, one for each position of tbMP3Quality, whose bar runs from 0 to 9.
const TPresetText kMp3Presets[10] = {
    {"MSG_Settings_Photo", "MSG_Settings_Photo2"}, {"MSG_Settings_Shortwave", "MSG_Settings_Shortwave2"},
    {"MSG_Settings_AM", "MSG_Settings_AM2"},       {"MSG_Settings_FM", "MSG_Settings_FM2"},
    {"MSG_Settings_Voice", "MSG_Settings_Voice2"}, {"MSG_Settings_Radio", "MSG_Settings_Radio2"},
    {"MSG_Settings_Tape", "MSG_Settings_Tape2"},   {"MSG_Settings_HiFi", "MSG_Settings_HiFi2"},
    {"MSG_Settings_CD", "MSG_Settings_CD2"},       {"MSG_Settings_Studio", "MSG_Settings_Studio2"},
};
// Shared by the MP2 and OGG presets.
const TPresetText kMp2Presets[7] = {
    {"MSG_Settings_Mp2_Voice", "MSG_Settings_Mp2_Voice2"},
    {"MSG_Settings_Mp2_FM", "MSG_Settings_Mp2_FM2"},
    {"MSG_Settings_Mp2_Tape", "MSG_Settings_Mp2_Tape2"},
    {"MSG_Settings_Mp2_HiFi", "MSG_Settings_Mp2_HiFi2"},
    {"MSG_Settings_Mp2_CD", "MSG_Settings_Mp2_CD2"},
    {"MSG_Settings_Mp2_Studio", "MSG_Settings_Mp2_Studio2"},
    {"MSG_Settings_Mp2_Best", "MSG_Settings_Mp2_Best2"},
};
// Seven detail keys for tbWMAQuliaty positions 0 to 6. The WMA page shows no preset name, so only
// detail texts are needed.
const char* const kWmaPresets[7] = {"MSG_Settings_WMA1", "MSG_Settings_WMA2", "MSG_Settings_WMA3",
                                    "MSG_Settings_WMA4", "MSG_Settings_WMA5", "MSG_Settings_WMA6",
                                    "MSG_Settings_WMA7"};

// Looks up a language key and converts the result with DisplayText. Almost every caption in this
// file goes through it.
QString T(const char* key)
{
    return DisplayText(LangText(key));
}

// N is deduced from the array, so the bounds check always fits the table that is passed. A slider
// value outside 0..N-1 leaves both labels as they were. For example, an MP3 value of 9 shows the
// Studio pair, and a value of 10 would change nothing.
template <size_t N> void ShowPreset(const TPresetText (&table)[N], int position, QLabel* name, QLabel* detail)
{
    if (position < 0 || static_cast<size_t>(position) >= N)
        return;
    name->setText(T(table[position].name));
    detail->setText(T(table[position].detail));
}

// The page step is 1, so clicking the groove moves one preset at a time. Bars with a maximum above
// 20 get a tick every 10: the OGG quality bar (0..100) gets ticks at 0, 10, … 100, while preset
// bars get a tick on every position.
QSlider* MakeBar(int maximum, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, maximum);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(maximum > 20 ? 10 : 1);
    return slider;
}

// A track bar with its name and detail labels above and the end labels below.
QWidget* PresetBlock(QWidget* parent, QSlider*& bar, int maximum, QLabel*& name, QLabel*& detail,
                     QLabel*& low, QLabel*& high);

// The preset radio button with its block, then the radio button of
// specified settings, added to `layout`.
void PresetChoice(QVBoxLayout* layout, QWidget* parent, QRadioButton*& preset, QSlider*& bar, int maximum,
                  QLabel*& name, QLabel*& detail, QLabel*& low, QLabel*& high, QRadioButton*& specify)
{
    // The name is cleared so that PresetBlock creates a new label. PresetBlock keeps any non-null
    // label it receives, which is how the WMA page passes in its own hidden one.
    preset = new QRadioButton(parent);
    name = nullptr;
    layout->addWidget(preset);
    layout->addWidget(PresetBlock(parent, bar, maximum, name, detail, low, high));
    specify = new QRadioButton(parent);
    layout->addWidget(specify);
}

// The block lays out, top to bottom: name, detail, slider, and then the low and high end labels
// side by side. The bar and all four labels are returned through the reference parameters so the
// form can keep them as members.
QWidget* PresetBlock(QWidget* parent, QSlider*& bar, int maximum, QLabel*& name, QLabel*& detail,
                     QLabel*& low, QLabel*& high)
{
    auto* block = new QWidget(parent);
    bar = MakeBar(maximum, block);
    // A caller-supplied label is placed in the grid as it is. Only a null pointer leads to a new
    // label.
    name = name ? name : new QLabel(block);
    detail = new QLabel(block);
    low = new QLabel(block);
    high = new QLabel(block);
    high->setAlignment(Qt::AlignRight | Qt::AlignTop);
    low->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* grid = new QGridLayout(block);
    // The 20-pixel left margin indents the block under the radio button that PresetChoice adds
    // above it.
    grid->setContentsMargins(20, 0, 0, 0);
    grid->addWidget(name, 0, 0, 1, 2);
    grid->addWidget(detail, 1, 0, 1, 2);
    grid->addWidget(bar, 2, 0, 1, 2);
    grid->addWidget(low, 3, 0);
    grid->addWidget(high, 3, 1);
    MakeBold(name);
    return block;
}

} // namespace

// Building must come before Bind, because the bindings take the widget pointers as they stand.
// ApplyLanguageTexts runs last, once every label and combo exists. Values are not loaded here;
// LoadFromSettings has to be called separately.
TSettingsForm::TSettingsForm(TGlobalVars& vars, IAudioFile2LameEnc& lameEnc, IDialogFactory& dialogs,
                             IChoosers& choosers, QWidget* parent)
    : QDialog(parent), vars_(vars), lameEnc_(lameEnc), dialogs_(dialogs), choosers_(choosers)
{
    setObjectName(QStringLiteral("SettingsForm"));
    PageControl = new QTabWidget(this);
    // The dialog grows to show every tab whole rather than hide one behind scroll arrows.
    PageControl->setUsesScrollButtons(false);
    TSGeneral = new QWidget(PageControl);
    TSProperties = new QWidget(PageControl);
    TSInputParameters = new QWidget(PageControl);
    PageControl->addTab(TSGeneral, QString());
    PageControl->addTab(TSProperties, QString());
    PageControl->addTab(TSInputParameters, QString());
    BuildGeneralPage();
    BuildFormatPages();
    BuildInputPage();

    LayOutOptionDialog(*this, PageControl, btnOK, btnCancel);

    // Switching tabs calls ShowFormatPage again, so the properties tab always shows the page for
    // chosenFormat_.
    connect(PageControl, &QTabWidget::currentChanged, this, &TSettingsForm::ShowFormatPage);
    Bind();
    ApplyLanguageTexts();
}

// The two buttons get ids 0 and 1 in argument order. These ids are what idClicked reports and what
// the bindings store for the pair.
QButtonGroup* TSettingsForm::Pair(QRadioButton* first, QRadioButton* second)
{
    auto* group = new QButtonGroup(this);
    group->addButton(first, 0);
    group->addButton(second, 1);
    return group;
}

// Creates the group box and returns the button group that MakeRadioGroup fills. Its buttons get
// their Stereo/Mono texts later, through SetGroupTexts in ApplyLanguageTexts.
QButtonGroup* TSettingsForm::ModeGroup(QGroupBox*& box, QWidget* parent)
{
    box = new QGroupBox(parent);
    return MakeRadioGroup(box, 2, 2);
}

void TSettingsForm::BuildGeneralPage()
{
    gbDestPath = new QGroupBox(TSGeneral);
    RadioButtonInputDir = new QRadioButton(gbDestPath);
    RadioButtonOutputDir = new QRadioButton(gbDestPath);
    EditDestination = new QLineEdit(gbDestPath);
    // The user cannot type a path. It changes only through btnBrowseClick or when the bindings
    // load a value.
    EditDestination->setReadOnly(true);
    EditDestination->setMinimumWidth(360);
    btnBrowse = new QPushButton(gbDestPath);
    btnBrowse->setIcon(QIcon::fromTheme(QStringLiteral("folder-open"),
                                        QIcon(QStringLiteral(":/sabrelune/icons/folder.png"))));
    btnBrowse->setToolTip(QStringLiteral("..."));
    auto* dest = new QGridLayout(gbDestPath);
    dest->addWidget(RadioButtonInputDir, 0, 0, 1, 2);
    dest->addWidget(RadioButtonOutputDir, 1, 0, 1, 2);
    dest->addWidget(EditDestination, 2, 0);
    dest->addWidget(btnBrowse, 2, 1);
    // Id 0 is the "same as input" choice and id 1 is the folder below. UpdateDestinationControls
    // enables the edit and browse button only for the second.
    destGroup_ = Pair(RadioButtonInputDir, RadioButtonOutputDir);

    gbConvertTo = new QGroupBox(TSGeneral);
    CBConvertTo = new QComboBox(gbConvertTo);
    CBShutdown = new QCheckBox(gbConvertTo);
    CBShutdownFlag = new QComboBox(gbConvertTo);
    auto* convert = new QGridLayout(gbConvertTo);
    convert->addWidget(CBConvertTo, 0, 0, 1, 2);
    convert->addWidget(CBShutdown, 1, 0);
    convert->addWidget(CBShutdownFlag, 1, 1);
    convert->setColumnStretch(1, 1);

    gbDescription = new QGroupBox(TSGeneral);
    MemoExplain = new QLabel(gbDescription);
    MemoExplain->setWordWrap(true);
    MemoExplain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MemoExplain->setMinimumHeight(70);
    // The description wraps within the width the other controls give the
    // dialog; it never widens the dialog when another format is chosen.
    MemoExplain->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    (new QVBoxLayout(gbDescription))->addWidget(MemoExplain);

    auto* layout = new QVBoxLayout(TSGeneral);
    layout->addWidget(gbDestPath);
    layout->addWidget(gbConvertTo);
    // A stretch of 1 gives the description box the page's spare height.
    layout->addWidget(gbDescription, 1);

    connect(destGroup_, &QButtonGroup::idClicked, this, &TSettingsForm::UpdateDestinationControls);
    connect(btnBrowse, &QPushButton::clicked, this, &TSettingsForm::btnBrowseClick);
    connect(CBShutdown, &QCheckBox::toggled, this, &TSettingsForm::UpdateShutdownControls);
    // Every change of index updates chosenFormat_, including changes made by code such as loading
    // the bindings. The page and description therefore follow the combo whatever changed it.
    connect(CBConvertTo, &QComboBox::currentIndexChanged, this, &TSettingsForm::CBConvertToChange);
}

// Stack indices are given in the order pages are added. BuildFormatPages calls this for formats 0
// to 11 in order, so each page's stack index equals its format number, which ShowFormatPage relies
// on. The bold title is stored at pageTitles[format] so ApplyLanguageTexts can caption it.
QWidget* TSettingsForm::AddFormatPage(int format)
{
    auto* page = new QWidget(FormatPage);
    auto* title = new QLabel(page);
    MakeBold(title);
    pageTitles[static_cast<size_t>(format)] = title;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    FormatPage->addWidget(page);
    return page;
}

void TSettingsForm::BuildFormatPages()
{
    FormatPage = new QStackedWidget(TSProperties);
    (new QVBoxLayout(TSProperties))->addWidget(FormatPage);
    // The casts depend on AddFormatPage having given the page a QVBoxLayout. The trailing stretch
    // keeps the controls at the top of the page.
    const auto body = [](QWidget* page) {
        auto* content = new QWidget(page);
        static_cast<QVBoxLayout*>(page->layout())->addWidget(content);
        static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
        return content;
    };
    // Adds a label in column 0 and a combo in column 1 of row r. Both are returned through
    // references into the form's members.
    const auto row = [](QGridLayout* grid, int r, QLabel*& label, QComboBox*& combo, QWidget* parent) {
        label = new QLabel(parent);
        combo = new QComboBox(parent);
        grid->addWidget(label, r, 0);
        grid->addWidget(combo, r, 1);
    };

    // 0 WAV
    {
        // In wavTypeGroup_, CD quality is id 0 and specify is id 1. Choosing CD quality disables
        // the rate, bits and mode controls (see UpdateWAVControls).
        QWidget* c = body(AddFormatPage(0));
        auto* grid = new QGridLayout(c);
        rbWAVCDQuality = new QRadioButton(c);
        labWAVCDQuality = new QLabel(c);
        labWAVCDQuality->setWordWrap(true);
        labWAVCDQuality->setContentsMargins(20, 0, 0, 8);
        rbWAVSpecify = new QRadioButton(c);
        grid->addWidget(rbWAVCDQuality, 0, 0, 1, 2);
        grid->addWidget(labWAVCDQuality, 1, 0, 1, 2);
        grid->addWidget(rbWAVSpecify, 2, 0, 1, 2);
        row(grid, 3, labWAVSampleRate, cbWAVSampleRate, c);
        row(grid, 4, labWAVBitsperSample, cbWAVBitsPerSample, c);
        wavModeGroup_ = ModeGroup(rgWAVMode, c);
        grid->addWidget(rgWAVMode, 5, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        wavTypeGroup_ = Pair(rbWAVCDQuality, rbWAVSpecify);
        connect(wavTypeGroup_, &QButtonGroup::idClicked, this, &TSettingsForm::UpdateWAVControls);
    }
    // 1 MP3
    {
        QWidget* c = body(AddFormatPage(1));
        auto* layout = new QVBoxLayout(c);
        // A maximum of 9 gives ten positions, one for each entry in kMp3Presets.
        PresetChoice(layout, c, rbMP3Persets, tbMP3Quality, 9, labMP3PersetsName, labMP3PersetsDetail,
                     labMP3Low, labMP3High, rbMP3Specify);
        labMP3SpecifyDetail = new QLabel(c);
        btnMP3SpecifyConfigure = new QPushButton(c);
        // The layout has no parent until addLayout, which attaches it to the content layout.
        auto* specify = new QHBoxLayout;
        specify->setContentsMargins(20, 0, 0, 0);
        specify->addWidget(labMP3SpecifyDetail, 1);
        specify->addWidget(btnMP3SpecifyConfigure);
        layout->addLayout(specify);
        mp3TypeGroup_ = Pair(rbMP3Persets, rbMP3Specify);
        connect(mp3TypeGroup_, &QButtonGroup::idClicked, this, &TSettingsForm::UpdateMP3Controls);
        connect(tbMP3Quality, &QSlider::valueChanged, this, &TSettingsForm::tbMP3QualityChange);
        connect(btnMP3SpecifyConfigure, &QPushButton::clicked, this,
                &TSettingsForm::btnMP3SpecifyConfigureClick);
    }
    // 2 WMA
    {
        QWidget* c = body(AddFormatPage(2));
        // A hidden label is passed as the name, so PresetBlock places it instead of creating a
        // visible one. The WMA page therefore shows only the detail text.
        QLabel* noName = new QLabel(c);
        noName->hide();
        auto* layout = new QVBoxLayout(c);
        // A maximum of 6 gives seven positions, matching kWmaPresets.
        layout->addWidget(PresetBlock(c, tbWMAQuliaty, 6, noName, labWMADetail, labWMALow, labWMAHigh));
        connect(tbWMAQuliaty, &QSlider::valueChanged, this, &TSettingsForm::tbWMAQuliatyChange);
    }
    // 3 MP2
    {
        QWidget* c = body(AddFormatPage(3));
        auto* layout = new QVBoxLayout(c);
        // Seven positions (0..6), matching the seven kMp2Presets entries.
        PresetChoice(layout, c, rbMP2Persets, tbMP2Persets, 6, labMP2PersetsName, labMP2PersetsDetail,
                     labMP2Low, labMP2High, rbMP2Specify);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(20, 0, 0, 0);
        row(grid, 0, labMP2Frequency, cbMP2Frequency, c);
        row(grid, 1, labMP2Bitrate, cbMP2Bitrate, c);
        mp2ModeGroup_ = ModeGroup(rgMP2Mode, c);
        grid->addWidget(rgMP2Mode, 2, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        layout->addLayout(grid);
        mp2TypeGroup_ = Pair(rbMP2Persets, rbMP2Specify);
        connect(mp2TypeGroup_, &QButtonGroup::idClicked, this, &TSettingsForm::UpdateMP2Controls);
        connect(tbMP2Persets, &QSlider::valueChanged, this, &TSettingsForm::tbMP2PersetsChange);
    }
    // 4 OGG
    {
        QWidget* c = body(AddFormatPage(4));
        auto* layout = new QVBoxLayout(c);
        // The OGG preset bar also runs from 0 to 6, because tbOGGPersetsChange reads kMp2Presets.
        PresetChoice(layout, c, rbOGGPersets, tbOGGPersets, 6, labOGGPersetsName, labOGGPersetsDetail,
                     labOGGLow1, labOGGHigh1, rbOGGSpecify);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(20, 0, 0, 0);
        rbOGGAverageRate = new QRadioButton(c);
        cbOGGAverage = new QComboBox(c);
        grid->addWidget(rbOGGAverageRate, 0, 0);
        grid->addWidget(cbOGGAverage, 0, 1);
        oggModeGroup_ = ModeGroup(rgOGGMode, c);
        grid->addWidget(rgOGGMode, 1, 0, 1, 3);
        rbOGGVariable = new QRadioButton(c);
        // The quality bar runs from 0 to 100. tbOGGQualityChange writes the current value into
        // labOGGQuality.
        tbOGGQuality = MakeBar(100, c);
        labOGGQuality = new QLabel(c);
        labOGGLow2 = new QLabel(c);
        labOGGHigh2 = new QLabel(c);
        labOGGHigh2->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(rbOGGVariable, 2, 0);
        grid->addWidget(labOGGQuality, 2, 1);
        grid->addWidget(tbOGGQuality, 3, 0, 1, 3);
        grid->addWidget(labOGGLow2, 4, 0);
        grid->addWidget(labOGGHigh2, 4, 1, 1, 2);
        grid->setColumnStretch(2, 1);
        layout->addLayout(grid);
        oggTypeGroup_ = Pair(rbOGGPersets, rbOGGSpecify);
        // There are two independent pairs. Preset vs. specify chooses the whole section, and
        // average vs. variable chooses within it. Both send clicks to UpdateOGGControls, which
        // reads both pairs.
        oggRateGroup_ = Pair(rbOGGAverageRate, rbOGGVariable);
        connect(oggTypeGroup_, &QButtonGroup::idClicked, this, &TSettingsForm::UpdateOGGControls);
        connect(oggRateGroup_, &QButtonGroup::idClicked, this, &TSettingsForm::UpdateOGGControls);
        connect(tbOGGPersets, &QSlider::valueChanged, this, &TSettingsForm::tbOGGPersetsChange);
        connect(tbOGGQuality, &QSlider::valueChanged, this, &TSettingsForm::tbOGGQualityChange);
    }
    // 5 ADPCM, 6 VOX, 7 GSM, 8 G.723, 9 G.726, 10 A-law, 11 u-law
    const auto simple = [&](int format) {
        QWidget* c = body(AddFormatPage(format));
        auto* grid = new QGridLayout(c);
        grid->setColumnStretch(1, 1);
        return grid;
    };
    {
        QGridLayout* grid = simple(5);
        QWidget* c = grid->parentWidget();
        row(grid, 0, labADPCMFrequency, cbADPCMFrequency, c);
        adpcmModeGroup_ = ModeGroup(rgADPCMMode, c);
        grid->addWidget(rgADPCMMode, 1, 0, 1, 2);
    }
    {
        QGridLayout* grid = simple(6);
        row(grid, 0, labVOXFrequency, cdVOXFrequency, grid->parentWidget());
    }
    {
        QGridLayout* grid = simple(7);
        row(grid, 0, labGSMFrequency, cbGSMFrequency, grid->parentWidget());
    }
    {
        QGridLayout* grid = simple(8);
        row(grid, 0, labG723Frequenc, cbG723Frequency, grid->parentWidget());
        row(grid, 1, labG723BitsPerSample, cbG723BitsPerSample, grid->parentWidget());
    }
    {
        QGridLayout* grid = simple(9);
        row(grid, 0, labG726Frequency, cbG726Frequency, grid->parentWidget());
        row(grid, 1, labG726BitsPerSample, cbG726BitsPerSample, grid->parentWidget());
    }
    {
        QGridLayout* grid = simple(10);
        QWidget* c = grid->parentWidget();
        row(grid, 0, labaLAWFrequency, cbaLAWFrequency, c);
        aLawModeGroup_ = ModeGroup(rgaLAWMode, c);
        grid->addWidget(rgaLAWMode, 1, 0, 1, 2);
    }
    {
        QGridLayout* grid = simple(11);
        QWidget* c = grid->parentWidget();
        row(grid, 0, labuLAWFrequency, cbuLAWFrequency, c);
        uLawModeGroup_ = ModeGroup(rguLAWMode, c);
        grid->addWidget(rguLAWMode, 1, 0, 1, 2);
    }
}

// Tabs are added in the order VOX, RAW, G.723, G.726. ApplyLanguageTexts sets tab texts 0 to 3 to
// match that order.
void TSettingsForm::BuildInputPage()
{
    labNeedSetPara = new QLabel(TSInputParameters);
    MakeBold(labNeedSetPara);
    pInputFile = new QTabWidget(TSInputParameters);
    pInputFile->setUsesScrollButtons(false);
    auto* layout = new QVBoxLayout(TSInputParameters);
    layout->addWidget(labNeedSetPara);
    layout->addWidget(pInputFile, 1);
    const auto page = [&]() {
        auto* p = new QWidget(pInputFile);
        auto* grid = new QGridLayout(p);
        grid->setColumnStretch(1, 1);
        // The stretch on row 10 pushes the few rows actually used to the top of each tab.
        grid->setRowStretch(10, 1);
        pInputFile->addTab(p, QString());
        return grid;
    };
    const auto row = [](QGridLayout* grid, int r, QLabel*& label, QComboBox*& combo) {
        label = new QLabel(grid->parentWidget());
        combo = new QComboBox(grid->parentWidget());
        grid->addWidget(label, r, 0);
        grid->addWidget(combo, r, 1);
    };
    QGridLayout* vox = page();
    row(vox, 0, labVOXInputFrequency, cdVOXInputFrequency);
    QGridLayout* raw = page();
    row(raw, 0, labRAWInputFrequency, cdRAWInputFrequency);
    row(raw, 1, labRAWInputBitsPerSample, cbRAWInputBitsPerSample);
    rgComressFormat = new QGroupBox(raw->parentWidget());
    // Six compression choices, whose texts are set by SetGroupTexts in ApplyLanguageTexts.
    compressGroup_ = MakeRadioGroup(rgComressFormat, 6, 3);
    raw->addWidget(rgComressFormat, 2, 0, 1, 2);
    rawModeGroup_ = ModeGroup(rgRAWInputMode, raw->parentWidget());
    raw->addWidget(rgRAWInputMode, 3, 0, 1, 2);
    QGridLayout* g723 = page();
    row(g723, 0, labG723InputFrequency, cdG723InputFrequency);
    row(g723, 1, labG723InputBitsPerSample, cbG723InputBitsPerSample);
    QGridLayout* g726 = page();
    row(g726, 0, labG726InputFrequency, cdG726InputFrequency);
    row(g726, 1, labG726InputBitsPerSample, cbG726InputBitsPerSample);
}

// Registers each widget with a TGlobalVars member. bindings_.Load and bindings_.Save later walk
// these registrations. Every widget must already exist, so this runs after all the Build calls.
void TSettingsForm::Bind()
{
    TControlBindings& b = bindings_;
    b.Text(EditDestination, &TGlobalVars::OutputFileDir);
    b.Pair(destGroup_, &TGlobalVars::UseSameDir);
    b.Combo(CBConvertTo, &TGlobalVars::OutputFormat);
    b.Check(CBShutdown, &TGlobalVars::ShutdownWhenDone);
    b.Combo(CBShutdownFlag, &TGlobalVars::ShutdownFlag);
    b.Group(wavTypeGroup_, &TGlobalVars::OutputWAVType);
    b.Combo(cbWAVSampleRate, &TGlobalVars::OutputWAVSampleType);
    b.Combo(cbWAVBitsPerSample, &TGlobalVars::OutputWAVBitesPerSample);
    b.Group(wavModeGroup_, &TGlobalVars::OutputWAVMode);
    b.Group(mp3TypeGroup_, &TGlobalVars::OutputMP3Type);
    b.Slider(tbMP3Quality, &TGlobalVars::OutputMP3Persets);
    b.Slider(tbWMAQuliaty, &TGlobalVars::OutputWMAPersets);
    b.Group(mp2TypeGroup_, &TGlobalVars::OutputMP2Type);
    b.Slider(tbMP2Persets, &TGlobalVars::OutputMP2Persets);
    b.Combo(cbMP2Frequency, &TGlobalVars::OuputMP2Frequency);
    b.Combo(cbMP2Bitrate, &TGlobalVars::OuputMP2Bitrate);
    b.Group(mp2ModeGroup_, &TGlobalVars::OutputMP2Mode);
    b.Group(oggTypeGroup_, &TGlobalVars::OutputOGGType);
    b.Slider(tbOGGPersets, &TGlobalVars::OutputOGGPersets);
    b.Group(oggRateGroup_, &TGlobalVars::OutputOGGRate);
    b.Combo(cbOGGAverage, &TGlobalVars::OuputOGGAverageRate);
    b.Group(oggModeGroup_, &TGlobalVars::OutputOGGMode);
    b.Slider(tbOGGQuality, &TGlobalVars::OutputOGGSpecifyQuality);
    b.Combo(cdVOXFrequency, &TGlobalVars::OutputVOXFre);
    b.Combo(cbADPCMFrequency, &TGlobalVars::OutputADPCMFre);
    b.Group(adpcmModeGroup_, &TGlobalVars::OutputADPCMMode);
    b.Combo(cbGSMFrequency, &TGlobalVars::OutputGSMFre);
    b.Combo(cbG723Frequency, &TGlobalVars::OutputG723Fre);
    b.Combo(cbG723BitsPerSample, &TGlobalVars::OutputG723BitesPS);
    b.Combo(cbG726Frequency, &TGlobalVars::OutputG726Fre);
    b.Combo(cbG726BitsPerSample, &TGlobalVars::OutputG726BitesPS);
    b.Combo(cbaLAWFrequency, &TGlobalVars::OutputaLAWFre);
    b.Group(aLawModeGroup_, &TGlobalVars::OutputaLAWMode);
    b.Combo(cbuLAWFrequency, &TGlobalVars::OutputuLAWFre);
    b.Group(uLawModeGroup_, &TGlobalVars::OutputuLAWMode);
    b.Combo(cdVOXInputFrequency, &TGlobalVars::InputVOXFre);
    b.Combo(cdRAWInputFrequency, &TGlobalVars::InputRAWFre);
    b.Combo(cbRAWInputBitsPerSample, &TGlobalVars::InputRAWBitesPS);
    b.Group(compressGroup_, &TGlobalVars::InputRAWCompressFormat);
    b.Group(rawModeGroup_, &TGlobalVars::InputRAWMode);
    b.Combo(cdG723InputFrequency, &TGlobalVars::InputG723Fre);
    b.Combo(cbG723InputBitsPerSample, &TGlobalVars::InputG723BitesPS);
    b.Combo(cdG726InputFrequency, &TGlobalVars::InputG726Fre);
    b.Combo(cbG726InputBitsPerSample, &TGlobalVars::InputG726BitesPS);
}

void TSettingsForm::ApplyLanguageTexts()
{
    setWindowTitle(T("MSG_Settings_Title"));
    gbDestPath->setTitle(T("MSG_Settings_DestPath"));
    RadioButtonInputDir->setText(T("MSG_Settings_SameAsInput"));
    RadioButtonOutputDir->setText(T("MSG_Settings_UseBelow"));
    gbConvertTo->setTitle(T("MSG_Settings_ConvertTo"));
    CBShutdown->setText(T("MSG_Settings_AfterFinish"));
    gbDescription->setTitle(T("MSG_Settings_Description"));

    // The entry order defines the format indices 0 to 11 used by chosenFormat_, the stacked pages,
    // kFormatCaptionKeys and kDescriptionKeys.
    Refill(CBConvertTo,
           LangTexts({"MSG_Settings_PCM", "MSG_Settings_MP3", "MSG_Settings_WMA", "MSG_Settings_MP2",
                      "MSG_Settings_OGG", "MSG_Settings_ADPCM", "MSG_Settings_Dialogic", "MSG_Settings_GSM",
                      "MSG_Settings_G723", "MSG_Settings_G726", "MSG_Settings_ALaw", "MSG_Settings_ULaw"}));
    Refill(CBShutdownFlag,
           LangTexts({"MSG_Settings_Close", "MSG_Settings_Shutdown", "MSG_Settings_LogOff",
                      "MSG_Settings_Restart", "MSG_Settings_Hibernate", "MSG_Settings_Suspend"}));

    PageControl->setTabText(0, T("MSG_Settings_General_Settings"));
    // The loop runs for pageTitles.size() and indexes kFormatCaptionKeys, which has 12 entries.
    // Each caption is inserted into the FormatProperties template to form that page's bold title.
    for (size_t i = 0; i < pageTitles.size(); ++i) {
        const QString caption = T(kFormatCaptionKeys[i]);
        FormatPage->widget(int(i))->setWindowTitle(caption);
        pageTitles[i]->setText(DisplayText(FormatText(LangText("MSG_Settings_FormatProperties"), {caption})));
    }

    const QStringList modes = LangTexts({"MSG_Settings_Stereo", "MSG_Settings_Mono"});
    rbWAVCDQuality->setText(T("MSG_Settings_CDQuality"));
    labWAVCDQuality->setText(T("MSG_Settings_CDQualityExplain"));
    rbWAVSpecify->setText(T("MSG_Settings_Specify_Settings"));
    labWAVSampleRate->setText(T("MSG_Settings_Sample_Rate"));
    // The WAV rate combo lists the nine rates, from 8000 to 48000, in order.
    Refill(cbWAVSampleRate, LangNumbers("MSG_Settings_kHz", kNineRates));
    rgWAVMode->setTitle(T("MSG_Settings_Mode"));
    SetGroupTexts(wavModeGroup_, modes);
    labWAVBitsperSample->setText(T("MSG_Settings_Bits_Per_Sample"));
    Refill(cbWAVBitsPerSample, LangNumbers("MSG_Settings_Bits", {8, 16, 24, 32}));

    rbMP3Persets->setText(T("MSG_Settings_Perset_Quality"));
    labMP3Low->setText(T("MSG_Settings_Low"));
    labMP3High->setText(T("MSG_Settings_High"));
    rbMP3Specify->setText(T("MSG_Settings_Specify_Settings"));
    btnMP3SpecifyConfigure->setText(T("MSG_Settings_Configure"));
    labWMALow->setText(T("MSG_Settings_Low"));
    labWMAHigh->setText(T("MSG_Settings_High"));
    rbMP2Persets->setText(T("MSG_Settings_Perset_Quality"));
    labMP2Low->setText(T("MSG_Settings_Low"));
    labMP2High->setText(T("MSG_Settings_High"));
    rbMP2Specify->setText(T("MSG_Settings_Specify_Settings"));
    labMP2Frequency->setText(T("MSG_Settings_Frequency"));
    Refill(cbMP2Frequency, LangNumbers("MSG_Settings_kHz", {22050, 24000, 32000, 44100, 48000}));
    labMP2Bitrate->setText(T("MSG_Settings_Bitrate"));
    // Bitrates are listed in the order given. Whatever the bindings store for this combo refers to
    // this list.
    Refill(cbMP2Bitrate, LangNumbers("MSG_Settings_kbps", {64, 96, 112, 128, 160, 192, 224, 256, 350}));
    rgMP2Mode->setTitle(T("MSG_Settings_Mode"));
    SetGroupTexts(mp2ModeGroup_, modes);

    rbOGGPersets->setText(T("MSG_Settings_Perset_Quality"));
    labOGGLow1->setText(T("MSG_Settings_Low"));
    labOGGHigh1->setText(T("MSG_Settings_High"));
    rbOGGSpecify->setText(T("MSG_Settings_Specify_Settings"));
    rbOGGAverageRate->setText(T("MSG_Settings_AverageRate"));
    rbOGGVariable->setText(T("MSG_Settings_VariableBitRate"));
    labOGGLow2->setText(T("MSG_Settings_Low"));
    labOGGHigh2->setText(T("MSG_Settings_High"));
    rgOGGMode->setTitle(T("MSG_Settings_Mode"));
    SetGroupTexts(oggModeGroup_, modes);
    // Six average bitrates for OGG, from 96 to 350.
    Refill(cbOGGAverage, LangNumbers("MSG_Settings_kbps", {96, 128, 160, 192, 256, 350}));

    for (QLabel* l : {labADPCMFrequency, labVOXFrequency, labGSMFrequency, labG723Frequenc, labG726Frequency,
                      labaLAWFrequency, labuLAWFrequency})
        l->setText(T("MSG_Settings_Frequency"));
    // These output formats offer all nine rates, while the next group offers only the four in
    // kFourRates.
    for (QComboBox* c : {cdVOXFrequency, cbG723Frequency, cbG726Frequency})
        Refill(c, LangNumbers("MSG_Settings_kHz", kNineRates));
    for (QComboBox* c : {cbADPCMFrequency, cbGSMFrequency, cbaLAWFrequency, cbuLAWFrequency})
        Refill(c, LangNumbers("MSG_Settings_kHz", kFourRates));
    labG723BitsPerSample->setText(T("MSG_Settings_Bits_Per_Sample"));
    labG726BitsPerSample->setText(T("MSG_Settings_Bits_Per_Sample"));
    Refill(cbG723BitsPerSample, LangNumbers("MSG_Settings_Bits", {3, 5}));
    Refill(cbG726BitsPerSample, LangNumbers("MSG_Settings_Bits", {2, 3, 4, 5}));
    for (QButtonGroup* g : {adpcmModeGroup_, aLawModeGroup_, uLawModeGroup_})
        SetGroupTexts(g, modes);
    for (QGroupBox* box : {rgADPCMMode, rgaLAWMode, rguLAWMode})
        box->setTitle(QStringLiteral("Mode"));

    PageControl->setTabText(1, T("MSG_Settings_Properties"));
    labNeedSetPara->setText(T("MSG_Settings_SetFormat"));
    // Tab indices follow the order in which BuildInputPage added the pages.
    pInputFile->setTabText(0, T("AC_File_Convert_to_vox"));
    pInputFile->setTabText(1, T("MSG_RAW"));
    pInputFile->setTabText(2, T("AC_File_Convert_to_g723"));
    pInputFile->setTabText(3, T("AC_File_Convert_to_g726"));
    for (QLabel* l :
         {labVOXInputFrequency, labRAWInputFrequency, labG723InputFrequency, labG726InputFrequency})
        l->setText(T("MSG_Settings_Frequency"));
    for (QComboBox* c :
         {cdVOXInputFrequency, cdRAWInputFrequency, cdG723InputFrequency, cdG726InputFrequency})
        Refill(c, LangNumbers("MSG_Settings_kHz", kNineRates));
    for (QLabel* l : {labRAWInputBitsPerSample, labG723InputBitsPerSample, labG726InputBitsPerSample})
        l->setText(T("MSG_Settings_Bits_Per_Sample"));
    // RAW input shares the 2–5 bit list used by G.726.
    Refill(cbRAWInputBitsPerSample, LangNumbers("MSG_Settings_Bits", {2, 3, 4, 5}));
    Refill(cbG723InputBitsPerSample, LangNumbers("MSG_Settings_Bits", {3, 5}));
    Refill(cbG726InputBitsPerSample, LangNumbers("MSG_Settings_Bits", {2, 3, 4, 5}));
    rgComressFormat->setTitle(T("MSG_Settings_CompressFormat"));
    SetGroupTexts(compressGroup_,
                  LangTexts({"MSG_Settings_CompressPCM", "MSG_Settings_CompressALAW",
                             "MSG_Settings_CompressULAW", "MSG_Settings_CompressGSM",
                             "MSG_Settings_CompressIMA_ADPCM", "MSG_Settings_CompressMS_ADPCM"}));
    rgRAWInputMode->setTitle(QStringLiteral("Mode"));
    SetGroupTexts(rawModeGroup_, {QStringLiteral("Stereo"), QStringLiteral("Mono")});

    PageControl->setTabText(2, T("MSG_Settings_InputPara"));
    btnOK->setText(T("MSG_OK"));
    btnCancel->setText(T("MSG_Cancel"));
}

// bindings_.Load sets checked states and indices without a user click, so the idClicked handlers
// do not fire. The enable updates below are therefore called directly. A slider's valueChanged
// fires only if its value actually changes, so the preset label handlers are called explicitly as
// well.
void TSettingsForm::LoadFromSettings(const TGlobalVars& vars)
{
    bindings_.Load(vars);
    // Falls back to the stored format when the combo has no current index (-1), for example when
    // it has no entries.
    chosenFormat_ = CBConvertTo->currentIndex() >= 0 ? CBConvertTo->currentIndex() : vars.OutputFormat;
    // The summary text is taken from the encoder object, not from a bound member.
    labMP3SpecifyDetail->setText(DisplayText(GetMp3SummaryText(lameEnc_)));
    UpdateDestinationControls();
    UpdateMP2Controls();
    UpdateMP3Controls();
    UpdateWAVControls();
    UpdateOGGControls();
    UpdateShutdownControls();
    // This must follow the assignment of chosenFormat_, because ShowFormatPage and
    // ShowFormatDescription both read it.
    ShowFormatPage();
    ShowFormatDescription();
    tbMP3QualityChange();
    tbWMAQuliatyChange();
    tbMP2PersetsChange();
    tbOGGPersetsChange();
    tbOGGQualityChange();
}

// Writes only the bound members. The MP3 advanced options are written by
// btnMP3SpecifyConfigureClick instead.
void TSettingsForm::SaveToSettings(TGlobalVars& vars) const
{
    bindings_.Save(vars);
}

void TSettingsForm::UpdateDestinationControls()
{
    // The folder edit and browse button are usable only when the "use below" button is checked.
    const bool below = RadioButtonOutputDir->isChecked();
    EditDestination->setEnabled(below);
    btnBrowse->setEnabled(below);
}

void TSettingsForm::UpdateShutdownControls()
{
    CBShutdownFlag->setEnabled(CBShutdown->isChecked());
}

void TSettingsForm::UpdateWAVControls()
{
    // CD quality disables the five manual WAV controls and enables only its explanation. Choosing
    // specify reverses this.
    const bool cd = rbWAVCDQuality->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{labWAVSampleRate, cbWAVSampleRate, rgWAVMode,
                                                      labWAVBitsperSample, cbWAVBitsPerSample})
        w->setEnabled(!cd);
    labWAVCDQuality->setEnabled(cd);
}

void TSettingsForm::UpdateMP3Controls()
{
    // Preset mode enables the slider and its labels. Specify mode enables the summary and the
    // Configure button instead.
    const bool preset = rbMP3Persets->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{tbMP3Quality, labMP3PersetsName, labMP3PersetsDetail,
                                                      labMP3Low, labMP3High})
        w->setEnabled(preset);
    labMP3SpecifyDetail->setEnabled(!preset);
    btnMP3SpecifyConfigure->setEnabled(!preset);
}

void TSettingsForm::UpdateMP2Controls()
{
    // Preset mode enables the preset slider and labels. Otherwise the frequency, bitrate and mode
    // controls are enabled.
    const bool preset = rbMP2Persets->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{tbMP2Persets, labMP2PersetsName, labMP2PersetsDetail,
                                                      labMP2Low, labMP2High})
        w->setEnabled(preset);
    for (QWidget* w : std::initializer_list<QWidget*>{labMP2Frequency, cbMP2Frequency, labMP2Bitrate,
                                                      cbMP2Bitrate, rgMP2Mode})
        w->setEnabled(!preset);
}

void TSettingsForm::UpdateOGGControls()
{
    // Preset mode disables everything in the specify section, including both rate buttons.
    // Otherwise the average/variable choice decides which part is enabled. For example, specify
    // plus variable disables cbOGGAverage and enables the quality bar and its three labels.
    const bool preset = rbOGGPersets->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{tbOGGPersets, labOGGPersetsName, labOGGPersetsDetail,
                                                      labOGGLow1, labOGGHigh1})
        w->setEnabled(preset);
    const std::initializer_list<QWidget*> variable = {tbOGGQuality, labOGGQuality, labOGGLow2, labOGGHigh2};
    if (preset) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{rbOGGAverageRate, rbOGGVariable, rgOGGMode, cbOGGAverage})
            w->setEnabled(false);
        for (QWidget* w : variable)
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{rbOGGAverageRate, rbOGGVariable, rgOGGMode})
        w->setEnabled(true);
    const bool average = rbOGGAverageRate->isChecked();
    cbOGGAverage->setEnabled(average);
    for (QWidget* w : variable)
        w->setEnabled(!average);
}

// Updates the shared format index first, so that the two calls below read the new value.
void TSettingsForm::CBConvertToChange()
{
    chosenFormat_ = CBConvertTo->currentIndex();
    ShowFormatDescription();
    ShowFormatPage();
}

// An index outside 0 to 11 clears the text. For example, -1 occurs when the combo has no current
// item.
void TSettingsForm::ShowFormatDescription()
{
    MemoExplain->setText(chosenFormat_ >= 0 && chosenFormat_ < 12 ? T(kDescriptionKeys[chosenFormat_])
                                                                  : QString());
}

// An out-of-range index such as -1 leaves the current page unchanged rather than selecting
// nothing.
void TSettingsForm::ShowFormatPage()
{
    if (chosenFormat_ >= 0 && chosenFormat_ < FormatPage->count())
        FormatPage->setCurrentIndex(chosenFormat_);
}

// An empty result is treated as a cancelled choice, and the existing path stays in the edit.
void TSettingsForm::btnBrowseClick()
{
    const QString folder = choosers_.ChooseFolder(LangText("MSG_Browse_Title"), EditDestination->text());
    if (!folder.isEmpty())
        EditDestination->setText(folder);
}

// The advanced dialog reads and writes vars_ directly, not this form's widgets. Its changes reach
// vars_ and the encoder as soon as it is accepted, independent of this dialog's own OK or Cancel.
void TSettingsForm::btnMP3SpecifyConfigureClick()
{
    TfrmMp3Adv options(this);
    options.ApplyLanguageTexts();
    options.LoadFromSettings(vars_);
    CentreOver(options, *this);
    // If the sub-dialog is not accepted, nothing is saved and the summary is left alone.
    if (dialogs_.Exec(options) != QDialog::Accepted)
        return;
    options.SaveToSettings(vars_);
    try {
        // If applying the settings throws, the message goes to showError when a handler is set.
        // The summary below is refreshed either way.
        ApplyLameSettings(vars_, lameEnc_);
    } catch (const std::exception& e) {
        if (showError)
            showError(QString::fromUtf8(e.what()));
    }
    labMP3SpecifyDetail->setText(DisplayText(GetMp3SummaryText(lameEnc_)));
}

void TSettingsForm::tbMP3QualityChange()
{
    // The slider value is the index into kMp3Presets. ShowPreset ignores any value outside 0..9.
    ShowPreset(kMp3Presets, tbMP3Quality->value(), labMP3PersetsName, labMP3PersetsDetail);
}

void TSettingsForm::tbWMAQuliatyChange()
{
    // The WMA page has no name label, so only the detail text changes. The check keeps the index
    // within the seven keys.
    const int position = tbWMAQuliaty->value();
    if (position >= 0 && position < 7)
        labWMADetail->setText(T(kWmaPresets[position]));
}

void TSettingsForm::tbMP2PersetsChange()
{
    ShowPreset(kMp2Presets, tbMP2Persets->value(), labMP2PersetsName, labMP2PersetsDetail);
}

void TSettingsForm::tbOGGPersetsChange()
{
    // OGG reuses the MP2 preset texts. Its bar range (0..6) matches the seven entries in that
    // table.
    ShowPreset(kMp2Presets, tbOGGPersets->value(), labOGGPersetsName, labOGGPersetsDetail);
}

void TSettingsForm::tbOGGQualityChange()
{
    // The value is inserted into the MSG_Settings_100 template. For example, a slider at 70 shows
    // that template with 70 filled in.
    labOGGQuality->setText(
        DisplayText(FormatText(LangText("MSG_Settings_100"), {int64_t(tbOGGQuality->value())})));
}

} // namespace sabrelune
