// Bookmarks.
#include "platform/data/data_set.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

// --- bookmarks

// A bookmark names the row by its identity within one loading of the rows, and by its
// position in the row store. A bookmark taken before the rows were replaced, or in
// another dataset holding a copy of the same data, finds its row by position: copying
// Data between two datasets keeps positions.
namespace
{
struct BookmarkData {
    quint64 generation = 0;
    quint64 id = 0;
    quint64 position = 0;
};

BookmarkData readBookmark(const DataSet::Bookmark &bookmark)
{
    BookmarkData data;
    if (bookmark.size() == sizeof(BookmarkData))
        memcpy(&data, bookmark.constData(), sizeof(data));
    return data;
}

} // namespace

DataSet::Bookmark DataSet::getBookmark() const
{
    const DataRow *row = currentRow();
    if (!row || row == m_insertRow.get())
        return Bookmark();
    BookmarkData data;
    data.generation = m_generation;
    data.id = row->id;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row)
            data.position = i;
    return Bookmark(reinterpret_cast<const char *>(&data), sizeof(data));
}

int DataSet::bookmarkRecord(const Bookmark &bookmark) const
{
    const BookmarkData data = readBookmark(bookmark);
    if (!active() || data.id == 0)
        return -1;
    const DataRow *target = nullptr;
    if (data.generation == m_generation) {
        for (const auto &row : m_rows)
            if (row->id == data.id)
                target = row.get();
    } else if (data.position < m_rows.size()) {
        target = m_rows[size_t(data.position)].get();
    }
    return target ? int(m_view.indexOf(const_cast<DataRow *>(target))) : -1;
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    return bookmarkRecord(bookmark) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    if (bookmarkRecord(bookmark) < 0)
        databaseError(QStringLiteral("Record not found"), this);
    checkBrowseMode();
    const int index = bookmarkRecord(bookmark);
    if (index < 0)
        databaseError(QStringLiteral("Record not found"), this);
    doBeforeScroll();
    m_current = index;
    m_bof = m_eof = false;
    dataEvent(DataEvent::DataSetScroll);
    doAfterScroll();
}

} // namespace qor
