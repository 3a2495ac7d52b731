/*
 * Shows the program's message boxes and file choosers with Qt. Both box methods build a
 * QMessageBox on parent_ and add buttons in a set order, recording which DialogResult each button
 * stands for. They then choose a default button and an escape result and let Run map the clicked
 * button back. Texts pass through DisplayText for line endings, and box bodies also go through
 * BoxText so long unbroken runs can wrap. QtFileFilter turns pipe-separated filters into the form
 * the Qt file dialogs take.
 */
#include "QtMessageBoxes.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <map>

namespace sabrelune {

QString DisplayText(const QString& text)
{
    QString out = text;
    // CR LF must become LF before lone CRs are replaced, or each CR LF would turn into two line
    // breaks; e.g. "a\r\nb\rc" becomes "a\nb\nc".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString BoxText(const QString& text)
{
    constexpr qsizetype kLongRun = 40;
    // Matches runs of 41 or more non-blank characters, one more than kLongRun, so the two numbers
    // must change together. Being static, it is compiled once.
    static const QRegularExpression kUnbroken(QStringLiteral("\\S{41,}"));
    const QString display = DisplayText(text);
    QString out;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : kUnbroken.globalMatch(display)) {
        out += QStringView(display).mid(done, m.capturedStart() - done);
        qsizetype run = 0;
        for (const QChar c : m.capturedView()) {
            out += c;
            // A zero-width space follows every slash or backslash and every 40th character since
            // the last break; a separator resets the count without counting itself. E.g. a
            // 95-character run with no separator gets breaks after characters 40 and 80.
            if (c == u'/' || c == u'\\' || ++run >= kLongRun) {
                out += QChar(0x200B);
                run = 0;
            }
        }
        done = m.capturedEnd();
    }
    // Copies the text after the last long run, or all of it when there was none.
    out += QStringView(display).mid(done);
    return out;
}

namespace {

QMessageBox::StandardButton StandardButtonOf(DialogResult r)
{
    switch (r) {
    case DialogResult::Ok:
        return QMessageBox::Ok;
    case DialogResult::Cancel:
        return QMessageBox::Cancel;
    case DialogResult::Abort:
        return QMessageBox::Abort;
    case DialogResult::Retry:
        return QMessageBox::Retry;
    case DialogResult::Ignore:
        return QMessageBox::Ignore;
    case DialogResult::Yes:
        return QMessageBox::Yes;
    case DialogResult::No:
        return QMessageBox::No;
    case DialogResult::NoToAll:
        return QMessageBox::NoToAll;
    case DialogResult::YesToAll:
        return QMessageBox::YesToAll;
    case DialogResult::Help:
        return QMessageBox::Help;
    default:
        // Results without a standard button, such as All, map to NoButton; ShowMessageDialog adds
        // All itself.
        return QMessageBox::NoButton;
    }
}

// Runs the box and maps the clicked button back to its result.
DialogResult Run(QMessageBox& box, const std::map<QAbstractButton*, DialogResult>& results,
                 DialogResult escape)
{
    box.exec();
    // A button missing from the map, or no clicked button at all, gives the escape result.
    const auto it = results.find(box.clickedButton());
    return it == results.end() ? escape : it->second;
}

} // namespace

DialogResult TQtMessageBoxes::ShowMessageBox(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox box(parent_);
    box.setText(BoxText(text));
    box.setWindowTitle(DisplayText(caption));
    // Icon bits other than the four handled leave the box without an icon.
    switch (flags & mb::IconMask) {
    case mb::IconError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mb::IconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case mb::IconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mb::IconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    std::vector<DialogResult> order;
    switch (flags & mb::ButtonMask) {
    case mb::OkCancel:
        order = {DialogResult::Ok, DialogResult::Cancel};
        break;
    case mb::YesNoCancel:
        order = {DialogResult::Yes, DialogResult::No, DialogResult::Cancel};
        break;
    case mb::YesNo:
        order = {DialogResult::Yes, DialogResult::No};
        break;
    // Any other button bits give a single OK button.
    default:
        order = {DialogResult::Ok};
        break;
    }
    std::map<QAbstractButton*, DialogResult> results;
    std::vector<QPushButton*> buttons;
    for (DialogResult r : order) {
        QPushButton* b = box.addButton(StandardButtonOf(r));
        results[b] = r;
        buttons.push_back(b);
    }
    // The DefButton bits choose the default by position. A position past the last button falls
    // back to the first, e.g. YesNo with DefButton3 gives Yes.
    const size_t def = (flags & mb::DefButtonMask) == mb::DefButton3   ? 2
                       : (flags & mb::DefButtonMask) == mb::DefButton2 ? 1
                                                                       : 0;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0]);
    // Closing the box answers Cancel where there is one, else No (Yes/No) or OK.
    DialogResult escape = order.back() == DialogResult::Cancel ? DialogResult::Cancel
                          : order.size() == 1                  ? DialogResult::Ok
                                                               : DialogResult::No;
    return Run(box, results, escape);
}

DialogResult TQtMessageBoxes::ShowMessageDialog(const QString& text, const QString& caption, DialogType type,
                                                const QStringList& buttonTexts, unsigned buttonSet)
{
    QMessageBox box(parent_);
    box.setText(BoxText(text));
    box.setWindowTitle(DisplayText(caption));
    switch (type) {
    case DialogType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case DialogType::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case DialogType::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case DialogType::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case DialogType::Custom:
        break;
    }
    std::map<QAbstractButton*, DialogResult> results;
    const std::vector<DialogResult> order = DialogButtonsInOrder(buttonSet);
    DialogResult escape = DialogResult::Cancel;
    for (size_t i = 0; i < order.size(); ++i) {
        QPushButton* b;
        if (order[i] == DialogResult::All)
            b = box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole);
        else
            b = box.addButton(StandardButtonOf(order[i]));
        // Caption texts match buttons by position; a missing or empty entry keeps the standard
        // text.
        if (i < static_cast<size_t>(buttonTexts.size()) && !buttonTexts[static_cast<qsizetype>(i)].isEmpty())
            b->setText(buttonTexts[static_cast<qsizetype>(i)]);
        results[b] = order[i];
        if (i == 0)
            box.setDefaultButton(b);
    }
    // With a single button, a box left without a mapped click answers that button. Otherwise it
    // answers Cancel, which also covers an empty set with nothing in the map.
    if (order.size() == 1)
        escape = order.front();
    return Run(box, results, escape);
}

QString QtFileFilter(const QString& filter)
{
    // Parts are read as name and masks pairs. An odd last part is ignored, and an empty filter
    // gives an empty string.
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString m = mask.trimmed();
            // E.g. "Audio|*.wav;*.Mp3" gives "Audio (*.wav *.WAV *.Mp3 *.mp3 *.MP3)"; a variant
            // equal to one already listed is dropped.
            for (const QString& variant : {m, m.toLower(), m.toUpper()})
                if (!masks.contains(variant))
                    masks << variant;
        }
        entries << parts[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

QStringList TQtChoosers::ChooseOpenFiles(const QString& startFolder, const QString& filter)
{
    // The dialog gets no caption; Qt returns an empty list when the user cancels.
    return QFileDialog::getOpenFileNames(parent_, QString(), startFolder, QtFileFilter(filter));
}

QString TQtChoosers::ChooseFolder(const QString& title, const QString& startFolder)
{
    // Only the title needs DisplayText; an empty result means no folder was chosen.
    return QFileDialog::getExistingDirectory(parent_, DisplayText(title), startFolder);
}

} // namespace sabrelune
