/*
 * Builds and runs the scaling dialog. The constructor makes the controls, fills the range list
 * from InputTypes, reads the scale data's texts into the selected range and the three edits, then
 * restores the saved placement. LayOutRows places every row from TitleWidth and the refusal notes,
 * and it runs again whenever a note changes, so the dialog's fixed size follows the notes. On OK
 * each edit must take its text and the result from Result is checked against the constant's range;
 * only then are the texts written back. Accept and reject both end in done, which saves the
 * placement before the dialog hides.
 */
#include "u_frmScaling.h"

#include "CurrencyEdit.h"
#include "FormLanguage.h"
#include "NumberFormat.h"
#include "ProgramDirectory.h"
#include "RefusalNote.h"
#include "SettingsFile.h"
#include "TextFormat.h"
#include "WindowTitles.h"
#include "u_LDConstant.h"
#include "u_LangManager.h"
#include "u_frameConstant.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Like the main window: a section named after the form class, keys Left and Top.
const QString PlacementSection = QStringLiteral("TfrmScaling");

// Keys of the two message texts in the form's text table; showEvent and btnOkClick look them up
// with language_->Text.
const QString NoScalingKey = QStringLiteral("NoScaling");
const QString OutOfRangeKey = QStringLiteral("OutOfRange");

// An empty text is not given: 0.
double ReadNumber(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    const std::optional<double> value = ParseDecimal(text);
    // A non-empty text that is no decimal raises ConversionError, which leaves the constructor, so
    // no dialog is made.
    if (!value)
        throw ConversionError(NotANumberMessage(text, NumberKind::Decimal));
    return *value;
}

// Captions are keyed by object name so FormLanguage can find each control; TitleWidth reads the
// frmScaling entry in every language to size the dialog.
FormTextTable ScalingTable()
{
    FormTextTable table(QStringLiteral("TfrmScaling"));
    table.SetCaption(QStringLiteral("frmScaling"),
                     {QStringLiteral("Scaling"), QStringLiteral("Масштабування"),
                      QStringLiteral("Skalowanie"), QStringLiteral("Масштабирование")});
    table.SetCaption(QStringLiteral("gbxMimimal"), {QStringLiteral(" Scale "), QStringLiteral(" Шкала "),
                                                    QStringLiteral(" Skala "), QStringLiteral(" Шкала ")});
    table.SetCaption(QStringLiteral("lblMinInput"), {QStringLiteral("Mimimum"), QStringLiteral("Мінімум"),
                                                     QStringLiteral("Minimum"), QStringLiteral("Минимум")});
    table.SetCaption(QStringLiteral("lblMinOutput"),
                     {QStringLiteral("Maximum"), QStringLiteral("Максимум"), QStringLiteral("Maksimum"),
                      QStringLiteral("Максимум")});
    table.SetCaption(QStringLiteral("lblInputType"),
                     {QStringLiteral("Input type"), QStringLiteral("Тип входу"),
                      QStringLiteral("Typ wejścia"), QStringLiteral("Тип входа")});
    table.SetCaption(QStringLiteral("lblValue"),
                     {QStringLiteral("Value to scale"), QStringLiteral("Значення"), QStringLiteral("Wartość"),
                      QStringLiteral("Значение")});
    table.SetCaption(QStringLiteral("btnOk"), {QStringLiteral("Ok"), QStringLiteral("Гаразд"),
                                               QStringLiteral("Ok"), QStringLiteral("Ок")});
    table.SetCaption(QStringLiteral("btnCancel"), {QStringLiteral("Cancel"), QStringLiteral("Скасувати"),
                                                   QStringLiteral("Anuluj"), QStringLiteral("Отмена")});
    table.SetText(
        NoScalingKey,
        {QStringLiteral("This constant has no scaling yet: the dialog starts from the first input range."),
         QStringLiteral("Ця константа ще не має масштабування: діалог починається з першого діапазону "
                        "входу."),
         QStringLiteral("Ta stała nie ma jeszcze skalowania: okno zaczyna od pierwszego zakresu wejścia."),
         QStringLiteral("У этой константы ещё нет масштабирования: диалог начинается с первого "
                        "диапазона входа.")});
    // FormatText fills the four %s slots in btnOkClick in this order: the result, the lowest and
    // highest constant value, then the value the constant takes.
    table.SetText(
        OutOfRangeKey,
        {QStringLiteral("The scaled value %s lies outside the values a constant holds (%s to %s): the "
                        "constant takes %s."),
         QStringLiteral("Масштабоване значення %s лежить поза межами значень константи (від %s до %s): "
                        "константа отримає %s."),
         QStringLiteral("Przeskalowana wartość %s leży poza zakresem wartości stałej (od %s do %s): "
                        "stała przyjmie %s."),
         QStringLiteral("Масштабированное значение %s лежит вне пределов значений константы (от %s до "
                        "%s): константа получит %s.")});
    return table;
}

CurrencyEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new CurrencyEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Each edit holds two decimals, and btnOkClick formats the out-of-range message through
    // edtValue's DisplayText.
    edit->SetDecimals(2);
    edit->SetDisplayDecimals(2, 2);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

// The designed rows: a label 126 wide right-justified beside its control
// (121 x 21), the rows 27 apart; a note under a box takes a line as wide as
// the group, 2 below the box.
constexpr int RowHeight = 21;
// 21 + 6 gives the designed 27 between rows.
constexpr int RowGap = 6;
constexpr int NoteGap = 2;

// Places a row's label and control at y, with the note of a box that
// refuses its text under it; the y of the next row.
int PlaceRow(QLabel& label, QWidget& control, int labelX, int controlX, int y, int width)
{
    // The label is 17 high and 2 lower than its control, which centres it in the 21-high row: (21
    // - 17) / 2 = 2.
    label.setGeometry(labelX, y + 2, 126, 17);
    control.setGeometry(controlX, y, 121, RowHeight);
    y += RowHeight;
    const auto* edit = qobject_cast<CurrencyEdit*>(&control);
    // Only a CurrencyEdit has a note, and only a refused one takes room. Example: a refused edit
    // at y 18 with a note 13 high returns 18 + 21 + 2 + 13 + 6 = 60, an unrefused one returns 45.
    if (QWidget* note = edit ? edit->Notice().View() : nullptr; note && edit->Refused()) {
        // width is the width of the row's container, so the note spans it less the label's margin
        // on both sides.
        const int noteWidth = width - 2 * labelX;
        note->setGeometry(labelX, y + NoteGap, noteWidth, note->heightForWidth(noteWidth));
        y += NoteGap + note->height();
    }
    return y + RowGap;
}

} // namespace

QString TInputType::Text() const
{
    // For {0, 10, "V"} this gives "0-10V"; the unit follows the high end with no space.
    return QString::number(low) + u'-' + QString::number(high) + QLatin1String(unit);
}

const std::array<TInputType, 4>& TfrmScaling::InputTypes()
{
    // This order is the combo box's order, and entry 0 is the range the constructor falls back to.
    static const std::array<TInputType, 4> types = {
        {{0, 10, "V"}, {0, 20, "mA"}, {4, 20, "mA"}, {0, 5, "mA"}}};
    return types;
}

