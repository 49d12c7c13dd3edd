/*
 * Turns a booked appointment (a MARCACAO row) into an attendance (a CPS1 header with its CPS2
 * lines), or only marks the arrival on the appointment, or ties an existing attendance to another
 * appointment. The main path checks the appointment and the patient, reuses an attendance already
 * made, fills a new header, then under the appointment's lock saves it, adds the extra procedures
 * and commits. The queries here and the transaction units share SGBD()->TransFatura, so reads
 * inside a unit see its own writes, and those writes last only if store() is reached. The CPS1 and
 * CPS2 datasets are shared with the attendance window, so their state on return matters as much as
 * the returned result. The external announcement comes last, after the commit.
 */
#include "scheduling/RegistroAtendimento.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include "attendance/GravaCPS.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/MarcacaoAtendida.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"

namespace regatend {

// The message constants are plain char pointers holding UTF-8, so they must go through
// QString::fromUtf8; a Latin-1 conversion would garble the accents.
const char* const SemCodigoPaciente = "Não é possivel registrar atendimento para Paciente sem Codigo.";
const char* const PacienteNaoCadastrado = "Paciente não Cadastrado!";
const char* const MarcacaoNaoEncontrada = "Marcação não encontrada!";
const char* const RegistrosDiferentes = "Não foi possivel Registrar Marcação,\nRegistros diferetes";

const char* const MedicoDiferente = "Médico da marcação está diferente do Profissional da Conta!";
const char* const PacienteDiferente = "C.P.S. inconsistente. Paciente Diferente";
// Unlike its neighbours this text accompanies a success: reassocia returns it with feito set when
// the attendance is moved away from another appointment.
const char* const AssociadaOutra = "A marcação será  Associada a outra CPS(Atendimento! )";

const char* const SemEnderecoIntegracao = "Preencha no cadastro de empresa o valor do parâmetro \"EnderecoIntegracaoMarcacao\".";
const char* const FalhaIntegracao = "Ocorreu uma falha na integração da marcação.";

// Appends the appointment's data to the configured base, which may already carry parameters of its
// own. The separator depends on how the base ends: "x" becomes "x?", "x?k=1" becomes "x?k=1&", and
// "x?" or "x?k=1&" stay as they are.
QString enderecoIntegracao(const QString& base, const Integracao& i)
{
    QString b = base.trimmed();
    if (!b.contains(QLatin1Char('?'))) b += QLatin1Char('?');
    else if (!b.endsWith(QLatin1Char('?')) && !b.endsWith(QLatin1Char('&'))) b += QLatin1Char('&');
    return b + net::Http::query({{QStringLiteral("NOME_PACIENTE"), i.nome.trimmed()},
                                 {QStringLiteral("CODIGO_CONVENIO"), i.convenio.trimmed()},
                                 {QStringLiteral("CODIGO_EXAME"), i.exame.trimmed()},
                                 {QStringLiteral("HORA_EXAME"), i.hora.toString(QStringLiteral("hh:mm"))},
                                 {QStringLiteral("NASCIMENTO_PACIENTE"), i.nascimento.toString(QStringLiteral("dd.MM.yyyy"))},
                                 {QStringLiteral("SEXO_PACIENTE"), i.sexo.trimmed()},
                                 {QStringLiteral("DATA"), i.data.toString(QStringLiteral("dd.MM.yyyy"))}});
}

// Returns an empty string on success and the text to show otherwise, so callers test for
// emptiness. A blank address gets its own message because the cure is to fill in the company
// parameter; a non-https address and a failed request share the general one.
QString anunciaIntegracao(const QString& base, const Integracao& i, int tempoLimiteMs)
{
    if (base.trimmed().isEmpty()) return QString::fromUtf8(SemEnderecoIntegracao);
    // Patient data go only to an https address.
    if (!base.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) return QString::fromUtf8(FalhaIntegracao);
    const net::HttpResponse r = net::Http::get(enderecoIntegracao(base, i), {}, tempoLimiteMs);
    return r.ok() ? QString() : QString::fromUtf8(FalhaIntegracao);
}

// Expects the list of refused codes to have at least one entry; they are joined with commas so one
// message covers them all.
QString semPreco(const QStringList& procedimentos)
{
    return QStringLiteral("Não foi possível calcular o preço de: %1.\nO atendimento não foi registrado e a marcação ficou como estava; "
                          "corrija o procedimento e registre novamente.")
        .arg(procedimentos.join(QStringLiteral(", ")));
}

QString tamanhoMatricula(int tamanho)
{
    return QStringLiteral("A T E N Ç Ã O\nTamanho da Matricula deve\nser igual a %1 digitos.\n"
                          "Esta parametro esta definido no Cadastro de Convênios,\naba Atendimento, Campo Tamanho da matricula.\n"
                          "* * * Favor Atualizar a Ficha do paciente * * *")
        .arg(tamanho);
}

namespace {

// Returns the first row as a map from column name to value, ignoring further rows. No row gives an
// empty map, whereas a row full of nulls still has its keys, so isEmpty() on the result tells
// whether the record exists. Keys are case-sensitive and must match the column names or aliases of
// the SELECT.
QVariantMap regLinha(const QStringList& sql, const QVariantMap& params = {})
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (!q.isEmpty())
        for (const QString& nome : q.fieldNames()) r.insert(nome, q.fieldByName(nome)->value());
    q.close();
    return r;
}

// Runs in the shared transaction and does not commit: the caller must hold a TransactionUnit and
// call store() on it for the change to last.
int regExecuta(const QString& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    return q.execSQL();
}

// A missing column, a null and a blank value all come back as an empty string, which is why
// callers can test an optional field with isEmpty() alone, even on the empty map of a row not
// found.
QString regTexto(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString().trimmed(); }

// Reopens the shared CPS1 dataset on one attendance by replacing its WHERE line, so code 57 gives
// "CODIGOCPS=057". Code 0 is used to get an open dataset with no attendance in it, ready for
// append or simply cleared. It closes the dataset first, so a pending edit should be cancelled
// before calling.
void regAbreCps(int codigo)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    c->close();
    // The index depends on the layout of the SQL held by the CPS1 dataset: if lines are added or
    // removed there before the WHERE, this would overwrite the wrong one.
    c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    c->open();
}

