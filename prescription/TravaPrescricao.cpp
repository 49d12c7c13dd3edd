/*
 * Locks a prescription: marks its header, numbers its new medicines as a part, books and requests
 * authorisation for exams, charges procedure items to the account and opens X-ray requests. Travar
 * is the core; Button6Click guards it with the access, date and policy checks, and Liga builds the
 * buttons that lead there. Questions to the user come first, then the writes run in one
 * transaction unit on TransFatura, so a failure undoes them together. Messages to the pharmacist
 * and the reload of the window follow once the unit is stored. The charging helpers share the
 * Inter2 and Inter3 datasets with the rest of the program, so these are reloaded after an undone
 * lock.
 */
#include "prescription/TravaPrescricao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <exception>
#include <optional>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/AvaliacaoIA.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ContaPrescricao.h"
#include "prescription/ImprimirPrescricao.h"
#include "prescription/ImpressaoParcial.h"
#include "prescription/Justificativa.h"

namespace {

// Hands out a reference, so the setter can replace the function and travaJustifica can test
// whether one is set.
travaprescricao::MostraJustificativa& travaJustHook()
{
    // Built on first use and kept for the life of the program; while it is empty the real dialog
    // is run.
    static travaprescricao::MostraJustificativa f;
    return f;
}

// Trims the value, so callers can compare it directly with "S" or "N" and treat a blank parameter
// as empty.
QString travaParam(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed(); }

// The first row of a statement of the main database, values bound by name.
QVariantMap travaLinha(const QString& sql, const QVariantMap& params)
{
    // Reads through TransFatura, the transaction Travar writes in, so a read made inside the lock
    // sees the lock's own earlier writes.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    // An empty map means no row at all; a row whose columns are null still gives a filled map.
    // travaReservaItem relies on that difference to tell a deleted item from a charged one.
    if (q.isEmpty()) return r;
    // Keys are stored in upper case, so callers must look columns up by upper-case names.
    for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// Compares as text, both ends included. With codes of equal length this matches numeric order:
// "40808017" lies between "40801128" and "40812995". An empty code sorts before the lower bounds
// used here and so is in no range.
bool travaEntre(const QString& c, const char* de, const char* ate) { return c >= QLatin1String(de) && c <= QLatin1String(ate); }

// Shared by ModalidadeExame and the procedure step of Travar, so both agree on which codes count
// as X-ray. An item whose code was cleared by travaReservaItem gives false here.
bool travaCodigoRX(const QString& codigo)
{
    const QString c = codigo.trimmed();
    return travaEntre(c, "32000000", "32999999") || travaEntre(c, "40801128", "40812995");
}

// An exam request of the prescription and what the lock does with it.
struct TravaPedido {
    QString codigo, nome;
    // Null columns are read as 0; a service of 0 is written back as null in the authorisation's
    // item.
    int servico = 0, quantidade = 0;
    QVariant dicom;
    int agenda = 0;             // professional whose agenda books it; 0 none
    QString justificativa;      // filled: an authorisation request is made
};

// Asks the justification of an exam until it is not empty.
QString travaJustifica(TCad_PrescricaoMed* janela, const QString& exame)
{
    // The dialog is created once and kept by the window, so each use has to reset its title, text
    // and exam name.
    if (!janela->Justificativa) janela->Justificativa = new TJustificativa(janela);
    TJustificativa* j = janela->Justificativa;
    j->setWindowTitle(QStringLiteral("Descrição da Justificativa para Suspensão do Item"));
    // Clearing removes the answer given for the previous exam and makes the loop below run at
    // least once.
    j->Memo1->clear();
    j->Panel2->setText(exame);
    // There is no way out without text, so a replacement set through the hook must fill Memo1 or
    // the question repeats. The caller counts on this: a non-empty text is what marks a request as
    // needing authorisation.
    while (j->Memo1->toPlainText().trimmed().isEmpty()) {
        // Hidden just for this question and shown again after it, because the same dialog object
        // is reused.
        j->BitBtn2->hide();
        if (travaJustHook())
            travaJustHook()(*j);
        else
            j->exec();
        if (j->Memo1->toPlainText().trimmed().isEmpty())
            ui::warning(QStringLiteral("Procedimento/Exame precisa de Justificativa para ser faturado!\r"
                                       "Favor preencher justificativa para que prescrição possa ser liberada."));
        j->BitBtn2->show();
    }
    return j->Memo1->toPlainText();
}

// Step 5 read before anything is written: the justifications are asked
// while no row is held.
QList<TravaPedido> travaPedidos(TCad_PrescricaoMed* janela, int nota, int cps, int convenio)
{
    // Works in two passes: the rows are read and the query closed first, and then each request may
    // open a dialog, so no cursor stays open while the user types.
    QList<TravaPedido> lista;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGOAMB, PROCEDIMENTO, CODIGOSERV, QTDE, DICOM FROM CPS6 WHERE CODIGOCPS6 = :CPS AND PRESCRICAO = :N "
                            "ORDER BY SEQUENCIA"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("N"), nota);
    q.open();
    for (; !q.eof(); q.next()) {
        TravaPedido p;
        p.codigo = q.field(0)->asString().trimmed();
        p.nome = q.field(1)->asString().trimmed();
        p.servico = q.field(2)->isNull() ? 0 : q.field(2)->asInteger();
        p.quantidade = q.field(3)->isNull() ? 0 : q.field(3)->asInteger();
        p.dicom = q.field(4)->value();
        lista.append(p);
    }
    q.close();
    for (TravaPedido& p : lista) {
        // Chosen anew for every request: nothing carries over.
        const QString parametro = travaprescricao::ParametroAgenda(travaprescricao::ModalidadeExame(p.codigo));
        // An empty, missing or non-numeric parameter becomes 0, which Travar reads as "book
        // nothing". A code outside the known ranges gives an empty parameter name and keeps the
        // default 0.
        if (!parametro.isEmpty()) p.agenda = LeParametro(parametro).trimmed().toInt();
        // The row's existence is the answer: the agreement needs authorisation when the code falls
        // within one of its ranges marked 'S'. A range from 40801000 to 40899999, for example,
        // covers 40808017.
        const QVariantMap aut = travaLinha(QStringLiteral("SELECT FIRST 1 AUTORIZA FROM SERVCONVENIO WHERE CONVENIO = :CONV "
                                                          "AND CODIGOAMB1 <= :COD AND CODIGOAMB2 >= :COD AND AUTORIZA = 'S'"),
                                           {{QStringLiteral("CONV"), convenio}, {QStringLiteral("COD"), p.codigo}});
        if (!aut.isEmpty()) p.justificativa = travaJustifica(janela, p.nome);
    }
    return lista;
}

// Runs in TransFatura, so its effect is undone with the lock's unit. The number of rows changed is
// dropped; travaReservaItem runs its own query because it needs that count.
void travaExec(const QString& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.execSQL();
}

// Firebird generators work outside transaction control: a number taken by a lock that is later
// undone is not given back, so gaps are normal, while two workstations cannot get the same one.
int travaGerador(const char* nome)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The generator's name is an identifier and cannot be a bound parameter, so it is put into the
    // text; the callers here pass fixed literals.
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(nome)));
    q.open();
    return q.field(0)->asInteger();
}

