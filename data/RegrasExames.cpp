/*
 * Controls exam requests (CPS6), recipe items (CPS7) and patient exam values (ExamPaciente) of the
 * open attendance. For a request, the before events check discharge, invoicing and prescription
 * locks, the after events fill defaults and stamps, and the code's validator finds the service and
 * copies its key and name into the row. After a save, TDados::CPS6RegrasPedidoExame reaches
 * LancaExameNaConta through the global instance and may add the exam to the account in CPS2. The
 * attendance header CPS1 feeds nearly every rule, and reabreConvenio moves the shared Convenio
 * dataset to that header's insurer before it is read.
 */
#include "data/RegrasExames.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>

#include "data/Acessos.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosProfissionais.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace {

// Set by the constructor and dereferenced unchecked by RegrasExames(), so a TRegrasExames must
// exist before that function is called.
TRegrasExames* g_regrasExames = nullptr;

using regra::recusa;

// Runs a query in the shared transaction and copies out its first row. An empty map means that no
// row was found, and callers test for exactly that. The values outlive the query, which ends with
// the function.
QVariantMap rexLinha(const QString& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty()) return r;
    // Keys are stored in upper case, so look-ups must use upper-case column names.
    for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// A column of the attendance header; null while no attendance is open.
QVariant rexCabecalho(db::Query* cab, const char* nome)
{
    db::Field* f = cab && cab->active() ? regra::campo(cab, nome) : nullptr;
    return f ? f->value() : QVariant();
}

// A missing column or a null value reads as an empty text, so comparisons with "S" or "F" need no
// null test.
QString rexS(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString(); }

const QString rexContaEnviada = QStringLiteral("Conta já enviada!\rContacte com o Faturamento");
const QString rexPrescricaoTravada =
    QStringLiteral("Atenção\rNão é possivel modificar prescrição\rpois o mesmo já se encontra travado!");
const QString rexFinalizado = QStringLiteral("Atenção\rNão é possivel modificar atendimento\rpois o mesmo já se encontra "
                                             "finalizado!");

// Inserted with arg() into the direct look-ups on SERVICOS. The alias keeps A_NOME as the key of
// the shortened name.
const char* const rexColunasServico =
    "CODIGOSERV, A_TIPO, TABELA, GRUPOSUS, A_CODAMB, SUBSTRING(A_NOME FROM 1 FOR 40) AS A_NOME, JUSTIFICATIVA, A_SEXO, "
    "A_MINIMO, A_MAXIMO, AUTORIZACAO, CH, CO, A_FILME";

// Sex of the patient against the service's restriction: the refusal text, or
// empty when the service suits the patient.
QString rexIncompativel(const QString& restricao, const QString& sexo)
{
    // A patient whose sex is blank is refused for a restricted service, since blank differs from
    // "F" as well as from "M". A restriction other than these two lets the service through.
    if (restricao == QLatin1String("F") && sexo != QLatin1String("F"))
        return QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Feminino");
    if (restricao == QLatin1String("M") && sexo != QLatin1String("M"))
        return QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Masculino");
    return QString();
}

// Keeps the first characters of a typed text while the row is being changed.
auto rexCorta(int tamanho)
{
    // The length is captured by value because the lambda outlives this call. With a length of 1, a
    // typed "Externo" is stored as "E"; outside insert and edit the text is dropped.
    return [tamanho](db::Field& f, const QString& texto) {
        const auto st = static_cast<db::DataSet*>(f.dataSet())->state();
        if (st != db::State::Edit && st != db::State::Insert) return;
        f.setValue(texto.left(tamanho));
    };
}

}  // namespace

// Classes a code by the range it falls in, or returns 0 when it falls in none. "33010099" lies
// between "33010013" and "33010242" and gives 2.
int TipoProcImagem(const QString& codigo)
{
    static const struct {
        const char* de;
        const char* ate;
        int tipo;
    } faixas[] = {{"32000000", "32999999", 1}, {"40801128", "40812995", 1}, {"33010013", "33010242", 2},
                  {"40902064", "40902129", 2}, {"34010010", "34010130", 3}, {"41001109", "41002016", 3},
                  {"36010014", "36010189", 4}, {"41101120", "41101170", 4}};
    // Bounds are compared as text, which agrees with numeric order only when both sides have eight
    // digits. Longer codes are cut to eight; a shorter code is not padded.
    const QString c = codigo.left(8);
    for (const auto& f : faixas)
        if (c >= QLatin1String(f.de) && c <= QLatin1String(f.ate)) return f.tipo;
    return 0;
}

