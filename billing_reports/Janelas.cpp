#include "billing_reports/Janelas.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "billing_reports/xFiltroLancInt.h"
#include "billing_reports/xFiltroProducao.h"
#include "billing_reports/xFormConta.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/WindowRegistry.h"

namespace billing_reports {

namespace {
QPointer<TFiltroLanc> janelasFiltroLanc;
}

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFormConta>();
    registro.add<TFiltroLanc>();
    registro.add<TFiltroProducao>();
}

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
    lay->insertLayout(1, linha);
    QObject::connect(filtro, &QPushButton::clicked, janela, ui::guarded([janela] {
                         if (!janelasFiltroLanc) janelasFiltroLanc = new TFiltroLanc(janela);
                         janelasFiltroLanc->exec();
                     }));
    QObject::connect(conta, &QPushButton::clicked, janela, ui::guarded([janela] {
                         auto* tipo = janela->findChild<QComboBox*>(QStringLiteral("w_TPAtend"));
                         AbreContaInternamento(janela, tipo ? tipo->currentText() : QString());
                     }));
}

}  // namespace billing_reports
