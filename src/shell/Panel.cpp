#include "shell/Panel.h"

Panel::Panel(QWidget *parent)
    : QFrame(parent)
{
    // Raised inner and lowered outer bevel.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

QColor Panel::Color() const
{
    return palette().color(QPalette::Window);
}

void Panel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

QColor Panel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void Panel::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}
