#include "ModalRun.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Ends a modal window whatever its state. A dialog hidden before the loop of
// its exec() ran (it is still marked modal then) is shown again first: only
// the hiding of a shown dialog ends the loop that waits for it. A window
// hidden otherwise has no loop left waiting for it.
void EndWindow(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog && dialog->isHidden() && dialog->testAttribute(Qt::WA_ShowModal))
        dialog->show();
    if (window->isHidden())
        return;
    if (dialog)
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

struct SeenWindow
{
    QPointer<QWidget> window;
    // How many times a loop had begun to wait for events when the window was
    // first seen: it is answered only once a loop has waited since.
    quint64 waitsWhenSeen = 0;
    bool answered = false;
};

} // namespace

void RunModal(const QString& waitedFor, const std::function<void()>& open,
              const std::function<bool(QWidget* modal)>& answer, QWidget* window, int boundMs)
{
    QObject scope;
    quint64 waits = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &scope,
                     [&] { ++waits; });

    std::vector<SeenWindow> seen;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &scope, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto known =
            std::find_if(seen.begin(), seen.end(), [&](const SeenWindow& s) { return s.window == modal; });
        if (known == seen.end()) {
            seen.push_back({modal, waits, false});
            return;
        }
        if (known->answered || known->waitsWhenSeen == waits || !answer)
            return;
        known->answered = answer(modal);
    });

    // A timer of its own, so that it fires even while an answer waits.
    QPointer<QWidget> given(window);
    bool overdue = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &scope, [&] {
        if (overdue) {
            // Windows the ending itself brought up.
            if (QWidget* modal = QApplication::activeModalWidget())
                EndWindow(modal);
            return;
        }
        overdue = true;
        ADD_FAILURE() << "waited " << boundMs << " ms for " << waitedFor.toStdString();
        for (auto s = seen.rbegin(); s != seen.rend(); ++s)
            if (s->window)
                EndWindow(s->window);
        if (given)
            EndWindow(given);
        guard.setInterval(5);
    });

    look.start();
    guard.start(boundMs);
    open();
}
