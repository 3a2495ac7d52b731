#include "AnswerBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace sabrelune::testing {

void AnswerBox(const QString& waitedFor, const std::function<void()>& open,
               const std::function<void(QMessageBox& box)>& answer, int boundMs)
{
    QObject scope;
    // Counts the times a loop began to wait for events; a box is answered
    // only once a loop has waited since it was first seen.
    quint64 waits = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &scope,
                     [&] { ++waits; });
    QPointer<QMessageBox> box;
    quint64 waitsWhenSeen = 0;
    bool answered = false;

    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &scope, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (answered || !shown || !shown->isVisible())
            return;
        if (shown != box) {
            box = shown;
            waitsWhenSeen = waits;
        } else if (waits != waitsWhenSeen) {
            answered = true;
            answer(*shown);
        }
    });

    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &scope, [&] {
        ADD_FAILURE() << "waited " << boundMs << " ms for " << waitedFor.toStdString();
        QWidget* stuck = box ? box.data() : QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(stuck);
        if (!dialog)
            return;
        // Closed before its loop ran, it is still marked modal: only hiding
        // it once more ends the loop.
        if (dialog->isHidden() && dialog->testAttribute(Qt::WA_ShowModal))
            dialog->show();
        dialog->reject();
    });

    look.start(5);
    guard.start(boundMs);
    open();
}

} // namespace sabrelune::testing