TRegrasExames& RegrasExames() { return *g_regrasExames; }

// Publishes the instance for RegrasExames(); a later instance would take its place.
TRegrasExames::TRegrasExames(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("RegrasExames"));
    g_regrasExames = this;
}

int TRegrasExames::usuario() const { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0; }

// Wires the request rules, the recipe and exam value rules, and the display of the alias columns.
// The step after a save is not connected here: it arrives through TDados::CPS6RegrasPedidoExame.
void TRegrasExames::instala()
{
    db::DataSet* p = DadosConta()->CPS6;
    p->beforeInsert = [this](db::DataSet& ds) { CPS6BeforeInsert(ds); };
    p->afterInsert = [this](db::DataSet& ds) { CPS6AfterInsert(ds); };
    p->beforeEdit = [this](db::DataSet& ds) { CPS6BeforeEdit(ds); };
    p->afterEdit = [this](db::DataSet& ds) { CPS6AfterEdit(ds); };
    p->beforePost = [this](db::DataSet& ds) { CPS6BeforePost(ds); };
    p->beforeDelete = [this](db::DataSet& ds) { CPS6BeforeDelete(ds); };
    db::Field* codigo = p->addField(QStringLiteral("CODIGOAMB"));
    codigo->onValidate = [this](db::Field& f) { IBDataSet1CODIGOAMBValidate(f); };
    // The validator compares bare eight-digit codes such as "17120012", so the dots and dash of
    // the mask must stay out of the stored value.
    codigo->editMask = QStringLiteral("99.99.999-9;0;_");
    p->addField(QStringLiteral("TIPO"))->onSetText = rexCorta(1);

    db::DataSet* r = DadosConta()->CPS7;
    r->afterInsert = [this](db::DataSet& ds) { CPS7AfterInsert(ds); };
    r->addField(QStringLiteral("MEDICAMENTO"))->onSetText = rexCorta(60);
    for (const char* nome : {"POSOLOGIA", "VIA", "ADMINISTRACAO"}) r->addField(QLatin1String(nome))->onSetText = rexCorta(1);

    db::DataSet* e = DadosConta()->ExamPaciente;
    e->afterInsert = [this](db::DataSet& ds) { ExamPacienteAfterInsert(ds); };
    db::Field* exame = e->addField(QStringLiteral("CODIGOAMB"));
    exame->onValidate = [this](db::Field& f) { ExamPacienteCODIGOAMBValidate(f); };
    exame->editMask = QStringLiteral("99.99.999-9;0;_");

    db::DataSet* a = DadosTabelas()->IBDataSet1IBDataSet;
    const struct {
        const char* campo;
        const char* rotulo;
    } apelidos[] = {{"A_CODAMB1", "Código AMB"}, {"A_CODAMB2", "Apelido"}};
    for (const auto& ap : apelidos) {
        db::Field* f = a->addField(QLatin1String(ap.campo));
        // The labels hold accented letters, so they are read as UTF-8, while the plain column
        // names can go through QLatin1String.
        f->displayLabel = QString::fromUtf8(ap.rotulo);
        f->editMask = QStringLiteral("99.99.999-9;0;_");
    }
}

// ---------------------------------------------------------------- requests

bool TRegrasExames::prescricaoImpressa(const QVariant& prescricao)
{
    // A request without a prescription cannot be locked by one. A prescription number with no
    // NOTAMED row also counts as not printed, because the missing column reads as empty.
    if (prescricao.isNull()) return false;
    const QVariantMap nota = rexLinha(QStringLiteral("SELECT IMPRESSO FROM NOTAMED WHERE A_NOTAMED = :A_NOTAMED"),
                                      {{QStringLiteral("A_NOTAMED"), prescricao}});
    return rexS(nota, "IMPRESSO") == QLatin1String("S");
}