// A procedure item of the prescription and the account line it went into
// (null while it has none).
struct TravaProcedimento {
    int sequencia = 0;
    // Emptied by travaReservaItem when the item was deleted meanwhile, which also keeps it out of
    // the X-ray step.
    QString codigo;
    QVariant linha;
};

// One charge of a procedure item on the account part the shared Inter2
// stands on; the item and the line name each other, as the drain marks them.
QVariant travaCobra(const QDateTime& quando, int medico, const TravaProcedimento& item)
{
    // This is the shared detail dataset, so the caller must already have placed Inter2 on the
    // right attendance; Travar does so before the first charge.
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active()) linhas->open();
    linhas->append();
    try {
        regra::poe(linhas, "A_DATA", quando);
        // Without a doctor in the header the field is left untouched instead of receiving 0.
        if (medico > 0) regra::poe(linhas, "A_MEDICOS", medico);
        regra::poe(linhas, "CODIGOAMB", item.codigo);
        regra::poe(linhas, "QUANTIDADE", 1);
        linhas->post();
    } catch (...) {
        // A failed post leaves the dataset in insert state. The half-made row is dropped before
        // the error travels on, so the shared dataset is not left editing.
        if (linhas->state() == db::State::Insert) linhas->cancel();
        throw;
    }
    // The new line's key is needed for both links below; without it the item would keep the
    // placeholder 0 from its claim, so a null key stops the whole lock.
    const QVariant linha = linhas->insertedKey().value(0);
    if (linha.isNull()) throw db::Error(QStringLiteral("O item da conta não foi gravado."));
    travaExec(QStringLiteral("UPDATE INTER3 SET EXAME = :SEQ WHERE INTER3NO = :LINHA"), {{QStringLiteral("SEQ"), item.sequencia}, {QStringLiteral("LINHA"), linha}});
    // Replaces the placeholder 0 written by travaReservaItem with the real line number.
    travaExec(QStringLiteral("UPDATE NOTAMED3 SET CPSIMPOR = :LINHA WHERE SEQUENCIA = :SEQ"), {{QStringLiteral("SEQ"), item.sequencia}, {QStringLiteral("LINHA"), linha}});
    return linha;
}

