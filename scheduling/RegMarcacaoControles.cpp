// Controls of the book offered only where they do their work.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/RegMarcacao.h"

void TRegMarcacao::montaControles()
{
    // The insurer's and the procedure's names come from their registers: the
    // codes beside them choose them, typing over a name would be thrown away.
    for (const char* nome : {"A_NOME", "A_NOME1"}) DBGrid1->setFieldReadOnly(QLatin1String(nome), true);
    // The single unblock only where the slot carries a block mark: on any other
    // row it would stamp an unblock that never happened.
    // Without the shift switch the morning choice shows the whole day, as
    // "Todas as Marcações" does: offered only with the switch.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { OpcaoM2->setVisible(m_turnoLigado); });
    if (auto* unico = PopupMenu2->findChild<QAction*>(QStringLiteral("DesbloquearUnico"))) {
        connect(PopupMenu2, &QMenu::aboutToShow, this, [this, unico] {
            const QString estado = numeroAtual() ? Marcacao->fieldByName(QStringLiteral("ESTADO"))->asString().trimmed() : QString();
            unico->setEnabled(estado == QStringLiteral("Ï") || estado == QLatin1String("B"));
        });
    }
}