// The appointment's row as stored; with `trava`, read under lock in the
// saving transaction, so a second registration of it waits for this one.
QVariantMap regMarcacao(int numero, bool trava)
{
    return regLinha({QStringLiteral("SELECT NUMERO, PACIENTE, CODIGOPAC, A_MEDICOS, DATA, CONVENIO, PLANO, OBSERVACAO, CODIGOAMB, "
                                    "GRUPOSUS, SOLCREMEB, UNIDADENEGOCIO, STATUS FROM MARCACAO"),
                     QStringLiteral("WHERE NUMERO = :NUMERO") + (trava ? QStringLiteral(" WITH LOCK") : QString())},
                    {{QStringLiteral("NUMERO"), numero}});
}

}  // namespace

// Splits a stored procedure text into group and code by length alone. Ten characters, such as
// "0301060061", give group "03" and code "01060061"; any other length is taken whole as the code,
// with an empty group.
ItemProcedimento itemDoProcedimento(const QString& procediemnto)
{
    const QString p = procediemnto.trimmed();
    if (p.size() == 10) return {p.left(2), p.mid(2)};
    return {QString(), p};
}

// Marks the arrival without creating an attendance. An empty return means there is nothing to
// report, which covers both a stored update and an appointment with no patient name, where nothing
// is written.
QString registraSoNaMarcacao(int numero, bool mantemStatus, const opmarc::Exibido& visto, const QDateTime& agora)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // A text from this comparison with what was on screen ends the call before any write, and the
    // unit closes without store().
    if (const QString mudou = opmarc::confereExibido(opmarc::bancoPrincipal(), numero, visto); !mudou.isEmpty()) return mudou;
    const QVariantMap m = regMarcacao(numero, true);
    if (m.isEmpty()) return QString::fromUtf8(MarcacaoNaoEncontrada);
    if (regTexto(m, "PACIENTE").isEmpty()) return QString();
    // CHEGOUEM keeps its first value, so registering twice does not move the arrival time. STATUS
    // goes to 2 unless it is already 4 or the caller asked to keep it: 1 becomes 2, 4 stays 4.
    regExecuta(QStringLiteral("UPDATE MARCACAO SET CHEGOUEM = COALESCE(CHEGOUEM, :AGORA), "
                              "STATUS = CASE WHEN STATUS = 4 OR :MANTEM = 1 THEN STATUS ELSE 2 END WHERE NUMERO = :NUMERO"),
               {{QStringLiteral("AGORA"), agora.isValid() ? agora : QDateTime::currentDateTime()},
                {QStringLiteral("MANTEM"), mantemStatus ? 1 : 0},
                {QStringLiteral("NUMERO"), numero}});
    unidade.store();
    return QString();
}