TfrmScaling::TfrmScaling(QWidget* owner, TScaleData& data, const QString& settingsPath)
    : QDialog(owner, Qt::Dialog | Qt::WindowCloseButtonHint), data_(data),
      settingsPath_(settingsPath.isEmpty() ? ProgramFile(ProgramDirectory(), QStringLiteral(".ini"))
                                           : settingsPath)
{
    setObjectName(QStringLiteral("frmScaling"));
    setWindowTitle(QStringLiteral("Scaling"));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Without a langManager the FormLanguage is made with no dispatcher.
    language_ = new FormLanguage(this, ScalingTable(), langManager ? langManager->langDispatcher : nullptr);

    // A wider dialog keeps its controls in the middle (LayOutRows).
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    gbxMimimal = new QGroupBox(QStringLiteral(" Scale "), panel_);
    gbxMimimal->setObjectName(QStringLiteral("gbxMimimal"));
    lblMinInput = MakeLabel(gbxMimimal, "lblMinInput", QStringLiteral("Mimimum"));
    edtMin = MakeEdit(gbxMimimal, "edtMin");
    lblMinOutput = MakeLabel(gbxMimimal, "lblMinOutput", QStringLiteral("Maximum"));
    edtMax = MakeEdit(gbxMimimal, "edtMax");
    lblInputType = MakeLabel(gbxMimimal, "lblInputType", QStringLiteral("Input type"));
    cbxInputType = new QComboBox(gbxMimimal);
    cbxInputType->setObjectName(QStringLiteral("cbxInputType"));
    lblValue = MakeLabel(panel_, "lblValue", QStringLiteral("Value to scale"));
    edtValue = MakeEdit(panel_, "edtValue");

    buttons_ = new QFrame(this);
    buttons_->setObjectName(QStringLiteral("pnlButtons"));
    buttons_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    btnOk = MakeButton(buttons_, "btnOk", QStringLiteral("Ok"));
    btnCancel = MakeButton(buttons_, "btnCancel", QStringLiteral("Cancel"));

    // A box that refuses its text has its note on a line of its own under
    // it; the dialog grows by that line, and OK is off.
    for (CurrencyEdit* edit : {edtMin, edtMax, edtValue}) {
        edit->Notice().LabelUnderBox();
        connect(&edit->Notice(), &RefusalNote::noteChanged, this, &TfrmScaling::LayOutRows);
    }
    RefusalNote::KeepOffWhileRefused(*btnOk, {&edtMin->Notice(), &edtMax->Notice(), &edtValue->Notice()});
    // Later note changes lay the rows out again through the noteChanged connections above.
    LayOutRows();
    connect(btnOk, &QToolButton::clicked, this, &TfrmScaling::btnOkClick);
    connect(btnCancel, &QToolButton::clicked, this, &TfrmScaling::btnCancelClick);
    // The captions of the controls made after the table are applied now.
    language_->Apply(language_->Language());

    for (const TInputType& type : InputTypes()) {
        cbxInputType->addItem(type.Text());
        // Each entry carries its ends in LowRole and HighRole, which Result and btnOkClick read
        // back instead of parsing the item text.
        cbxInputType->setItemData(cbxInputType->count() - 1, type.low, LowRole);
        cbxInputType->setItemData(cbxInputType->count() - 1, type.high, HighRole);
    }
    const QString lowText = data.GetFirstPoint().GetX();
    const QString highText = data.GetSecondPoint().GetX();
    // hadScaling_ needs all five texts, while the range match below needs only the two X texts. A
    // partial scaling therefore still selects its range, and the note is still shown.
    hadScaling_ = !lowText.isEmpty() && !highText.isEmpty() && !data.GetFirstPoint().GetY().isEmpty() &&
                  !data.GetSecondPoint().GetY().isEmpty() && !data.GetValueToScale().isEmpty();
    int selected = 0;
    if (!lowText.isEmpty() && !highText.isEmpty()) {
        // Both X texts are compared as whole numbers with every range. Example: X texts 4 and 20
        // select index 2 (4-20mA), 0 and 20 select index 1, and no match leaves index 0.
        const int32_t low = StrToInt32(lowText);
        const int32_t high = StrToInt32(highText);
        for (int i = 0; i < int(InputTypes().size()); ++i)
            if (InputTypes()[i].low == low && InputTypes()[i].high == high) {
                selected = i;
                break;
            }
    }
    cbxInputType->setCurrentIndex(selected);
    // The Y texts go straight into the edits; the X texts only pick the range.
    edtMin->setValue(ReadNumber(data.GetFirstPoint().GetY()));
    edtMax->setValue(ReadNumber(data.GetSecondPoint().GetY()));
    edtValue->setValue(ReadNumber(data.GetValueToScale()));

    RestorePlacement();
}

void TfrmScaling::LayOutRows()
{
    const int width = TitleWidth();
    // shift centres the designed 277-wide rows in a wider dialog. Example: a width of 317 gives a
    // shift of 20, so the edits move from x 141 to 161 and OK from x 47 to 67.
    const int shift = (width - ClientWidth) / 2;
    int y = 18;
    // The group rows get width - 2, the group box's width, so their notes fit inside it; the value
    // row below gets the full width.
    y = PlaceRow(*lblMinInput, *edtMin, 8, 141 + shift, y, width - 2);
    y = PlaceRow(*lblMinOutput, *edtMax, 8, 141 + shift, y, width - 2);
    y = PlaceRow(*lblInputType, *cbxInputType, 8, 141 + shift, y, width - 2);
    // y - RowGap is the bottom of the last row or its note, and the group ends 11 below it. With
    // no notes, y is 18 + 3 * 27 = 99, so the box is 104 high.
    gbxMimimal->setGeometry(1, 1, width - 2, y - RowGap + 11);
    // bottom() is the box's last pixel row, so + 1 is the first row below it. With no notes the
    // value row starts at 104 + 1 + 6 = 111.
    y = PlaceRow(*lblValue, *edtValue, 9, 142 + shift, gbxMimimal->geometry().bottom() + 1 + RowGap, width);
    const int panelHeight = y - RowGap + 15;
    panel_->setGeometry(0, 0, width, panelHeight);
    buttons_->setGeometry(0, panelHeight, width, 41);
    btnOk->setGeometry(47 + shift, 6, 73, 25);
    btnCancel->setGeometry(149 + shift, 6, 73, 25);
    // With no notes and the designed width, the value row returns 138, the panel is 138 - 6 + 15 =
    // 147 high, and the dialog is 277 x 188, the designed client size. Each note shown adds its
    // height + 2.
    setFixedSize(width, panelHeight + 41);
}

