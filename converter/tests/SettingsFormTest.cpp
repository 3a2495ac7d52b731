// The Settings and MP3 options dialogs offscreen, without showing them:
// every control-field binding, the enabling rules, the labels and the
// nested MP3 options dialog.
#include "TestWindow.h"

#include "Mp3AdvForm.h"
#include "OutputFormat.h"
#include "SettingsForm.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace sabrelune;
using namespace sabrelune::testing;

namespace {

// One TGlobalVars field held as two lambdas: set writes a chosen value into it and same compares
// it between two copies. This lets one table cover fields of different types.
struct TField
{
    const char* name;
    std::function<void(TGlobalVars&)> set; // an in-range value other than the default
    std::function<bool(const TGlobalVars&, const TGlobalVars&)> same;
};
// Builds a TField from a member name, using #name for the failure message and the same name inside
// both lambdas.
#define FIELD(name, value)                                                                                   \
    TField                                                                                                   \
    {                                                                                                        \
#name, [](TGlobalVars & v) { v.name = value; },                                                      \
                                                     [](const TGlobalVars& a,                                \
                                                        const TGlobalVars& b) { return a.name == b.name; }   \
    }

// Every value differs from what SetDefaults gives and is one its control can show; ExpectRoundTrip
// asserts the first.
const TField kSettingsFields[] = {
    FIELD(OutputFileDir, "/some/where"),
    FIELD(UseSameDir, true),
    FIELD(OutputFormat, 4),
    FIELD(ShutdownWhenDone, true),
    FIELD(ShutdownFlag, 4),
    FIELD(OutputWAVType, 1),
    FIELD(OutputWAVSampleType, 3),
    FIELD(OutputWAVBitesPerSample, 2),
    FIELD(OutputWAVMode, 1),
    FIELD(OutputMP3Type, 1),
    FIELD(OutputMP3Persets, 2),
    FIELD(OutputWMAPersets, 5),
    FIELD(OutputMP2Type, 1),
    FIELD(OutputMP2Persets, 6),
    FIELD(OuputMP2Frequency, 1),
    FIELD(OuputMP2Bitrate, 8),
    FIELD(OutputMP2Mode, 1),
    FIELD(OutputOGGType, 1),
    FIELD(OutputOGGPersets, 4),
    FIELD(OutputOGGRate, 1),
    FIELD(OuputOGGAverageRate, 5),
    FIELD(OutputOGGMode, 1),
    FIELD(OutputOGGSpecifyQuality, 37),
    FIELD(OutputVOXFre, 2),
    FIELD(OutputADPCMFre, 1),
    FIELD(OutputADPCMMode, 1),
    FIELD(OutputGSMFre, 0),
    FIELD(OutputG723Fre, 4),
    FIELD(OutputG723BitesPS, 0),
    FIELD(OutputG726Fre, 5),
    FIELD(OutputG726BitesPS, 0),
    FIELD(OutputaLAWFre, 2),
    FIELD(OutputaLAWMode, 1),
    FIELD(OutputuLAWFre, 1),
    FIELD(OutputuLAWMode, 1),
    FIELD(InputVOXFre, 0),
    FIELD(InputRAWFre, 8),
    FIELD(InputRAWBitesPS, 3),
    FIELD(InputRAWCompressFormat, 4),
    FIELD(InputRAWMode, 1),
    FIELD(InputG723Fre, 6),
    FIELD(InputG723BitesPS, 1),
    FIELD(InputG726Fre, 3),
    FIELD(InputG726BitesPS, 0),
};

// Fields of the MP3 advanced options, checked against TfrmMp3Adv rather than TSettingsForm.
const TField kMp3Fields[] = {
    FIELD(Mp3AdvChannels, 3),     FIELD(Mp3AdvQuality, 2),      FIELD(Mp3AdvBitrate, 12),
    FIELD(Mp3AdvFre, 2),          FIELD(UseHighpass, true),     FIELD(Highpass, 120),
    FIELD(WidthOfHightpass, 40),  FIELD(UseLowpass, true),      FIELD(Lowpass, 16000),
    FIELD(WidthOfLowpass, 900),   FIELD(VBRMethod, 3),          FIELD(MaxVBRBitrate, 10),
    FIELD(WriteVBRHeader, false), FIELD(StrictlyBitrate, true), FIELD(VBRQuality, 3),
    FIELD(TargedBitrate, 192),    FIELD(IncludeCRC, true),      FIELD(Comply, true),
    FIELD(AllowBlock, false),     FIELD(ShortBlocks, false),    FIELD(BitReservoir, false),
    FIELD(ATHControl, 2),         FIELD(Deemphasis, 1),
};
#undef FIELD

// Settings as SetDefaults leaves them, with /music as its folder argument; every comparison starts
// from this.
TGlobalVars Defaults()
{
    TGlobalVars v;
    SetDefaults(v, "/music");
    return v;
}

template <size_t N>
void ExpectRoundTrip(const TField (&fields)[N],
                     const std::function<void(const TGlobalVars&, TGlobalVars&)>& loadSave)
{
    // All fields are changed in one copy, so a control that saves into a neighbour's field shows
    // up as a mismatch.
    TGlobalVars in = Defaults();
    for (const TField& f : fields)
        f.set(in);
    const TGlobalVars defaults = Defaults();
    // A value equal to the default would pass the round trip even if its control ignored it, so
    // each must differ.
    for (const TField& f : fields)
        ASSERT_FALSE(f.same(in, defaults)) << f.name << " needs a value other than its default";
    // out starts from defaults, not from in, so only what the form saves can make the two match.
    TGlobalVars out = Defaults();
    loadSave(in, out);
    for (const TField& f : fields)
        EXPECT_TRUE(f.same(in, out)) << f.name;
}

class SettingsDialog : public ::testing::Test
{
  protected:
    // Members are built in declaration order. log_ comes before lame_, which logs into it, and
    // form_ is last, so everything it takes by reference already exists.
    SettingsDialog() : lame_(log_), form_(vars_, lame_, dialogs_, choosers_)
    {
        // Texts are reset so the labels checked in these tests are the built-in ones.
        ResetLanguageTexts();
        SetDefaults(vars_, "/music");
    }
    void Load(const std::function<void(TGlobalVars&)>& change = {})
    {
        // The change goes into a copy, so vars_ keeps its defaults and later checks on vars_ see
        // only what the form itself stored.
        TGlobalVars v = vars_;
        if (change)
            change(v);
        form_.LoadFromSettings(v);
    }

