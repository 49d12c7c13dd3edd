/*
 * Registers the billing windows and wires the inpatient account page to them. Windows opened by
 * name through the registry are built by factories that stand the receipts register on the shared
 * current attendance, while the two page buttons create or reuse their dialogs with the attendance
 * window as owner. Much of the care here goes into ownership: which window deletes which.
 */
#include "billing_reports/Janelas.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "billing_reports/ControleRecibos.h"
#include "billing_reports/IncFormaPagamento.h"
#include "billing_reports/xFiltroLancInt.h"
#include "billing_reports/xFiltroProducao.h"
#include "billing_reports/xFormConta.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/WindowRegistry.h"

namespace billing_reports {

namespace {
// Shared by the page's clicks. The QPointer turns null when the owning window deletes the dialog,
// so the next click builds a new one instead of using a dead pointer.
QPointer<TFiltroLanc> janelasFiltroLanc;

// The register has no owner here to take its rights from, so it names the program itself, before
// it opens. With the attendance dataset missing, closed or empty it opens on 0.
TControleRecibos* recibosDoAtendimento()
{
    auto* w = new TControleRecibos(nullptr);
    w->setProperty("programa", QStringLiteral("Atendimentos Convênios"));
    db::DataSet* cps1 = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
    w->Abre(cps1 && cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat() : 0);
    return w;
}
}  // namespace

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFormConta>();
    registro.add<TFiltroLanc>();
    registro.add<TFiltroProducao>();
    // Opened by the attendance window's "Recibo/NF" on its current
    // attendance, under the attendance's rights (a child window finds them
    // on its owner).
    registro.add(QStringLiteral("TControleRecibos"), [] { return recibosDoAtendimento(); });
    // A new instalment of the register's receipt, on the register opened on
    // the shared attendance: held by the dialog, gone with it.
    registro.add(QStringLiteral("TIncFormaPagto"), QStringLiteral("Atendimentos Convênios"), [] {
        // The dialog's constructor makes the register its parent, and here it must be the other
        // way round. The dialog is detached first, since the register cannot go under its own
        // child; then the register goes under the dialog and is deleted with it. The window flags
        // are passed again because setParent() would otherwise turn them into embedded widgets.
        TControleRecibos* caixa = recibosDoAtendimento();
        auto* w = new TIncFormaPagto(caixa);
        w->setParent(nullptr, w->windowFlags());
        caixa->setParent(w, caixa->windowFlags());
        return w;
    });
}

// The form is set up anew at each call, before exec(). An empty type leaves TipoAtendConta as it
// was.
void AbreContaInternamento(QWidget* dono, const QString& tipoAtendimento)
{
    TFormConta* f = FormConta(dono);
    f->setWindowTitle(QStringLiteral("Imprimindo Conta de Internamento..."));
    f->ckb_cpadrao->setEnabled(false);
    f->ckb_cpadrao->hide();
    f->LimparTratamento = QStringLiteral("S");
    if (!tipoAtendimento.isEmpty()) f->TipoAtendConta = tipoAtendimento;
    f->exec();
}

void LigaContaInternamento(QWidget* janela)
{
    // The page is found by object name; without it, or without a box layout on it, no buttons are
    // added and nothing is reported.
    QWidget* pagina = janela->findChild<QWidget*>(QStringLiteral("Tela3"));
    auto* lay = pagina ? qobject_cast<QBoxLayout*>(pagina->layout()) : nullptr;
    if (!lay) return;
    auto* linha = new QHBoxLayout;
    auto* filtro = new QPushButton(QStringLiteral("Filtrar Lançamentos"), pagina);
    filtro->setObjectName(QStringLiteral("SpeedButton8"));
    auto* conta = new QPushButton(QStringLiteral("Conta de Internamento"), pagina);
    conta->setObjectName(QStringLiteral("BitBtnContaInternamento"));
    linha->addWidget(filtro);
    linha->addWidget(conta);
    linha->addStretch();
    // Index 1 puts the row right after the page's first layout item.
    lay->insertLayout(1, linha);
    QObject::connect(filtro, &QPushButton::clicked, janela, ui::guarded([janela] {
                         if (!janelasFiltroLanc) janelasFiltroLanc = new TFiltroLanc(janela);
                         janelasFiltroLanc->exec();
                     }));
    QObject::connect(conta, &QPushButton::clicked, janela, ui::guarded([janela] {
                         // The type is read at the click, so the print gets the one selected at
                         // that moment.
                         auto* tipo = janela->findChild<QComboBox*>(QStringLiteral("w_TPAtend"));
                         AbreContaInternamento(janela, tipo ? tipo->currentText() : QString());
                     }));
}

}  // namespace billing_reports
