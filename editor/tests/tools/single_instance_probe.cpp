// Starts like Kolvane does, without a window: the first instance prints
// "first" and then one line "got:<file>|<file>..." per hand-over; a later one
// hands its arguments over and ends (0 when acknowledged).
// Usage: single_instance_probe FOLDER STEM [files...]
#include "u_SingleInstance.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    TSingleInstance instance(args[2], args[1]);
    if (!instance.TryLock()) {
        const QStringList files = AbsoluteArguments(QStringList{args[0]} + args.mid(3), QDir::currentPath());
        if (TSingleInstance::Send(instance.ServerName(), files) != TSingleInstance::TSent::Acknowledged)
            return 1;
        std::printf("handed\n");
        return 0;
    }
    std::printf("first\n");
    std::fflush(stdout);
    instance.Listen([](const QStringList& files) {
        std::printf("got:%s\n", files.join(QLatin1Char('|')).toUtf8().constData());
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
