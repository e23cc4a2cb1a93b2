#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

namespace qor
{

// The component model: every component may have an owner, which keeps its components in the
// order they were given to it, finds them by name (the objectName) and frees them when it is
// destroyed. Ownership is a link of its own, apart from the Qt parent:
//  - a non-widget QObject created with a QObject parent is owned by that parent, unless
//    setOwner() says otherwise (layouts are Qt geometry helpers and never count);
//  - a widget has no owner until setOwner() gives it one, so a field inside a panel can be
//    owned by its form.
// Destroying an owner destroys the components it still owns (newest first); a component that
// Qt already destroyed with its visual parent has left the owner's list and is not touched
// again. Destroying a component removes it from its owner's list.
// All functions are for the thread that owns the objects (the GUI thread).

// Gives the component to owner (nullptr: no owner). The component moves to the end of the
// new owner's list.
void setOwner(QObject *component, QObject *owner);
QObject *owner(QObject *component);

// The owner's components, in the order they were given to it.
QList<QObject *> components(QObject *owner);
int componentCount(QObject *owner);

// The first component of owner whose name matches, ignoring case; nullptr when there is
// none or the name is empty.
QObject *findComponent(QObject *owner, const QString &name);

template <class T> T *findComponent(QObject *owner, const QString &name)
{
    return qobject_cast<T *>(findComponent(owner, name));
}

// Calls callback(watched) when watched is destroyed (its derived parts are already gone: use
// the pointer as a key only). The call is dropped once receiver is destroyed; the returned
// connection can end it earlier.
QMetaObject::Connection notifyOnFree(QObject *watched, QObject *receiver,
                                     std::function<void(QObject *)> callback);

} // namespace qor
