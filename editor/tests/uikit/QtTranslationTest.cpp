#include "u_LangManager.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What Qt's own windows say: two standard buttons and a file dialog's label.
struct QtTexts
{
    QDialogButtonBox buttons{QDialogButtonBox::Save | QDialogButtonBox::Cancel};
    QFileDialog files;

    QtTexts() { files.setOption(QFileDialog::DontUseNativeDialog); }

    QStringList Shown()
    {
        QCoreApplication::sendPostedEvents();
        auto* label = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        return {buttons.button(QDialogButtonBox::Save)->text(),
                buttons.button(QDialogButtonBox::Cancel)->text(),
                label ? label->text() : QStringLiteral("(no label)")};
    }
};

} // namespace

// Qt's own windows speak the chosen language, open ones too, and follow
// every switch; English is Qt's own text.
TEST(QtTranslation, QtsOwnWindowsFollowTheChosenLanguage)
{
    QTemporaryDir folder;
    QtTexts qt;
    const QStringList english = qt.Shown();
    ASSERT_EQ(english.mid(0, 2), (QStringList{"Save", "Cancel"}));
    {
        TlangManager module(folder.path());
        EXPECT_EQ(qt.Shown(), english);
        module.langDispatcher->SetActiveLanguage(3);
        const QStringList polish = qt.Shown();
        EXPECT_EQ(polish.mid(0, 2), (QStringList{"Zachowaj", "Anuluj"}));
        EXPECT_NE(polish[2], english[2]);
        // A window made after the switch speaks it too.
        QDialogButtonBox later(QDialogButtonBox::Open);
        EXPECT_EQ(later.button(QDialogButtonBox::Open)->text(), QString::fromUtf8("Otwórz"));

        module.langDispatcher->SetActiveLanguage(2);
        EXPECT_EQ(qt.Shown()[1], QString::fromUtf8("Скасувати"));
        module.langDispatcher->SetActiveLanguage(4);
        EXPECT_EQ(qt.Shown()[1], QString::fromUtf8("Отмена"));
        module.langDispatcher->SetActiveLanguage(1);
        EXPECT_EQ(qt.Shown(), english);
        module.langDispatcher->SetActiveLanguage(3);
    }
    // Qt's texts end with the module.
    EXPECT_EQ(qt.Shown(), english);
}