// Claims a procedure item for its charge in the lock's unit: only while it
// has no account line, under the row's lock, so another workstation's lock
// or drain never charges it too (one holding the row makes this lock fail
// and be undone). False when it was charged meanwhile: its line is then
// the one stored; an item deleted meanwhile is left out.
bool travaReservaItem(TravaProcedimento& item)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The 0 is a placeholder that makes the item count as taken. The IS NULL condition does test
    // and claim in one statement, so there is no gap between looking and marking.
    q.setSql(QStringLiteral("UPDATE NOTAMED3 SET CPSIMPOR = 0 WHERE SEQUENCIA = :SEQ AND CPSIMPOR IS NULL"));
    q.setParam(QStringLiteral("SEQ"), item.sequencia);
    // One changed row means the claim succeeded and the caller must now charge the item. Zero rows
    // means it was charged or deleted since the list was read, and the query below tells which.
    if (q.execSQL() == 1) return true;
    const QVariantMap agora = travaLinha(QStringLiteral("SELECT CPSIMPOR FROM NOTAMED3 WHERE SEQUENCIA = :SEQ"), {{QStringLiteral("SEQ"), item.sequencia}});
    if (agora.isEmpty()) item.codigo.clear();
    // Refreshes the caller's copy, so an X-ray request made afterwards names the line that the
    // other charge created. For a deleted item this becomes null.
    item.linha = agora.value(QStringLiteral("CPSIMPOR"));
    return false;
}

// The procedure items of a prescription (step 8), each with the account
// line it already went into (a lock before this one, the drain, the
// public-health charge), as stored now.
QList<TravaProcedimento> travaProcedimentos(int nota)
{
    QList<TravaProcedimento> r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT SEQUENCIA, CODIGOAMB, CPSIMPOR FROM NOTAMED3 WHERE A_NOTAMED = :N ORDER BY SEQUENCIA"));
    q.setParam(QStringLiteral("N"), nota);
    q.open();
    // The braces fill TravaProcedimento by position, so the column order of the SELECT must follow
    // the member order: sequence, code, line.
    for (; !q.eof(); q.next()) r.append({q.field(0)->asInteger(), q.field(1)->asString().trimmed(), q.field(2)->value()});
    return r;
}

// The prescription already has an exam request of this code.
bool travaTemPedidoRX(int nota, const QString& codigo)
{
    // Requests inserted earlier in the same lock are seen too, so two items with the same X-ray
    // code lead to a single request.
    return !travaLinha(QStringLiteral("SELECT FIRST 1 SEQUENCIA FROM CPS6 WHERE PRESCRICAO = :N AND CODIGOAMB = :COD"),
                       {{QStringLiteral("N"), nota}, {QStringLiteral("COD"), codigo}})
                .isEmpty();
}

// After an undone lock the shared account datasets show what is stored.
void travaReleConta()
{
    for (db::DataSet* ds : {DadosInternacao()->Inter2, DadosInternacao()->Inter3}) {
        // A closed dataset is left closed; it will read the stored rows when it is next opened.
        if (!ds || !ds->active()) continue;
        // A pending edit belongs to the undone work, so it is cancelled before closing rather than
        // left to be posted.
        if (ds->state() != db::State::Browse) ds->cancel();
        ds->close();
        ds->open();
    }
}

bool travaSim(const QString& v) { return v.trimmed() == QLatin1String("S"); }

}  // namespace

