#pragma once

#include <QString>
#include <atomic>

// Helpers shared by the files that make up qor::DataSet; not part of its interface.
namespace qor::detail
{

// A number no loading of rows in this process has had before; bookmarks compare it.
inline quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

inline QString notEditing()
{
    return QStringLiteral("Dataset not in edit or insert mode");
}

} // namespace qor::detail
