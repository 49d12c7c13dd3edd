// What the attendance window offers the logged-in user each time it is shown
// and each time it becomes the active window again: record buttons by the
// user's rights, pages, columns and menu items by company parameters and
// permissions, the lists the header reads. Also the one rights check of the
// window, which every command asks again when it runs.
#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

namespace {

const char* const kCadCpsAtivacaoPrograma = "Atendimentos Convênios";

QString cadCpsAtivacaoPar(const char* nome) { return LeParametro(QString::fromUtf8(nome)); }

}  // namespace

// ---------------------------------------------------------------- rights

bool TCad_CPS::DireitoCPS(Direito direito, const QString& nome) const
{
    if (Sessao().UsuarioEmUso.trimmed().isEmpty()) return false;
    if (direito == Direito::Negacao) return TemAcessoSistema(nome);
    // The master user passes every right and holds no restriction.
    const bool mestre = UsuarioMestre(Sessao().UsuarioEmUso);
    if (mestre) return direito != Direito::Restricao;
    switch (direito) {
    case Direito::Permissao:
    case Direito::Restricao:
        return ChecaAcessoPrograma(nome, 0, 0, 0, QStringLiteral("P"));
    case Direito::Agenda:
        // The right of the main menu's "Marcação de Consultas", registered as its item.
        return ChecaAcessoPrograma(QStringLiteral("Marcação de Consultas"), 1, 10, -1, QStringLiteral("F"));
    case Direito::Parametro:
        return LeParametroUsuario(nome, QStringLiteral("N")) != QLatin1String("N");
    case Direito::Preco:
        // Prices are changed by the users marked for it on their user row.
        return regra::txAberto(DadosUsuarios()->Vendedor, "SUPERACESSO").trimmed() == QLatin1String("S");
    default:
        break;
    }
    // The check positions the user's rights row of the program.
    if (!ChecaAcessoPrograma(QString::fromUtf8(kCadCpsAtivacaoPrograma), 2, 0, -1, QStringLiteral("F"))) return false;
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    if (!acesso || !acesso->active() || acesso->isEmpty()) return false;
    const char* coluna = direito == Direito::Incluir ? "INCLUIR" : direito == Direito::Alterar ? "ALTERAR" : "EXCLUIR";
    return regra::tx(acesso, coluna).trimmed() == QLatin1String("S");
}

void TCad_CPS::ExigeDireito(Direito direito, const QString& nome) const
{
    if (DireitoCPS(direito, nome)) return;
    QString texto;
    switch (direito) {
    case Direito::Incluir: texto = QStringLiteral("Você não tem permissão para incluir atendimentos."); break;
    case Direito::Alterar: texto = QStringLiteral("Você não tem permissão para alterar atendimentos."); break;
    case Direito::Excluir: texto = QStringLiteral("Você não tem permissão para excluir atendimentos."); break;
    case Direito::Agenda: texto = QStringLiteral("Você não tem permissão de acesso à Marcação de Consultas."); break;
    default: texto = QStringLiteral("Você não tem permissão de acesso a: ") + nome; break;
    }
    ui::warning(texto);
    db::abort();
}

void TCad_CPS::aplicaDireitosRegistro()
{
    const bool browse = cps1()->state() == db::State::Browse;
    PodeIncluirCPS2 = DireitoCPS(Direito::Incluir);
    PodeAlterarCPS2 = DireitoCPS(Direito::Alterar);
    PodeExcluirCPS2 = DireitoCPS(Direito::Excluir);
    m_ui->Incluir->setEnabled(browse && PodeIncluirCPS2);
    m_ui->Alterar->setEnabled(browse && PodeAlterarCPS2);
    m_ui->Excluir->setEnabled(browse && PodeExcluirCPS2);
    m_ui->webserviceCancela->setEnabled(browse && PodeExcluirCPS2);
    if (ActIncluir) ActIncluir->setEnabled(m_ui->Incluir->isEnabled());
    if (ActEditar) ActEditar->setEnabled(m_ui->Alterar->isEnabled());
}

// ---------------------------------------------------------------- show and activation

void TCad_CPS::ligaAtivacao()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Its items come with the print menus (Cad_CPSMenusImpressao.cpp).
    connect(m_ui->SpeedButton18, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton18Click(); }); });
}

void TCad_CPS::FormShow()
{
    // 1. Record buttons by the user's rights.
    aplicaDireitosRegistro();
    // 2. The discount of the outpatient account.
    m_ui->DBEdit3->setReadOnly(DireitoCPS(Direito::Restricao, QStringLiteral("Bloquear Desconto na conta AMB/EMG")));
    // 3. Materials and medicines of the accounts.
    TDados* d = Dados();
    d->BloqueaMatMedAMBEMG = DireitoCPS(Direito::Restricao, QStringLiteral("Bloquear MatMed na conta AMB/EMG"));
    d->BloqueaMatMedINT = DireitoCPS(Direito::Restricao, QStringLiteral("Bloquear MatMed na conta INT"));
    // 4. Several rows of the inpatient lines at once.
    const bool multi = cadCpsAtivacaoPar("MultiSelecaoProced") == QLatin1String("S");
    const auto modo = multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_ui->DBGridInter3->setSelectionMode(modo);
    if (multi) m_ui->DBGrid32->setSelectionMode(modo);
}