namespace travaprescricao {

// Passing an empty function brings back the real dialog.
void setMostraJustificativa(MostraJustificativa f) { travaJustHook() = std::move(f); }

// The ranges do not overlap, so the order of the tests does not affect the result. For example
// "41001200" lies between "41001109" and "41002016" and gives TC; a code outside them all gives
// Nenhuma.
Modalidade ModalidadeExame(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (travaCodigoRX(c)) return Modalidade::RX;
    if (travaEntre(c, "33010013", "33010242") || travaEntre(c, "40902064", "40902129")) return Modalidade::US;
    if (travaEntre(c, "34010010", "34999999") || travaEntre(c, "41001109", "41002016")) return Modalidade::TC;
    if (travaEntre(c, "36010014", "36999999") || travaEntre(c, "41101120", "41101170")) return Modalidade::RM;
    return Modalidade::Nenhuma;
}

// Nenhuma yields an empty name, which travaPedidos takes as having no agenda to look up.
QString ParametroAgenda(Modalidade m)
{
    switch (m) {
    case Modalidade::RX: return QStringLiteral("AgendaRXPacInterno");
    case Modalidade::US: return QStringLiteral("AgendaUSPacInterno");
    case Modalidade::TC: return QStringLiteral("AgendaTCPacInterno");
    case Modalidade::RM: return QStringLiteral("AgendaRMPacInterno");
    case Modalidade::Nenhuma: break;
    }
    return QString();
}

// An item has no PARCELA until a lock gives it one, so this turns true again when a medicine is
// added to a locked prescription. That is how Button6Click knows to offer another lock.
bool ExisteItemSemParcela(int nota)
{
    return !travaLinha(QStringLiteral("SELECT FIRST 1 SEQUENCIA FROM NOTAMED2 WHERE A_NOTAMED = :N AND PARCELA IS NULL"),
                       {{QStringLiteral("N"), nota}})
                .isEmpty();
}

// Shared by Button6Click and the asked variant of Travar. The button asks by itself and then
// passes Variante::Botao, so the user does not get the question twice.
QString PerguntaTrava()
{
    return QStringLiteral("A prescrição somente poderá ser aprazada após travamento.\rDeseja travar a Prescrição agora?");
}

// Returns whether the locking steps were run and stored. False covers a missing prescription, a
// refused password check and an undone failure, but also an answer of No, after which the charge
// and X-ray steps have still been stored.
bool Travar(TCad_PrescricaoMed* janela, Variante v)
{
    db::DataSet* cab = janela->NotaMed;
    // A prescription without a positive number has nothing in the database to lock, so it ends
    // here before any question.
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "A_NOTAMED") <= 0) return false;
    const int nota = regra::inteiro(cab, "A_NOTAMED");
    const int cps = regra::inteiro(cab, "CODIGOCPS");
    const int medico = regra::inteiro(cab, "A_MEDICOS");
    const QDateTime dataHora = cab->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();

    // The asked lock runs steps 1 to 5 only after Yes; 6 to 8 whatever the answer.
    bool trava = true;
    if (v == Variante::Perguntada)
        trava = ui::showMessage(ui::MsgKind::Information, PerguntaTrava(), ui::Buttons::YesNo) == ui::Answer::Yes;
    // The identity check is skipped only when the parameter is exactly "N"; a blank one still
    // asks. After an answer of No it is not asked, since no locking step will run.
    if (trava && travaParam("SenhaNaPrescricao") != QLatin1String("N") && !janela->ReautenticaUsuario()) return false;

    // The LEFT JOIN keeps the attendance even without a patient record; name and telephone are
    // then null.
    const QVariantMap atd = travaLinha(QStringLiteral("SELECT C.CONVENIO, C.CODIGOPAC, C.CODIGOPLA, C.MATRICULA, C.A_CID, P.A_NOME, P.TELEFONE "
                                                      "FROM CPS1 C LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"),
                                       {{QStringLiteral("CPS"), cps}});
    const int convenio = atd.value(QStringLiteral("CONVENIO")).toInt();
    const int paciente = atd.value(QStringLiteral("CODIGOPAC")).toInt();

    QList<TravaPedido> pedidos;
    // Must stay before the transaction unit: these dialogs can wait for the user for a long time,
    // and no row may be held meanwhile.
    if (trava && travaParam("MarcarExamePacInternado") == QLatin1String("S")) pedidos = travaPedidos(janela, nota, cps, convenio);

    const bool dicom = Arquivos::IniConfig && !Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("dicom")).trimmed().isEmpty();
    const bool naoLanca = travaParam("NaoLancaPrescricaoConta") == QLatin1String("S");
    // Two rule sets follow. For the button and automatic variants, X-ray requests depend on dicom
    // alone and charges on naoLanca alone. The other variants need dicom on and naoLanca off for
    // both, and charges also need an inpatient. With dicom on, naoLanca off and CODIGOPLA "2", an
    // asked lock makes X-ray requests but no charges, as "2" is not greater than "2"; with "3" it
    // does both.
    const bool formaA = v == Variante::Botao || v == Variante::Automatica;
    const bool internado = atd.value(QStringLiteral("CODIGOPLA")).toString().trimmed() > QLatin1String("2");
    const bool fazRX = formaA ? dicom : (!naoLanca && dicom);
    const bool cobra = formaA ? !naoLanca : (!naoLanca && dicom && internado);

    // A medicine still being edited is stored first; otherwise the statement that numbers the
    // parts would not reach it.
    if (janela->NotaMed2->active() && janela->NotaMed2->state() != db::State::Browse) janela->NotaMed2->post();

    db::Transaction* t = SGBD()->TransFatura;
    // Held in an optional so the error path can end the unit at a chosen moment, before it shows
    // any message.
    std::optional<db::TransactionUnit> unidade(std::in_place, t);
    try {
        if (trava) {
            // Held to the end of the unit: another workstation's lock or part waits its turn.
            const QDateTime agora = QDateTime::currentDateTime();
            // This must be the first write: updating the header row makes a second workstation
            // wait, so the two cannot work out the same part number below. A later lock of the
            // same prescription moves DATAHORATRAVA forward.
            travaExec(QStringLiteral("UPDATE NOTAMED SET IMPRESSO = 'S', DATAHORATRAVA = :AGORA WHERE A_NOTAMED = :N"),
                      {{QStringLiteral("AGORA"), agora}, {QStringLiteral("N"), nota}});
            const int parte = prescricao::ProximaParcelaPrescricao(*SGBD()->Fatura, *t, nota);
            // Only items without a part receive the new number; earlier parts keep theirs. With
            // stored parts 1, 1 and null, and a new part number of 2, the result is 1, 1, 2.
            travaExec(QStringLiteral("UPDATE NOTAMED2 SET PARCELA = :P WHERE A_NOTAMED = :N AND PARCELA IS NULL"),
                      {{QStringLiteral("P"), parte}, {QStringLiteral("N"), nota}});

            QString cremeb, especial;
            // The doctor's data serves just the authorisations, so it is not read when there are
            // no requests.
            if (!pedidos.isEmpty()) {
                const QVariantMap m = travaLinha(QStringLiteral("SELECT A_CREMEB, ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :M"),
                                                 {{QStringLiteral("M"), medico}});
                cremeb = m.value(QStringLiteral("A_CREMEB")).toString().trimmed();
                especial = m.value(QStringLiteral("ESPECIAL")).toString().trimmed();
            }
            for (const TravaPedido& p : pedidos) {
                // Booking and authorisation are independent: a request may get one, both or
                // neither. The booking's time is cut to the minute, so 14:37:52 is stored as
                // 14:37:00.
                if (p.agenda > 0)
                    travaExec(QStringLiteral("INSERT INTO MARCACAO (DATA, HORA, OBSERVACAO, CONVENIO, TELEFONE, A_MEDICOS, CODIGOPAC, CODIGOAMB, "
                                             "EXTRA, CODIGOCPS, DICOM) VALUES (:DATA, :HORA, 'Paciente Internado', :CONV, :TEL, :AGENDA, :PAC, "
                                             ":COD, 'S', :CPS, :DICOM)"),
                              {{QStringLiteral("DATA"), agora.date()},
                               {QStringLiteral("HORA"), QTime(agora.time().hour(), agora.time().minute())},
                               {QStringLiteral("CONV"), convenio},
                               {QStringLiteral("TEL"), atd.value(QStringLiteral("TELEFONE"))},
                               {QStringLiteral("AGENDA"), p.agenda},
                               {QStringLiteral("PAC"), paciente},
                               {QStringLiteral("COD"), p.codigo},
                               {QStringLiteral("CPS"), cps},
                               {QStringLiteral("DICOM"), p.dicom}});
                if (p.justificativa.isEmpty()) continue;
                // The number is taken before the insert because the item row in SOLICITAGUIA2 must
                // carry the same one.
                const int numero = travaGerador("GEN_SOLICITAGUIA");
                bool ok = false;
                // A register that is not purely numeric is stored as null rather than 0: "12345"
                // gives 12345, while "12345-BA" leaves ok false.
                const int crm = cremeb.toInt(&ok);
                travaExec(QStringLiteral("INSERT INTO SOLICITAGUIA (NUMERO, A_DATA, A_HORA, STATUS, CNPJ, MEDRESP, COD_ESP, CODIGOPAC, CONVENIO, "
                                         "MATRICULA, TIPOGUIA, TIPOINTERNACAO, SUBTIPO, A_CID, HISTORICO, PROVADIAG, TPQUELVARD, DIARIAS, CODIGOCPS) "
                                         "VALUES (:NUM, :DATA, :HORA, 0, :CNPJ, :CRM, :ESP, :PAC, :CONV, :MAT, '3', 1, 'E', :CID, ' ', :JUST, '', 0, :CPS)"),
                          {{QStringLiteral("NUM"), numero},
                           {QStringLiteral("DATA"), agora.date()},
                           {QStringLiteral("HORA"), agora.time()},
                           {QStringLiteral("CNPJ"), regra::tx(DadosEmpresa()->Empresas, "CNPJ").remove(QRegularExpression(QStringLiteral("[^0-9]")))},
                           {QStringLiteral("CRM"), ok ? QVariant(crm) : QVariant()},
                           {QStringLiteral("ESP"), especial},
                           {QStringLiteral("PAC"), paciente},
                           {QStringLiteral("CONV"), convenio},
                           {QStringLiteral("MAT"), atd.value(QStringLiteral("MATRICULA"))},
                           {QStringLiteral("CID"), atd.value(QStringLiteral("A_CID"))},
                           {QStringLiteral("JUST"), p.justificativa},
                           {QStringLiteral("CPS"), cps}});
                travaExec(QStringLiteral("INSERT INTO SOLICITAGUIA2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, QUANTIDADE) VALUES (:NUM, :SERV, :COD, :QT)"),
                          {{QStringLiteral("NUM"), numero},
                           {QStringLiteral("SERV"), p.servico > 0 ? QVariant(p.servico) : QVariant()},
                           {QStringLiteral("COD"), p.codigo},
                           {QStringLiteral("QT"), p.quantidade}});
            }
        }

        // Exam charges: a unit of their own inside this one; a failure is
        // shown there and undoes only the charges.
        if (travaParam("LancaProcExameConta") == QLatin1String("S")) contaprescricao::LancaExamesContaInter(nota);

        // Procedure items: X-ray exam requests sharing one accession number,
        // and charges. Every lock runs this step, so an item is charged only
        // while it has no account line and gets its X-ray request only once.
        if (fazRX || cobra) {
            // Stays invalid until the first X-ray request needs it, so no number is used up when
            // there is none; later requests of this lock reuse it.
            QVariant acesso;
            // The shared account datasets are moved to this attendance just once, and only if some
            // item is really charged.
            bool contaPronta = false;
            // Read inside the unit, after the header's row was taken: what another lock stored counts.
            QList<TravaProcedimento> procedimentos = travaProcedimentos(nota);
            for (TravaProcedimento& p : procedimentos) {
                // The claim has to come last: it writes to the row, so it may run only when
                // charging is on and the item looked uncharged. When it returns false it has
                // already refreshed p.linha for the X-ray step below.
                if (cobra && p.linha.isNull() && travaReservaItem(p)) {
                    if (!contaPronta) {
                        Dados()->FixaCPS(QString::number(cps));
                        db::DataSet* parte = DadosInternacao()->Inter2;
                        if (!parte->active()) parte->open();
                        // With no account part there is nowhere to put the charge, so the error
                        // undoes the whole lock, including the claim just made.
                        if (parte->isEmpty()) throw db::Error(contaprescricao::SemTratamento());
                        contaPronta = true;
                    }
                    p.linha = travaCobra(dataHora, medico, p);
                }
                // Comes after the charge so that p.linha already holds the new line number when
                // the request is inserted.
                if (fazRX && travaCodigoRX(p.codigo) && !travaTemPedidoRX(nota, p.codigo)) {
                    if (!acesso.isValid()) acesso = travaGerador("GEN_DICOM");
                    // A request of a charged item names its line: the exam charge
                    // of the next lock does not charge it a second time.
                    travaExec(QStringLiteral("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, DICOM, PRESCRICAO, CPSIMPOR) VALUES (:CPS, :COD, :DICOM, :N, :LINHA)"),
                              {{QStringLiteral("CPS"), cps},
                               {QStringLiteral("COD"), p.codigo},
                               {QStringLiteral("DICOM"), acesso},
                               {QStringLiteral("N"), nota},
                               {QStringLiteral("LINHA"), p.linha}});
                }
            }
        }
        // Reaching this line is what keeps the writes; leaving the block by an exception destroys
        // the unit without storing it.
        unidade->store();
    } catch (...) {
        // The exception is kept in a pointer so the undo and the reload can run before it is
        // reported.
        const std::exception_ptr causa = std::current_exception();
        // Ends the unit before any message box, so the held rows are released while the user
        // reads.
        unidade.reset();
        travaReleConta();
        try {
            // Thrown again just to sort it by type: an Abort is swallowed without its own message,
            // other errors are shown. The general message below appears in both cases.
            std::rethrow_exception(causa);
        } catch (const db::Abort&) {
        } catch (...) {
            ui::handleException(std::current_exception());
        }
        ui::error(QStringLiteral("A prescrição não foi travada: nada do travamento foi gravado."));
        return false;
    }

    // The pharmacist hears of flagged products once the lock is stored.
    const QString fone = travaParam("TELEFONEFFARMACEUTICO");
    // Needs a real lock and a configured telephone. A lock from the button sends nothing. Sending
    // waits until the unit is stored because a message cannot be taken back.
    if (trava && !fone.isEmpty() && (v == Variante::Automatica || v == Variante::Perguntada)) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Takes the flagged products of the whole prescription, whatever part they belong to.
        q.setSql(QStringLiteral("SELECT N.MEDICAMENT FROM NOTAMED2 N INNER JOIN PACOTE1 K ON (K.PACOTE = N.A_KITS) "
                                "WHERE N.A_NOTAMED = :N AND K.SMS = 'S' ORDER BY N.ORDEM, N.SEQUENCIA"));
        q.setParam(QStringLiteral("N"), nota);
        q.open();
        QStringList produtos;
        for (; !q.eof(); q.next()) produtos.append(q.field(0)->asString().trimmed());
        const QString saudacao = v == Variante::Automatica ? QStringLiteral("¿Bom dia!¿") : QStringLiteral("¿Olá!¿");
        for (const QString& produto : produtos) {
            const QString texto = QStringLiteral("😄") + regra::tx(DadosEmpresa()->Empresas, "APELIDO").trimmed() + saudacao +
                                  QStringLiteral("Gostaríamos muito de informar que a ") + QStringLiteral("Prescrição nº ") + QString::number(nota) +
                                  QStringLiteral(", Emisssão: ") + dataHora.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", paciente ") +
                                  atd.value(QStringLiteral("A_NOME")).toString().trimmed() + QStringLiteral(" consta o produto *") + produto +
                                  QStringLiteral("*");
            // One message goes out per product. The "55" is added here, so the parameter must hold
            // the number without it.
            const ResultadoWhatsapp r = Dados()->SendToWhatsapp(travaParam("numerowhatappgw"), QStringLiteral("55") + fone,
                                                                QStringLiteral("zovudideziid"), QStringLiteral("text"), texto, QStringLiteral("N"));
            // A failed message is reported but changes nothing in the stored lock, and the next
            // product is still tried.
            if (!r.enviado()) ui::error(QStringLiteral("Mensagem WhatsApp não Enviada!"));
        }
    }

    // The header, the medicines and the banner as stored.
    const int aba = janela->controle<QTabWidget>("PageControl1") ? janela->controle<QTabWidget>("PageControl1")->currentIndex() : -1;
    // Needed because the lock wrote with direct statements, which the window's open datasets do
    // not show by themselves. The tab the user was on is put back afterwards.
    janela->AbrePrescricao(nota);
    if (aba >= 0) janela->controle<QTabWidget>("PageControl1")->setCurrentIndex(aba);
    return trava;
}