    fakes::CallLog log_;
    fakes::TFakeLameEnc lame_;
    TGlobalVars vars_;
    TScriptedDialogs dialogs_;
    TScriptedChoosers choosers_;
    TSettingsForm form_;
};

} // namespace

TEST_F(SettingsDialog, EveryControlKeepsItsField)
{
    ExpectRoundTrip(kSettingsFields, [&](const TGlobalVars& in, TGlobalVars& out) {
        form_.LoadFromSettings(in);
        form_.SaveToSettings(out);
    });
}

TEST_F(SettingsDialog, NothingSelectedKeepsThePreviousValue)
{
    // Each value matches no item or button in its control.
    Load([](TGlobalVars& v) {
        v.OutputWAVSampleType = 20; // beyond the nine rates
        v.OutputWAVType = 7;        // neither radio button
        v.ShutdownFlag = 9;
        v.InputRAWCompressFormat = 6;
    });
    // out holds values unlike the defaults, so finding them unchanged shows SaveToSettings left
    // the fields alone instead of writing something of its own.
    TGlobalVars out = Defaults();
    out.OutputWAVSampleType = 2;
    out.OutputWAVType = 1;
    out.ShutdownFlag = 3;
    out.InputRAWCompressFormat = 5;
    form_.SaveToSettings(out);
    EXPECT_EQ(out.OutputWAVSampleType, 2);
    EXPECT_EQ(out.OutputWAVType, 1);
    EXPECT_EQ(out.ShutdownFlag, 3);
    EXPECT_EQ(out.InputRAWCompressFormat, 5);
}

