#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringList>

// Measures texts as a grid in that font does (TStringGridEx::TextWidth), on
// any thread: the font is made anew from its description where it is used,
// so no font is shared with the window's thread.
class TextWidths {
public:
    // A font as plain values, to be handed to another thread.
    struct FontDescription {
        QString attributes;    // QFont::toString
        QStringList families;  // the family and its stand-ins
        static FontDescription of(const QFont &font);
        QFont font() const;
        bool operator==(const FontDescription &) const = default;
    };

    explicit TextWidths(const QFont &font) : TextWidths(FontDescription::of(font), font) {}
    // The font is made here: on the thread that measures.
    explicit TextWidths(const FontDescription &font) : TextWidths(font, font.font()) {}
    const FontDescription &description() const { return m_description; }
    // The width of the text as a cell shows it; each text is measured once.
    int width(const QString &text);

private:
    TextWidths(FontDescription description, const QFont &font);

    FontDescription m_description;
    QFontMetrics m_metrics;
    QHash<QString, int> m_known;
};
