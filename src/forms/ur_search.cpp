/*
 * Implements a quick-search line edit that moves its dataset to the first record matching the
 * typed text on the current sort field. Key releases and committed input-method text restart a
 * timer; when it fires, TimerTick searches once if the text differs from LastText and then records
 * it. The Link data link and the enabled state stop the timer whenever the dataset leaves Browse,
 * the source goes away or the box is disabled. Text for columns registered by AddDateField is
 * converted by DateSearchText before the locate.
 */
#include "forms/ur_search.h"

#include "controls/ur_db_grid.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_set.h"
#include "platform/data/field_defs.h"
#include "platform/recordset/recordset_data_set.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>

// Follows the dataset's state: leaving Browse stops a pending search.
class TurSearch::Link : public qor::DataLink
{
public:
    explicit Link(TurSearch *box) : m_box(box) {}

protected:
    void activeChanged() override { stopUnlessBrowsing(); }
    void editingChanged() override { stopUnlessBrowsing(); }
    void dataSetChanged() override { stopUnlessBrowsing(); }

private:
    void stopUnlessBrowsing()
    {
        // Editing or closing the dataset cancels a pending search instead of letting it fire
        // later.
        if (!m_box->browsing())
            m_box->m_timer->stop();
    }
    TurSearch *m_box;
};

namespace
{

// Whether a released key is one that can change the text: Backspace, Space, Delete, Enter,
// digits and letters, the numeric pad, and the punctuation keys. Arrows, function keys,
// Home/End and the modifiers alone cannot.
bool canChangeText(const QKeyEvent &event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return true;
    if (event.modifiers().testFlag(Qt::KeypadModifier))
        return key == Qt::Key_Asterisk || key == Qt::Key_Plus || key == Qt::Key_Minus ||
               key == Qt::Key_Period || key == Qt::Key_Slash || key == Qt::Key_Comma;
    // Punctuation and the other printable keys of the keyboard.
    if (key > Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return true;
    // Keys without a code of their own that still type (dead keys, other layouts).
    const QString text = event.text();
    return key == Qt::Key_unknown && !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

TurSearch::TurSearch(QWidget *parent)
    : QLineEdit(parent), m_dataLink(std::make_unique<Link>(this)), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer"));
    // Repeating in principle, but TimerTick stops it on its first tick, so each restart yields at
    // most one search, Delay after the last keystroke.
    m_timer->setSingleShot(false);
    m_timer->setInterval(Delay);
    connect(m_timer, &QTimer::timeout, this, [this] { TimerTick(); });
}

TurSearch::~TurSearch()
{
    m_timer->stop();
}

qor::DataSource *TurSearch::DataSource() const
{
    return m_dataLink->dataSource();
}

void TurSearch::setDataSource(qor::DataSource *source)
{
    m_dataLink->setDataSource(source);
    // Losing the source cancels a pending search.
    if (!source)
        m_timer->stop();
}

QObject *TurSearch::dataSourceObject() const
{
    return DataSource();
}

void TurSearch::setDataSourceObject(QObject *source)
{
    setDataSource(qobject_cast<qor::DataSource *>(source));
}

void TurSearch::AddDateField(const QString &fieldName)
{
    // Registered names stay unique.
    if (!DateFields.contains(fieldName))
        DateFields.append(fieldName);
}

QString TurSearch::CurrentSearchField() const
{
    qor::DataSet *dataSet = m_dataLink->dataSet();
    if (!dataSet || !dataSet->active())
        return QString();
    QString names;
    // For client datasets the explicit index field list wins, otherwise the fields of the named
    // index; other dataset kinds give no field, and then Search does nothing.
    if (auto *client = qobject_cast<qor::ClientDataSet *>(dataSet)) {
        names = client->indexFieldNames();
        if (names.isEmpty() && !client->indexName().isEmpty()) {
            if (const qor::IndexDef *index = client->indexDefs().find(client->indexName()))
                names = index->fields;
        }
    } else if (auto *recordset = qobject_cast<qor::RecordsetDataSet *>(dataSet)) {
        // The recordset's order is its sort text, which the grid's title click sets.
        names = TurDBGrid::AdoSortField(recordset);
    }
    const QStringList fields = qor::splitFieldNames(names);
    // Only the first field of a compound order is searched: a list naming Code then Date searches
    // Code.
    return fields.isEmpty() ? QString() : fields.constFirst();
}

void TurSearch::clear()
{
    // Emptied together with the text, so the box and LastText agree and the empty text starts no
    // search.
    LastText.clear();
    QLineEdit::clear();
}

QString TurSearch::DateSearchText(const QString &text, bool minguo)
{
    QString digits = text;
    digits.remove(QLatin1Char('/'));
    digits.remove(QLatin1Char('-'));
    digits = digits.trimmed();
    if (digits.isEmpty())
        return QString();
    // Minguo years take up to three digits plus 1911: 113/03/05 becomes 1130305, year 113 + 1911 =
    // 2024, result 20240305. A Gregorian year takes four digits, padded with zeros: 20 becomes
    // 2000.
    const qsizetype yearLength = minguo ? std::min<qsizetype>(3, digits.size()) : 4;
    bool ok = false;
    int year = (digits + QStringLiteral("0000")).left(yearLength).toInt(&ok);
    if (!ok)
        year = 0;
    if (minguo)
        year += 1911;
    QString result = QString::asprintf("%.4d", year);
    for (qsizetype i = yearLength; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        // Non-digits after the year become 0, keeping each position for the partial match.
        result.append(c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c : QLatin1Char('0'));
    }
    return result;
}

void TurSearch::Search()
{
    const QString field = CurrentSearchField();
    if (field.isEmpty())
        return;
    qor::DataSet *dataSet = m_dataLink->dataSet();
    QString value = text();
    if (DateFields.contains(field) && !value.isEmpty())
        value = DateSearchText(value, MinguoCalendar);
    try {
        // Empty text returns to the first record instead of locating.
        if (value.isEmpty())
            dataSet->first();
        else
            dataSet->locate(field, value, qor::LocateOption::PartialKey);
    } catch (const std::exception &) {
        // A value the column cannot take simply finds nothing.
    }
}

bool TurSearch::browsing() const
{
    const qor::DataSet *dataSet = m_dataLink->dataSet();
    return dataSet && dataSet->state() == qor::DataSetState::Browse;
}

void TurSearch::restartTimer()
{
    m_timer->stop();
    // Each qualifying keystroke pushes the search back by a full Delay; outside Browse, or while
    // disabled, nothing is left pending.
    if (m_dataLink->dataSet() && browsing() && isEnabled())
        m_timer->start();
}

void TurSearch::TimerTick()
{
    // A tick queued before a stop is ignored.
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    if (!isEnabled() || !browsing())
        return;
    // Unchanged text, such as retyping a character just deleted, does not search again.
    if (text() != LastText) {
        Search();
        LastText = text();
    }
}

void TurSearch::keyReleaseEvent(QKeyEvent *event)
{
    // Base handler first so text() already holds the edit.
    QLineEdit::keyReleaseEvent(event);
    if (text() != LastText && canChangeText(*event))
        restartTimer();
}

void TurSearch::inputMethodEvent(QInputMethodEvent *event)
{
    QLineEdit::inputMethodEvent(event);
    // Text composed with an input method arrives without a key of its own.
    if (!event->commitString().isEmpty() && text() != LastText)
        restartTimer();
}

void TurSearch::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // Disabling cancels a pending search.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_timer->stop();
}