TEST_F(SettingsDialog, EnablingFollowsTheChoices)
{
    struct Case
    {
        const char* what;
        std::function<void(TGlobalVars&)> set;
        std::vector<std::pair<QWidget*, bool>> enabled;
    };
    TSettingsForm& f = form_;
    // Each case loads one change and lists some widgets with their expected enabled state; widgets
    // that are not listed are not checked.
    const std::vector<Case> cases = {
        {"same folder",
         [](TGlobalVars& v) { v.UseSameDir = true; },
         {{f.EditDestination, false}, {f.btnBrowse, false}}},
        {"folder below",
         [](TGlobalVars& v) { v.UseSameDir = false; },
         {{f.EditDestination, true}, {f.btnBrowse, true}}},
        {"no action after", [](TGlobalVars& v) { v.ShutdownWhenDone = false; }, {{f.CBShutdownFlag, false}}},
        {"action after", [](TGlobalVars& v) { v.ShutdownWhenDone = true; }, {{f.CBShutdownFlag, true}}},
        {"WAV CD quality",
         [](TGlobalVars& v) { v.OutputWAVType = 0; },
         {{f.labWAVCDQuality, true},
          {f.cbWAVSampleRate, false},
          {f.rgWAVMode, false},
          {f.cbWAVBitsPerSample, false}}},
        {"WAV specified",
         [](TGlobalVars& v) { v.OutputWAVType = 1; },
         {{f.labWAVCDQuality, false},
          {f.cbWAVSampleRate, true},
          {f.rgWAVMode, true},
          {f.labWAVBitsperSample, true}}},
        {"MP3 preset",
         [](TGlobalVars& v) { v.OutputMP3Type = 0; },
         {{f.tbMP3Quality, true},
          {f.labMP3High, true},
          {f.labMP3SpecifyDetail, false},
          {f.btnMP3SpecifyConfigure, false}}},
        {"MP3 specified",
         [](TGlobalVars& v) { v.OutputMP3Type = 1; },
         {{f.tbMP3Quality, false}, {f.labMP3PersetsName, false}, {f.btnMP3SpecifyConfigure, true}}},
        {"MP2 preset",
         [](TGlobalVars& v) { v.OutputMP2Type = 0; },
         {{f.tbMP2Persets, true}, {f.cbMP2Frequency, false}, {f.cbMP2Bitrate, false}, {f.rgMP2Mode, false}}},
        {"MP2 specified",
         [](TGlobalVars& v) { v.OutputMP2Type = 1; },
         {{f.tbMP2Persets, false}, {f.labMP2Low, false}, {f.cbMP2Frequency, true}, {f.rgMP2Mode, true}}},
        {"OGG preset",
         [](TGlobalVars& v) { v.OutputOGGType = 0; },
         {{f.tbOGGPersets, true},
          {f.rbOGGAverageRate, false},
          {f.rgOGGMode, false},
          {f.cbOGGAverage, false},
          {f.tbOGGQuality, false}}},
        {"OGG average rate",
         [](TGlobalVars& v) {
             // Rate 0 is the average rate: it enables the average bitrate box and leaves quality
             // off. Rate 1 in the next case is the other way round.
             v.OutputOGGType = 1;
             v.OutputOGGRate = 0;
         },
         {{f.tbOGGPersets, false},
          {f.rbOGGVariable, true},
          {f.rgOGGMode, true},
          {f.cbOGGAverage, true},
          {f.tbOGGQuality, false},
          {f.labOGGQuality, false}}},
        {"OGG variable rate",
         [](TGlobalVars& v) {
             v.OutputOGGType = 1;
             v.OutputOGGRate = 1;
         },
         {{f.labOGGPersetsDetail, false},
          {f.rgOGGMode, true},
          {f.cbOGGAverage, false},
          {f.tbOGGQuality, true},
          {f.labOGGHigh2, true}}},
    };
    // Each Load starts again from vars_ with only that case's change, so earlier cases do not
    // carry over.
    for (const Case& c : cases) {
        Load(c.set);
        for (const auto& [widget, enabled] : c.enabled)
            EXPECT_EQ(widget->isEnabled(), enabled) << c.what << " " << widget->metaObject()->className();
    }
    // Clicking the other radio button updates at once.
    Load([](TGlobalVars& v) { v.UseSameDir = true; });
    // A click goes through the button's signals, showing that enabling follows a toggle and not
    // only LoadFromSettings.
    f.RadioButtonOutputDir->click();
    EXPECT_TRUE(f.EditDestination->isEnabled());
    // Switching to specified and then to variable rate drives both OGG radio groups by clicks
    // alone.
    f.rbOGGSpecify->click();
    f.rbOGGVariable->click();
    EXPECT_FALSE(f.cbOGGAverage->isEnabled());
    EXPECT_TRUE(f.tbOGGQuality->isEnabled());
}