void TCad_CPS::FormActivate()
{
    TDados* d = Dados();
    db::DataSet* c = cps1();
    // 1. The record page.
    const bool prontuario = cadCpsAtivacaoPar("ExibirProntMedico") == QLatin1String("N")
                                ? DireitoCPS(Direito::Permissao, QStringLiteral("Mostrar Prontuário na CPS"))
                                : DireitoCPS(Direito::Permissao, QStringLiteral("Atendimento Medico"));
    mostra("TabProntuario", prontuario);
    // 2.
    if (DadosConta()->Maquineta && !DadosConta()->Maquineta->active()) DadosConta()->Maquineta->open();
    // 3. Appointment scheduling, by the right to book appointments.
    m_ui->SpeedButton18->setEnabled(DireitoCPS(Direito::Agenda));
    // 4.
    d->habilitaColunaAutoriz = cadCpsAtivacaoPar("habilitaColunaAutoriz");
    // 5. The charge flag of the account lines.
    const bool cobrarFixo = DireitoCPS(Direito::Restricao, QStringLiteral("Bloquear Cobrar \"S/N\""));
    m_ui->GridProcedimento->setFieldReadOnly(QStringLiteral("COBRAR"), cobrarFixo);
    for (ui::DBGrid* g : {m_ui->GridMatMed, m_ui->DBGridInter3, m_ui->DBGrid32}) g->setFieldReadOnly(QStringLiteral("COBRAR"), cobrarFixo);
    // 6. The material column is the laboratory users'.
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("MATERIAL"), regra::txAberto(DadosUsuarios()->Vendedor, "LABORATORIO").trimmed() == QLatin1String("S"));
    // 7. Visitors of the bed page.
    mostra("BitBtn4", cadCpsAtivacaoPar("ocultavisitantes") != QLatin1String("S"));
    // 8. Record buttons and price columns.
    aplicaDireitosRegistro();
    PrimeiraAtivacao = false;
    const bool precoLivre = DireitoCPS(Direito::Preco);
    m_ui->GridProcedimento->setFieldReadOnly(QStringLiteral("VALOR"), !precoLivre);
    m_ui->GridMatMed->setFieldReadOnly(QStringLiteral("UNITARIO"), !precoLivre);
    m_ui->DBGridInter3->setFieldReadOnly(QStringLiteral("VALOR"), !precoLivre);
    m_ui->DBGrid32->setFieldReadOnly(QStringLiteral("VALOR"), !precoLivre);
    // 9. Specialities of the professional, insurer and plans of the attendance.
    if (c->active()) {
        EspMed->close();
        EspMed->open();
    }
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    posicionaConvenio();
    if (DadosConvenios()->ConvPlano) {
        DadosConvenios()->ConvPlano->close();
        DadosConvenios()->ConvPlano->open();
    }
    // 10. A patient registered meanwhile in the patient register.
    PacienteDoCadastro();
    // 13-14. Menu item and column by parameter.
    if (auto* a = MenuConta->findChild<QAction*>(QStringLiteral("Calcularos70doDopplereIncluirnovoProcedimento1")))
        a->setVisible(cadCpsAtivacaoPar("ExibirOpcaoLancarDoppler70%") == QLatin1String("S"));
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("VIA"), cadCpsAtivacaoPar("ViaAcessoVisivel") == QLatin1String("S"));
    // 15. The admission authorisation page of the public system.
    const int t = tipo();
    const bool sus = tipoConvenio() == 10;
    const bool aih = sus && (t == 3 || t == 7 || (t == 9 && ChaveInstalacao(QStringLiteral("AIHEmTipoAtendimento9"))));
    mostra("tsAIH", aih);
    // 16. Professionals; the public system's columns of an admission.
    if (DadosProfissionais()->Medicos) {
        DadosProfissionais()->Medicos->close();
        DadosProfissionais()->Medicos->open();
    }
    if (sus && (t == 3 || t == 7 || t == 9))
        for (const char* coluna : {"AIH_APRES", "APRESENTACAO", "SERVICO", "CLASSIFICACAO"})
            mostraColunaGrade(m_ui->GridProcedimento, QLatin1String(coluna), true);
    // 17.
    OrigemPac->close();
    OrigemPac->open();
}

bool TCad_CPS::event(QEvent* e)
{
    // A window of its own (no main window) is activated as a top-level one;
    // inside the main window its frame tells (see showEvent).
    if (isWindow()) {
        if (e->type() == QEvent::WindowActivate && !m_ativa) {
            m_ativa = true;
            ui::runGuarded([this] { FormActivate(); });
        } else if (e->type() == QEvent::WindowDeactivate) {
            m_ativa = false;
        }
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- commands

void TCad_CPS::SpeedButton18Click()
{
    ExigeDireito(Direito::Agenda);
    const QString marcacao = cps("MARCACAO");
    if (!marcacao.isEmpty() && marcacao != QLatin1String("0")) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT Marcacao.CODIGOPAC FROM MARCACAO WHERE NUMERO = :NUMERO"));
        q.setParam(QStringLiteral("NUMERO"), marcacao.toLongLong());
        q.open();
        if (q.isEmpty() &&
            ui::showMessage(ui::MsgKind::Confirmation,
                            QStringLiteral("Não Existe Marcação Associada a este Atendimento\rProvavelmente o registro de marcação foi excluido\r"
                                           "Deseja realizar a desassociação com o Atendimento?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes) {
            ExigeDireito(Direito::Alterar);
            db::DataSet* c = cps1();
            if (c->state() == db::State::Browse) c->edit();
            regra::poe(c, "MARCACAO", QVariant());
            c->post();
        }
    }
    // The scheduling window, when this installation has it.
    if (ui::MainFrame* mf = ui::MainFrame::find()) mf->openRegistered(QStringLiteral("TRegMarcacao"));
}

void TCad_CPS::Action5Execute()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    // Marking the attendance reviewed is a change of it.
    ExigeDireito(Direito::Alterar);
    if (c->state() == db::State::Browse) c->edit();
    regra::poe(c, "CONFERIDO", QStringLiteral("1"));
    c->post();
}

void TCad_CPS::ActImprimirExecute() { menusimpcps::PopupMenu2Popup(this); }
