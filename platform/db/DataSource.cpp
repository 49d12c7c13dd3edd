#include "platform/db/DataSource.h"

#include <QtCore/QScopeGuard>
#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace db {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Query* ds, QObject* parent) : QObject(parent) { setDataSet(ds); }

DataSource::~DataSource()
{
    if (m_ds) m_ds->detachSource(this);
}

void DataSource::addDetail(Query* q)
{
    // Gone datasets and those that follow another master now leave the list.
    m_details.erase(std::remove_if(m_details.begin(), m_details.end(),
                                   [this](const QPointer<Query>& d) { return !d || d->masterSource() != this; }),
                    m_details.end());
    if (std::find(m_details.begin(), m_details.end(), q) == m_details.end()) m_details.emplace_back(q);
}

void DataSource::settleDetails()
{
    // Once: a detail's save may move or reopen this dataset again.
    if (m_settling) return;
    m_settling = true;
    const auto fim = qScopeGuard([this] { m_settling = false; });
    // A copy: a detail's save may open or close datasets that change the list.
    const std::vector<QPointer<Query>> details = m_details;
    for (const QPointer<Query>& d : details)
        if (d && d->active() && d->masterSource() == this) d->settlePending();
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

void DataSource::setRowsShown(const QObject* control, int rows)
{
    for (auto it = m_rowsShown.begin(); it != m_rowsShown.end(); ++it)
        if (it->first == control) {
            if (rows > 0) it->second = rows;
            else m_rowsShown.erase(it);
            return;
        }
    if (rows > 0) m_rowsShown.emplace_back(control, rows);
}

int DataSource::rowsShown() const
{
    int n = 0;
    for (const auto& c : m_rowsShown) n = std::max(n, c.second);
    return n;
}

DataSet* DataSource::editable() const { return qobject_cast<DataSet*>(m_ds); }

}  // namespace db
