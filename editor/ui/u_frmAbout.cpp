/*
 * Builds the About box: a painted program picture, the name, version, notice and credits labels, a
 * clickable address label and an OK button. Each widget gets an object name that keys its caption
 * in the text table, which FormLanguage fills in the current language. The version number is
 * appended to the Version label's caption when the form is built and again after each applied
 * signal. The address label works as a link through the dialog's own event filter, which calls
 * URLClick on a mouse release.
 */
#include "u_frmAbout.h"

#include "FormLanguage.h"
#include "u_LangManager.h"
#include "u_Logo.h"
#include "u_Version.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

const QString TfrmAbout::HomePage = QStringLiteral("kolvane.example.org");

namespace {

// English captions keyed by the object names set in the constructor; the key equal to the form's
// own name gives the window title, and IDS_2 is the message URLClick shows.
FormTextTable AboutTexts()
{
    FormTextTable table(QStringLiteral("TfrmAbout"));
    table.SetCaption(QStringLiteral("TfrmAbout"), {QStringLiteral("About Kolvane")});
    table.SetCaption(QStringLiteral("ProductName"), {QStringLiteral("Kolvane")});
    table.SetCaption(QStringLiteral("Version"), {QStringLiteral("Version")});
    table.SetCaption(QStringLiteral("Notice"),
                     {QStringLiteral("Ladder diagram editor and programmer for a small relay controller.")});
    table.SetCaption(QStringLiteral("Credits"), {QStringLiteral("Built with Qt, pugixml and SimpleIni.")});
    table.SetCaption(QStringLiteral("OKButton"), {QStringLiteral("OK")});
    table.SetText(QStringLiteral("IDS_2"), {QStringLiteral("Unable to start web browser.")});
    return table;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* picture = new QLabel(this);
    QPixmap pixmap(160, 120);
    {
        QPainter painter(&pixmap);
        PaintProgramPicture(painter, pixmap.rect());
    }
    picture->setPixmap(pixmap);
    ProductName = new QLabel(this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont big = ProductName->font();
    // The product name stands out at six points above the default size, bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(this);
    Version->setObjectName(QStringLiteral("Version"));
    auto* notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("Notice"));
    notice->setWordWrap(true);
    auto* credits = new QLabel(this);
    credits->setObjectName(QStringLiteral("Credits"));
    credits->setWordWrap(true);
    URL = new QLabel(HomePage, this);
    URL->setObjectName(QStringLiteral("URL"));
    URL->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    URL->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the dialog filters its events; see eventFilter.
    URL->installEventFilter(this);
    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TfrmAbout::OKButtonClick);

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addWidget(notice);
    texts->addWidget(credits);
    texts->addWidget(URL);
    texts->addStretch(1);
    auto* panel = new QHBoxLayout;
    panel->addWidget(picture, 0, Qt::AlignTop);
    panel->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    resize(460, 220);

    // Without a language manager the form gets no dispatcher and is built without one.
    language_ = new FormLanguage(this, AboutTexts(), langManager ? langManager->langDispatcher : nullptr);
    // Adds the number to the caption the table has put in the label; connected to applied so the
    // number follows each language switch.
    auto showVersion = [this] { Version->setText(Version->text() + QLatin1Char(' ') + VersionText()); };
    showVersion();
    connect(language_, &FormLanguage::applied, this, showVersion);

    // Centres the box on the primary screen's free area; with no screen it stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmAbout::URLClick()
{
    // openUrl returns false when no handler could be started for the address; the box then shows
    // IDS_2 as an error.
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + URL->text())))
        language_->Show(PromptKind::Error, language_->Text(QStringLiteral("IDS_2")));
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // A release on the address label opens it and is consumed; every other event goes on to
    // QDialog.
    if (watched == URL && event->type() == QEvent::MouseButtonRelease) {
        URLClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