// Points an existing attendance at this appointment, keeping the two-way link between
// CPS1.MARCACAO and MARCACAO.CODIGOCPS in step. Both rows are read under lock first, so the checks
// still hold when the updates run. podeReassociar lifts the checks on doctor and on an existing
// link, but not the one on patient.
Reassociacao reassocia(int numero, int cps, bool podeReassociar)
{
    Reassociacao r;
    db::TransactionUnit unidade(SGBD()->TransFatura);
    const QVariantMap m = regMarcacao(numero, true);
    const QVariantMap a = regLinha({QStringLiteral("SELECT CODIGOCPS, MEDRESP, CODIGOPAC, MARCACAO FROM CPS1"),
                                    QStringLiteral("WHERE CODIGOCPS = :CPS WITH LOCK")},
                                   {{QStringLiteral("CPS"), cps}});
    if (m.isEmpty() || a.isEmpty()) {
        r.recusa = true;
        r.texto = QString::fromUtf8(MarcacaoNaoEncontrada);
        return r;
    }
    if (a.value(QStringLiteral("MEDRESP")).toInt() != m.value(QStringLiteral("A_MEDICOS")).toInt() && !podeReassociar) {
        r.recusa = true;
        r.texto = QString::fromUtf8(MedicoDiferente);
        return r;
    }
    // No permission overrides this one: an attendance must not end up linked to another patient's
    // appointment.
    if (a.value(QStringLiteral("CODIGOPAC")).toInt() != m.value(QStringLiteral("CODIGOPAC")).toInt()) {
        r.recusa = true;
        r.texto = QString::fromUtf8(PacienteDiferente);
        return r;
    }
    const int outra = a.value(QStringLiteral("MARCACAO")).toInt();
    // The attendance already points here, so the call reports success without writing, and
    // repeating it is harmless.
    if (outra == numero) {
        r.feito = true;
        return r;
    }
    // Already tied elsewhere and the user may not move it: the other appointment is described in
    // the text, while feito and recusa are not set here.
    if (outra > 0 && !podeReassociar) {
        const QVariantMap o = regLinha(
            {QStringLiteral("SELECT M.CODIGOPAC, M.A_MEDICOS, M.DATA, M.HORA, M.PACIENTE, MED.A_NOME AS NOMEMEDICO FROM MARCACAO M"),
             QStringLiteral("LEFT JOIN MEDICOS MED ON (MED.A_MEDICOS = M.A_MEDICOS) WHERE M.NUMERO = :NUMERO")},
            {{QStringLiteral("NUMERO"), outra}});
        // The two numbers fill %1 and %2 first, since arg() replaces the lowest marker left. The
        // six strings go in a single call, so a "%" sequence inside a patient or doctor name is
        // not taken for a marker.
        r.texto = QStringLiteral("CPS nº: %1 já associado a uma marcação nº: %2\nProfissional:%3- %4\nPaciente:%5- %6\nData:%7\nHorario:%8\n"
                                 "Impossível reassociar")
                      .arg(cps)
                      .arg(outra)
                      .arg(regTexto(o, "A_MEDICOS"), regTexto(o, "NOMEMEDICO"), regTexto(o, "CODIGOPAC"), regTexto(o, "PACIENTE"),
                           o.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                           o.value(QStringLiteral("HORA")).toTime().toString(QStringLiteral("hh:mm")));
        return r;
    }
    if (outra > 0) r.texto = QString::fromUtf8(AssociadaOutra);
    regExecuta(QStringLiteral("UPDATE CPS1 SET MARCACAO = :NUMERO WHERE CODIGOCPS = :CPS"),
               {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("CPS"), cps}});
    regExecuta(QStringLiteral("UPDATE MARCACAO SET CODIGOCPS = :CPS WHERE NUMERO = :NUMERO"),
               {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("CPS"), cps}});
    // Releases the former appointment, but only if it still names this attendance. Moving
    // attendance 50 from appointment 7 to 9 clears CODIGOCPS on 7 when it holds 50; if 7 has since
    // been given attendance 61, that link is left alone.
    if (outra > 0)
        regExecuta(QStringLiteral("UPDATE MARCACAO SET CODIGOCPS = NULL WHERE NUMERO = :OUTRA AND CODIGOCPS = :CPS"),
                   {{QStringLiteral("OUTRA"), outra}, {QStringLiteral("CPS"), cps}});
    unidade.store();
    r.feito = true;
    return r;
}