TEST_F(SettingsDialog, ChoosingAFormatShowsItsDescriptionAndPage)
{
    Load();
    // The default OutputFormat, 2, opens page 2; page index and format index agree, as format 1
    // and page 1 show below.
    EXPECT_EQ(form_.FormatPage->currentIndex(), 2);
    form_.CBConvertTo->setCurrentIndex(1);
    // Changing the combo updates the description and the page at once.
    EXPECT_EQ(form_.MemoExplain->text(), LangText("Descrip_MP3_Format"));
    EXPECT_EQ(form_.FormatPage->currentIndex(), 1);
    // Page titles are indexed by format: 1 is MP3 and 11 is u-Law.
    EXPECT_EQ(form_.pageTitles[1]->text(), "MP3 format properties");
    EXPECT_EQ(form_.pageTitles[11]->text(), "u-Law format properties");
    EXPECT_EQ(vars_.OutputFormat, 2); // stored only on OK
}

TEST_F(SettingsDialog, ItemListsAndLabelsAsShown)
{
    Load([](TGlobalVars& v) {
        v.OutputMP3Persets = 0;
        v.OutputWMAPersets = 6;
        v.OutputMP2Persets = 1;
        v.OutputOGGPersets = 6;
        v.OutputOGGSpecifyQuality = 60;
    });
    // Item texts and labels are compared character for character with the built-in language texts.
    EXPECT_EQ(form_.CBConvertTo->itemText(1), "MPEG3 Evaluation (FhG)  (*.mp3)");
    EXPECT_EQ(form_.CBConvertTo->itemText(3), "MPEG2 Evaluation (FhG)  (*.mp2)");
    EXPECT_EQ(form_.CBShutdownFlag->itemText(5), "Suspend");
    // These labels follow from the values loaded above: MP3 preset 0, WMA 6, MP2 1, OGG 6 and OGG
    // quality 60.
    EXPECT_EQ(form_.labMP3PersetsName->text(), "Photo Quality");
    EXPECT_EQ(form_.labMP3PersetsDetail->text(), "MPEG 2.5, Layer 3, 16 kbps, Mono");
    EXPECT_EQ(form_.labWMADetail->text(), "WMA, 192 kbps, 44,100 Hz, Stereo");
    EXPECT_EQ(form_.labMP2PersetsName->text(), "FM Quality");
    EXPECT_EQ(form_.labMP2PersetsDetail->text(), "96 kbps, Sterto");
    EXPECT_EQ(form_.labOGGPersetsName->text(), "Best Quality");
    EXPECT_EQ(form_.labOGGPersetsDetail->text(), "350 kbps, Sterto");
    EXPECT_EQ(form_.labOGGQuality->text(), "60 %");
    EXPECT_EQ(form_.labMP3High->text(), "High Quliaty\nLarge Size");
    // Moving a slider rewrites its detail label at once: WMA position 0 and MP3 position 9 give
    // the texts checked.
    form_.tbWMAQuliaty->setValue(0);
    EXPECT_EQ(form_.labWMADetail->text(), "WMA, 8 kbps, 8,000 Hz, Mono");
    form_.tbMP3Quality->setValue(9);
    EXPECT_EQ(form_.labMP3PersetsDetail->text(), "MPEG 1, Layer 3, 256 kbps, Stereo");
    EXPECT_EQ(form_.cbWAVSampleRate->itemText(8), "48000 Hz");
    EXPECT_EQ(form_.cbMP2Bitrate->itemText(8), "350 kbps");
    EXPECT_EQ(form_.pInputFile->tabText(1), "RAW");
    // The G.723 input offers 3 and 5 bits; the second item is stored as 1, which reads as 5 bits.
    ASSERT_EQ(form_.cbG723InputBitsPerSample->count(), 2);
    EXPECT_EQ(form_.cbG723InputBitsPerSample->itemText(0), "3 Bits");
    EXPECT_EQ(form_.cbG723InputBitsPerSample->itemText(1), "5 Bits");
    form_.cbG723InputBitsPerSample->setCurrentIndex(1);
    TGlobalVars out = Defaults();
    form_.SaveToSettings(out);
    EXPECT_EQ(G723InputBits(out.InputG723BitesPS), 5);
}

