#include "platform/core/components.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace qor;

namespace
{

QObject *named(QObject *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

QStringList names(const QList<QObject *> &list)
{
    QStringList result;
    for (const QObject *o : list)
        result.append(o->objectName());
    return result;
}

// Counts its own destructions, so a second delete of the same object would show (and crash
// under the sanitizers).
struct Counted : QObject {
    explicit Counted(int *counter, QObject *parent = nullptr) : QObject(parent), counter(counter) {}
    ~Counted() override { ++*counter; }
    int *counter;
};

} // namespace

TEST(Components, OwnerKeepsComponentsInTheOrderTheyWereGiven)
{
    QWidget form;
    QWidget *panel = new QWidget(&form);
    named(new QObject(&form), "cdsMaster");
    auto *edit = new QLineEdit(panel);
    edit->setObjectName("edtCode");
    setOwner(edit, &form);
    named(new QTimer(&form), "tmrSearch");
    auto *layout = new QVBoxLayout(panel); // a layout is never a component
    Q_UNUSED(layout);
    auto *loose = named(new QObject, "dsLoose");
    setOwner(loose, &form);

    EXPECT_EQ(names(components(&form)),
              QStringList({"cdsMaster", "edtCode", "tmrSearch", "dsLoose"}));
    EXPECT_EQ(componentCount(&form), 4);
    EXPECT_EQ(componentCount(panel), 0); // the panel is the edit's parent, not its owner
    EXPECT_EQ(owner(edit), &form);
    EXPECT_EQ(edit->parent(), panel);
    EXPECT_EQ(owner(panel), nullptr); // widgets have no owner until given one
}

TEST(Components, FindByNameIgnoresCaseAndRefusesEmptyOrMissingNames)
{
    QObject form;
    QObject *master = named(new QObject(&form), "cdsMaster");
    named(new QObject(&form), ""); // unnamed
    QLineEdit edit;
    edit.setObjectName("edtCode");
    setOwner(&edit, &form);

    const std::pair<QString, QObject *> cases[] = {
        {"cdsMaster", master}, {"CDSMASTER", master}, {"edtcode", &edit},
        {"missing", nullptr},  {"", nullptr},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(findComponent(&form, name), expected) << name.toStdString();
    EXPECT_EQ(findComponent<QLineEdit>(&form, "EdtCode"), &edit);
    EXPECT_EQ(findComponent<QLineEdit>(&form, "cdsMaster"), nullptr);
    EXPECT_EQ(findComponent(nullptr, "x"), nullptr);
}

TEST(Components, SetOwnerMovesAndReleasesComponents)
{
    QObject first;
    QObject second;
    QObject *child = named(new QObject(&first), "a");
    named(new QObject(&first), "b");
    setOwner(child, &second);
    EXPECT_EQ(names(components(&first)), QStringList({"b"}));
    EXPECT_EQ(names(components(&second)), QStringList({"a"}));
    EXPECT_EQ(owner(child), &second);
    EXPECT_EQ(child->parent(), &first); // ownership does not reparent

    setOwner(child, nullptr);
    EXPECT_EQ(owner(child), nullptr);
    EXPECT_EQ(componentCount(&second), 0);
    EXPECT_EQ(componentCount(&first), 1); // an explicit "no owner" is not undone by the parent
}

TEST(Components, DestroyingTheOwnerFreesEachComponentOnce)
{
    int destroyed = 0;
    QPointer<QLineEdit> edit;
    QPointer<QObject> loose;
    {
        auto form = std::make_unique<QWidget>();
        QWidget *panel = new QWidget(form.get());
        edit = new QLineEdit(panel); // freed by Qt with the panel, then not again by the owner
        setOwner(edit, form.get());
        loose = new Counted(&destroyed); // no parent: only the owner frees it
        setOwner(loose, form.get());
        new Counted(&destroyed, form.get()); // child and component: freed once
        auto *elsewhere = new QWidget;       // a top-level window owned by the form
        setOwner(elsewhere, form.get());
        QPointer<QWidget> guard(elsewhere);
        form.reset();
        EXPECT_TRUE(guard.isNull());
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(edit.isNull());
    EXPECT_TRUE(loose.isNull());
}

TEST(Components, DestroyingAComponentRemovesItFromItsOwner)
{
    QObject form;
    named(new QObject(&form), "a");
    QLineEdit *edit = new QLineEdit;
    edit->setObjectName("b");
    setOwner(edit, &form);
    named(new QObject(&form), "c");
    delete edit;
    EXPECT_EQ(names(components(&form)), QStringList({"a", "c"}));
    EXPECT_EQ(findComponent(&form, "b"), nullptr);
}

TEST(Components, OwnershipCyclesAndOwnersInsideTheirComponentsDoNotDoubleFree)
{
    int destroyed = 0;
    {
        // A widget that owns its own child's owner: Qt frees the child with the widget.
        auto *window = new QWidget;
        auto *inner = new Counted(&destroyed, window);
        setOwner(window, inner);
        delete window;
    }
    EXPECT_EQ(destroyed, 1);
    {
        // The owner is freed on its own while inside its component: the component, being an
        // ancestor, is freed from the event loop rather than under the owner's feet.
        auto *window = new QWidget;
        auto *inner = new Counted(&destroyed, window);
        setOwner(window, inner);
        QPointer<QWidget> guard(window);
        delete inner;
        EXPECT_FALSE(guard.isNull());
        QCoreApplication::processEvents();
        EXPECT_TRUE(guard.isNull());
    }
    EXPECT_EQ(destroyed, 2);
    {
        auto *a = new Counted(&destroyed);
        auto *b = new Counted(&destroyed);
        setOwner(a, b);
        setOwner(b, a);
        delete a;
    }
    EXPECT_EQ(destroyed, 4);
}

TEST(Components, FreeNotificationReachesReceiverUntilItIsGone)
{
    QStringList calls;
    auto receiver = std::make_unique<QObject>();
    auto *watched = named(new QObject, "cdsDetail");
    QObject *seen = nullptr;
    notifyOnFree(watched, receiver.get(), [&](QObject *object) {
        seen = object;
        calls.append("freed");
    });
    delete watched;
    EXPECT_EQ(calls, QStringList({"freed"}));
    EXPECT_EQ(seen, watched);

    auto *second = new QObject;
    notifyOnFree(second, receiver.get(), [&](QObject *) { calls.append("late"); });
    receiver.reset(); // the receiver goes first: no call later
    delete second;
    EXPECT_EQ(calls.size(), 1);

    auto other = std::make_unique<QObject>();
    auto *third = new QObject;
    const auto connection =
        notifyOnFree(third, other.get(), [&](QObject *) { calls.append("cancelled"); });
    QObject::disconnect(connection);
    delete third;
    EXPECT_EQ(calls.size(), 1);
}
