#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QWidget>

// A font together with its colour, as the caption of an image panel uses it.
struct TFont {
    QFont font;
    QColor color = Qt::black;
};

// The settings of an image panel. Assigning a property notifies OnChange as
// described beside each setter; changes made in place through Font() or the
// picture references send nothing.
class TAdditions : public QObject {
    Q_OBJECT
public:
    explicit TAdditions(QObject *parent = nullptr);

    bool AutoDraw() const;
    void setAutoDraw(bool on);              // notifies when changed
    QString Caption() const;
    void setCaption(const QString &text);   // notifies when changed
    QString Delimiter() const;
    void setDelimiter(const QString &text); // notifies when changed
    QPixmap &EnterPicture();
    void setEnterPicture(const QPixmap &picture); // copies, notifies
    QPixmap &LeavePicture();
    void setLeavePicture(const QPixmap &picture);
    QPixmap &Picture();
    void setPicture(const QPixmap &picture);
    TFont &Font();                          // in-place changes: no notification
    void setFont(const TFont &font);        // copies, notifies
    QColor EnterColor() const;
    void setEnterColor(const QColor &color); // notifies on every assignment
    QColor LeaveColor() const;
    void setLeaveColor(const QColor &color); // notifies on every assignment

    // Copies every property value of another group (no notification hook).
    void assign(const TAdditions &other);

signals:
    void OnChange(TAdditions *sender);

private:
    void notify();

    bool m_autoDraw = false;
    QString m_caption;
    QString m_delimiter;
    QPixmap m_enterPicture;
    QPixmap m_leavePicture;
    QPixmap m_picture;
    TFont m_font;
    QColor m_enterColor = Qt::black;
    QColor m_leaveColor = Qt::black;
};

class QLabel;

// A clickable panel showing a picture above a caption; it sizes itself around
// the two and can change picture and caption colour under the mouse.
class TImagePanel : public QWidget {
    Q_OBJECT
public:
    explicit TImagePanel(QWidget *parent = nullptr);
    ~TImagePanel() override;

    TAdditions *Additions() const;
    void setAdditions(const TAdditions &additions);

    QColor Color() const;
    void setColor(const QColor &color);

signals:
    void OnClick(TImagePanel *sender);
    void OnMouseEnter(TImagePanel *sender);
    void OnMouseLeave(TImagePanel *sender);

public:
    QSize sizeHint() const override;
    // The child showing the picture, and the child showing the caption.
    QLabel *pictureLabel() const;
    QLabel *captionLabel() const;

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void AdditionsChanged();
    void showPicture(const QPixmap &picture);
    void setCaptionColor(const QColor &color);
    QSize captionSize() const;
    void relayout();

    QLabel *m_picture;
    QLabel *m_caption;
    TAdditions *m_additions;
    QSize m_pictureSize{32, 32};
    bool m_pressed = false;
    bool m_inLayout = false;
};
