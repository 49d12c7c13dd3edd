#include "platform/db/DataSource.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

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
    emitLayoutChanged();
    emitStateChanged();
    emitRecordChanged();
}

namespace {

// Whether the controls showing the current row are told of a state or
// layout change now, or only by the record signal to come.
bool dataSourceAvisaControles(const DataSource& fonte)
{
    const Query* q = fonte.dataSet();
    return !fonte.recordChangeFollows() && !(q && q->controlsDisabled());
}

}  // namespace

void DataSource::emitStateChanged()
{
    if (dataSourceAvisaControles(*this)) Q_EMIT stateChangedForControls();
    Q_EMIT stateChanged();
}

void DataSource::emitLayoutChanged()
{
    if (dataSourceAvisaControles(*this)) Q_EMIT layoutChangedForControls();
    Q_EMIT layoutChanged();
}

DataSet* DataSource::editable() const { return qobject_cast<DataSet*>(m_ds); }

}  // namespace db
