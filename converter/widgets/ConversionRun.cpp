/*
 * Drives one conversion run over the file list. StartConversion first checks that no output would
 * replace its own source or another row's output, and asks before overwriting existing files.
 * ConvertAll then keeps taking the first row and converting it with ConvertFile, which streams the
 * reader into the writer block by block. Converted rows leave the list and failed rows move to the
 * end. The run stops when the first failure comes round again, when StopFlag is set, or when a
 * fault concerns every row. Losses from damaged sources are gathered in losses_ and shown in one
 * box after the run.
 */
#include "ConversionRun.h"

#include "FileList.h"
#include "MessageBoxes.h"
#include "OutputFormat.h"
#include "UtilFuncs.h"
#include "engine/EngineFailure.h"
#include "engine/IAudioEngine.h"
#include "globals.h"
#include "res.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QScopeGuard>

#include <stdexcept>

namespace sabrelune {

namespace {

// What the reader lost of a damaged source: the packets it could not decode and the time it
// could not read at all, in the user's language and numbers; empty when nothing was lost.
QString LossText(int64_t skippedPackets, int64_t missingFrames, int rate)
{
    QStringList parts;
    if (skippedPackets > 0)
        parts << FormatText(LangText("MSG_PACKETS_LEFT_OUT"), {skippedPackets});
    // For 3 skipped packets and 22050 missing frames at 44100 Hz, both parts are made, the second
    // carrying 0.500 formatted by the current locale; a rate of 0 drops the time part.
    if (missingFrames > 0 && rate > 0)
        parts << FormatText(LangText("MSG_AUDIO_MISSING"),
                            {QLocale().toString(double(missingFrames) / rate, 'f', 3)});
    // With neither count positive the result is empty, which ConvertFile takes to mean nothing was
    // lost.
    return parts.join(QStringLiteral("; "));
}

// The files of a run told at most in one box; the rest are counted.
constexpr qsizetype kMostLossesListed = 15;

} // namespace

// Only references are held, so the list, settings, reader, writer and message boxes must outlive
// the run.
TConversionRun::TConversionRun(TFileList& list, TGlobalVars& vars, IAudioFile2& reader, IAudioFile2& writer,
                               IMessageBoxes& messages)
    : list_(list), vars_(vars), reader_(reader), writer_(writer), messages_(messages)
{
}

// Without a progress hook set, progress reports are dropped.
void TConversionRun::SetProgress(int value)
{
    if (setProgress)
        setProgress(value);
}

void TConversionRun::Info(const QString& text, const QString& caption)
{
    messages_.ShowMessageBox(text, caption, mb::Ok | mb::IconInformation);
}

// The chosen output folder is used when the settings call for one; otherwise each output lands
// beside its source.
QString TConversionRun::GetDestinationFolder(const QString& sourceFolder) const
{
    return UsesOutputFolder(vars_) ? vars_.OutputFileDir : sourceFolder;
}

// The result is the destination folder with a trailing separator, followed by the file name with
// its extension changed.
QString TConversionRun::DestinationOf(const TFileItem& item, const QString& extension) const
{
    return EnsureTrailingBackslash(GetDestinationFolder(item.Folder)) +
           ChangeFileExt(item.FileName, extension);
}

// Checks every row before anything is written. An output that would be its own source, or two rows
// whose outputs resolve to one path, stops the run with one box naming the files.
bool TConversionRun::CheckDestinationsDiffer(const QString& extension)
{
    QHash<QString, QString> sourceOf; // resolved destination -> the source written there
    for (const TFileRow& row : list_.model().rows()) {
        const QString destination = DestinationOf(row.item, extension);
        const QString source = EnsureTrailingBackslash(row.item.Folder) + row.item.FileName;
        // Both a textual match and SameFile are tested, so a differently spelled path that still
        // reaches the source is caught.
        if (destination == source || SameFile(destination, source)) {
            Info(LangText("MSG_Differ") + QStringLiteral("\r\n\r\n") +
                     FormatText(LangText("MSG_Corrent"), {destination}),
                 LangText("MSG_Differ_Title"));
            return false;
        }
        // Keys are resolved paths, so two spellings of one output count as a duplicate; the first
        // row keeps the key and the later one is reported.
        const QString key = ResolvedPath(destination);
        const auto earlier = sourceOf.constFind(key);
        if (earlier != sourceOf.cend()) {
            Info(FormatText(LangText("MSG_SAME_DESTINATION"), {*earlier, source, destination}),
                 LangText("MSG_Differ_Title"));
            return false;
        }
        sourceOf.insert(key, source);
    }
    return true;
}

// Asks once for each existing output, in list order. Yes moves on to the next file. Yes to all
// asks a second box whose default is No, and its answer stands for every remaining file. No,
// Cancel or any other answer ends the run before anything is converted.
bool TConversionRun::ConfirmOverwrite(const QString& extension)
{
    for (const TFileRow& row : list_.model().rows()) {
        const QString destination = DestinationOf(row.item, extension);
        if (!QFileInfo(destination).isFile())
            continue;
        const DialogResult answer = messages_.ShowMessageDialog(
            FormatText(LangText("MSG_File_Exist"), {destination}), LangText("MSG_File_Exist_Title"),
            DialogType::Confirmation,
            {LangText("MSG_Yes"), LangText("MSG_No"), LangText("MSG_Cancel"), LangText("MSG_YesToAll")},
            BtnYes | BtnNo | BtnCancel | BtnYesToAll);
        if (answer == DialogResult::Yes)
            continue;
        if (answer == DialogResult::YesToAll)
            return messages_.ShowMessageBox(
                       LangText("MSG_Sure_To_Write"), LangText("MSG_Sure_To_Write_Title"),
                       mb::YesNoCancel | mb::IconQuestion | mb::DefButton2) == DialogResult::Yes;
        return false;
    }
    return true;
}

// The checks and prompts come before ConvertAll, so a refusal leaves the list untouched;
// abandoned_ and losses_ are reset for each run.
void TConversionRun::StartConversion()
{
    if (list_.model().isEmpty()) {
        Info(LangText("MSG_NoFiles"), LangText("MSG_NoFiles_Title"));
        return;
    }
    const QString extension = GetOutputExtension(vars_.OutputFormat);
    if (!CheckDestinationsDiffer(extension) || !ConfirmOverwrite(extension))
        return;
    abandoned_ = false;
    losses_.clear();
    ConvertAll();
    // An abandoned run gets neither the shutdown action nor the loss box.
    if (abandoned_)
        return;
    // The action after the run goes ahead whatever was lost: the loss waits for a user who is
    // there, which one who cancels the countdown is.
    if (vars_.ShutdownWhenDone && runCountdown && runCountdown()) {
        if (shutdownAction)
            shutdownAction(vars_.ShutdownFlag);
        return;
    }
    // Reached when no shutdown is wanted, no countdown hook is set, or the countdown was
    // cancelled.
    ShowLosses();
}

// At most 15 files are listed; with 20 losses, 15 lines are shown and one more counts the other 5.
void TConversionRun::ShowLosses()
{
    if (losses_.isEmpty())
        return;
    QStringList lines = losses_.mid(0, kMostLossesListed);
    if (losses_.size() > kMostLossesListed)
        lines << FormatText(LangText("MSG_AUDIO_LOST_MORE"), {int64_t(losses_.size() - kMostLossesListed)});
    messages_.ShowMessageBox(LangText("MSG_AUDIO_LOST") + QStringLiteral("\r\n\r\n") +
                                 lines.join(QStringLiteral("\r\n")),
                             LangText("MSG_AUDIO_LOST_Title"), mb::Ok | mb::IconWarning);
}

// Only sets the flag; ConvertFile sees it after the current block, so the stop takes effect
// between blocks rather than at once.
void TConversionRun::ActionStopConvertionExecute()
{
    if (messages_.ShowMessageBox(LangText("MSG_Really_Stop"), LangText("MSG_Really_Stop_Title"),
                                 mb::YesNo | mb::IconInformation) == DialogResult::Yes)
        StopFlag = 1;
}

// Unlike a user stop, this also marks the run abandoned, so StartConversion skips the after-run
// action and the loss box.
void TConversionRun::Abandon()
{
    StopFlag = 1;
    abandoned_ = true;
}

// Always works on row 0: a converted row is removed and a failed one moved to the end, so the next
// row comes to the front. firstFailed holds the first failure; meeting it again at the front means
// every remaining row has been tried once.
void TConversionRun::ConvertAll()
{
    StopFlag = 0;
    // Cleared so that a run-wide fault from a previous run does not end this one at once.
    runEnds_.clear();
    if (enableUI)
        enableUI(false);
    // The guard sets StopFlag and re-enables the UI on every exit, including the rethrown
    // exception below.
    const auto idle = qScopeGuard([this] {
        StopFlag = 1;
        if (enableUI)
            enableUI(true);
    });
    QString firstFailed;
    while (!list_.model().isEmpty()) {
        const TFileItem& item = list_.model().row(0).item;
        vars_.CurrentFile = EnsureTrailingBackslash(item.Folder) + item.FileName;
        const QString destinationFolder = EnsureTrailingBackslash(GetDestinationFolder(item.Folder));
        if (vars_.CurrentFile == firstFailed || StopFlag != 0)
            break;
        bool converted = false;
        try {
            converted = ConvertFile(vars_.CurrentFile, destinationFolder);
        } catch (const std::exception& e) {
            // The run ends; the error names the file it stopped at and why.
            throw std::runtime_error(
                WithReason(FormatText(LangText("MSG_ERROROCCURRED"), {vars_.CurrentFile}),
                           QString::fromUtf8(e.what()))
                    .toStdString());
        }
        if (converted) {
            // A row that cannot be found again would be converted forever.
            if (!list_.RemoveConvertedRow(vars_.CurrentFile))
                break;
            continue;
        }
        // A stop the user has just confirmed is no error to report.
        if (StopFlag == 0)
            Info(FormatText(LangText("MSG_ERROROCCURRED"), {vars_.CurrentFile}),
                 LangText("MSG_ERROROCCURRED_Title"));
        // A failed row that cannot be moved would stay at the front and be retried forever, so the
        // run ends.
        if (!list_.MoveFailedRowToEnd(vars_.CurrentFile))
            break;
        if (firstFailed.isEmpty())
            firstFailed = vars_.CurrentFile;
        // NoteRunWideFault sets runEnds_ while this file fails; the box is shown once and the run
        // ends.
        if (!runEnds_.isEmpty()) {
            messages_.ShowMessageBox(runEnds_, LangText("MSG_Error"), mb::Ok | mb::IconWarning);
            break;
        }
    }
}

// Runs one writer call and turns an AudioEngineError into a box with its code and reason, noting
// any run-wide fault; other exceptions pass up to ConvertAll, which ends the run.
bool TConversionRun::OutputCall(const std::function<void()>& call, const QString& destination,
                                const QString& destinationFolder)
{
    try {
        call();
        return true;
    } catch (const AudioEngineError& e) {
        // The engine's own text may name the output already.
        const QString reason = QString::fromUtf8(e.what());
        // FileReason is applied with the destination only when the engine's text does not already
        // contain it, so the path is not named twice.
        Info(WithReason(FormatText(LangText("MSG_WriteFile_Error"), {int64_t(e.code())}),
                        reason.contains(destination) ? reason : FileReason(destination, reason)),
             LangText("MSG_Error"));
        NoteRunWideFault(e.code(), destinationFolder);
        return false;
    }
}

// Only sets runEnds_; ConvertAll shows it and stops after the current row.
void TConversionRun::NoteRunWideFault(int code, const QString& destinationFolder)
{
    // A missing source folder concerns only the rows of that folder: each of
    // them fails on its own. The folder the user chose concerns every row.
    if (ChoosesOutputFolder(vars_) && !QFileInfo(destinationFolder).isDir() &&
        destinationFolder == EnsureTrailingBackslash(vars_.OutputFileDir))
        runEnds_ = FormatText(LangText("MSG_RUN_STOPS_NO_FOLDER"), {QDir::cleanPath(destinationFolder)});
    else if (code == static_cast<int>(engine::EngineCode::NoSpace))
        runEnds_ = FormatText(LangText("MSG_RUN_STOPS_NO_SPACE"), {QDir::cleanPath(destinationFolder)});
}

// Returns true only when the output was written and closed. Each false return has shown its own
// box, except a stop by the user.
bool TConversionRun::ConvertFile(const QString& source, const QString& destinationFolder)
{
    if (!QFileInfo(source).isFile()) {
        Info(FormatText(LangText("MSG_Input_Error"), {source}), LangText("MSG_Error"));
        return false;
    }
    SetProgress(0);
    reader_.Open(source);
    bool writerOpen = false;
    bool completed = false;
    // On every way out: the output is dropped unless it was completed, the
    // source is closed and the progress goes back to 0.
    const auto cleanUp = qScopeGuard([&] {
        if (writerOpen && !completed) {
            try {
                writer_.Discard();
            } catch (...) {
            }
        }
        try {
            reader_.Close();
        } catch (...) {
        }
        SetProgress(0);
    });
    // Open and Create report failure through ErrorCode, checked after the guard is armed so the
    // source is still closed.
    if (reader_.ErrorCode() != 0) {
        Info(WithReason(FormatText(LangText("MSG_OpenFile_Error"), {int64_t(reader_.ErrorCode())}),
                        FileReason(source, reader_.ErrorText())),
             LangText("MSG_Error"));
        return false;
    }
    const QString destination = destinationFolder + ChangeFileExt(QFileInfo(source).fileName(),
                                                                  GetOutputExtension(vars_.OutputFormat));
    // Checked again for each file because the destination is rebuilt here from the current source
    // path.
    if (destination == source || SameFile(destination, source)) {
        Info(FormatText(LangText("MSG_Same_Folder"), {source}), LangText("MSG_Error"));
        return false;
    }
    writer_.Create(destination, GetOutputFileKind(vars_.OutputFormat));
    if (writer_.ErrorCode() != 0) {
        Info(WithReason(FormatText(LangText("MSG_CreateFile_Error"), {int64_t(writer_.ErrorCode())}),
                        FileReason(destination, writer_.ErrorText())),
             LangText("MSG_Error"));
        NoteRunWideFault(writer_.ErrorCode(), destinationFolder);
        return false;
    }
    // Set only after Create succeeds, so a failed create is never discarded.
    writerOpen = true;
    const int channels = reader_.SourceChannels();
    const int rate = reader_.SourceSampleRate();
    writer_.SetSource(rate, channels);
    const int64_t total = reader_.TotalLength();
    const int divisor = reader_.PositionDivisor();
    int64_t position = 0;
    do {
        // Asks for channels times rate per block, for example 88200 for 2 channels at 44100 Hz; an
        // empty block ends the loop.
        const auto block = reader_.Read(int64_t(channels) * rate);
        if (block.empty())
            break;
        if (!OutputCall([&] { writer_.Write(block); }, destination, destinationFolder))
            return false;
        // A divisor of 0 leaves position at 0, so progress stays at 0.
        if (divisor != 0)
            position += static_cast<int64_t>(block.size()) / divisor;
        if (position > total)
            position = total;
        // For a total of 1000 and a position of 250 this shows 25; the clamp keeps it at or below
        // 100, and a total of 0 shows 0.
        SetProgress(total > 0 ? static_cast<int>(position * 100 / total) : 0);
        // Events are handled after each block, which is where a stop request can set StopFlag in
        // the middle of a file.
        if (pumpEvents)
            pumpEvents();
        else
            QCoreApplication::processEvents();
    } while (StopFlag == 0);
    // The output holds what could be decoded; the log, and the box after the run, tell what was
    // left out.
    const QString lost = LossText(reader_.SkippedPackets(), reader_.MissingFrames(), rate);
    const QString lostReason = lost.isEmpty() ? QString() : FileReason(source, lost);
    if (!lost.isEmpty())
        qWarning().noquote() << lostReason;
    // A stopped file returns before Close, so the guard discards the partial output; its losses
    // were still logged.
    if (StopFlag != 0)
        return false;
    SetProgress(100);
    if (!OutputCall([&] { writer_.Close(); }, destination, destinationFolder))
        return false;
    // Set only after Close succeeds, so a failing Close still leads the guard to discard the
    // output.
    completed = true;
    // Losses are gathered only for files whose output was kept.
    if (!lost.isEmpty())
        losses_ << lostReason;
    return true;
}

} // namespace sabrelune
