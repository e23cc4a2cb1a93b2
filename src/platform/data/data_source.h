#pragma once

#include "platform/core/host_events.h"
#include "platform/data/data_events.h"
#include "platform/data/field.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace qor
{

class DataSet;
class DataLink;
class Field;

// Connects data-aware controls (through their data links) to a dataset and passes on the
// dataset's changes. While Enabled is false the links see an inactive dataset.
class DataSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QObject *DataSet READ dataSetObject WRITE setDataSetObject)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool AutoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(TNotifyEvent OnStateChange READ onStateChange WRITE setOnStateChange)
    Q_PROPERTY(qor::DataChangeEvent OnDataChange READ onDataChange WRITE setOnDataChange)
    Q_PROPERTY(TNotifyEvent OnUpdateData READ onUpdateData WRITE setOnUpdateData)

public:
    explicit DataSource(QObject *parent = nullptr);
    ~DataSource() override;

    DataSet *dataSet() const;
    void setDataSet(DataSet *dataSet);
    QObject *dataSetObject() const;
    void setDataSetObject(QObject *dataSet); // must be a qor::DataSet or null
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // The dataset's state as the links see it (Inactive without a dataset or disabled).
    DataSetState state() const;
    // Puts the dataset into edit state when AutoEdit is on and it is browsing.
    void edit();

    TNotifyEvent onStateChange() const { return m_onStateChange; }
    void setOnStateChange(const TNotifyEvent &handler) { m_onStateChange = handler; }
    DataChangeEvent onDataChange() const { return m_onDataChange; }
    void setOnDataChange(const DataChangeEvent &handler) { m_onDataChange = handler; }
    TNotifyEvent onUpdateData() const { return m_onUpdateData; }
    void setOnUpdateData(const TNotifyEvent &handler) { m_onUpdateData = handler; }

    QList<DataLink *> dataLinks() const { return m_links; }

signals:
    void stateChanged();
    void dataChanged(qor::Field *field);

private:
    friend class DataSet;
    friend class DataLink;
    void notify(DataEvent event, Field *field);
    void addLink(DataLink *link);
    void removeLink(DataLink *link);

    QPointer<QObject> m_dataSet; // a DataSet
    QList<DataLink *> m_links;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DataSetState m_lastState = DataSetState::Inactive;
    TNotifyEvent m_onStateChange;
    DataChangeEvent m_onDataChange;
    TNotifyEvent m_onUpdateData;
};

// What a data-aware control uses to follow a dataset through a data source. A control
// derives from it (or from FieldDataLink) and overrides the notifications it needs.
class DataLink
{
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;
    // The dataset is open and the data source enabled.
    bool active() const { return m_active; }
    // The dataset is in edit or insert state (and the link is not read-only).
    bool editing() const { return m_editing; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Puts the dataset into edit state (through the data source's AutoEdit); true when
    // editing afterwards.
    bool edit();
    // Writes pending control edits (updateData) now.
    void updateRecord();
    // How many records a grid shows; the link's records are the dataset's records.
    int bufferCount() const { return m_bufferCount; }
    void setBufferCount(int count) { m_bufferCount = count; }
    int recordCount() const;

protected:
    virtual void activeChanged() {}
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void dataSetScrolled(int distance);
    virtual void layoutChanged() { dataSetChanged(); }
    virtual void recordChanged(Field *field) { (void)field; }
    virtual void editingChanged() {}
    virtual void updateData() {}
    virtual void checkBrowseMode() {}
    virtual void focusControl(Field *field) { (void)field; }

private:
    friend class DataSource;
    void dataEvent(DataEvent event, Field *field);
    void updateState();

    DataSource *m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
    int m_bufferCount = 1;
};

// The link of a control that shows one field: FieldName names the field; the callbacks
// replace overriding for controls that prefer composition.
class FieldDataLink : public DataLink
{
public:
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    Field *field() const { return m_field; }
    // The field can be changed now (active, not read-only, the field can be modified).
    bool canModify() const;
    // The control changed its text: remember it and put the dataset into edit state.
    bool modify();
    bool modified() const { return m_modified; }
    // The control shows the field's value again; pending changes are dropped.
    void reset();

    std::function<void()> onDataChange;    // the field's value changed (show it)
    std::function<void()> onEditingChange; // editing started or ended
    std::function<void()> onUpdateData;    // write the control's text into the field
    std::function<void()> onActiveChange;  // the dataset opened or closed
    std::function<void()> onFocus;         // take the focus (field.focusControl())

protected:
    void activeChanged() override;
    void recordChanged(Field *field) override;
    void layoutChanged() override;
    void editingChanged() override;
    void updateData() override;
    void focusControl(Field *field) override;

private:
    void updateField();
    QString m_fieldName;
    QPointer<Field> m_field;
    bool m_modified = false;
};

} // namespace qor
