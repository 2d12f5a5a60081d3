// The country of every listed proxy in the grid's column "国", and the
// country filter that narrows the list and the commands that work on it.
#include "shell/untMain.h"

#include "components/StringGridEx.h"
#include "geo/CountryNames.h"
#include "shell/Fonts.h"
#include "shell/ListCheck.h"
#include "common/Messages.h"
#include "shell/Named.h"
#include "shell/Panel.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString kCountryHeading = QStringLiteral("国");
const QString kCountryLabel = QStringLiteral("国：");
const QString kAllCountries = QStringLiteral("すべて");
const QString kNoCountry = QStringLiteral("不明");

// The program's country table, beside the other data files.
QString countryTablePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("geoip/country.dat"));
}

QString problemText(const GeoProblem &p)
{
    switch (p.kind) {
    case GeoProblem::Kind::Missing:
        return Messages::countryDbMissing(p.path);
    case GeoProblem::Kind::Unreadable:
        return Messages::countryDbUnreadable(p.path, p.detail);
    case GeoProblem::Kind::Truncated:
        return Messages::countryDbTruncated(p.path, p.detail);
    case GeoProblem::Kind::Garbled:
    case GeoProblem::Kind::None:
        break;
    }
    return Messages::countryDbGarbled(p.path, p.detail);
}

QString choiceText(const QString &name, int rows)
{
    return QStringLiteral("%1 (%2)").arg(name).arg(rows);
}

}

void TForm1::buildCountryFilter()
{
    auto *row = qobject_cast<QHBoxLayout *>(pnlCount->layout());
    row->addSpacing(8);
    lblCountry = named(new QLabel(kCountryLabel, pnlCount), "lblCountry");
    cbCountry = named(new QComboBox(pnlCount), "cbCountry");
    cbCountry->setFont(Fonts::uiGothic(13));
    cbCountry->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(lblCountry);
    row->addWidget(cbCountry);
    lblCountry->hide();
    cbCountry->hide();
    connect(cbCountry, &QComboBox::activated, this, [this] { guard([this] { cbCountryChange(); }); });
    // Rows move when the list is sorted; the column's cells move with them.
    SG->setHintSource([this](int col, int row) {
        return col == m_countryCol && row > 0
                   ? CountryNames::japanese(CountryCode::fromText(QLatin1StringView(SG->Cells(col, row).toLatin1())))
                   : QString();
    });
}

bool TForm1::countriesAvailable()
{
    m_countries.setSources(countryTablePath(), m_settings.countryDb);
    return m_countries.isAvailable();
}

// Adds the column "国" after the table's own columns when a country table or
// database answers; without one the grid stays as the table made it. The
// same page shown again (the window resized, the page refreshed) keeps the
// country chosen while the list still has it.
void TForm1::showCountries(int PageId, int at)
{
    const std::optional<CountryCode> kept = PageId == m_countryPage ? m_countryFilter.only() : std::nullopt;
    m_countryPage = PageId;
    m_countryCol = -1;
    m_countryFilter = CountryFilter();
    m_countryChoices.clear();
    cbCountry->clear();
    const bool available = countriesAvailable();
    if (available) {
        QStringList proxies;
        for (int r = 1; r < SG->RowCount(); ++r)
            proxies.append(SG->Cells(1, r));
        const CountryColumn column = CountryColumn::of(proxies, m_countries);
        m_countryCol = at;
        if (SG->ColCount() <= at)
            SG->setColCount(at + 1);
        SG->setCells(m_countryCol, 0, kCountryHeading);
        for (int r = 1; r < SG->RowCount(); ++r)
            SG->setCells(m_countryCol, r, column.code(r).toString());

        m_countryChoices.append(std::nullopt);
        cbCountry->addItem(choiceText(kAllCountries, column.rowCount()));
        for (const CountryColumn::Count &c : column.counts()) {
            m_countryChoices.append(c.code);
            const QString name = c.code.isEmpty()
                                     ? kNoCountry
                                     : c.code.toString() + u' ' + CountryNames::japanese(c.code);
            cbCountry->addItem(choiceText(name.trimmed(), c.rows));
        }
        const qsizetype choice = kept ? m_countryChoices.indexOf(kept) : -1;
        if (choice > 0) {
            cbCountry->setCurrentIndex(int(choice));
            m_countryFilter = CountryFilter(*kept);
        }
    }
    lblCountry->setVisible(available);
    cbCountry->setVisible(available);
    showCountryRows();

    const GeoProblem problem = m_countries.takeProblem();
    if (!problem.isNone())
        Prompts::informationOk(this, problemText(problem));
}

void TForm1::cbCountryChange()
{
    const int index = cbCountry->currentIndex();
    const std::optional<CountryCode> only = index >= 0 && index < m_countryChoices.size()
                                                ? m_countryChoices.at(index)
                                                : std::nullopt;
    m_countryFilter = only ? CountryFilter(*only) : CountryFilter();
    showCountryRows();
}

// Hides the rows the filter leaves out (with the check's own filter) and
// keeps the current row in view.
void TForm1::showCountryRows()
{
    pnlCheck->setRowFilter(m_countryFilter.isAll() ? std::function<bool(int)>() : rowsInView());
    pnlCheck->applyFilter();
    const std::function<bool(int)> inView = rowsInView();
    if (inView(SG->Row()))
        return;
    for (int r = 1; r < SG->RowCount(); ++r) {
        if (inView(r)) {
            SG->setRow(r);
            return;
        }
    }
}

std::function<bool(int)> TForm1::rowsInView() const
{
    if (m_countryCol < 0 || m_countryFilter.isAll())
        return [](int) { return true; };
    return [grid = SG, col = m_countryCol, filter = m_countryFilter](int row) {
        return filter.keeps(CountryCode::fromText(QLatin1StringView(grid->Cells(col, row).toLatin1())));
    };
}
