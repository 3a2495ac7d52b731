#include "WindowTitles.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// Room a title bar takes beside the title: the window's icon, its three
// buttons and their margins.
constexpr int TitleBarRoom = 120;

// The spacer a message box was given for its title, kept on the box.
const char* const TitleSpacerProperty = "ksTitleSpacer";

bool HasTitleBar(const QWidget& window)
{
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    const Qt::WindowType type = window.windowType();
    return type == Qt::Dialog || type == Qt::Sheet;
}

int AvailableWidth(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : INT_MAX;
}

// A message box sets its own fixed size from its layout each time it is
// shown, so its width comes from a spacer across its grid.
void WidenMessageBox(QMessageBox& box, int width)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    auto* spacer = reinterpret_cast<QSpacerItem*>(box.property(TitleSpacerProperty).value<quintptr>());
    // The box rebuilds its grid when its texts or buttons change, deleting
    // the spacer with it: one the grid no longer holds is never touched.
    if (spacer && grid->indexOf(spacer) < 0)
        spacer = nullptr;
    if (spacer && spacer->sizeHint().width() >= width)
        return;
    if (spacer) {
        spacer->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid->invalidate();
    } else {
        spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid->addItem(spacer, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        box.setProperty(TitleSpacerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(spacer)));
    }
}

class TTitleKeeper final : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowTitleChange)
            return false;
        if (auto* window = qobject_cast<QWidget*>(watched);
            window && HasTitleBar(*window) && (type == QEvent::Show || window->isVisible()))
            FitWindowToTitle(*window);
        return false;
    }
};

} // namespace

QString ShownWindowTitle(const QString& title)
{
    QString shown = title;
    shown.remove(QStringLiteral("[*]"));
    const QString program = QGuiApplication::applicationDisplayName();
    if (program.isEmpty() || shown == program)
        return shown;
    return shown.isEmpty() ? program : shown + QStringLiteral(" \u2014 ") + program;
}

int TitleBarWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(ShownWindowTitle(title)) + TitleBarRoom;
}

void FitWindowToTitle(QWidget& window)
{
    const int width = std::min(TitleBarWidth(window.windowTitle()), AvailableWidth(window));
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        WidenMessageBox(*box, width);
        if (!box->isVisible() || box->width() >= width)
            return;
    }
    if (window.maximumWidth() < width)
        window.setMaximumWidth(width);
    if (window.minimumWidth() < width)
        window.setMinimumWidth(width);
    if (window.width() < width)
        window.resize(width, window.height());
}

void KeepDialogTitlesWhole()
{
    // One keeper per application, ending with it.
    static QPointer<TTitleKeeper> keeper;
    if (keeper || !qApp)
        return;
    keeper = new TTitleKeeper(qApp);
    qApp->installEventFilter(keeper);
}
