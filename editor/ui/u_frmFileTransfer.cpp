#include "u_frmFileTransfer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmFileTransfer::TfrmFileTransfer(const QString& programDirectory, QWidget* owner)
    : QWidget(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    Q_UNUSED(programDirectory); // where the animation would be looked for
    setObjectName(QStringLiteral("TfrmFileTransfer"));
    setWindowTitle(QStringLiteral("File transferring"));
    auto* layout = new QVBoxLayout(this);
    animate = new QWidget(this);
    animate->setObjectName(QStringLiteral("animate"));
    animate->hide();
    Label1 = new QLabel(QStringLiteral("Data transferring"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(animate);
    layout->addWidget(Label1);
    resize(280, 90);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