TEST_F(SettingsDialog, BrowseFillsTheDestination)
{
    Load([](TGlobalVars& v) {
        v.UseSameDir = false;
        v.OutputFileDir = "/old";
    });
    // The fake chooser answers with this folder and records the title and start folder it was
    // given.
    choosers_.folder = "/picked/folder";
    form_.btnBrowse->click();
    EXPECT_EQ(choosers_.lastTitle, "Please select a folder!");
    // The start folder is the OutputFileDir that was loaded.
    EXPECT_EQ(choosers_.lastStart, "/old");
    EXPECT_EQ(form_.EditDestination->text(), "/picked/folder");
    choosers_.folder.clear(); // cancelled
    form_.btnBrowse->click();
    // An empty answer leaves the edit as it was.
    EXPECT_EQ(form_.EditDestination->text(), "/picked/folder");
}

TEST_F(SettingsDialog, ConfigureStoresTheMp3OptionsAtOnce)
{
    Load([](TGlobalVars& v) { v.OutputMP3Type = 1; });
    // The script stands in for running the nested dialog; any dialog that is not the MP3 options
    // is rejected.
    dialogs_.script = [](QDialog& d) {
        auto* options = qobject_cast<TfrmMp3Adv*>(&d);
        if (!options)
            return int(QDialog::Rejected);
        options->cbChannels->setCurrentIndex(0);
        // Slider position 14 is 320 kbps and frequency index 3 is 22 kHz, as the detail label
        // below shows.
        options->SliderBitrate->setValue(14);
        options->cbFre->setCurrentIndex(3);
        return int(QDialog::Accepted);
    };
    form_.btnMP3SpecifyConfigure->click();
    // The options reach vars_ as soon as that dialog is accepted, unlike OutputFormat, which waits
    // for OK.
    EXPECT_EQ(vars_.Mp3AdvChannels, 0);
    EXPECT_EQ(vars_.Mp3AdvBitrate, 14);
    EXPECT_EQ(vars_.Mp3AdvFre, 3);
    EXPECT_EQ(form_.labMP3SpecifyDetail->text(), "22 kHz; Mono; 320 kbps");

    // log_ is cleared so only calls made during the cancelled dialog count.
    log_.clear();
    dialogs_.script = [](QDialog&) { return int(QDialog::Rejected); };
    form_.btnMP3SpecifyConfigure->click();
    EXPECT_TRUE(log_.empty()); // Cancel stores nothing
    EXPECT_EQ(vars_.Mp3AdvBitrate, 14);
}

TEST(Mp3Options, EveryControlKeepsItsField)
{
    ResetLanguageTexts();
    TfrmMp3Adv form;
    // Texts are applied before loading, so labels come from the built-in language.
    form.ApplyLanguageTexts();
    ExpectRoundTrip(kMp3Fields, [&](const TGlobalVars& in, TGlobalVars& out) {
        form.LoadFromSettings(in);
        form.SaveToSettings(out);
    });
}

