/*
 * Keeps a panel exactly as large as a picture with a caption below it. The settings sit in a
 * TAdditions object whose setters emit OnChange; the panel answers in AdditionsChanged by
 * reloading font, colour and picture and then calling relayout, which sizes the panel and places
 * both labels. With AutoDraw on, entering and leaving swap picture and colour through the same
 * helpers. A left press and release inside the panel become OnClick.
 */
#include "components/ImagePanel.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

TAdditions::TAdditions(QObject *parent)
    : QObject(parent)
{
}

void TAdditions::notify() { emit OnChange(this); }

bool TAdditions::AutoDraw() const { return m_autoDraw; }

void TAdditions::setAutoDraw(bool on)
{
    if (on == m_autoDraw)
        return;
    m_autoDraw = on;
    notify();
}

QString TAdditions::Caption() const { return m_caption; }

void TAdditions::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    notify();
}

QString TAdditions::Delimiter() const { return m_delimiter; }

void TAdditions::setDelimiter(const QString &text)
{
    if (text == m_delimiter)
        return;
    m_delimiter = text;
    notify();
}

QPixmap &TAdditions::EnterPicture() { return m_enterPicture; }

void TAdditions::setEnterPicture(const QPixmap &picture)
{
    // Only the very same object is skipped. After changing the pixmap in place through
    // EnterPicture(), passing that reference back sends nothing, while another pixmap with equal
    // pixels does notify.
    if (&picture == &m_enterPicture)
        return;
    m_enterPicture = picture;
    notify();
}

QPixmap &TAdditions::LeavePicture() { return m_leavePicture; }

void TAdditions::setLeavePicture(const QPixmap &picture)
{
    if (&picture == &m_leavePicture)
        return;
    m_leavePicture = picture;
    notify();
}

QPixmap &TAdditions::Picture() { return m_picture; }

void TAdditions::setPicture(const QPixmap &picture)
{
    if (&picture == &m_picture)
        return;
    m_picture = picture;
    notify();
}

TFont &TAdditions::Font() { return m_font; }

void TAdditions::setFont(const TFont &font)
{
    if (&font == &m_font)
        return;
    m_font = font;
    notify();
}

QColor TAdditions::EnterColor() const { return m_enterColor; }

void TAdditions::setEnterColor(const QColor &color)
{
    m_enterColor = color;
    notify();
}

QColor TAdditions::LeaveColor() const { return m_leaveColor; }

void TAdditions::setLeaveColor(const QColor &color)
{
    m_leaveColor = color;
    notify();
}

void TAdditions::assign(const TAdditions &other)
{
    // Writes the fields directly rather than through the setters, so no OnChange goes out and the
    // caller has to refresh the display, as setAdditions() does.
    m_autoDraw = other.m_autoDraw;
    m_caption = other.m_caption;
    m_delimiter = other.m_delimiter;
    m_enterPicture = other.m_enterPicture;
    m_leavePicture = other.m_leavePicture;
    m_picture = other.m_picture;
    m_font = other.m_font;
    m_enterColor = other.m_enterColor;
    m_leaveColor = other.m_leaveColor;
}

TImagePanel::TImagePanel(QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_caption(new QLabel(this))
    , m_additions(new TAdditions(this))
{
    connect(m_additions, &TAdditions::OnChange, this, &TImagePanel::AdditionsChanged);

    // Clicks and hover on the children count as the panel's own.
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setGeometry(0, 4, 32, 32);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps markup in a caption as literal characters, which is also how captionSize() measures
    // it.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // captionSize() adds no padding, so a margin or indent here would push text out of the label.
    m_caption->setMargin(0);
    m_caption->setIndent(0);

    m_caption->setFont(m_additions->Font().font);
    setCaptionColor(m_additions->Font().color);
    showPicture(m_additions->Picture());
    relayout();
}

TImagePanel::~TImagePanel() = default;

TAdditions *TImagePanel::Additions() const { return m_additions; }

void TImagePanel::setAdditions(const TAdditions &additions)
{
    // Passing the panel's own object does nothing, not even a refresh after in-place changes.
    if (&additions == m_additions)
        return;
    m_additions->assign(additions);
    AdditionsChanged();
}

QColor TImagePanel::Color() const { return palette().color(QPalette::Window); }

void TImagePanel::setColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    // A child widget does not fill its background by default, so the colour would not show without
    // this.
    setAutoFillBackground(true);
}