// Runs its checks from cheap to final: access right, open prescription, date limit, then whether
// there is anything to lock. The question appears only when all of them pass.
void Button6Click(TCad_PrescricaoMed* janela)
{
    // Locking changes the prescription.
    ExigeDireito(janela, "ALTERAR");
    db::DataSet* cab = janela->NotaMed;
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "A_NOTAMED") <= 0) return;
    // Stores the medicine being edited so that ExisteItemSemParcela, which reads the table, can
    // see it.
    if (janela->NotaMed2->active() && janela->NotaMed2->state() != db::State::Browse) janela->NotaMed2->post();
    const int nota = regra::inteiro(cab, "A_NOTAMED");
    const QString diasTexto = travaParam("diasparaprescricao");
    // A blank parameter means one day; text that is not a number becomes 0.
    const int dias = diasTexto.isEmpty() ? 1 : diasTexto.toInt();
    const QDate hoje = QDate::fromString(Dados()->Data(), QStringLiteral("dd/MM/yyyy"));
    // The limit is midnight at the start of the day reached. With today the 10th and one day, it
    // is the 11th at 00:00: a prescription for exactly then passes, one for 08:00 on the 11th is
    // past it.
    const QDateTime limite(hoje.addDays(dias), QTime(0, 0));
    db::DataSet* vendedor = DadosUsuarios()->Vendedor;
    // Requires an open user record; any SUPERACCESSO2 other than "N", a blank one included, lifts
    // the date limit.
    const bool superAcesso = vendedor && vendedor->active() && !vendedor->isEmpty() && regra::tx(vendedor, "SUPERACESSO2").trimmed() != QLatin1String("N");
    if (cab->fieldByName(QStringLiteral("DATAHORA"))->asDateTime() > limite && travaParam("permiteprescicaopost") != QLatin1String("S") &&
        !superAcesso) {
        ui::error(QStringLiteral("Não é permitida a trava com data posterior\rDe acordo com os parametro: diasparaprescricao"));
        return;
    }
    const QString politica = travaParam("TravaPrescricao");
    const bool impresso = travaSim(regra::tx(cab, "IMPRESSO"));
    // Under policy "S" or "V" a prescription not yet locked is offered for locking. In the other
    // cases the question depends solely on an item without a part, such as a medicine added after
    // the last lock.
    if (((politica == QLatin1String("S") || politica == QLatin1String("V")) && !impresso) || ExisteItemSemParcela(nota)) {
        if (ui::showMessage(ui::MsgKind::Information, PerguntaTrava(), ui::Buttons::YesNo) == ui::Answer::Yes)
            Travar(janela, Variante::Botao);
    }
    // Runs even when nothing was asked or the answer was No. After a lock it reads the header that
    // Travar has just reloaded.
    if (auto* painel = janela->controle<QWidget>("prescricaotravada"))
        painel->setVisible(cab->active() && !cab->isEmpty() && travaSim(regra::tx(cab, "IMPRESSO")));
}