QVariantMap localizaProtocolo(int numero)
{
    return regLinha({QStringLiteral("SELECT NUMERO, A_MEDICOS, DATA, CODIGOPAC FROM MARCACAO WHERE NUMERO = :NUMERO")},
                    {{QStringLiteral("NUMERO"), numero}});
}

// Builds the confirmation text and changes nothing. The left joins keep the appointment's row even
// without a patient record or a known service, so those parts are just blank in the question.
// Extra procedures from MARCACAO_PROC follow the main one in the order of their keys.
QString perguntaRegistro(int numero)
{
    const QVariantMap m = regLinha({QStringLiteral("SELECT M.PACIENTE, M.GRUPOSUS, M.CODIGOAMB, S.A_NOME, P.NASC, P.MATRICULA, P.MAE"),
                                    QStringLiteral("FROM MARCACAO M LEFT JOIN PACIENTE P ON (P.CODIGOPAC = M.CODIGOPAC)"),
                                    QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = M.CODIGOPROC) WHERE M.NUMERO = :NUMERO")},
                                   {{QStringLiteral("NUMERO"), numero}});
    QString t = QStringLiteral("Gostaria de Registrar o Atendimento?\nPaciente: ") + regTexto(m, "PACIENTE") + QStringLiteral("\nNasc.: ") +
                m.value(QStringLiteral("NASC")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\nCNS: ") +
                regTexto(m, "MATRICULA") + QStringLiteral("\nMãe: ") + regTexto(m, "MAE") + QStringLiteral("\nProcedimento(s): \n") +
                regTexto(m, "GRUPOSUS") + regTexto(m, "CODIGOAMB") + QStringLiteral(" - ") + regTexto(m, "A_NOME");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT MP.PROCEDIEMNTO, S.A_NOME FROM MARCACAO_PROC MP"),
                         QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = MP.ID_SERVICO)"),
                         QStringLiteral("WHERE MP.ID_MARCACAO = :NUMERO ORDER BY MP.ID_MARCACAOPROC")});
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.open();
    for (; !q.eof(); q.next())
        t += QStringLiteral("\n") + q.fieldByName(QStringLiteral("PROCEDIEMNTO"))->asString().trimmed() + QStringLiteral(" - ") +
             q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    q.close();
    return t;
}

