#include "components/TextWidths.h"

#include "components/CellText.h"

TextWidths::FontDescription TextWidths::FontDescription::of(const QFont &font)
{
    return {font.toString(), font.families()};
}

QFont TextWidths::FontDescription::font() const
{
    QFont font;
    font.fromString(attributes);
    if (!families.isEmpty())
        font.setFamilies(families);
    return font;
}

TextWidths::TextWidths(FontDescription description, const QFont &font)
    : m_description(std::move(description)), m_metrics(font)
{
}

int TextWidths::width(const QString &text)
{
    const QString shown = CellText::shown(text);
    const auto it = m_known.constFind(shown);
    if (it != m_known.constEnd())
        return *it;
    const int width = m_metrics.horizontalAdvance(shown);
    // A copy of its own: the text may be a cell's, whose rows are let go.
    m_known.insert(QString(shown.constData(), shown.size()), width);
    return width;
}
