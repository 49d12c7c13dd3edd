// Rules of the outpatient account item (CPS2): defaults, locks, the save
// that adds the pending fee lines, and the field rules of the professional,
// quantity, date, time, route, denial and public-system fields.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtWidgets/QLabel>

#include "data/Acessos.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "core/Precificacao.h"
#include "data/Sessao.h"
#include "data/CamposRegra.h"
#include "data/Arquivos.h"
#include "data/ComandoPreparado.h"
#include "data/PrecoInternacao.h"
#include "data/PrecoProcedimento.h"
#include "data/RegrasCPS1.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// Hooks event handlers and field rules onto the CPS2 dataset and takes each account item from its
// opening checks to its saved fee lines. Locks are checked before an insert or edit, then defaults
// are written or the old amounts remembered, and field rules run as values are assigned. The save
// settles the professional and the denial; afterwards the work is committed and fee marks pending
// in Arquivos become further CPS2 rows. Those rows pass through the same handlers, so
// m_lancandoPendentes separates nested saves from the user's own. The CPS1 header must stand on
// the item's account throughout.
QString rc2Competencia(const QDate& dia) { return dia.toString(QStringLiteral("MMyyyy")); }

}  // namespace

// Has to run before anyone edits CPS2, since the fields carry none of these rules until then. The
// handlers capture this object, so it must live for as long as the dataset can raise events.
void TPrecoProcedimento::instala()
{
    db::DataSet* it = DadosConta()->CPS2;
    const auto campo = [it](const char* nome) { return it->addField(QLatin1String(nome)); };
    campo("CODIGOAMB")->onValidate = [this](db::Field& f) { CPS2CODIGOAMBValidate(f); };
    campo("GLOSA")->onValidate = [this](db::Field& f) { CPS2GLOSAValidate(f); };
    campo("REPRESENTA")->onValidate = [this](db::Field& f) { CPS2REPRESENTAValidate(f); };
    campo("SUSTIPO")->onValidate = [this](db::Field& f) { CPS2SUSTIPOValidate(f); };
    campo("A_MEDICOS")->onValidate = [this](db::Field& f) { CPS2A_MEDICOSValidate(f); };
    campo("QUANTIDADE")->onValidate = [this](db::Field& f) { CPS2QUANTIDADEValidate(f); };
    campo("DATA")->onValidate = [this](db::Field& f) { CPS2DATAValidate(f); };
    campo("HORA")->onValidate = [this](db::Field& f) { CPS2HORAValidate(f); };
    regra::soHora(it, "HORA");
    // The required columns a line may lack are named as the user knows them
    // (the currency has no column of its own in the grid).
    campo("A_CODMOE")->displayLabel = QStringLiteral("Moeda");
    campo("A_MEDICOS")->displayLabel = QStringLiteral("Prof.");
    campo("DATA")->displayLabel = QStringLiteral("Data");
    campo("HORA")->displayLabel = QStringLiteral("Hora");
    campo("ESPECIALIDADE")->onValidate = [this](db::Field& f) { CPS2ESPECIALIDADEValidate(f); };
    // A route outside the table would price the item at zero.
    campo("VIA")->onValidate = [](db::Field& f) {
        // Only the truth of PercentualVia's answer matters here: a route it does not know tests
        // false and is refused while being written. The percentage itself is not used by this
        // rule.
        if (!core::PercentualVia(f.asString(), false, false))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Via de acesso inválida: \"%1\".\rInforme 0, 1, 2, 3 ou 4, ou deixe "
                                                         "em branco.")
                                              .arg(f.asString()));
    };
    // Nothing else hangs on these events of CPS2; its after-delete belongs to
    // the catalogue's shared handler.
    it->beforeInsert = it->beforeEdit = [this](db::DataSet& ds) { CPS2BeforeEdit(ds); };
    // Insert and edit share the opening check but part afterwards: a new row gets defaults and
    // zeroed baselines, an edited one has its present quantity and value remembered.
    // CPS2QUANTIDADEValidate works from those baselines, so both handlers are needed for a correct
    // VALOR.
    it->afterInsert = [this](db::DataSet& ds) { CPS2AfterInsert(ds); };
    it->afterEdit = [this](db::DataSet& ds) { CPS2AfterEdit(ds); };
    it->beforePost = [this](db::DataSet& ds) { CPS2BeforePost(ds); };
    it->afterPost = [this](db::DataSet& ds) { CPS2AfterPost(ds); };
    it->beforeDelete = [this](db::DataSet& ds) { CPS2BeforeDelete(ds); };
    it->beforeCancel = [this](db::DataSet& ds) { CPS2BeforeCancel(ds); };
}

