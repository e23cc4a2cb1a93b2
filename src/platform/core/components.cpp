#include "platform/core/components.h"

#include <QCoreApplication>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace qor
{

namespace
{

class Registry
{
public:
    void setOwner(QObject *component, QObject *owner)
    {
        if (QObject *parent = component->parent())
            adopt(parent); // children created before this call keep their place
        if (owner)
            adopt(owner);
        detach(component);
        m_ownerOf.insert(component, owner);
        watch(component);
        if (owner) {
            m_owned[owner].append(component);
            watch(owner);
        }
    }

    QObject *owner(QObject *component)
    {
        if (!m_ownerOf.contains(component)) {
            if (QObject *parent = component->parent())
                adopt(parent);
        }
        return m_ownerOf.value(component);
    }

    QList<QObject *> components(QObject *owner)
    {
        adopt(owner);
        QList<QObject *> result;
        const auto it = m_owned.constFind(owner);
        if (it == m_owned.cend())
            return result;
        for (const QPointer<QObject> &p : *it) {
            if (p)
                result.append(p.data());
        }
        return result;
    }

private:
    static bool ownedByParentByDefault(const QObject *child)
    {
        return !child->isWidgetType() && !qobject_cast<const QLayout *>(child);
    }

    // Takes in the non-widget children of owner that nobody has placed yet, in child order.
    void adopt(QObject *owner)
    {
        for (QObject *child : owner->children()) {
            if (!ownedByParentByDefault(child) || m_ownerOf.contains(child))
                continue;
            m_ownerOf.insert(child, owner);
            m_owned[owner].append(child);
            watch(child);
            watch(owner);
        }
    }

    void detach(QObject *component)
    {
        QObject *previous = m_ownerOf.value(component);
        if (!previous)
            return;
        const auto it = m_owned.find(previous);
        if (it != m_owned.end())
            it->removeIf([component](const QPointer<QObject> &p) { return p == component; });
    }

    void watch(QObject *object)
    {
        if (m_watched.contains(object))
            return;
        m_watched.insert(object);
        QObject::connect(object, &QObject::destroyed, [this, object] { destroyed(object); });
    }

    void destroyed(QObject *object)
    {
        m_watched.remove(object);

        // As a component: leave the owner's list. Its guard is already cleared, so drop the
        // cleared entries (they all belong to objects being destroyed right now).
        if (QObject *previous = m_ownerOf.take(object)) {
            const auto it = m_owned.find(previous);
            if (it != m_owned.end())
                it->removeIf([](const QPointer<QObject> &p) { return p.isNull(); });
        }

        // As an owner: free what is still alive, newest first. Each deletion re-enters here
        // and only touches the registry entries of the deleted object.
        const QList<QPointer<QObject>> owned = m_owned.take(object);
        for (auto it = owned.crbegin(); it != owned.crend(); ++it) {
            QObject *component = it->data();
            if (!component)
                continue;
            m_ownerOf.insert(component, nullptr);
            if (isAncestor(component, object))
                deleteAfterwards(component);
            else
                delete component;
        }
    }

    static bool isAncestor(const QObject *candidate, const QObject *object)
    {
        for (const QObject *p = object->parent(); p; p = p->parent()) {
            if (p == candidate)
                return true;
        }
        return false;
    }

    // An ancestor of the object being destroyed may itself be destroying its children right
    // now, and deleting it here would delete the object a second time. Free it from the event
    // loop instead, if it is still alive then.
    static void deleteAfterwards(QObject *component)
    {
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [guard = QPointer<QObject>(component)] { delete guard.data(); },
                Qt::QueuedConnection);
        }
    }

    QHash<const QObject *, QObject *> m_ownerOf; // every placed component; nullptr = no owner
    QHash<const QObject *, QList<QPointer<QObject>>> m_owned;
    QSet<const QObject *> m_watched;
};

// Never destroyed: objects that outlive static destruction still report their destruction.
Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

} // namespace

void setOwner(QObject *component, QObject *owner)
{
    if (component)
        registry().setOwner(component, owner);
}

QObject *owner(QObject *component)
{
    return component ? registry().owner(component) : nullptr;
}

QList<QObject *> components(QObject *owner)
{
    return owner ? registry().components(owner) : QList<QObject *>();
}

int componentCount(QObject *owner)
{
    return int(components(owner).size());
}

QObject *findComponent(QObject *owner, const QString &name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    const QList<QObject *> list = registry().components(owner);
    const auto it = std::find_if(list.cbegin(), list.cend(), [&name](const QObject *c) {
        return c->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
    return it == list.cend() ? nullptr : *it;
}

QMetaObject::Connection notifyOnFree(QObject *watched, QObject *receiver,
                                     std::function<void(QObject *)> callback)
{
    if (!watched || !receiver || !callback)
        return {};
    return QObject::connect(
        watched, &QObject::destroyed, receiver,
        [callback = std::move(callback)](QObject *object) { callback(object); });
}

} // namespace qor