// Discharge and invoicing block a new request in both modes. After that the prescription mode
// looks only at the printed prescription, and the other mode only at the status of the
// appointment.
void TRegrasExames::CPS6BeforeInsert(db::DataSet& ds)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!regra::nulo(cab, "DATASAIDA")) recusa(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossivel Incluir"));
    if (regra::num(cab, "FATURA") != 0) recusa(ui::MsgKind::Information, rexContaEnviada);
    if (d.VemPrescricao) {
        // The request the dataset stands on tells which prescription is being added to.
        const QVariant prescricao = ds.active() && !ds.isEmpty() ? regra::campo(&ds, "PRESCRICAO")->value() : QVariant();
        if (prescricaoImpressa(prescricao)) recusa(ui::MsgKind::Warning, rexPrescricaoTravada);
        return;
    }
    const int numero = regra::inteiro(cab, "MARCACAO");
    // Zero means that the attendance came from no appointment, so there is no status to check.
    if (numero == 0) return;
    int status = 0;
    // The open Marcacao row is used when it stands on this very appointment; otherwise the status
    // is queried without moving that shared dataset. If the query finds no row, status is 0 and
    // the insert goes ahead.
    if (DadosAgenda()->Marcacao->active() && regra::inteiro(DadosAgenda()->Marcacao, "NUMERO") == numero) {
        status = regra::inteiro(DadosAgenda()->Marcacao, "STATUS");
    } else {
        const QVariantMap m = rexLinha(QStringLiteral("SELECT STATUS, NUMERO FROM MARCACAO WHERE NUMERO = :NUMERO"),
                                       {{QStringLiteral("NUMERO"), numero}});
        status = m.value(QStringLiteral("STATUS")).toInt();
    }
    if (status == 4) recusa(ui::MsgKind::Warning, rexFinalizado);
}

void TRegrasExames::CPS6AfterInsert(db::DataSet& ds)
{
    // Ties the request to the open attendance; with no attendance open the key is null.
    regra::poe(&ds, "CODIGOCPS6", rexCabecalho(DadosAtendimento()->CPS1, "CODIGOCPS"));
    regra::poe(&ds, "SELECAO", QStringLiteral("S"));
    regra::poe(&ds, "TIPO", QStringLiteral("E"));
    regra::poe(&ds, "QTDE", 1);
    regra::poe(&ds, "USER1", usuario());
    regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
}