// Looks up the attendance made from this appointment and, as a side effect, opens CPS1 on it. With
// several, the lowest code wins. Rows with CODIGOPLA 3 do not count, nor do rows where it is null,
// since the SQL comparison is then not true. Returns 0 when there is none and leaves the dataset
// as it was.
int atendimentoDaMarcacao(int numero)
{
    const QVariantMap r = regLinha({QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1"),
                                    QStringLiteral("WHERE MARCACAO = :NUMERO AND CODIGOPLA <> 3 ORDER BY CODIGOCPS")},
                                   {{QStringLiteral("NUMERO"), numero}});
    const int cps = r.value(QStringLiteral("CODIGOCPS")).toInt();
    if (cps > 0) regAbreCps(cps);
    return cps;
}

// Callers must tell the outcomes apart by the fields of the result. gravado means a new attendance
// was stored; reutilizado with cps means one already existed; recusa carries a text to show. With
// none of these set, the patient name was blank, the user declined, the save itself stopped, or
// the specialty is still to be chosen in the window.
Resultado registra(int numero, const Opcoes& o, TGravaCPS& grava, const std::function<bool()>& confirmaNovo, const opmarc::Exibido& visto)
{
    Resultado res;
    {
        // This unit serves just the comparison with the screen and ends at the closing brace, so
        // it is not held open while the user is asked for confirmation below.
        db::TransactionUnit olha(SGBD()->TransFatura);
        if (const QString mudou = opmarc::confereExibido(opmarc::bancoPrincipal(), numero, visto); !mudou.isEmpty()) {
            res.recusa = mudou;
            return res;
        }
    }
    const QVariantMap m = regMarcacao(numero, false);
    if (m.isEmpty()) {
        res.recusa = QString::fromUtf8(MarcacaoNaoEncontrada);
        return res;
    }
    if (regTexto(m, "PACIENTE").isEmpty()) return res;
    const int codigopac = m.value(QStringLiteral("CODIGOPAC")).toInt();
    if (codigopac == 0) {
        res.recusa = QString::fromUtf8(SemCodigoPaciente);
        return res;
    }
    const QVariantMap pac = regLinha({QStringLiteral("SELECT CODIGOPAC, MATRICULA FROM PACIENTE WHERE CODIGOPAC = :C")},
                                     {{QStringLiteral("C"), codigopac}});
    if (pac.isEmpty()) {
        res.recusa = QString::fromUtf8(PacienteNaoCadastrado);
        return res;
    }
    // Must come before the confirmation and before CPS1 is emptied for a new row: a second
    // registration of the same appointment opens the attendance it already has instead of creating
    // another.
    if (const int cps = atendimentoDaMarcacao(numero); cps > 0) {
        res.cps = cps;
        res.reutilizado = true;
        return res;
    }
    // An empty function means no question is asked. Declining leaves the appointment untouched and
    // the result without a refusal text.
    if (confirmaNovo && !confirmaNovo()) return res;

    const int convenio = m.value(QStringLiteral("CONVENIO")).toInt();
    const QVariantMap conv = regLinha({QStringLiteral("SELECT PC_MATRICULA, TAMANHOMAT, FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :C")},
                                      {{QStringLiteral("C"), convenio}});
    const int tamanho = conv.value(QStringLiteral("TAMANHOMAT")).toInt();
    // The length is checked unless PC_MATRICULA is "0" or TAMANHOMAT is zero; an insurer not found
    // also yields zero and so passes. With TAMANHOMAT 15, a trimmed card number of 14 characters
    // is refused.
    if (regTexto(conv, "PC_MATRICULA") != QLatin1String("0") && tamanho != 0 && regTexto(pac, "MATRICULA").size() != tamanho) {
        res.recusa = tamanhoMatricula(tamanho);
        return res;
    }

    const QVariantMap aut = regLinha({QStringLiteral("SELECT FIRST 1 DATA, VALIDADE, SENHA FROM SOLICITAGUIA2"),
                                      QStringLiteral("WHERE MARCACAO = :NUMERO ORDER BY INDICE")},
                                     {{QStringLiteral("NUMERO"), numero}});

    db::DataSet* c = DadosAtendimento()->CPS1;
    // The datasets are shared, so an edit left pending by earlier work is dropped here before they
    // are reopened or appended to.
    if (c->state() == db::State::Edit || c->state() == db::State::Insert) c->cancel();
    regAbreCps(0);
    db::DataSet* itens = DadosConta()->CPS2;
    if (itens->state() == db::State::Edit || itens->state() == db::State::Insert) itens->cancel();
    if (!itens->active()) itens->open();

    c->append();
    regra::poe(c, "MARCACAO", numero);
    if (!aut.isEmpty()) {
        if (!aut.value(QStringLiteral("DATA")).isNull()) regra::poe(c, "DATAAUTORIZA", aut.value(QStringLiteral("DATA")));
        if (!aut.value(QStringLiteral("VALIDADE")).isNull()) regra::poe(c, "VALIDGUIA", aut.value(QStringLiteral("VALIDADE")));
        if (!regTexto(aut, "SENHA").isEmpty()) regra::poe(c, "AUTORIZA", regTexto(aut, "SENHA"));
    }
    regra::poe(c, "CONVENIO", convenio);
    // The note must equal "Urgência" exactly, without trimming, and the option must be on. The
    // result is 2 or 1 and not 3, the value atendimentoDaMarcacao skips, so the new attendance can
    // be found again by its appointment.
    const bool urgencia = m.value(QStringLiteral("OBSERVACAO")).toString() == QStringLiteral("Urgência") && o.urgenciaEmergencia;
    regra::poe(c, "CODIGOPLA", urgencia ? 2 : 1);
    bool planoOk = false;
    // PLANO is stored as text on the appointment; "12" is copied as 12, while an empty or
    // non-numeric value leaves the header's field unset rather than writing 0.
    const int plano = regTexto(m, "PLANO").toInt(&planoOk);
    if (planoOk) regra::poe(c, "PLANO", plano);
    regra::poe(c, "CODIGOPAC", codigopac);
    regra::poe(c, "TIPODOENCA", QStringLiteral("A"));
    regra::poe(c, "MEDRESP", m.value(QStringLiteral("A_MEDICOS")).toInt());
    const QString principal = regTexto(m, "CODIGOAMB");
    // The appointment's own group takes precedence. The fixed "03" applies when that is blank, the
    // code is 01060061 and the insurer's FROMCONVENIO is 10.
    if (!regTexto(m, "GRUPOSUS").isEmpty())
        regra::poe(c, "GRUPOSUS", regTexto(m, "GRUPOSUS"));
    else if (principal == QLatin1String("01060061") && conv.value(QStringLiteral("FROMCONVENIO")).toInt() == 10)
        regra::poe(c, "GRUPOSUS", QStringLiteral("03"));
    if (!principal.isEmpty()) regra::poe(c, "PRINCIPAL", principal);
    if (!regTexto(m, "SOLCREMEB").isEmpty()) regra::poe(c, "SOLCREMEB", regTexto(m, "SOLCREMEB"));
    // Nothing in this function writes ESPECIALIDADE, so this reads what filling the row has left
    // in it. It has to stay after the assignments above.
    const bool direto = !regra::tx(c, "ESPECIALIDADE").trimmed().isEmpty();

    // The appointment is marked arrived and ready, its authorisation items
    // billed; with the attendance stored it also points to it.
    const auto marca = [&](int cps) {
        const QDateTime agora = o.agora.isValid() ? o.agora : QDateTime::currentDateTime();
        // Both callers run this inside their own unit, so the marks are undone with everything
        // else if that unit is not stored. FATURADOEM is cleared when the patient is ready to be
        // seen, and otherwise keeps its first time. A cps of 0 is passed as null, so COALESCE
        // leaves the existing CODIGOCPS.
        regExecuta(QStringLiteral("UPDATE MARCACAO SET CHEGOUEM = COALESCE(CHEGOUEM, :AGORA), "
                                  "STATUS = CASE WHEN STATUS = 4 OR :MANTEM = 1 THEN STATUS ELSE 2 END, "
                                  "FATURADOEM = CASE WHEN :PRONTO = 1 THEN NULL ELSE COALESCE(FATURADOEM, :AGORA) END, "
                                  "CODIGOCPS = COALESCE(:CPS, CODIGOCPS) WHERE NUMERO = :NUMERO"),
                   {{QStringLiteral("AGORA"), agora},
                    {QStringLiteral("MANTEM"), o.mantemStatus ? 1 : 0},
                    {QStringLiteral("PRONTO"), o.prontoAtender ? 1 : 0},
                    {QStringLiteral("CPS"), cps > 0 ? QVariant(cps) : QVariant()},
                    {QStringLiteral("NUMERO"), numero}});
        regExecuta(QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = 5 WHERE MARCACAO = :NUMERO"), {{QStringLiteral("NUMERO"), numero}});
    };

    // Another station registered the appointment while this one asked: the
    // clerk is told which attendance it has, and it is shown.
    const auto jaTem = [&](int existente) {
        // The half-filled header has to be cancelled before CPS1 can be reopened on the existing
        // attendance.
        if (c->state() == db::State::Edit || c->state() == db::State::Insert) c->cancel();
        res.recusa = marcacoes::jaRegistrada(existente);
        res.cps = existente;
        res.reutilizado = true;
        regAbreCps(existente);
        return res;
    };

    if (!direto) {
        // Two specialties: the clerk chooses one and saves in the attendance
        // window; the appointment is marked now.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        if (const int existente = marcacoes::reserva(SGBD()->Fatura, SGBD()->TransFatura, numero); existente > 0) return jaTem(existente);
        marca(0);
        unidade.store();
        // CPS1 is deliberately left with its unsaved row, which the attendance window goes on to
        // complete; gravado stays unset.
        return res;
    }

    const int unidadeNegocio = m.value(QStringLiteral("UNIDADENEGOCIO")).toInt();
    {
        db::TransactionUnit unidade(SGBD()->TransFatura);
        // Held under lock, and read again: another station may have
        // registered it or taken the patient off since it was read above.
        const int existente = marcacoes::reserva(SGBD()->Fatura, SGBD()->TransFatura, numero);
        if (existente > 0) return jaTem(existente);
        const QVariantMap agora = regMarcacao(numero, false);
        // The header was filled from the earlier read, so if patient, doctor or date no longer
        // match, it describes another booking and is dropped instead of saved.
        if (agora.isEmpty() || agora.value(QStringLiteral("CODIGOPAC")).toInt() != codigopac ||
            agora.value(QStringLiteral("A_MEDICOS")).toInt() != m.value(QStringLiteral("A_MEDICOS")).toInt() ||
            agora.value(QStringLiteral("DATA")) != m.value(QStringLiteral("DATA"))) {
            c->cancel();
            res.recusa = QString::fromUtf8(RegistrosDiferentes);
            return res;
        }
        grava.ActGravarExecute();
        // The save is judged by its effect: the dataset must be back in Browse and hold a positive
        // code. Otherwise the unit ends without store() and the row stays as the save left it.
        if (c->state() != db::State::Browse || regra::inteiro(c, "CODIGOCPS") <= 0) return res;   // the save said why
        const int cps = regra::inteiro(c, "CODIGOCPS");
        // The save leaves out a main line whose price its rules refused (the
        // attendance window's item is entered later); an attendance made
        // from an appointment is stored with its lines or not at all.
        QStringList semPrecoLista;
        // Has to run before the extra procedures are added. Any line found now comes from the
        // save, whereas later an extra line would hide the missing main one.
        if (!principal.isEmpty() &&
            regLinha({QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE CODIGOCPS2 = :CPS")}, {{QStringLiteral("CPS"), cps}}).isEmpty())
            semPrecoLista << principal;
        marca(cps);
        // Completes just the lines the save wrote without a business unit. The extra lines get
        // theirs as they are appended below.
        if (unidadeNegocio != 0)
            regExecuta(QStringLiteral("UPDATE CPS2 SET UNIDADENEGOCIO = :U WHERE CODIGOCPS2 = :CPS AND UNIDADENEGOCIO IS NULL"),
                       {{QStringLiteral("U"), unidadeNegocio}, {QStringLiteral("CPS"), cps}});
        db::Query procs(SGBD()->Fatura, SGBD()->TransFatura);
        procs.setSql(QStringList{QStringLiteral("SELECT PROCEDIEMNTO FROM MARCACAO_PROC"),
                                 QStringLiteral("WHERE ID_MARCACAO = :NUMERO ORDER BY ID_MARCACAOPROC")});
        procs.setParam(QStringLiteral("NUMERO"), numero);
        procs.open();
        QList<ItemProcedimento> lista;
        for (; !procs.eof(); procs.next()) lista << itemDoProcedimento(procs.fieldByName(QStringLiteral("PROCEDIEMNTO"))->asString());
        procs.close();
        // Reruns the query so the dataset starts from the lines as they stand after the save and
        // the update above.
        itens->close();
        itens->open();
        for (const ItemProcedimento& p : lista) {
            // A refused code does not stop the loop, so one attempt reports them all. Only
            // db::Abort is handled; another exception leaves the function before store().
            try {
                itens->append();
                if (unidadeNegocio != 0) regra::poe(itens, "UNIDADENEGOCIO", unidadeNegocio);
                if (!p.grupoSus.isEmpty()) regra::poe(itens, "GRUPOSUS", p.grupoSus);
                regra::poe(itens, "CODIGOAMB", p.codigo);
                // A code the price rules refused leaves the line without it.
                if (regra::tx(itens, "CODIGOAMB").trimmed().isEmpty()) {
                    itens->cancel();
                    semPrecoLista << p.codigo;
                    continue;
                }
                itens->post();
            } catch (const db::Abort&) {
                // The price rules said why.
                if (itens->state() != db::State::Browse) itens->cancel();
                semPrecoLista << p.codigo;
            }
        }
        // One refused code is enough to give up the whole attendance: with three procedures and
        // one refused, none is stored and the arrival marks go too. cps is set only after the
        // commit, so callers do not receive a code that was undone.
        if (semPrecoLista.isEmpty()) {
            unidade.store();
            res.cps = cps;
            res.gravado = true;
        } else {
            // Nothing of it is stored: the unit is undone as the block ends.
            res.recusa = semPreco(semPrecoLista);
        }
    }
    // Placed after the block so that the unit has already been undone when the datasets are read
    // again.
    if (!res.gravado) {
        // The datasets leave the rows that were never committed.
        regAbreCps(0);
        itens->close();
        itens->open();
        return res;
    }
    if (o.integracao) {
        // Announced once the registration is stored: the request never holds
        // the appointment's lock, and its failure undoes nothing.
        const QVariantMap p = regLinha({QStringLiteral("SELECT A_NOME, NASC, SEXO FROM PACIENTE WHERE CODIGOPAC = :C")},
                                       {{QStringLiteral("C"), codigopac}});
        // The time is fetched separately because regMarcacao does not select HORA.
        const QVariantMap hora = regLinha({QStringLiteral("SELECT HORA FROM MARCACAO WHERE NUMERO = :N")}, {{QStringLiteral("N"), numero}});
        const Integracao i{regTexto(p, "A_NOME"), regTexto(p, "SEXO"), QString::number(convenio), principal,
                           p.value(QStringLiteral("NASC")).toDate(), m.value(QStringLiteral("DATA")).toDate(),
                           hora.value(QStringLiteral("HORA")).toTime()};
        // Left empty when the announcement succeeds. A text here goes along with gravado and must
        // not be read as a failed registration.
        res.falhaIntegracao = anunciaIntegracao(o.enderecoIntegracao, i);
    }
    regAbreCps(res.cps);
    itens->close();
    itens->open();
    // The clerk reviews the stored header in the attendance window before it is final.
    if (res.gravado && o.reabreParaEdicao && c->active() && !c->isEmpty() && c->state() == db::State::Browse) c->edit();
    return res;
}

}  // namespace regatend