// Refuses a change when the insurer's billing lock reaches the attendance date. The two numbers
// only complete the message, pointing the user to the setting for kind 1 or kind 2; they do not
// affect the decision.
void TPrecoProcedimento::travaDataConvenio(int numeroAmb, int numeroEme)
{
    // The lock date is read from the current Convenio row, so that dataset is placed on the
    // insurer before anything is read from it.
    localizaConvenio();
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    // Kinds 1 and 2 each have their own lock column. Other kinds get a null column and leave
    // without a check, as does an insurer whose lock date is blank.
    const char* coluna = tipo == 1 ? "TRAVAEM" : tipo == 2 ? "TRAVAEM1" : nullptr;
    if (!coluna) return;
    const QDateTime trava = regra::data(DadosConvenios()->Convenio, coluna);
    if (!trava.isValid()) return;
    // The lock day itself is closed, and only the dates count, not the times. With a lock on 10
    // March, an attendance of 10 March is refused and one of 11 March goes through.
    const QDateTime data = regra::data(DadosAtendimento()->CPS1, "A_DATA");
    // An attendance without a date counts as the earliest one.
    if (!data.isValid() || trava.date() >= data.date())
        regra::recusa(ui::MsgKind::Error,
                  QStringLiteral("Impossivel Modificar/Excluir em Data < que o limite\restabelecido p/ o Convêno ref. "
                                 "Atualização de Dados.\rConf. de Faturamento->Trava de Faturamento(%1)")
                      .arg(tipo == 1 ? numeroAmb : numeroEme));
}

// Gives the status of the booking tied to this attendance, or 0 when no such booking is found.
// Callers compare it with 4, which their messages describe as finished.
int TPrecoProcedimento::statusMarcacao()
{
    const int numero = regra::inteiro(DadosAtendimento()->CPS1, "MARCACAO");
    // The open booking dataset answers only if it stands on this very number; otherwise its STATUS
    // would belong to another booking and the table is queried instead.
    if (DadosAgenda()->Marcacao && DadosAgenda()->Marcacao->active() && numero > 0 && regra::inteiro(DadosAgenda()->Marcacao, "NUMERO") == numero)
        return regra::inteiro(DadosAgenda()->Marcacao, "STATUS");
    ComandoPreparado& m = cmd(QStringLiteral("SELECT STATUS, NUMERO FROM MARCACAO WHERE NUMERO = :NUMERO"));
    return m.abre({{"NUMERO", numero}}) ? m.valor(QStringLiteral("STATUS")).toInt() : 0;
}

// Runs before both insert and edit. Each check refuses by interrupting the operation, so the row
// does not enter editing unless all of them pass.
void TPrecoProcedimento::CPS2BeforeEdit(db::DataSet&)
{
    // Fee lines are appended by the program as part of an item whose own checks have already run,
    // so they skip these. Without this exit a lock could stop the launch halfway.
    if (m_lancandoPendentes) return;
    if (regra::num(DadosAtendimento()->CPS1, "FATURA") != 0)
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Conta já enviada!\rContacte com o Faturamento"));
    RegrasCPS1().BloqueaCPSConferido();
    // 11 and 12 are the setting numbers quoted to the user when an insert or edit is locked;
    // deletion quotes 7 and 8.
    travaDataConvenio(11, 12);
    const int numero = regra::inteiro(DadosAtendimento()->CPS1, "MARCACAO");
    const bool naMarcacao = DadosAgenda()->Marcacao && DadosAgenda()->Marcacao->active() && numero > 0 && regra::inteiro(DadosAgenda()->Marcacao, "NUMERO") == numero;
    // Status 4 is judged in two ways. If the booking dataset is not on this booking, a finished
    // one blocks at once; if it is, the block applies only when A_DATAFAT is before today, so a
    // finished attendance of the current day can still be changed.
    if (!naMarcacao) {
        if (statusMarcacao() == 4)
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Atenção\rNão é possivel modificar aten dimento\rpois o mesmo já "
                                                           "se encontra finalizado!"));
    } else if (regra::inteiro(DadosAgenda()->Marcacao, "STATUS") == 4 && regra::data(DadosAtendimento()->CPS1, "A_DATAFAT").date() < QDate::currentDate()) {
        regra::recusa(ui::MsgKind::Warning,
                  QStringLiteral("Atenção\rNão é possivel modificar atendimento\rde datas anteriores!"));
    }
}

