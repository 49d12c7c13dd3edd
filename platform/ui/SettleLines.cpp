#include "platform/ui/SettleLines.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"

namespace ui {

bool settleWindowLines(QWidget* window)
{
    if (!window) return true;
    // The rows this window shows that hang on a master row, each once: the
    // lines of its grids, and a record its boxes show whose window said how
    // it is saved (saveRow). A row the boxes show without one is left as it
    // is (a dialog closed without saving leaves its row to the window that
    // goes on with it), and so are rows other windows show.
    std::vector<QPointer<db::Query>> linhas;
    const auto junta = [&linhas](db::DataSource* fonte, bool grade) {
        db::Query* q = fonte ? fonte->dataSet() : nullptr;
        if (!q || !q->masterSource() || std::find(linhas.begin(), linhas.end(), q) != linhas.end()) return;
        auto* ds = dynamic_cast<db::DataSet*>(q);
        if (grade || (ds && ds->saveRow)) linhas.emplace_back(q);
    };
    for (DBGrid* g : window->findChildren<DBGrid*>()) junta(g->dataSource(), true);
    for (DBEdit* e : window->findChildren<DBEdit*>()) junta(e->dataSource(), false);
    for (DBRichEdit* e : window->findChildren<DBRichEdit*>()) junta(e->dataSource(), false);
    if (linhas.empty()) return true;
    return runGuarded([&linhas] {
        for (const QPointer<db::Query>& q : linhas)
            if (q && q->active()) q->settlePending();
    });
}

}  // namespace ui
