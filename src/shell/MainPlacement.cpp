// Where the main window stands and how big it is, as config.ini keeps it: the
// outer bounds, frame included. A window manager frames the window only after
// it is mapped, so the bounds are applied once more when the frame's margins
// become known, and the window inside the frame is made that much smaller.
#include "shell/untMain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>

namespace {

// States whose bounds are not the ones the window comes back to.
constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

}

QMargins TForm1::frameMarginsNow() const
{
    // Asked of the window system each time: the widget's copy lags behind a
    // frame that has just come or changed.
    const QWindow *window = windowHandle();
    return window && window->handle() ? window->frameMargins() : QMargins();
}

void TForm1::setOuterGeometry(const QRect &outer)
{
    m_outer = outer;
    // The resize this causes is the program's own.
    const QScopedValueRollback placing(m_placing, true);
    if (!testAttribute(Qt::WA_WState_Created)) {
        // Not yet a window of the window system: a position given now is the
        // frame's, and the frame's size is not known yet.
        move(outer.topLeft());
        resize(outer.size());
        return;
    }
    const QMargins frame = frameMarginsNow();
    setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()),
                      QSize(qMax(1, outer.width() - frame.left() - frame.right()),
                            qMax(1, outer.height() - frame.top() - frame.bottom()))));
}

QRect TForm1::onScreen(const QRect &outer) const
{
    const QScreen *at = QGuiApplication::screenAt(outer.center());
    if (!at)
        at = screen();
    if (!at)
        return outer;
    const QRect room = at->availableGeometry();
    QRect fitted(outer.topLeft(), outer.size().boundedTo(room.size()));
    fitted.moveLeft(qBound(room.left(), fitted.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(qBound(room.top(), fitted.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

QRect TForm1::outerBounds() const
{
    const QMargins frame = frameMarginsNow();
    // Maximised, full screen or minimised: the bounds it had before. Framed
    // but not yet placed in the frame: the bounds it is to get.
    if ((windowState() & kNotNormal) || (m_frameAwaited && !frame.isNull()))
        return m_outer;
    return geometry().marginsAdded(frame);
}

void TForm1::followGeometry()
{
    if (!isVisible())
        return;
    if (m_frameAwaited && !frameMarginsNow().isNull()) {
        m_frameAwaited = false;
        setOuterGeometry(onScreen(m_outer));
        return;
    }
    // A move and a resize come one after the other for one change, and a
    // window manager may report the new size before the new state: the
    // bounds are taken once the events of the change have all come in.
    if (m_boundsQueued)
        return;
    m_boundsQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_boundsQueued = false;
        if (isVisible())
            m_outer = outerBounds();
    });
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // Bounds that do not fit the screen (another screen's, or edited by
    // hand) are brought onto it; bounds that fit stay as they are.
    QTimer::singleShot(0, this, [this] {
        const QRect fitted = onScreen(m_outer);
        if (fitted != m_outer)
            setOuterGeometry(fitted);
        m_shown = true;
        followGeometry();
    });
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    followGeometry();
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followGeometry();
}
