#pragma once

#include <QLabel>

// A one-line label that gives way to its neighbours: it asks for no room of
// its own, shows as much of its text as fits, ending in "…", and offers the
// whole text as its tooltip while it is cut. text() stays the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text cut to the room the label has.
    QString shownText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