// Locks shared by edit and delete; acao only completes the discharge message, as in "impossivel
// Alterar". Unlike the insert rule, it takes the prescription from the row itself whatever the
// mode, and does not look at the appointment.
void TRegrasExames::travasPedido(db::DataSet& ds, const QString& acao)
{
    if (regra::num(DadosAtendimento()->CPS1, "FATURA") != 0) recusa(ui::MsgKind::Information, rexContaEnviada);
    if (!regra::nulo(DadosAtendimento()->CPS1, "DATASAIDA"))
        recusa(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossivel ") + acao);
    if (prescricaoImpressa(regra::campo(&ds, "PRESCRICAO")->value())) recusa(ui::MsgKind::Warning, rexPrescricaoTravada);
}

void TRegrasExames::CPS6BeforeEdit(db::DataSet& ds) { travasPedido(ds, QStringLiteral("Alterar")); }

void TRegrasExames::CPS6BeforeDelete(db::DataSet& ds) { travasPedido(ds, QStringLiteral("Apagar")); }

// Writes the second set of stamps as editing begins, leaving those of CPS6AfterInsert as they
// were.
void TRegrasExames::CPS6AfterEdit(db::DataSet& ds)
{
    regra::poe(&ds, "USER2", usuario());
    regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
}

// Whether the row is new has to be noted before the save, because the Insert state is gone
// afterwards. LancaExameNaConta resets the flag.
void TRegrasExames::CPS6BeforePost(db::DataSet& ds) { d.veminccps6 = ds.state() == db::State::Insert; }

// Reopening reads the insurer data afresh, and locate then puts the shared dataset on the insurer
// of the attendance. Callers that read Convenio must do so after this call, and any other user of
// the dataset will find its current row moved.
void TRegrasExames::reabreConvenio()
{
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO")});
}

// Finds the service behind the typed code, by the insurer's own tables or, for a mixed-table
// insurer, by SERVICOSCONVENIO. It then checks the patient's sex and writes the service into the
// request. Each failed step refuses the code, and the row is written only at the end, so a refused
// code leaves the previous service data in place.
void TRegrasExames::IBDataSet1CODIGOAMBValidate(db::Field& f)
{
    const QString codigo = f.asString();
    // An empty code stops here with no message text, unlike the refusals below.
    if (codigo.isEmpty()) db::abort();
    // The fee lines of assistants go in as they are.
    if (codigo == QLatin1String("17120012") || codigo == QLatin1String("17120020") || codigo == QLatin1String("17120039")) return;
    reabreConvenio();
    db::Query* cv = DadosConvenios()->Convenio;
    db::Query* pedido = f.dataSet();
    QVariantMap servico;
    const bool mista = regra::tx(cv, "TABELAMISTA") == QLatin1String("S");
    if (!mista) {
        // A service already chosen in the row narrows the search, which settles the case of one
        // code shared by several services.
        const QVariant servAtual = regra::campo(pedido, "CODIGOSERV")->value();
        // A null SERVICO switches the last condition off. The cast gives the parameter a type,
        // which Firebird needs when a bare parameter is tested with IS NULL.
        const QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM SERVICOS WHERE A_CODAMB = :CODIGO AND TABELA = :TABELA AND "
                                           "(CAST(:SERVICO AS INTEGER) IS NULL OR CODIGOSERV = :SERVICO)")
                                .arg(QLatin1String(rexColunasServico));
        // Zero counts as no service chosen; passed as it is, it would demand CODIGOSERV = 0 and
        // match no ordinary service.
        const QVariant serv = servAtual.isNull() || servAtual.toInt() == 0 ? QVariant() : servAtual;
        // The fee table is tried before the TABTAXA one and the first hit wins, so a code present
        // in both comes from TABHON.
        for (const char* tabela : {"TABHON", "TABTAXA"}) {
            servico = rexLinha(sql, {{QStringLiteral("CODIGO"), codigo},
                                     {QStringLiteral("TABELA"), regra::inteiro(cv, tabela)},
                                     {QStringLiteral("SERVICO"), serv}});
            if (!servico.isEmpty()) break;
        }
        if (servico.isEmpty()) recusa(ui::MsgKind::Information, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
        // This is only a reminder: the code is accepted and validation goes on.
        if (rexS(servico, "JUSTIFICATIVA") == QLatin1String("S"))
            ui::information(QStringLiteral("Procedimento ") + rexS(servico, "GRUPOSUS") + rexS(servico, "A_CODAMB") +
                            QStringLiteral(" - ") + rexS(servico, "A_NOME") +
                            QStringLiteral("\rnecessita de justificativa. Favor preencher o campo"));
    } else {
        const QVariantMap args{{QStringLiteral("CONVENIO"), regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO")},
                               {QStringLiteral("PLA"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA")},
                               {QStringLiteral("CODIGO"), codigo}};
        QVariantMap hoje = args;
        hoje.insert(QStringLiteral("DATA"), QDate::currentDate());
        // The first look-up asks whether the code is in force today; the second, further down,
        // asks the same for the date in A_DATAFAT. Both must find it.
        const QVariantMap vigente = rexLinha(QStringLiteral("SELECT FIRST 1 TABELA FROM SERVICOSCONVENIO(:CONVENIO, :DATA, :PLA) "
                                                            "WHERE A_CODAMB = :CODIGO"),
                                             hoje);
        const QString semVigencia = QStringLiteral("Procedimento não Cadastrado ou não esta mais em vigência");
        if (vigente.isEmpty()) recusa(ui::MsgKind::Error, semVigencia);
        // The shared TabProc takes the table of today's row, not that of the row found for
        // A_DATAFAT.
        d.TabProc = vigente.value(QStringLiteral("TABELA")).toInt();
        // Package services need a master user or the program right. In the query below, a row with
        // ATIVO = 'P' is dropped when PACOTE is 0 and kept when it is 1; rows with 'N' are dropped
        // in both cases.
        const bool pacote = UsuarioMestre(usuario()) ||
                            VerificaAcessoPrograma(QStringLiteral("Lançar Pacote na Conta"), 0, 0, 0, QStringLiteral("P"));
        QVariantMap naData = args;
        naData.insert(QStringLiteral("DATA"), regra::data(DadosAtendimento()->CPS1, "A_DATAFAT").date());
        naData.insert(QStringLiteral("PACOTE"), pacote ? 1 : 0);
        servico = rexLinha(QStringLiteral("SELECT FIRST 1 CODIGOSERV, A_TIPO, TABELA, GRUPOSUS, A_CODAMB, A_NOME, A_SEXO, "
                                          "A_MINIMO, A_MAXIMO, AUTORIZACAO FROM SERVICOSCONVENIO(:CONVENIO, :DATA, :PLA) "
                                          "WHERE ATIVO <> 'N' AND (:PACOTE = 1 OR ATIVO <> 'P') AND A_CODAMB = :CODIGO"),
                           naData);
        // Present today but not active at the attendance's date: nothing to request.
        if (servico.isEmpty()) recusa(ui::MsgKind::Error, semVigencia);
        // The procedure's row carries the full name, so the 40-character form is read from
        // SERVICOS and replaces it, giving both branches the same A_NOME.
        const QVariantMap nome = rexLinha(QStringLiteral("SELECT SUBSTRING(A_NOME FROM 1 FOR 40) AS A_NOME FROM SERVICOS "
                                                         "WHERE CODIGOSERV = :CODIGOSERV"),
                                          {{QStringLiteral("CODIGOSERV"), servico.value(QStringLiteral("CODIGOSERV"))}});
        servico.insert(QStringLiteral("A_NOME"), nome.value(QStringLiteral("A_NOME")));
    }
    // If no attendance is open the patient key is null, no row comes back and the sex is blank, so
    // a restricted service is refused.
    const QVariantMap pac = rexLinha(QStringLiteral("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"),
                                     {{QStringLiteral("CODIGOPAC"), rexCabecalho(DadosAtendimento()->CPS1, "CODIGOPAC")}});
    const QString incompativel = rexIncompativel(rexS(servico, "A_SEXO"), rexS(pac, "SEXO"));
    if (!incompativel.isEmpty()) recusa(ui::MsgKind::Information, incompativel);
    // From here on all checks have passed and the row may change.
    regra::poe(pedido, "CODIGOSERV", servico.value(QStringLiteral("CODIGOSERV")));
    // Only trailing blanks are removed, one at a time; leading ones stay.
    QString nome = rexS(servico, "A_NOME");
    while (nome.endsWith(QLatin1Char(' '))) nome.chop(1);
    regra::poe(pedido, "PROCEDIMENTO", nome);
    // A code outside the image ranges gives 0, which skips the assignment and leaves TIPOPROC as
    // it was.
    if (const int tipo = TipoProcImagem(codigo)) regra::poe(pedido, "TIPOPROC", tipo);
}

// Adds a saved request to the account as a CPS2 item, when the insurer and the parameter call for
// it and the exam is not there yet. It works on the current row of CPS6, which must still be the
// one just saved.
void TRegrasExames::LancaExameNaConta(db::DataSet& salvo)
{
    // Only the save of a new request charges it: a later deletion, or a save
    // of another dataset that shares the handler, charges nothing.
    d.veminccps6 = false;
    if (&salvo != DadosConta()->CPS6) return;
    db::DataSet& ds = salvo;
    try {
        if (!ds.active() || ds.isEmpty()) return;
        reabreConvenio();
        // Both conditions are needed. The insurer is read after reabreConvenio, so it is the one
        // of this attendance.
        if (regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO") != 10 || LeParametro(QStringLiteral("ExameDiretonaConta")) != QLatin1String("S"))
            return;
        const QString grupo = regra::tx(&ds, "GRUPOSUS");
        const QString codigo = regra::tx(&ds, "CODIGOAMB");
        // An exam already in the account is not added again, so requesting the same code twice
        // charges it once. COALESCE turns a null group into an empty text, which lets items
        // without a group match an empty grupo.
        const QVariantMap existe = rexLinha(QStringLiteral("SELECT FIRST 1 CODIGOCPS2 FROM CPS2 WHERE CODIGOCPS2 = :CODIGOCPS "
                                                           "AND COALESCE(GRUPOSUS, '') = :GRUPO AND CODIGOAMB = :CODIGO"),
                                            {{QStringLiteral("CODIGOCPS"), rexCabecalho(DadosAtendimento()->CPS1, "CODIGOCPS")},
                                             {QStringLiteral("GRUPO"), grupo},
                                             {QStringLiteral("CODIGO"), codigo}});
        if (!existe.isEmpty()) return;
        db::DataSet* it = DadosConta()->CPS2;
        // CPS2 is the shared account dataset: it is opened if needed, left open, and ends up on
        // the new item.
        if (!it->active()) it->open();
        it->append();
        try {
            // The time is read once, so DATA and HORA cannot fall on different days around
            // midnight. DATA keeps the day at 00:00 and HORA the full moment.
            const QDateTime agora = QDateTime::currentDateTime();
            regra::poe(it, "DATA", QDateTime(agora.date(), QTime(0, 0)));
            regra::poe(it, "HORA", agora);
            // With no group the column is left alone rather than filled with an empty text.
            if (!grupo.isEmpty()) regra::poe(it, "GRUPOSUS", grupo);
            regra::poe(it, "CODIGOAMB", codigo);
            it->post();
        } catch (...) {
            // A half-filled item must not stay pending in the shared dataset. The state test skips
            // the cancel when the row has already left Insert, and the rethrow passes the error to
            // the outer handler, which logs it.
            if (it->state() == db::State::Insert) it->cancel();
            throw;
        }
    } catch (...) {
        // The request is saved; an exam that cannot be charged stays out of the account.
        os::logSwallowed("TRegrasExames::LancaExameNaConta");
    }
}

// Entry point for the data module, which hands over the dataset that was saved; LancaExameNaConta
// ignores any but CPS6.
void TDados::CPS6RegrasPedidoExame(db::DataSet& ds) { RegrasExames().LancaExameNaConta(ds); }

// ---------------------------------------------------------------- recipe items and exam values

void TRegrasExames::CPS7AfterInsert(db::DataSet& ds) { regra::poe(&ds, "CODIGOCPS7", rexCabecalho(DadosAtendimento()->CPS1, "CODIGOCPS")); }

void TRegrasExames::ExamPacienteAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "CODIGOPAC", rexCabecalho(DadosAtendimento()->CPS1, "CODIGOPAC"));
    // The value is dated by day, with the time set to midnight.
    regra::poe(&ds, "DATA", QDateTime(QDate::currentDate(), QTime(0, 0)));
    regra::poe(&ds, "CREMEB", regra::txAberto(DadosProfissionais()->PesquisaMed, "A_CREMEB"));
}

// A simpler relative of the request's validator: it searches one fixed table, ignores mixed tables
// and validity dates, and stores only the name. The sex check is the same, but its refusal is
// shown as an error.
void TRegrasExames::ExamPacienteCODIGOAMBValidate(db::Field& f)
{
    const QString codigo = f.asString();
    if (codigo.isEmpty()) db::abort();
    // Clears a value shared across the program before the look-up, so it is reset even when the
    // code is then refused.
    Arquivos::ValorLinhaComplementar = 0;
    reabreConvenio();
    // Exam values are named by the first price table.
    const QVariantMap servico = rexLinha(QStringLiteral("SELECT FIRST 1 %1 FROM SERVICOS WHERE TABELA = 1 AND A_CODAMB = :CODIGO")
                                             .arg(QLatin1String(rexColunasServico)),
                                         {{QStringLiteral("CODIGO"), codigo}});
    if (servico.isEmpty()) recusa(ui::MsgKind::Error, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
    const QVariantMap pac = rexLinha(QStringLiteral("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"),
                                     {{QStringLiteral("CODIGOPAC"), rexCabecalho(DadosAtendimento()->CPS1, "CODIGOPAC")}});
    const QString incompativel = rexIncompativel(rexS(servico, "A_SEXO"), rexS(pac, "SEXO"));
    if (!incompativel.isEmpty()) recusa(ui::MsgKind::Error, incompativel);
    // Written last, so a refused code leaves the earlier name in the row.
    regra::poe(f.dataSet(), "A_NOME", servico.value(QStringLiteral("A_NOME")));
}
