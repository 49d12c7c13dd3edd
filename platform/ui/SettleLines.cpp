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
    // The rows this window shows that hang on a master row (a header's
    // lines, a record's pages), each once. Rows other windows show are
    // theirs to settle, and a header's own row is its window's business.
    std::vector<QPointer<db::Query>> linhas;
    const auto junta = [&linhas](db::DataSource* fonte) {
        db::Query* q = fonte ? fonte->dataSet() : nullptr;
        if (q && q->masterSource() && std::find(linhas.begin(), linhas.end(), q) == linhas.end()) linhas.emplace_back(q);
    };
    for (DBGrid* g : window->findChildren<DBGrid*>()) junta(g->dataSource());
    for (DBEdit* e : window->findChildren<DBEdit*>()) junta(e->dataSource());
    for (DBRichEdit* e : window->findChildren<DBRichEdit*>()) junta(e->dataSource());
    if (linhas.empty()) return true;
    return runGuarded([&linhas] {
        for (const QPointer<db::Query>& q : linhas)
            if (q && q->active()) q->settlePending();
    });
}

}  // namespace ui