// Call it once per window: each call adds a fresh set of buttons and boxes to the row.
void Liga(TCad_PrescricaoMed* janela)
{
    auto* painel = janela->controle<QFrame>("PanelBottom");
    // The second row of the bottom panel holds the actions on the prescription.
    auto* linha = painel ? painel->findChild<QHBoxLayout*>(QStringLiteral("layoutAcoes")) : nullptr;
    // Without the panel or its layout no action is added, and no error is raised.
    if (!linha) return;
    // The panel becomes the button's parent and so deletes it. The window is the connection's
    // context object, so the action cannot run once the window is destroyed.
    auto botao = [&](const char* nome, const QString& texto, const QString& dica, std::function<void()> acao) {
        auto* b = new QPushButton(texto, painel);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        // Keeps Enter in a dialog's field from pressing one of these buttons by accident.
        b->setAutoDefault(false);
        linha->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, janela, ui::guarded(std::move(acao)));
        return b;
    };
    // The boxes have no action connected here; their state can be read by finding them through
    // their object name, so the names must stay unique and unchanged.
    auto caixa = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* c = new QCheckBox(texto, painel);
        c->setObjectName(QLatin1String(nome));
        c->setToolTip(dica);
        linha->addWidget(c);
    };
    // The widgets appear in the row in the order of these calls.
    botao("Button6", QStringLiteral("Travar"), QStringLiteral("Travar a prescrição para o aprazamento"), [janela] { Button6Click(janela); });
    botao("BotaoImprimirPrescricao", QStringLiteral("Prescrição"), QStringLiteral("Imprimir Prescrição"),
          [janela] { imprimirprescricao::ActImprimirExecute(janela); });
    caixa("CheckBox1", QStringLiteral("Direto"), QStringLiteral("Direto p/ Impressora"));
    caixa("CheckBox3", QStringLiteral("Retrato"), QStringLiteral("Prescrição Retrato - UTI"));
    caixa("cbColuna", QStringLiteral("S/ Tópicos"), QStringLiteral("Tirar Tópicos da impressão"));
    botao("BotaoAssinar", QStringLiteral("Assinar"), QStringLiteral("Assinar digitalmente a prescrição"),
          [janela] { imprimirprescricao::BotaoAssinarClick(janela); });
    botao("Button5", QStringLiteral("I.A."), QStringLiteral("Avaliar alergias da prescrição por inteligência artificial"),
          [janela] { avaliacaoia::Button5Click(janela); });
}

}  // namespace travaprescricao
