#pragma once

#include "platform/data/data_source.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QTimer;

// The quick-search box ("速查") at the right end of the toolbar. A moment (Delay, 333 ms)
// after the user stops typing, the dataset of the linked data source moves to the first
// record whose value in the current sort column starts with the typed text; an emptied box
// moves to the first record. The sort column is the first index field of the dataset
// (CurrentSearchField), so the box searches the column the grid shows ordered. Fields named
// in DateFields take dates typed with or without separators, with the Minguo year when
// MinguoCalendar is set (DateSearchText).
//
// Event order: a key release that can change the text (Backspace, Space, Delete, Enter,
// digits, letters, the numeric pad, punctuation; text committed by an input method counts
// the same) while the text differs from LastText restarts the timer, provided the box has a
// dataset; the timer's tick stops it and, if the text still differs from LastText, searches
// and stores the text in LastText.
//
// The timer searches only while the box is enabled and the dataset is browsing: it stops
// when the dataset leaves Browse (an edit or insert begins, or it closes) and when the box
// is disabled, so a search can never end the user's edit or move the record under it.
// Errors the dataset raises while locating are ignored.
class TurSearch : public QLineEdit
{
    Q_OBJECT
    // Published as plain objects, so a toolbar can reach the box by name alone.
    Q_PROPERTY(QObject *DataSource READ dataSourceObject WRITE setDataSourceObject)
    Q_PROPERTY(bool MinguoCalendar MEMBER MinguoCalendar)

public:
    explicit TurSearch(QWidget *parent = nullptr);
    ~TurSearch() override;

    qor::DataSource *DataSource() const;
    void setDataSource(qor::DataSource *source);
    QObject *dataSourceObject() const;
    void setDataSourceObject(QObject *source); // a qor::DataSource or null

    // Adds a field name to DateFields unless it is there already.
    Q_INVOKABLE void AddDateField(const QString &fieldName);
    // The search column: the first index field of the data source's active dataset (a
    // client dataset's IndexFieldNames, else the fields of its IndexName; a recordset
    // dataset's sort text); empty when there is none (no dataset, closed, not sorted).
    Q_INVOKABLE QString CurrentSearchField() const;

    // The text and LastText become empty.
    void clear();

    // The date form of a typed date: "/" and "-" removed, the year (four digits, or up to
    // three Minguo digits plus 1911) written with at least four digits, then the remaining
    // characters with every non-digit as "0". "2004/09/01" → "20040901"; Minguo
    // "093/09/01" → "20040901", "9" → "1920". Empty text gives empty text.
    static QString DateSearchText(const QString &text, bool minguo);

    // Runs the search for the current text now (the timer's work).
    void Search();

    // --- members
    const int Delay = 333;
    QTimer *Timer() const { return m_timer; }
    QString LastText;
    QStringList DateFields;
    bool MinguoCalendar = false;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Link;
    void restartTimer();
    void TimerTick();
    bool browsing() const;

    std::unique_ptr<Link> m_dataLink;
    QTimer *m_timer = nullptr;
};