QLabel *TImagePanel::pictureLabel() const { return m_picture; }
QLabel *TImagePanel::captionLabel() const { return m_caption; }

void TImagePanel::AdditionsChanged()
{
    // The font comes before relayout(), which measures with it. A change made while the mouse is
    // over the panel brings back the normal picture and colour until the next enter or leave.
    m_caption->setFont(m_additions->Font().font);
    setCaptionColor(m_additions->Font().color);
    showPicture(m_additions->Picture());
    relayout();
    update();
}

void TImagePanel::showPicture(const QPixmap &picture)
{
    // An empty picture leaves the child its last size.
    if (picture.isNull()) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(picture);
    // Layout works in logical pixels: a 64 by 64 pixmap with a device pixel ratio of 2 takes up 32
    // by 32.
    m_pictureSize = picture.deviceIndependentSize().toSize();
}

void TImagePanel::setCaptionColor(const QColor &color)
{
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, color);
    m_caption->setPalette(pal);
}

// Width of the widest line and one font height per line; an empty caption
// measures as one blank.
QSize TImagePanel::captionSize() const
{
    const QFontMetrics fm(m_caption->font());
    const QStringList lines = m_caption->text().split(u'\n');
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, fm.horizontalAdvance(line.isEmpty() && lines.size() == 1
                                                     ? QStringLiteral(" ") : line));
    return QSize(width, fm.height() * int(lines.size()));
}

QSize TImagePanel::sizeHint() const
{
    const QSize caption = captionSize();
    // With a 32 by 32 picture and a 50 by 12 caption this gives 58 by 56. relayout() then puts the
    // picture at (13, 4) and the caption at (4, 36), leaving 8 pixels below it.
    return QSize(qMax(m_pictureSize.width(), caption.width()) + 8,
                 caption.height() + m_pictureSize.height() + 12);
}

void TImagePanel::relayout()
{
    // resize() below can deliver a resize event at once, and resizeEvent() calls back here; the
    // flag ends that recursion.
    if (m_inLayout)
        return;
    m_inLayout = true;
    QString text = m_additions->Caption();
    // Replacing an empty string would insert line breaks between the characters.
    if (!m_additions->Delimiter().isEmpty())
        text.replace(m_additions->Delimiter(), QStringLiteral("\n"));
    if (m_caption->text() != text)
        m_caption->setText(text);

    const QSize caption = captionSize();
    const QSize size = sizeHint();
    if (this->size() != size) {
        resize(size);
        updateGeometry();
    }
    m_picture->setGeometry((size.width() - m_pictureSize.width()) / 2, 4,
                           m_pictureSize.width(), m_pictureSize.height());
    m_caption->setGeometry((size.width() - caption.width()) / 2, m_pictureSize.height() + 4,
                           caption.width(), caption.height());
    m_inLayout = false;
}

bool TImagePanel::event(QEvent *event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        relayout();
    return QWidget::event(event);
}

void TImagePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TImagePanel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_additions->AutoDraw()) {
        showPicture(m_additions->EnterPicture());
        setCaptionColor(m_additions->EnterColor());
        relayout();
        update();
    }
    emit OnMouseEnter(this);
}

void TImagePanel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_additions->AutoDraw()) {
        // The panel now keeps the leave picture and colour, not Picture() and the font colour,
        // until the additions change or the mouse enters again.
        showPicture(m_additions->LeavePicture());
        setCaptionColor(m_additions->LeaveColor());
        relayout();
        update();
    }
    emit OnMouseLeave(this);
}

void TImagePanel::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, so the later left
    // release is no click.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TImagePanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the panel before letting go cancels the click. The result is stored first
    // because the flag is cleared before OnClick goes out.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit OnClick(this);
}
