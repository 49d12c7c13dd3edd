// Packages and kits of the attendance window, the account situation with its
// pending control, the discharge offered after a print and the
// complementary attendance in another insurer. The lines themselves are
// written by data/Pacotes and attendance/CPSComplementar.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <functional>
#include <optional>

#include "attendance/CPSComplementar.h"
#include "attendance/Cad_CPS.h"
#include "attendance/IncluirPacote.h"
#include "attendance/KitTratamento.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/Pacotes.h"
#include "data/Parametros.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "ui_Cad_CPS.h"
#include "ui_IncluirPacote.h"

namespace {

// "Unidade de Negócio", asked before anything is written.
void pacotesPedeUnidade(pacote::Kit& kit)
{
    // Cancelling the box becomes an empty string, which fails the integer test just as "abc" does.
    // So once the question is asked, the only way on is with a number.
    const QString resposta =
        ui::inputBox(QStringLiteral("Informar o Código da..."), QStringLiteral("Unidade de Negócio")).value_or(QString()).trimmed();
    bool ok = false;
    kit.unidade = resposta.toInt(&ok);
    // The lines after this count on recusa not returning; otherwise a kit would be marked as
    // having a unit when the text gave none.
    if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(resposta));
    kit.temUnidade = true;
}

// A null or closed dataset counts as not editing. Any state but Browse counts as editing, so a
// line being inserted is caught as well as one being changed.
bool pacotesEditando(db::DataSet* ds) { return ds && ds->active() && ds->state() != db::State::Browse; }

}  // namespace

void TCad_CPS::ligaPacotes()
{
    // The kit button of the outpatient account, beside "Calc.".
    auto* kit = new QPushButton(QStringLiteral("Kit"), m_ui->SpeedButton51->parentWidget());
    kit->setObjectName(QStringLiteral("SpeedButton28"));
    kit->setToolTip(QStringLiteral("Kit de Procedimento (Ctrl + Ins)"));
    // indexOf finds only direct members of a layout, so the parent's nested layouts are tried
    // until one holds SpeedButton51. If that sits at index 3, the kit button goes in at 4.
    for (QBoxLayout* l : m_ui->SpeedButton51->parentWidget()->findChildren<QBoxLayout*>())
        if (const int i = l->indexOf(m_ui->SpeedButton51); i >= 0) {
            l->insertWidget(i + 1, kit);
            break;
        }
    connect(kit, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton28Click(); }); });
    connect(m_ui->SpeedButton52, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton52Click(); }); });
    connect(m_ui->w_DS2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { w_DS2Click(); }); });
    // activated fires only when the user picks an item, even the same one again. Changes made to
    // the combo by code, such as on moving to another record, do not run these checks.
    connect(m_ui->w_Situacao, &QComboBox::activated, this, [this] {
        ui::runGuarded([this] {
            w_SituacaoChange();
            w_SituacaoClick();
        });
    });
}

// Adds a kit to the outpatient account, through the package dialog or the kit lookup depending on
// PACOTEATIVO.
void TCad_CPS::SpeedButton28Click()
{
    // Half-typed account lines are dropped, not saved. IncluiPacoteConta refuses while either
    // dataset is in Edit, so without this step the button could stop at its own check.
    for (db::DataSet* ds : {DadosConta()->CPS2, DadosConta()->CPS3})
        if (pacotesEditando(ds)) ds->cancel();
    // The speciality check of the procedure lines is off while the kit is written.
    db::Field* especialidade = DadosConta()->CPS2->findField(QStringLiteral("ESPECIALIDADE"));
    // decltype does not evaluate its operand: no handler is replaced here, the line only borrows
    // the handler's type.
    decltype(especialidade->onValidate.replace(nullptr)) regraEspecialidade;
    if (especialidade) regraEspecialidade = especialidade->onValidate.replace(nullptr);
    // The guard puts the check back on every way out, including a refusal raised further down.
    // Without it, lines typed later would go unchecked.
    const auto volta = qScopeGuard([especialidade, regraEspecialidade] {
        if (especialidade) (void)especialidade->onValidate.replace(regraEspecialidade);
    });
    if (regra::tx(DadosEmpresa()->Empresas, "PACOTEATIVO").trimmed() == QLatin1String("S")) {
        auto* dialogo = ui::dialogoProprio<TIncluirPacote>(this);
        dialogo->ui->w_Medico->setText(cps("MEDRESP"));
        dialogo->ui->w_NomeMedico->setText(cps("NOMEMEDICO"));
        const QDate dia = regra::data(cps1(), "A_DATAFAT").date();
        dialogo->ui->w_Data->setDate(dia.isValid() ? dia : QDate::currentDate());
        dialogo->mostraDados(false, true);
        dialogo->exec();
    } else {
        // A cancelled kit choice returns normally, so DBEdit5DblClick still runs after it; a
        // refusal skips it.
        IncluiPacoteConta();
        DBEdit5DblClick();
    }
}

