#include "platform/ui/SettleLines.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"

namespace ui {

bool settleWindowLines(QWidget* window)
{
    if (!window) return true;
    std::vector<QPointer<db::Query>> mostrados, linhas;
    const auto junta = [](std::vector<QPointer<db::Query>>& lista, db::DataSource* fonte) {
        db::Query* q = fonte ? fonte->dataSet() : nullptr;
        if (q && std::find(lista.begin(), lista.end(), q) == lista.end()) lista.emplace_back(q);
    };
    for (DBGrid* g : window->findChildren<DBGrid*>()) {
        junta(mostrados, g->dataSource());
        // A grid's line hangs on a master row, whether or not this window shows it.
        if (g->dataSource() && g->dataSource()->dataSet() && g->dataSource()->dataSet()->masterSource()) junta(linhas, g->dataSource());
    }
    for (DBEdit* e : window->findChildren<DBEdit*>()) junta(mostrados, e->dataSource());
    for (DBRichEdit* e : window->findChildren<DBRichEdit*>()) junta(mostrados, e->dataSource());
    if (mostrados.empty()) return true;
    return runGuarded([&] {
        for (const QPointer<db::Query>& q : mostrados)
            if (q && q->active()) q->settleDetails();
        for (const QPointer<db::Query>& q : linhas)
            if (q && q->active()) q->settlePending();
    });
}

}  // namespace ui