TEST(Mp3Options, DefaultView)
{
    ResetLanguageTexts();
    TfrmMp3Adv form;
    form.ApplyLanguageTexts();
    form.LoadFromSettings(Defaults());
    // FormShow runs what the dialog does on showing, so the view is checked as a user first sees
    // it.
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), "MP3 Advanced Option");
    EXPECT_EQ(form.PageMain->tabText(3), "Expert");
    EXPECT_EQ(form.cbChannels->currentText(), "Stereo");
    EXPECT_EQ(form.labCurrnetQuality->text(), "Current quality: 5");
    EXPECT_EQ(form.cbFre->currentText(), "44100");
    EXPECT_EQ(form.labCurrnetBitrate->text(), "Current bitrate: 128 kbit");
    EXPECT_FALSE(form.chHFilt->isChecked());
    // The filter checkboxes start unchecked, so their value and width boxes start disabled.
    EXPECT_FALSE(form.udHFiltF->isEnabled());
    EXPECT_FALSE(form.udLFiltW->isEnabled());
    // Coding method None leaves every VBR control disabled.
    EXPECT_EQ(form.cbCodingMethod->currentText(), "None");
    EXPECT_FALSE(form.SliderMaxVBRBitrate->isEnabled());
    EXPECT_FALSE(form.udVbrQ->isEnabled());
    EXPECT_FALSE(form.udABR->isEnabled());
    EXPECT_EQ(form.labMaxVBRBitrate->text(), "Current bitrate: 256 kbit");
    EXPECT_TRUE(form.cbWriteVBRHeader->isChecked());
    EXPECT_TRUE(form.cbAllowBlock->isChecked());
    EXPECT_TRUE(form.cbShortBlocks->isChecked());
    EXPECT_TRUE(form.cbBitReservoir->isChecked());
    EXPECT_EQ(form.cbDeemphasis->itemText(1), "0/15 microseconds");
    EXPECT_EQ(form.cbDeemphasis->itemText(2), "citt j.17");
    // Spin box limits: 48000 for the filter frequency, 9 for VBR quality and 320 for ABR.
    EXPECT_EQ(form.udHFiltF->maximum(), 48000);
    EXPECT_EQ(form.udVbrQ->maximum(), 9);
    EXPECT_EQ(form.udABR->maximum(), 320);
}

TEST(Mp3Options, CodingMethodEnablesItsControls)
{
    ResetLanguageTexts();
    TfrmMp3Adv form;
    form.ApplyLanguageTexts();
    form.LoadFromSettings(Defaults());
    struct Case
    {
        int method;
        bool vbr, quality, abr;
    };
    // Method 5 enables the VBR controls and the ABR box but not quality. 0 disables them all, and
    // 1, 3 and 4 enable VBR and quality without ABR.
    for (const Case& c :
         {Case{5, true, false, true}, Case{0, false, false, false}, Case{1, true, true, false},
          Case{3, true, true, false}, Case{4, true, true, false}}) {
        form.cbCodingMethod->setCurrentIndex(c.method);
        EXPECT_EQ(form.SliderMaxVBRBitrate->isEnabled(), c.vbr) << c.method;
        EXPECT_EQ(form.cbVBRStrictly->isEnabled(), c.vbr) << c.method;
        EXPECT_EQ(form.udVbrQ->isEnabled(), c.quality) << c.method;
        EXPECT_EQ(form.labVBRQuality->isEnabled(), c.quality) << c.method;
        EXPECT_EQ(form.udABR->isEnabled(), c.abr) << c.method;
    }
    // Index -1 keeps the state of the last case, method 4: quality on, ABR off.
    form.cbCodingMethod->setCurrentIndex(-1); // nothing chosen: unchanged
    EXPECT_TRUE(form.udVbrQ->isEnabled());
    EXPECT_FALSE(form.udABR->isEnabled());
}

TEST(Mp3Options, SliderLabelsAndFilterBoxes)
{
    ResetLanguageTexts();
    TfrmMp3Adv form;
    form.ApplyLanguageTexts();
    form.LoadFromSettings(Defaults());
    // Both sliders share one position-to-bitrate table: 0 is 8, 9 is 128, 13 is 256 and 14 is 320
    // kbit.
    for (const auto& [position, kbit] : {std::pair{0, 8}, {9, 128}, {13, 256}, {14, 320}}) {
        form.SliderBitrate->setValue(position);
        form.SliderMaxVBRBitrate->setValue(position);
        const QString expected = QString("Current bitrate: %1 kbit").arg(kbit);
        EXPECT_EQ(form.labCurrnetBitrate->text(), expected);
        EXPECT_EQ(form.labMaxVBRBitrate->text(), expected);
    }
    form.SliderEncoderQuality->setValue(0);
    EXPECT_EQ(form.labCurrnetQuality->text(), "Current quality: 0");
    // Each filter checkbox enables only its own frequency and width boxes.
    form.chHFilt->setChecked(true);
    EXPECT_TRUE(form.udHFiltF->isEnabled());
    EXPECT_TRUE(form.labHFiltW->isEnabled());
    EXPECT_FALSE(form.udLFiltF->isEnabled());
    form.chLFilt->setChecked(true);
    form.chHFilt->setChecked(false);
    EXPECT_TRUE(form.udLFiltW->isEnabled());
    EXPECT_FALSE(form.udHFiltW->isEnabled());
}
