#pragma once

#include <QRect>
#include <QString>

// The main window's keys in the program's settings file, section "TfrmMain":
// the last directory of the Open and Save As dialogs, the window placement
// and the chosen language ("cbxLang.Tag", the combo index). Other windows
// keep their placement the same way in a section of their own.
class TMainPlacement
{
  public:
    struct Placement
    {
        QRect geometry; // null: none stored (or not a sound one)
        bool maximized = false;
        int languageIndex = -1; // -1: none stored
    };

    explicit TMainPlacement(QString settingsFile, QString section = QStringLiteral("TfrmMain"))
        : file_(std::move(settingsFile)), section_(std::move(section))
    {
    }

    QString Directory(const QString& defaultDirectory) const;
    void SetDirectory(const QString& directory) const;

    // A stored size outside 200 x 150 .. 20000 x 20000 or a value that is no
    // number is not used.
    Placement Read() const;
    // A language index below 0 is not written.
    void Write(const Placement& placement) const;

  private:
    QString file_;
    QString section_;
};
