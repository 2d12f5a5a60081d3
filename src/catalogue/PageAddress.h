#pragma once

#include <QString>
#include <QStringList>

// A page's address from the catalogue: a plain URL, or a base followed by a
// bracketed list of parts ("base[a,b,c]"), each part's URL being the base
// followed by the part.
struct PageAddress {
    QString base;
    QStringList parts;

    static PageAddress parse(const QString &value);

    bool isMultiPart() const { return !parts.isEmpty(); }
    // The URLs to fetch, in order: the base alone for a single page.
    QStringList urls() const;
    // The address a browser opens: the first part's URL, or the base.
    QString firstUrl() const;
};