void TPrecoProcedimento::CPS2AfterInsert(db::DataSet& ds)
{
    // A zero baseline tells the quantity rule that there is no earlier quantity to scale from, so
    // it multiplies by rw_Valor instead. Values left from the previously edited item would
    // otherwise price this one.
    w_QuantAnt = 0;
    w_ValorAnt = rw_Valor = 0;
    db::DataSet* cab = DadosAtendimento()->CPS1;
    regra::poe(&ds, "CODIGOCPS2", cab->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    // Both settings are kept between inserts and read again only while empty. The general one
    // decides whether items may take the current day; the user's own can then choose otherwise.
    if (xDataLancaProcDiaAmbEme.isEmpty()) xDataLancaProcDiaAmbEme = LeParametro(QStringLiteral("DataLancaProcDiaAmbEme"));
    if (xDataLancaProcDiaAmbEme2.isEmpty()) {
        xDataLancaProcDiaAmbEme2 = LeParametroUsuario(QStringLiteral("DataLancaProcDiaAmbEme"), QStringLiteral("main"));
        // With the general setting at S, a user without a setting also gets S and so today's date.
        // A user holding some other value, such as N, gets the header's date and time.
        if (xDataLancaProcDiaAmbEme == QLatin1String("S") && xDataLancaProcDiaAmbEme2.isEmpty())
            xDataLancaProcDiaAmbEme2 = QStringLiteral("S");
    }
    // The clock is read once, so the date, the time and the DATA1 stamp of a row cannot fall on
    // different sides of midnight. Seconds are dropped for the item's hour: 14:37:52 becomes
    // 14:37.
    const QDateTime agora = QDateTime::currentDateTime();
    const QTime agoraMinuto(agora.time().hour(), agora.time().minute());
    QDateTime data, hora;
    // Items added while the surgical bulletin is in use take the bulletin's moment.
    const bool boletim = d.DataBoletim.isValid() && Sessao().TituloPrincipal &&
                         Sessao().TituloPrincipal() == QLatin1String("Boletim de Cirurgia e Anestesia");
    // The sources are tried in order: the bulletin, then the header or discharge when the general
    // setting is not S, then the current moment, and last the header again. The bulletin wins over
    // both settings.
    if (boletim) {
        const QTime minuto(d.DataBoletim.time().hour(), d.DataBoletim.time().minute());
        data = QDateTime(d.DataBoletim.date(), QTime(0, 0));
        hora = QDateTime(d.DataBoletim.date(), minuto);
    } else if (xDataLancaProcDiaAmbEme != QLatin1String("S")) {
        // Kind 7 takes the discharge date and hour when there is a discharge, and the current
        // moment while there is none. The other kinds take A_DATAFAT and A_HORA from the header.
        if (regra::inteiro(cab, "CODIGOPLA") == 7) {
            const QDateTime saida = regra::data(cab, "DATASAIDA");
            data = saida.isValid() ? saida : QDateTime(agora.date(), QTime(0, 0));
            hora = saida.isValid() ? regra::data(cab, "HORASAIDA") : QDateTime(agora.date(), agoraMinuto);
        } else {
            data = regra::data(cab, "A_DATAFAT");
            hora = regra::data(cab, "A_HORA");
        }
    } else if (xDataLancaProcDiaAmbEme2 == QLatin1String("S")) {
        data = QDateTime(agora.date(), QTime(0, 0));
        hora = QDateTime(agora.date(), agoraMinuto);
    } else {
        data = regra::data(cab, "A_DATAFAT");
        hora = regra::data(cab, "A_HORA");
    }
    // DATA goes in before HORA because the hour rule reads the row's DATA to know whether the item
    // falls on the attendance day.
    regra::poe(&ds, "DATA", data);
    regra::poe(&ds, "HORA", hora);
    // The competence is month and year without a separator, so 5 March 2024 gives 032024. With the
    // bulletin it follows today's date, even though DATA holds the bulletin's day.
    regra::poe(&ds, "AIH_APRES", rc2Competencia(boletim ? agora.date() : data.date()));
    regra::poe(&ds, "A_MEDICOS", cab->fieldByName(QStringLiteral("MEDRESP"))->value());
    regra::poe(&ds, "GRUPOSUS", cab->fieldByName(QStringLiteral("GRUPOSUS"))->value());
    const QString principal = regra::tx(cab, "PRINCIPAL").trimmed();
    if (!principal.isEmpty() && !m_lancandoPendentes) {
        // The header's main procedure is offered only to an account with no saved items. Fee lines
        // never reach this point, as they bring codes of their own.
        ComandoPreparado& itens = cmd(QStringLiteral("SELECT COUNT(*) AS QTDE FROM CPS2 WHERE CODIGOCPS2 = :CPS"));
        itens.abre({{"CPS", regra::num(cab, "CODIGOCPS")}});
        if (itens.valor(QStringLiteral("QTDE")).toInt() == 0) {
            try {
                // Writing the code runs its field rule, which may refuse. Only db::Abort is caught
                // here, so a refusal leaves the insert open while a real error still travels up.
                regra::poe(&ds, "CODIGOAMB", principal);
            } catch (const db::Abort&) {
                return;   // the new row stays with the defaults made so far
            }
        }
    }
    // Written after the code on purpose: in a new row the quantity rule sets VALOR to the quantity
    // times rw_Valor, so a 1 here puts one unit's price in the item.
    regra::poe(&ds, "QUANTIDADE", 1);
    regra::poe(&ds, "GLOSA", 0);
    regra::poe(&ds, "VIA", QStringLiteral("0"));
    regra::poe(&ds, "USER1", usuario());
    regra::poe(&ds, "DATA1", agora);
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
}

void TPrecoProcedimento::CPS2AfterEdit(db::DataSet& ds)
{
    // These are the amounts before the user touches anything. The quantity rule scales from them
    // each time, so typing several quantities in one edit does not compound the result.
    w_QuantAnt = regra::inteiro(&ds, "QUANTIDADE");
    w_ValorAnt = regra::num(&ds, "VALOR");
    // The film amount is kept per unit. A zero quantity skips the division and leaves w_FilmeAnt
    // with the value it had.
    if (w_QuantAnt != 0) w_FilmeAnt = regra::num(&ds, "A_FILME") / w_QuantAnt;
    regra::poe(&ds, "USER2", usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
}

void TPrecoProcedimento::CPS2BeforePost(db::DataSet& ds)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    // A header still being edited is saved ahead of its item. If that save raises an error, the
    // item's save stops here too.
    if (cab->state() == db::State::Insert || cab->state() == db::State::Edit) cab->post();
    const QString codigo = regra::tx(&ds, "CODIGOAMB");
    // A professional covers a code that lies within one of his DEFPROF ranges, both ends included:
    // a range from 10101000 to 10101999 covers 10101012. The command is run for up to two
    // professionals below, with the same code.
    ComandoPreparado& cobre = cmd(QStringLiteral(
        "SELECT FIRST 1 1 AS PODE FROM DEFPROF WHERE A_MEDICOS = :MEDICO AND A_CODAMB1 <= :COD AND A_CODAMB2 >= :COD"));
    const int padrao = regra::inteiro(DadosEmpresa()->Empresas, "A_MEDICO");
    // When the company has a default professional and the header's MEDRESP has no range for the
    // code, the item passes to the default, whoever was entered on it.
    if (padrao != 0 && !cobre.abre({{"MEDICO", regra::inteiro(cab, "MEDRESP")}, {"COD", codigo}})) regra::poe(&ds, "A_MEDICOS", padrao);
    ComandoPreparado& trava = cmd(QStringLiteral("SELECT TRAVAPROC FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
    // Read after the possible swap above, so the restriction is tested on the professional who
    // will really be saved.
    const int medico = regra::inteiro(&ds, "A_MEDICOS");
    // TRAVAPROC at S limits a professional to his listed ranges; without that mark no range is
    // required.
    if (trava.abre({{"MEDICO", medico}}) && trava.texto(QStringLiteral("TRAVAPROC")) == QLatin1String("S") &&
        !cobre.abre({{"MEDICO", medico}, {"COD", codigo}}))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("O profissional tem restriçao de atendimento para esse procedimento."));
    localizaConvenio();
    // For a private insurer, with the company option on and the header not yet marked CONFERIDO,
    // the item's whole value is denied. GLOSA equal to VALOR still passes the denial rule, which
    // refuses only a larger amount.
    if (regra::tx(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR") == QLatin1String("S") && regra::tx(cab, "CONFERIDO") != QLatin1String("S") &&
        regra::tx(DadosConvenios()->Convenio, "PARTICULAR") == QLatin1String("S"))
        regra::poe(&ds, "GLOSA", ds.fieldByName(QStringLiteral("VALOR"))->value());
}

void TPrecoProcedimento::CPS2AfterPost(db::DataSet& ds)
{
    // Only the lines this item's own pricing raised are posted with it; any
    // others were left by an item of some other account and are not owed here.
    const bool doItem = m_pendentesDoItem;
    // The mark is lowered at once and its answer kept in doItem, so that the saves made further
    // down, which re-enter this handler, do not take it for their own.
    m_pendentesDoItem = false;
    if (!doItem && !m_lancandoPendentes && !PrecoInternacao().pendentesDaLinha) Arquivos::LimpaLinhasPendentes();
    // Date, hour and professional are copied now because last() below moves the cursor, and the
    // fee lines must repeat the values of the item just saved.
    const QDateTime data = regra::data(&ds, "DATA");
    const QDateTime hora = regra::data(&ds, "HORA");
    const int medico = regra::inteiro(&ds, "A_MEDICOS");
    SGBD()->TransFatura->commitRetaining();
    ds.last();
    // A fee line's save ends here, already committed. Going on would start another launch from
    // inside the one in progress.
    if (m_lancandoPendentes) return;

    db::DataSet* cab = DadosAtendimento()->CPS1;
    ComandoPreparado& itens = cmd(QStringLiteral("SELECT COUNT(*) AS QTDE FROM CPS2 WHERE CODIGOCPS2 = :CPS"));
    itens.abre({{"CPS", regra::num(cab, "CODIGOCPS")}});
    const QString codigo = regra::tx(&ds, "CODIGOAMB");
    // The first item of an account also becomes the header's main procedure. The count is taken
    // after the save, so 1 means that the saved item is alone.
    if (itens.valor(QStringLiteral("QTDE")).toInt() == 1 && codigo != regra::tx(cab, "PRINCIPAL")) {
        cab->edit();
        regra::poe(cab, "PRINCIPAL", codigo);
        cab->post();
    }
    // The header is settled before the fee lines are added, because each of them raises the item
    // count and the first-item test above would no longer hold.
    if (doItem) adicionaLinhasPendentes(data, hora, medico);
    if (cab->active()) cab->refresh();
}

// Turns the marks raised by an item's pricing into saved CPS2 rows: assistants and instrument
// nurse first, then the anaesthesia size, then the companion line. Each row is posted separately,
// and each post commits through CPS2AfterPost.
void TPrecoProcedimento::adicionaLinhasPendentes(const QDateTime& data, const QDateTime& hora, int medico)
{
    using namespace Arquivos;
    db::DataSet* it = DadosConta()->CPS2;
    localizaConvenio();
    const int tabHon = regra::inteiro(DadosConvenios()->Convenio, "TABHON");
    const int tabCbhpm = regra::inteiro(DadosConvenios()->Convenio, "TABCBHPM");
    ComandoPreparado& serv = cmd(QStringLiteral(
        "SELECT FIRST 1 CODIGOSERV, ATIVO, INCIDENCIA, A_FILME, A_PORTE, CO, CH, A_AUXILIO FROM SERVICOS WHERE TABELA = "
        ":TABELA AND A_CODAMB = :COD"));
    // Points straight at the shared marks and amounts in Arquivos, so the loop can read and lower
    // them. A null tipoAto leaves SUSTIPOATO unset, as for the third assistant.
    struct Linha {
        short* flag;
        double* valor;
        const char* codigo;
        const char* tipoAto;
        const char* falta;
    };
    Linha linhas[] = {{&LancaAuxiliar1, &ValorAuxiliar1, "17120012", "02", "17.12.001-2 - Primeiro Auxiliar"},
                      {&LancaAuxiliar2, &ValorAuxiliar2, "17120020", "03", "17.12.002-0 - Segundo Auxiliar"},
                      {&LancaAuxiliar3, &ValorAuxiliar3, "17120030", nullptr, "17.12.003-0 - Terceiro Auxiliar"},
                      {&LancaInstrumentador, &ValorInstrumentador, "17120039", "06", "17.12.003-9 - Instrumentador"}};
    // Raised before the first append, since it lets the new rows past the opening locks and keeps
    // their saves from starting a launch again. Each way out must lower it and pair
    // disableControls with enableControls.
    m_lancandoPendentes = true;
    it->disableControls();
    // Fills a new row but does not post it. The caller must first have opened serv on the fee's
    // code, because CODIGOSERV is taken from that result.
    const auto adiciona = [&](const QString& codigoTaxa, const QVariant& valor, const char* tipoAto, int profissional) {
        it->append();
        regra::poe(it, "DATA", data);
        regra::poe(it, "HORA", hora);
        regra::poe(it, "CODIGOAMB", codigoTaxa);
        regra::poe(it, "CODIGOSERV", serv.valor(QStringLiteral("CODIGOSERV")));
        regra::poe(it, "A_MEDICOS", profissional);
        regra::poe(it, "QUANTIDADE", 1);
        regra::poe(it, "A_CODMOE", 1);
        // VALOR comes last because both the code and the quantity rules can change the price; the
        // amount calculated with the main item has to be the one that stays.
        if (valor.isValid()) regra::poe(it, "VALOR", valor);
        if (tipoAto) regra::poe(it, "SUSTIPOATO", QLatin1String(tipoAto));
    };
    try {
        for (Linha& l : linhas) {
            if (*l.flag != 1) continue;
            // The amount is copied and the mark lowered before the row is built. Pricing the new
            // row may write to the same shared variables, and a skipped line must not leave its
            // mark raised.
            const double valor = *l.valor;
            *l.flag = 0;
            // A fee line the insurer's table lacks is dropped, never kept for another account.
            if (!serv.abre({{"TABELA", tabHon}, {"COD", QLatin1String(l.codigo)}})) {
                ui::warning(QStringLiteral("Não Encontrado Codigo de Auxiliar para Convênio\r") + QString::fromUtf8(l.falta) +
                            QStringLiteral(", Favor Cadastrar"));
                continue;
            }
            adiciona(QLatin1String(l.codigo), valor, l.tipoAto, medico);
            it->post();
        }
        if (PorteAnestesista > 0) {
            // The size is the last digit of the code: 3 gives 17120043, which the warning shows as
            // 17.12.004-3.
            const QString codigoPorte = QStringLiteral("1712004") + QString::number(PorteAnestesista);
            const int porte = PorteAnestesista;
            PorteAnestesista = 0;
            // The size is looked up in the insurer's TABCBHPM table when one is set, and in the
            // fee table TABHON otherwise. A service with ATIVO at N adds no line and gives no
            // warning.
            if (!serv.abre({{"TABELA", tabCbhpm != 0 ? tabCbhpm : tabHon}, {"COD", codigoPorte}})) {
                ui::warning(QStringLiteral("Não foi encontrado o Codigo da Taxa de Porte\rFavor Cadastrar Codigo 17.12.004-") +
                            QString::number(porte) + QStringLiteral(" para o Convênio"));
            } else if (serv.texto(QStringLiteral("ATIVO")) != QLatin1String("N")) {
                bool vazio = false;
                // One null among these six columns is enough to hold the line back with a warning,
                // since its price is worked out from the service's registration. A zero is
                // accepted.
                for (const char* c : {"INCIDENCIA", "A_FILME", "A_PORTE", "CO", "CH", "A_AUXILIO"})
                    if (serv.valor(QLatin1String(c)).isNull()) vazio = true;
                if (vazio) {
                    ui::warning(QStringLiteral(
                        "Existe algum erro de cadastramento do instrumentador\rNa tabela de honorário do convênio do "
                        "paciente.\rVerifique no cadastro do instrumentador em cadastro de procedimentos, os campos:\rCO,CH,Hon, "
                        "Filme, N Aux para saber se estão com valores nulos\rCaso afirmativo coloque os valores corretos, "
                        "geralmente é zero"));
                } else {
                    // The porte line is priced by the code rule when its code is written.
                    it->append();
                    regra::poe(it, "DATA", data);
                    regra::poe(it, "HORA", hora);
                    regra::poe(it, "A_MEDICOS", medico);
                    // The code is written last so that the date, hour and professional are already
                    // in the row when its rule runs.
                    regra::poe(it, "CODIGOAMB", codigoPorte);
                    it->post();
                }
            }
        }
        if (ValorLinhaComplementar > 0) {
            const double valor = ValorLinhaComplementar;
            ValorLinhaComplementar = 0;
            // The companion line is charged only where the insurer's table has
            // its code (every item of a kind-7 account raises one): otherwise it goes.
            if (serv.abre({{"TABELA", tabHon}, {"COD", QStringLiteral("17120000")}})) {
                // This line goes to the company's default professional, not to the one of the main
                // item, and carries no SUSTIPOATO.
                adiciona(QStringLiteral("17120000"), valor, nullptr, regra::inteiro(DadosEmpresa()->Empresas, "A_MEDICO"));
                it->post();
            }
        }
    } catch (...) {
        // Whatever was not posted goes with the failure: no other save may take it.
        LimpaLinhasPendentes();
        m_lancandoPendentes = false;
        it->enableControls();
        throw;
    }
    // The fee lines' own pricing may raise marks of its own: none outlives this save.
    LimpaLinhasPendentes();
    m_pendentesDoItem = false;
    m_lancandoPendentes = false;
    it->enableControls();
}

// Also serves the deletion of CPS3 lines. It looks only at the user, the header and the booking
// and ignores its dataset argument, so a new check here must hold for both kinds of line.
void TPrecoProcedimento::CPS2BeforeDelete(db::DataSet&)
{
    // The access entry is worded as a denial, so a true answer blocks the user. Master users are
    // not subject to it.
    if (!UsuarioMestre(usuario()) &&
        VerificaAcessoPrograma(QStringLiteral("Não Deletar itens de Cobrança do CPS"), 0, 0, 0, QStringLiteral("P")))
        regra::recusa(ui::MsgKind::Error,
                  QStringLiteral("Usuário com negação a Exclusão de itens\rde Cobrança! Se quiser permitir que o "
                                 "usuario\rrealize esta operação ir em Controle de Acesso\re retirar o Bloqueio"));
    if (regra::num(DadosAtendimento()->CPS1, "FATURA") != 0)
        regra::recusa(ui::MsgKind::Information, QStringLiteral("C.P.S. Bloqueado!\rContacte com o Faturamento"));
    RegrasCPS1().BloqueaCPSConferido();
    travaDataConvenio(7, 8);
    if (statusMarcacao() == 4)
        regra::recusa(ui::MsgKind::Warning,
                  QStringLiteral("Atenção\rNão é possivel modificar atendimento\rpois o mesmo já se encontra finalizado!"));
    // The question comes after all the locks, so nobody is asked to confirm a deletion that would
    // be refused anyway. Any answer but Yes aborts it silently.
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        db::abort();
}

void TPrecoProcedimento::CPS2BeforeCancel(db::DataSet&)
{
    // A priced item that is never saved leaves no fee lines behind.
    if (m_pendentesDoItem) {
        // Cleared only when the marks belong to the cancelled item; marks raised elsewhere are
        // left alone.
        Arquivos::LimpaLinhasPendentes();
        m_pendentesDoItem = false;
    }
}

// ---------------------------------------------------------------- field rules

void TPrecoProcedimento::CPS2A_MEDICOSValidate(db::Field& campo)
{
    db::DataSet* it = DadosConta()->CPS2;
    // A blank or non-positive entry is checked as the system's current professional, whose name
    // then goes to A_NOME.
    const int codigo = campo.asInteger() > 0 ? campo.asInteger() : d.medicoatualsistema.toInt();
    const QString lancado = QStringLiteral("\rProcedimento lançado:") + regra::tx(it, "GRUPOSUS") + regra::tx(it, "CODIGOAMB");
    ComandoPreparado& med = cmd(QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
    if (!med.abre({{"MEDICO", codigo}}))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional nº ") + campo.asString() + QStringLiteral(" não Cadastrado") + lancado);
    if (med.texto(QStringLiteral("ATIVO")) == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional ") + campo.asString() + QStringLiteral(" encontra-se Inativo") + lancado);
    regra::poe(it, "A_NOME", med.texto(QStringLiteral("A_NOME")));
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    // A professional may hold a restriction for each kind of attendance with
    // the insurer: the one of this attendance's kind is the one that counts.
    ComandoPreparado& rest = cmd(
        QStringLiteral("SELECT FIRST 1 TIPO FROM MEDICOREST WHERE A_MEDICOS = :MEDICO AND CONVENIO = :CONVENIO AND TRIM(TIPO) = :TIPO"));
    if (rest.abre({{"MEDICO", codigo}, {"CONVENIO", convenio}, {"TIPO", QString::number(tipo)}})) {
        // The name was filled in above, before the restriction was known, so it is emptied again
        // before the refusal.
        regra::poe(it, "A_NOME", QString());
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional nº %1 não pode realizar esse tipo de atendimento nesse Convênio").arg(codigo));
    }
    // The local variable shares its name with the regra namespace. Calls such as regra::poe still
    // work, because a name before :: is looked up only among namespaces and types.
    ComandoPreparado& regra = cmd(QStringLiteral(
        "SELECT FIRST 1 AMB, EME FROM DEFPROF4 WHERE A_MEDICOS = :MEDICO AND CONVENIO = :CONVENIO"));
    // With no DEFPROF4 row the item is charged. With one, AMB at S turns charging off for kind 1
    // and EME at S for kind 2; other cases leave COBRAR as it was.
    if (!regra.abre({{"MEDICO", codigo}, {"CONVENIO", convenio}}))
        regra::poe(it, "COBRAR", QStringLiteral("S"));
    else if ((tipo == 1 && regra.texto(QStringLiteral("AMB")) == QLatin1String("S")) ||
             (tipo == 2 && regra.texto(QStringLiteral("EME")) == QLatin1String("S")))
        regra::poe(it, "COBRAR", QStringLiteral("N"));
}

void TPrecoProcedimento::CPS2QUANTIDADEValidate(db::Field& campo)
{
    const int quantidade = campo.asInteger();
    // An edited item scales its old value: 2 units worth 50 changed to 3 give 3 * 50 / 2 = 75. The
    // test for a positive old quantity also guards the division.
    if (w_QuantAnt > 0)
        regra::poe(DadosConta()->CPS2, "VALOR", quantidade * w_ValorAnt / w_QuantAnt);
    else if (DadosConta()->CPS2->state() == db::State::Insert)
        regra::poe(DadosConta()->CPS2, "VALOR", quantidade * rw_Valor);
}

void TPrecoProcedimento::CPS2DATAValidate(db::Field& campo)
{
    const QDate dia = campo.isNull() ? QDate() : campo.asDateTime().date();
    // A blank date passes. Otherwise the day must lie from the attendance to the discharge, both
    // included: for 5 to 8 March, the 4th and the 9th are refused. With no discharge there is no
    // upper limit.
    if (!dia.isValid()) return;
    const QDateTime fat = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT");
    if (fat.isValid() && dia < fat.date()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Data < que a data do Atendimento!"));
    const QDateTime saida = regra::data(DadosAtendimento()->CPS1, "DATASAIDA");
    if (saida.isValid() && dia > saida.date())
        regra::recusa(ui::MsgKind::Error,
                  QStringLiteral("Não é Permitido o Lançamento no periodo\rcompreendido após a saida do Paciente"));
}

void TPrecoProcedimento::CPS2HORAValidate(db::Field& campo)
{
    if (campo.isNull()) return;
    const QDateTime dia = regra::data(DadosConta()->CPS2, "DATA");
    const QDateTime fat = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT");
    const QDateTime horaAtend = regra::data(DadosAtendimento()->CPS1, "A_HORA");
    // By the minute the user sees: the attendance's moment keeps the seconds
    // it was included at, a line typed or dated by the minute has none.
    const auto minuto = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
    // Only a line on the attendance day is compared. An attendance at 10:15:40 counts as minute
    // 615, so 10:15 is accepted and 10:14, minute 614, is refused.
    if (dia.isValid() && fat.isValid() && horaAtend.isValid() && dia.date() == fat.date() &&
        minuto(horaAtend.time()) > minuto(campo.asDateTime().time()))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Horário < que a Horario do Atendimento!"));
}

void TPrecoProcedimento::CPS2ESPECIALIDADEValidate(db::Field& campo)
{
    const QString especialidade = campo.asString().trimmed();
    if (especialidade.isEmpty()) return;
    localizaConvenio();
    // Without TRAVAESP at S it is enough that the speciality exists. With it, the insurer must
    // have released the speciality and the item's professional must hold it.
    if (regra::tx(DadosConvenios()->Convenio, "TRAVAESP") != QLatin1String("S")) {
        ComandoPreparado& existe = cmd(QStringLiteral("SELECT FIRST 1 CODESP FROM ESPECIALIDADE WHERE CODESP = :ESP"));
        if (!existe.abre({{"ESP", especialidade}}))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Especialidade não Cadastrada\rDúvidas! Consulte o faturamento"));
        return;
    }
    ComandoPreparado& liberada = cmd(QStringLiteral(
        "SELECT FIRST 1 CODIGOAMB FROM ESPECCONVENIO WHERE CONVENIO = :CONVENIO AND ESPECIALIDADE = :ESP"));
    if (!liberada.abre({{"CONVENIO", regra::inteiro(DadosConvenios()->Convenio, "CONVENIO")}, {"ESP", especialidade}}))
        regra::recusa(ui::MsgKind::Warning,
                  QStringLiteral("Especialidade não liberada para esse convenio.\rDúvidas! Consulte o faturamento"));
    // The specialities a professional holds are the rows of DEFPROF1.
    ComandoPreparado& doProfissional = cmd(QStringLiteral(
        "SELECT FIRST 1 ESPECIALIDADE FROM DEFPROF1 WHERE A_MEDICOS = :MEDICO AND ESPECIALIDADE = :ESP"));
    // Uses the professional already in the row, so A_MEDICOS has to be filled before the
    // speciality is entered.
    if (!doProfissional.abre({{"MEDICO", regra::inteiro(DadosConta()->CPS2, "A_MEDICOS")}, {"ESP", especialidade}}))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Especialidade não Cadatrada"));
}

void TPrecoProcedimento::CPS2GLOSAValidate(db::Field& campo)
{
    // Equality is allowed: an item worth 80 may have 80 denied in full, but not 80.01.
    // CPS2BeforePost relies on this when it denies the whole value.
    if (regra::num(DadosConta()->CPS2, "VALOR") < campo.asFloat())
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Glosa não pode ser maior\rque o valor do item"));
}

void TPrecoProcedimento::CPS2REPRESENTAValidate(db::Field& campo)
{
    // The amount appealed is bounded by the denial, which is itself checked against the item's
    // value, so GLOSA has to be filled first.
    if (regra::num(DadosConta()->CPS2, "GLOSA") < campo.asFloat())
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Representação não pode ser maior\rque o valor glosado"));
}

void TPrecoProcedimento::CPS2SUSTIPOValidate(db::Field& campo)
{
    const QString tipo = campo.asString();
    const bool daEmpresa = (tipo == QLatin1String("02") || tipo == QLatin1String("03") || tipo == QLatin1String("04")) &&
                           regra::tx(DadosConta()->CPS2, "SUSCNPJ").isEmpty();
    // The company's CNPJ is used only for types 02, 03 and 04 while SUSCNPJ is empty; in other
    // cases the row's A_CPF is copied.
    regra::poe(DadosConta()->CPS2, "SUSCNPJ", daEmpresa ? regra::tx(DadosEmpresa()->Empresas, "CNPJ") : regra::tx(DadosConta()->CPS2, "A_CPF"));
}