void TCad_CPS::IncluiPacoteConta()
{
    // SpeedButton28Click has already cancelled such edits, so this refusal matters to a caller
    // that comes here directly.
    if ((DadosConta()->CPS2->active() && DadosConta()->CPS2->state() == db::State::Edit) || (DadosConta()->CPS3->active() && DadosConta()->CPS3->state() == db::State::Edit))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é possivel Incluir Pacote. Item da Conta em Edição"));
    if (!cps1()->active() || cps1()->isEmpty()) return;
    pacote::Kit kit;
    const QDate dia = regra::data(cps1(), "A_DATAFAT").date();
    if (!kittratamento::EscolheKit(dia.isValid() ? dia : QDate::currentDate(), kit)) return;
    const int t = tipo();
    // The unit is asked only when the parameter is not "S" and the flag for this type is "S". With
    // t = 2 and xunidadenegocioeme "S" the question appears; with t = 3 it does not. It comes
    // before LancaKitAmbulatorio, so a refused answer writes no lines.
    if (LeParametro(QStringLiteral("unidadenegocioporespecialidade")) != QLatin1String("S") &&
        ((xunidadenegocioamb == QLatin1String("S") && t == 1) || (xunidadenegocioeme == QLatin1String("S") && t == 2)))
        pacotesPedeUnidade(kit);
    // Hands the package code a way to save this window's record; it must be set before the launch
    // below, which receives the kit.
    kit.grava = [this] { ActGravarExecute(); };
    pacote::LancaKitAmbulatorio(kit);
}

