#pragma once

#include <QColor>
#include <QFrame>

// A bevelled panel with its own colour and font colour; labels inside take
// the panel's font colour.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

    QColor Color() const;
    void setColor(const QColor &color);
    QColor FontColor() const;
    void setFontColor(const QColor &color);
};
