// The book's label button and its menu item, the insurer information sheet
// of the current appointment, the professional lookups of the "Excluídas"
// range and the search page that the periodic refresh reads again.
#include "scheduling/RegMarcacaoInformacoes.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "billing_reports/xListaConvenio3.h"
#include "data/Acessos.h"
#include "data/DescricoesGuia.h"
#include "data/U_SGBD.h"
#include "lookups/CampoMedico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/RegMarcacao.h"
#include "ui_RegMarcacao.h"

TPaginaBusca::TPaginaBusca(TRegMarcacao* livro, QWidget* parent) : QWidget(parent), m_livro(livro) {}

void TPaginaBusca::atualizaPagina()
{
    m_livro->atualizaAcompMedico();
}

namespace {

// The name of the professional whose code the field holds.
QString regInfoNomeMedico(const QString& codigo)
{
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    if (!ok || c <= 0) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"));
    q.setParam(QStringLiteral("M"), c);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace

void TRegMarcacao::montaInformacoes()
{
    // ---- "Imprime Etiqueta": the appointment's voucher, from the toolbar and the grid's menu
    SpeedButton3 = new QPushButton(QStringLiteral("Etiqueta"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setToolTip(QStringLiteral("Imprime Etiqueta"));
    // The toolbar is full at 1366 pixels; the free cell beside "Procedimentos".
    auto* grupo = findChild<QGroupBox*>(QStringLiteral("GroupMensagens"));
    auto* grade = grupo ? qobject_cast<QGridLayout*>(grupo->layout()) : nullptr;
    if (grade) grade->addWidget(SpeedButton3, grade->rowCount() - 1, 1);
    else m_ui->layoutTopo->insertWidget(m_ui->layoutTopo->indexOf(Automatico), SpeedButton3);
    connect(SpeedButton3, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton3Click(); }));
    ImprimirEtiqueta1 = PopupMenu2->addAction(QStringLiteral("Imprimir &Etiqueta"));
    ImprimirEtiqueta1->setObjectName(QStringLiteral("ImprimirEtiqueta1"));
    connect(ImprimirEtiqueta1, &QAction::triggered, this, ui::guarded([this] { SpeedButton3Click(); }));
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        ImprimirEtiqueta1->setEnabled(numeroAtual() && !Marcacao->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed().isEmpty());
    });

    // ---- "Informações s/ o &Convênio", under "Outras Opções"
    QMenu* outras = nullptr;
    for (QAction* a : PopupMenu2->actions())
        if (a->menu() && a->text() == QStringLiteral("Outras Opções")) outras = a->menu();
    if (!outras) outras = PopupMenu2->addMenu(QStringLiteral("Outras Opções"));
    InformaessoConvnio1 = outras->addAction(QStringLiteral("Informações s/ o &Convênio"));
    InformaessoConvnio1->setObjectName(QStringLiteral("InformaessoConvnio1"));
    connect(InformaessoConvnio1, &QAction::triggered, this, ui::guarded([this] { InformaessoConvnio1Click(); }));

    // ---- "Excluídas": F1 on a professional code opens the professionals'
    // lookup; the name of the code typed or chosen shows beside it.
    auto* raiz = TabExcluidas ? qobject_cast<QVBoxLayout*>(TabExcluidas->layout()) : nullptr;
    auto* filtros = raiz && raiz->count() > 0 ? qobject_cast<QGridLayout*>(raiz->itemAt(0)->layout()) : nullptr;
    if (filtros) {
        NomeMedico1 = new QLabel(TabExcluidas);
        NomeMedico1->setObjectName(QStringLiteral("NomeMedico1"));
        NomeMedico2 = new QLabel(TabExcluidas);
        NomeMedico2->setObjectName(QStringLiteral("NomeMedico2"));
        filtros->addWidget(NomeMedico1, 1, 2);
        filtros->addWidget(NomeMedico2, 1, 5);
        for (const auto& par : {std::pair{w_Medico1, NomeMedico1}, std::pair{w_Medico2, NomeMedico2}}) {
            QLineEdit* campo = par.first;
            QLabel* nome = par.second;
            consulta::LigaCampoMedico(campo);
            campo->setToolTip(QStringLiteral("F1: lista de profissionais"));
            connect(campo, &QLineEdit::textChanged, this, ui::guarded([campo, nome] { nome->setText(regInfoNomeMedico(campo->text())); }));
        }
    }
}

void TRegMarcacao::SpeedButton3Click()
{
    SpeedButton16->click();
}

void TRegMarcacao::InformaessoConvnio1Click()
{
    // The insurer as stored: another station may have changed the appointment.
    int convenio = 0;
    if (const int numero = numeroAtual()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CONVENIO FROM MARCACAO WHERE NUMERO = :N"));
        q.setParam(QStringLiteral("N"), numero);
        q.open();
        if (!q.isEmpty()) convenio = q.field(0)->asInteger();
    }
    if (convenio <= 0) {
        ui::information(QStringLiteral("Escolha um registro com convênio definido"));
        return;
    }
    if (!DireitoNaJanela(this, "IMPRIMIR")) {
        ui::warning(QStringLiteral("Você não tem permissão para Imprimir!"));
        return;
    }
    auto* ficha = findChild<TListaConvenio3*>(QStringLiteral("ListaConvenio3"), Qt::FindDirectChildrenOnly);
    if (!ficha) ficha = new TListaConvenio3(this);
    core::ListaCamposObrigatorios(convenio, ficha->ficha, false);
    emiteImpressao(ficha->Documento(), false);
}