namespace kittratamento {

// Fills the kit from the lookup window and returns false when nothing was chosen or the package
// number is not positive. In that last case the kit is already partly filled, so callers must stop
// on false.
bool EscolheKit(const QDate& data, pacote::Kit& kit)
{
    TConsulta* k = Consulta();
    if (!k) return false;
    k->edMedico->setVisible(true);
    k->Label5->setVisible(true);
    k->pnLanca->setVisible(true);
    k->meLanca->setText(data.toString(QStringLiteral("dd/MM/yyyy")));
    const auto esconde = qScopeGuard([k] { k->pnLanca->setVisible(false); });
    if (k->ShowKits() != TConsulta::Escolheu) return false;
    kit.pacote = k->inteiro(QStringLiteral("Pacote"));
    // At least one repetition is launched: 0 in the box counts as 1.
    kit.vezes = qMax(1, k->edKit->value());
    kit.data = QDate::fromString(k->meLanca->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Text that is no real date, such as 31 February, falls back to the date the caller passed.
    if (!kit.data.isValid()) kit.data = data;
    kit.medico = k->edMedico->text().trimmed();
    return kit.pacote > 0;
}

void LancaKit(double inter2no, QWidget* janela)
{
    // Unlike the outpatient button, which cancels open edits, this leaves them alone and does
    // nothing, without a message.
    if (pacotesEditando(DadosInternacao()->Inter3) || pacotesEditando(DadosInternacao()->Inter32)) return;
    pacote::Kit kit;
    if (!kittratamento::EscolheKit(QDate::currentDate(), kit)) return;
    const int t = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    // The cast gives null for no window or one of another class; the unit is then not asked,
    // whatever the type.
    auto* cadcps = qobject_cast<TCad_CPS*>(janela);
    if (cadcps && cadcps->xunidadenegocioint == QLatin1String("S") && (t == 3 || t == 9)) pacotesPedeUnidade(kit);
    pacote::LancaKitTratamento(inter2no, kit);
}

}  // namespace kittratamento

// ---------------------------------------------------------------- account situation

void TCad_CPS::w_SituacaoChange()
{
    // Guards only the return to "0". If SituacaoAnterior is "1" and the user without
    // PodeNormalizarGuiaPendente picks "0", the message appears and A_SITUACAO goes back to "1";
    // picking "6" passes through here untouched.
    db::DataSet* c = cps1();
    if (!c->active() || c->state() != db::State::Edit) return;
    if (PodeNormalizarGuiaPendente || SituacaoAnterior == QLatin1String("0")) return;
    if (m_ui->w_Situacao->currentData().toString() != QLatin1String("0")) return;
    ui::error(QStringLiteral("Atenção você não pode modificar situação"));
    regra::poe(c, "A_SITUACAO", SituacaoAnterior);
}

// Situations "1", "6" and "7" need a reason on record; other choices leave at once. "6" also needs
// its own access right, checked before the reason is asked.
void TCad_CPS::w_SituacaoClick()
{
    const QString item = m_ui->w_Situacao->currentData().toString();
    if (item != QLatin1String("1") && item != QLatin1String("6") && item != QLatin1String("7")) return;
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    if (item == QLatin1String("6") &&
        !ChecaAcessoPrograma(QStringLiteral("Permitir Colocar Status da CPS para Perda"), 0, 0, -1, QStringLiteral("P"))) {
        // The refusal leaves the situation as it was.
        regra::poe(c, "A_SITUACAO", SituacaoAnterior.isEmpty() ? QVariant() : QVariant(SituacaoAnterior));
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Usuário não autorizado a colocar situação como PERDA"));
    }
    db::DataSet* controle = DadosAtendimento()->CPSControle;
    if (!controle->active()) controle->open();
    // One control row is enough: when there is one already, no reason is asked and the row is left
    // as it is.
    if (!controle->isEmpty()) return;
    const QString motivo =
        ui::inputBox(QStringLiteral("Controle de Pendência"), QStringLiteral("Motivo")).value_or(QString()).trimmed();
    if (motivo.isEmpty()) {
        // Without a reason the situation becomes "0", not the previous one. It must be written
        // before recusa, which ends the method.
        regra::poe(c, "A_SITUACAO", QStringLiteral("0"));
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Não pode colocar a CPS em pendência/perda/Cancelado sem colocar um motivo."));
    }
    controle->append();
    regra::poe(controle, "CODIGOCPS", regra::inteiro(c, "CODIGOCPS"));
    regra::poe(controle, "DETALHE", motivo);
    // The condition written is the one chosen.
    regra::poe(controle, "STATUS", item == QLatin1String("1")   ? QStringLiteral("Pendente")
                                   : item == QLatin1String("6") ? QStringLiteral("Perda")
                                                                : QStringLiteral("Cancelado"));
    regra::poe(controle, "DATA", QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Only the control row is posted here; the new situation stays in the attendance record until
    // that is saved.
    controle->post();
}

void TCad_CPS::PerguntaAltaPaciente()
{
    // The parameter is read once and kept in the window; an empty value is read again on the next
    // call. Only "N" turns the question off.
    if (xquerdaralta.isEmpty()) xquerdaralta = LeParametro(QStringLiteral("querdaralta"));
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    const int t = tipo();
    // The question is for open attendances with a positive amount, outside types 3 and 9. Type 1
    // with no DATASAIDA and LIQUIDO 150 is asked; with LIQUIDO 0 it is not.
    if (xquerdaralta.trimmed() == QLatin1String("N") || t == 3 || t == 9 || !regra::nulo(c, "DATASAIDA") ||
        regra::num(c, "LIQUIDO") <= 0)
        return;
    if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja dar alta ao paciente nesse momento?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    // A record already being edited or inserted is not reopened, so the changes typed so far are
    // posted together with the discharge.
    if (c->state() == db::State::Browse) c->edit();
    regra::poe(c, "MOTIVO", QStringLiteral("1"));
    wDa_AltaClick();
    c->post();
}

// Clears STATUS to null and posts at once, along with any changes still pending in the record.
void TCad_CPS::w_DS2Click()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    if (c->state() == db::State::Browse) c->edit();
    regra::poe(c, "STATUS", QVariant());
    c->post();
}

// ---------------------------------------------------------------- complementary attendance

void TCad_CPS::SpeedButton52Click()
{
    if (!navegando() || !cps1()->active() || cps1()->isEmpty()) return;
    ExigeDireito(Direito::Incluir);
    const QString resposta = ui::inputBox(QStringLiteral("Criar CPS para convênio"), QStringLiteral("Convênio")).value_or(QString()).trimmed();
    // Blank or cancelled ends quietly, while text that is not a number is refused with a message.
    if (resposta.isEmpty()) return;
    bool ok = false;
    const int convenio = resposta.toInt(&ok);
    if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(resposta));
    const int origem = cps("CODIGOCPS").toInt();
    // Cria calls this back when it needs a procedure for the new insurer. The user picks one by
    // hand, the string passed in is ignored, and nullopt reports that nothing usable was picked.
    const int novo = cpscomplementar::Cria(origem, convenio, [convenio](const QString&) -> std::optional<cpscomplementar::Procedimento> {
        db::Query* convenios = DadosConvenios()->Convenio;
        if (!convenios->active()) convenios->open();
        // Puts the insurer dataset on the insurer typed before the procedure lookup opens.
        convenios->locate(QStringLiteral("CONVENIO"), {convenio});
        TConsultaProc* consulta = ConsultaProc();
        if (consulta->ShowModalParts() != TConsultaProc::Escolheu || consulta->CodigoAMB().trimmed().isEmpty()) return std::nullopt;
        return cpscomplementar::Procedimento{consulta->CodigoAMB(), consulta->CodigoServ()};
    });
    if (novo > 0) ui::information(QStringLiteral("CPS complementar gerada com sucesso"));
}
