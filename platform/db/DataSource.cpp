#include "platform/db/DataSource.h"

#include "platform/db/DataSet.h"

namespace db {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Query* ds, QObject* parent) : QObject(parent) { setDataSet(ds); }

DataSource::~DataSource()
{
    if (m_ds) m_ds->detachSource(this);
}

void DataSource::setDataSet(Query* ds)
{
    if (m_ds == ds) return;
    if (m_ds) m_ds->detachSource(this);
    m_ds = ds;
    if (m_ds) m_ds->attachSource(this);
    Q_EMIT layoutChanged();
    Q_EMIT stateChanged();
    Q_EMIT recordChanged();
}

DataSet* DataSource::editable() const { return qobject_cast<DataSet*>(m_ds); }

}  // namespace db
