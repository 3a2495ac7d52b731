#pragma once
// The conversion run: the checks before it, the overwrite questions, the
// file-by-file conversion with progress and stop, and the action after it.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace sabrelune {

struct TGlobalVars;
struct TFileItem;
class IAudioFile2;
class IMessageBoxes;
class TFileList;

class TConversionRun
{
  public:
    TConversionRun(TFileList& list, TGlobalVars& vars, IAudioFile2& reader, IAudioFile2& writer,
                   IMessageBoxes& messages);

    // Hooks to the window.
    std::function<void(int)> setProgress; // 0..100
    std::function<void(bool idle)> enableUI;
    std::function<bool()> runCountdown;      // the countdown dialog; true when it ran out
    std::function<void(int)> shutdownAction; // the action of ShutdownFlag
    std::function<void()> pumpEvents;        // handles pending window events

    // 1 while idle or once a stop was confirmed, 0 while a run is going.
    uint8_t StopFlag = 1;
    bool IsRunning() const { return StopFlag == 0; }

    // The Start Conversion command. Engine errors propagate to the caller
    // after the run has cleaned up. Files converted without part of their
    // audio, which was damaged, are named in one box when the run has ended,
    // or, with an action after the run, once the user cancelled its countdown.
    void StartConversion();
    // Asks whether to stop; on Yes the file being converted ends after its
    // current block and the run ends.
    void ActionStopConvertionExecute();
    // Stops without asking and leaves out the action after the run (the
    // window is closing).
    void Abandon();

    QString GetDestinationFolder(const QString& sourceFolder) const;
    // Where a row is written for the output extension `extension`.
    QString DestinationOf(const TFileItem& item, const QString& extension) const;
    bool CheckDestinationsDiffer(const QString& extension);
    bool ConfirmOverwrite(const QString& extension);
    void ConvertAll();
    // Converts one file; true when it was converted to its end.
    bool ConvertFile(const QString& source, const QString& destinationFolder);

  private:
    void SetProgress(int value);
    void Info(const QString& text, const QString& caption);
    // Runs a call on the output; a failure is this file's: its box names the
    // output and the reason, and false is returned.
    bool OutputCall(const std::function<void()>& call, const QString& destination,
                    const QString& destinationFolder);
    // After a failed output: notes a fault that no further file could get past
    // (a full disk, the chosen destination folder gone), which ends the run.
    void NoteRunWideFault(int code, const QString& destinationFolder);
    // The box naming the files of the run converted without what was damaged.
    void ShowLosses();

    TFileList& list_;
    TGlobalVars& vars_;
    IAudioFile2& reader_;
    IAudioFile2& writer_;
    IMessageBoxes& messages_;
    bool abandoned_ = false;
    QString runEnds_;    // why the run cannot go on, once a fault says so
    QStringList losses_; // per file converted without damaged audio: its name and what was lost
};

} // namespace sabrelune