int TfrmScaling::TitleWidth() const
{
    // The width stays when the language changes while the dialog is open.
    int widest = 0;
    // The dialog keeps the widest title-bar width of the frmScaling caption over all languages.
    for (int language = 1; language <= TextTable::LanguageCount; ++language)
        widest = std::max(widest, TitleBarWidth(language_->Table().Caption(objectName(), language)));
    return std::max(int(ClientWidth), widest);
}

void TfrmScaling::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // told_ limits the note to the first show; a dialog hidden and shown again stays silent.
    if (!hadScaling_ && !told_) {
        told_ = true;
        language_->Show(PromptKind::Information, language_->Text(NoScalingKey));
    }
}

double TfrmScaling::Result() const
{
    // An empty selection (index -1) reads as the first range.
    const int index = std::max(cbxInputType->currentIndex(), 0);
    // The low end pairs with edtMin and the high end with edtMax, then comes the value. All five
    // go in as float.
    return TScaleData::ScaleLine(float(cbxInputType->itemData(index, LowRole).toInt()),
                                 float(edtMin->value()),
                                 float(cbxInputType->itemData(index, HighRole).toInt()),
                                 float(edtMax->value()), float(edtValue->value()));
}

void TfrmScaling::btnOkClick()
{
    // A box whose text is no number keeps the dialog open, the note under it.
    for (CurrencyEdit* edit : {edtMin, edtMax, edtValue})
        if (!edit->Take()) {
            edit->setFocus();
            return;
        }
    const double result = Result();
    // This is a negated range test, so a NaN result also counts as outside.
    if (!(result >= TframeConstant::MinValue && result <= TframeConstant::MaxValue)) {
        // What the constant's frame makes of it.
        const double taken = std::isfinite(result)
                                 ? std::clamp(result, TframeConstant::MinValue, TframeConstant::MaxValue)
                                 : 0.0;
        const QString text =
            FormatText(language_->Text(OutOfRangeKey),
                       {edtValue->DisplayText(result), edtValue->DisplayText(TframeConstant::MinValue),
                        edtValue->DisplayText(TframeConstant::MaxValue), edtValue->DisplayText(taken)});
        // Any answer but OK returns with the dialog open and the data unchanged.
        if (language_->Ask(PromptKind::Warning, text, {PromptButton::Ok, PromptButton::Cancel},
                           PromptButton::Ok) != PromptButton::Ok)
            return;
    }
    data_.GetFirstPoint().SetY(FormatGeneral(edtMin->value()));
    data_.GetSecondPoint().SetY(FormatGeneral(edtMax->value()));
    data_.SetValueToScale(FormatGeneral(edtValue->value()));
    const int index = cbxInputType->currentIndex();
    // With no selection the X texts keep what they were.
    if (index >= 0) {
        data_.GetFirstPoint().SetX(QString::number(cbxInputType->itemData(index, LowRole).toInt()));
        data_.GetSecondPoint().SetX(QString::number(cbxInputType->itemData(index, HighRole).toInt()));
    }
    accept();
}

void TfrmScaling::btnCancelClick()
{
    reject();
}

void TfrmScaling::done(int result)
{
    // Saving must come first: QDialog::done hides the dialog, and SavePlacement writes nothing
    // once the dialog is not visible.
    SavePlacement();
    QDialog::done(result);
}

void TfrmScaling::RestorePlacement()
{
    const SettingsFile settings(settingsPath_);
    QStringList values;
    // When Read fails, the dialog keeps the position Qt gives it.
    if (!settings.Read(
            {{PlacementSection, QStringLiteral("Left"), {}}, {PlacementSection, QStringLiteral("Top"), {}}},
            values))
        return;
    const std::optional<int32_t> left = ParseInteger(values.value(0));
    const std::optional<int32_t> top = ParseInteger(values.value(1));
    // Both numbers must parse; otherwise the position is left alone.
    if (!left || !top)
        return;
    // Only where a screen shows the dialog's corner.
    const QPoint corner(*left, *top);
    // Only the top-left corner is tested against each screen's available area, so the rest of the
    // dialog may still reach past that screen.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(corner)) {
            move(corner);
            return;
        }
}

void TfrmScaling::SavePlacement() const
{
    // A dialog that was never shown leaves the saved placement as it was.
    if (!isVisible())
        return;
    const SettingsFile settings(settingsPath_);
    // x() and y() give the frame's top-left, the same point that move() sets in RestorePlacement.
    settings.Write({{PlacementSection, QStringLiteral("Left"), QString::number(x())},
                    {PlacementSection, QStringLiteral("Top"), QString::number(y())}});
}
