#pragma once

#include "hostapp/app/lookup_request.h"

#include <QDialog>

class QLineEdit;
class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace qor::hostapp
{

// The one lookup window behind every "UW..." lookup name: a filter box that starts with the
// caller's Value, and the matching rows of the coded query. Keyboard first: typing filters,
// Up/Down/PageUp/PageDown move, Enter picks, Esc cancels, and in multi-select Space ticks
// or unticks the current row (Enter then returns every ticked row, or the current one when
// none is ticked).
class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    LookupDialog(LookupRequest request, LookupTable table, QWidget *parent = nullptr);

    // The reply after a pick (see lookupReply); empty when nothing was picked.
    QString resultText() const { return m_result; }

    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *rowView() const { return m_view; }
    // Rows the filter lets through, and the table row shown at a visible position.
    int visibleRowCount() const;
    int tableRowAt(int visibleRow) const;
    int currentTableRow() const;
    bool isTicked(int tableRow) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void applyFilter(const QString &text);
    void moveCurrent(int delta);
    void toggleCurrent();
    void pick();

    LookupRequest m_request;
    LookupTable m_table;
    QString m_result;
    QLineEdit *m_filter = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_count = nullptr;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
};

} // namespace qor::hostapp
