/*
 * Adds a print button to the audit window's prescription page and, on a click, builds the document
 * for the current row of NotaMed. One form, a child of the window, serves all clicks. Its two
 * section switches are off just for the build and are on again before the document is shown.
 */
#include "pharmacy/AuditContaPrescricao.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "pharmacy/AuditConta.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"

namespace auditconta {

void LigaImpressaoPrescricao(TAuditConta* janela)
{
    auto* pagina = janela->findChild<QWidget*>(QStringLiteral("TelaPrescricao"));
    auto* coluna = pagina ? qobject_cast<QVBoxLayout*>(pagina->layout()) : nullptr;
    // Without the page, or with a layout other than a vertical box, no button is created.
    if (!coluna) return;
    auto* botao = new QPushButton(QStringLiteral("Imprimir Prescrição"), pagina);
    botao->setObjectName(QStringLiteral("BitBtn3"));
    botao->setAutoDefault(false);
    auto* linha = new QHBoxLayout;
    linha->addWidget(botao);
    linha->addStretch(1);
    coluna->addLayout(linha);
    QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela] { BitBtn3Click(janela); }));
}

void BitBtn3Click(TAuditConta* janela)
{
    db::Query* lista = janela->NotaMed;
    const int nota = receita::campoInteiro(lista, "A_NOTAMED");
    if (nota <= 0) return;
    // The form is kept by the window for its next print.
    auto* ficha = janela->findChild<TFicha_Prescricao*>(QStringLiteral("Ficha_Prescricao"), Qt::FindDirectChildrenOnly);
    if (!ficha) {
        ficha = new TFicha_Prescricao(janela);
        // The object name is what the lookup above matches on the next click.
        ficha->setObjectName(QStringLiteral("Ficha_Prescricao"));
    }
    ficha->SelecionaPrescricao(nota);
    ficha->QRBand6Habilitada = false;
    ficha->SubDetalheExamesHabilitado = false;
    lista->disableControls();
    report::Document doc;
    try {
        doc = ficha->Documento();
    } catch (...) {
        // The switches and the grid's controls outlive this call, so a failed build must undo both
        // before the error goes on.
        ficha->QRBand6Habilitada = ficha->SubDetalheExamesHabilitado = true;
        lista->enableControls();
        throw;
    }
    ficha->QRBand6Habilitada = ficha->SubDetalheExamesHabilitado = true;
    lista->enableControls();
    receita::mostra(doc, false);
}

}  // namespace auditconta
