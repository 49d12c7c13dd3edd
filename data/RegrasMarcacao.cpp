/*
 * Enforces the rules of appointments (Marcacao) and of the second booking dataset, MarcaCir: who
 * may open, change or delete a slot, what a patient, insurer or procedure brings into it, and that
 * a slot holds one patient. instala hangs the handlers; an edit then passes through the
 * before-edit locks, the after-edit stamps, the field validations and the checks before the post.
 * A slot already taken is caught twice, by a query before the post and by the unique index when
 * the save fails, and both word the refusal through horarioMarcado. Refusals leave by exception,
 * so code after regra::recusa can count on the condition being met.
 */
#include "data/CamposRegra.h"
#include "data/RegrasMarcacao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <utility>

#include "data/Acessos.h"
#include "data/ChavesUnicas.h"
#include "core/Datas.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

namespace {

// The callers use the result without a test, so the name must be a field of the dataset.
db::Field* marCampo(db::DataSet& ds, const char* nome) { return ds.fieldByName(QLatin1String(nome)); }

// Started: ready, in attendance, late or return.
bool marIniciado(int status) { return status == 2 || status == 3 || status == 5 || status == 6; }

// Rows are calculated as they are fetched (the row read last) or while one
// is edited (the current row).
int marNumeroDaLinha(db::Query& q)
{
    // Number of the row for the Contax and Ordem columns. A plain query, which has no edit state,
    // makes the cast null and falls to the fetch count.
    auto* ds = dynamic_cast<db::DataSet*>(&q);
    if (ds && (ds->state() == db::State::Edit || ds->state() == db::State::Insert)) return q.recNo() + 1;
    return q.fetchedCount();
}

// Runs a select with one parameter and returns the first column of the first row. No row gives an
// invalid variant, which callers test with isValid. With both lists given, the named columns are
// appended in the order asked; without a row the value list stays empty, and MarcacaoCalcFields
// relies on that.
QVariant marLe(const QString& sql, const char* parametro, const QVariant& valor, QStringList* colunas = nullptr,
               QList<QVariant>* valores = nullptr)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QLatin1String(parametro), valor);
    q.open();
    if (q.isEmpty()) return {};
    if (colunas && valores)
        for (const QString& c : *colunas) valores->append(q.fieldByName(c)->value());
    return q.field(0)->value();
}

}  // namespace

namespace regrasmarcacao {

// Must be the exact name of the index in the database: instala registers the handler under it and
// mensagemHorarioMarcado compares the violated key with it.
const char* const IndiceHorarioMarcado = "MARCACAO_HORARIO_MARCADO";

// The one wording of a taken slot, shared by the early check and the failed save. An empty user
// leaves out the whole parenthesis.
QString horarioMarcado(const QString& paciente, const QString& quem)
{
    return QStringLiteral("Este horário já está marcado para ") + paciente +
           (quem.isEmpty() ? QString() : QStringLiteral(" (marcado por ") + quem + QLatin1Char(')')) +
           QStringLiteral(".\rEscolha outro horário.");
}

// Turns a violation of the slot index into a message naming the patient and the user who booked.
// An error of another key gives an empty string, meaning this function has nothing to say about
// it.
QString mensagemHorarioMarcado(const db::Error& e, db::Database* db, db::Transaction* tr)
{
    if (chaves::nomeDaChave(e) != QLatin1String(IndiceHorarioMarcado)) return QString();
    // Without a readable key, or without a database, the search is skipped and the message speaks
    // of "outro paciente".
    const QString chave = chaves::valorDaChave(e);
    if (!chave.isEmpty() && db) {
        // The same expression as the index: the row found is the one holding the key.
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            // A new query for each of up to 20 attempts. With the 50 ms pause after each miss, the
            // user waits about a second at most, plus the time of the queries, before the general
            // message.
            db::Query q(db, tr);
            q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 M.PACIENTE, M.USER2, COALESCE(U.NOME, U.A_NOME) FROM MARCACAO M"),
                                 QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = M.USER2)"),
                                 QStringLiteral("WHERE (CASE WHEN COALESCE(TRIM(M.PACIENTE), '') <> '' THEN M.A_MEDICOS || '|' || M.DATA || '|' || "
                                                "M.HORA END) = :CHAVE")});
            q.setParam(QStringLiteral("CHAVE"), chave);
            q.open();
            if (!q.isEmpty()) {
                // The user's name first; failing that, his number; with USER2 null the text stays
                // empty and the message names no one.
                QString quem = q.field(2)->asString().trimmed();
                if (quem.isEmpty() && !q.field(1)->isNull()) quem = q.field(1)->asString();
                return horarioMarcado(q.field(0)->asString().trimmed(), quem);
            }
            q.close();
            // The other station's booking is being stored right now.
            QThread::msleep(50);
        }
    }
    // The row holding the key could not be read in time, yet the violation is real, so the refusal
    // still has to be worded.
    return horarioMarcado(QStringLiteral("outro paciente"), QString());
}

// Explains a failed save of an appointment: first through the registered unique keys, then as a
// row changed by another station. An empty result leaves the explanation to the database layer.
QString conflitoMarcacao(db::DataSet& ds, const db::Error& e)
{
    if (const QString regra = chaves::mensagem(e, ds.database(), ds.transaction()); !regra.isEmpty()) return regra;
    const auto* stale = dynamic_cast<const db::StaleRowError*>(&e);
    // Only a change of the patient's name or code means the slot was taken; a row stale in other
    // fields alone is not described as a booking.
    if (!stale || !(stale->fieldNames().contains(QLatin1String("PACIENTE")) || stale->fieldNames().contains(QLatin1String("CODIGOPAC"))))
        return QString();
    db::Query q(ds.database(), ds.transaction());
    q.setSql(QStringList{QStringLiteral("SELECT M.PACIENTE, M.USER2, COALESCE(U.NOME, U.A_NOME) FROM MARCACAO M"),
                         QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = M.USER2) WHERE M.NUMERO = :NUMERO")});
    // Reads the appointment again by its number, to name the patient who holds it now and not the
    // one this edit started from.
    q.setParam(QStringLiteral("NUMERO"), marCampo(ds, "NUMERO")->value());
    q.open();
    const QString paciente = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    // Emptied by the other station: the slot is free, the layer's own refusal tells what changed.
    if (paciente.isEmpty()) return QString();
    QString quem = q.field(2)->asString().trimmed();
    if (quem.isEmpty() && !q.field(1)->isNull()) quem = q.field(1)->asString();
    return horarioMarcado(paciente, quem);
}

}  // namespace regrasmarcacao

// The data module becomes the QObject parent and so deletes the rules; the handlers hung by
// instala capture this and must not fire after that.
TRegrasMarcacao::TRegrasMarcacao(TDados& dados) : QObject(&dados), d(dados) {}

int TRegrasMarcacao::usuario() const { return regrascadastro::usuarioLogado(d); }

// True when the logged user is restricted to his own agenda and the given professional is not his.
// Own 7 against 7 gives false, against 8 gives true; a user without professional, or an
// appointment without one, also gives true, so doubt refuses.
bool TRegrasMarcacao::outroProfissional(const QVariant& medico) const
{
    const int codigo = usuario();
    // Users 0 and 1 skip the restriction, and with it the access query.
    if (codigo == 1 || codigo == 0) return false;
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    const bool aberto = acesso && acesso->active();
    // The position in Acesso is saved and restored around the check because other rules here read
    // INCLUIR and EXCLUIR from its current row; if the check left it on another row they would
    // judge by the wrong right.
    const db::Bookmark onde = aberto ? acesso->bookmark() : db::Bookmark{};
    const bool restrito =
        VerificaAcessoPrograma(QStringLiteral("Não Marca para Outro Médico"), 0, 0, 0, QStringLiteral("P"));
    if (aberto && acesso->bookmarkValid(onde)) acesso->gotoBookmark(onde);
    if (!restrito) return false;
    const QVariant proprio = DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("MEDICO"))->value();
    return proprio.isNull() || medico.isNull() || proprio.toInt() != medico.toInt();
}

// Events are assigned, not chained: what was hung on them before is replaced, so another unit that
// adds its own handler has to do it after this runs.
void TRegrasMarcacao::instala()
{
    // Lets the general key explanation, which conflitoMarcacao asks first, find the wording for
    // the slot index.
    chaves::registra(QLatin1String(regrasmarcacao::IndiceHorarioMarcado), regrasmarcacao::mensagemHorarioMarcado);
    db::DataSet* m = DadosAgenda()->Marcacao;
    m->beforeInsert = [this](db::DataSet& ds) { MarcacaoBeforeInsert(ds); };
    m->afterInsert = [this](db::DataSet& ds) { MarcacaoAfterInsert(ds); };
    m->beforeEdit = [this](db::DataSet& ds) { MarcacaoBeforeEdit(ds); };
    m->afterEdit = [this](db::DataSet& ds) { MarcacaoAfterEdit(ds); };
    m->beforePost = [this](db::DataSet& ds) { MarcacaoBeforePost(ds); };
    m->beforeDelete = [this](db::DataSet& ds) { MarcacaoBeforeDelete(ds); };
    m->explainConflict = regrasmarcacao::conflitoMarcacao;
    m->addField(QStringLiteral("CODIGOPAC"))->onValidate = [this](db::Field& f) { MarcacaoCODIGOPACValidate(f); };
    // The typed name is locked like the patient code once the attendance has started. Only the
    // edit state is tested, so a row being inserted can receive its name.
    m->addField(QStringLiteral("PACIENTE"))->onValidate = [](db::Field& f) {
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        if (ds->state() == db::State::Edit && marIniciado(marCampo(*ds, "STATUS")->asInteger()))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é possivel modificar o Codigo do Paciente\ro atendimento já esta iniciado."));
    };
    m->addField(QStringLiteral("CONVENIO"))->onValidate = [this](db::Field& f) { MarcacaoCONVENIOValidate(f); };
    m->addField(QStringLiteral("STATUS"))->onChange = [this](db::Field& f) { MarcacaoSTATUSChange(f); };
    m->addField(QStringLiteral("CODIGOAMB"))->onValidate = [this](db::Field& f) { MarcacaoCODIGOAMBValidate(f); };
    m->onCalcFields = [this](db::Query& q) { MarcacaoCalcFields(q); };
    // Days and times as the agenda shows them.
    m->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    // The visit's instants (their day told them apart after midnight) show their time.
    for (auto [instante, rotulo] : {std::pair{"CHEGOUEM", "Chegou"}, std::pair{"ENTROUEM", "Entr. Sala"}, std::pair{"FATURADOEM", "CPS"}}) {
        db::Field* f = m->addField(QLatin1String(instante));
        f->displayFormat = QStringLiteral("hh:mm");
        f->displayLabel = QLatin1String(rotulo);
    }
    m->addField(QStringLiteral("HORA2"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    m->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    // These calculated fields are filled by MarcacaoCalcFields under the same names.
    m->addCalculatedField(QStringLiteral("Contax"), db::FieldType::Integer);
    m->addCalculatedField(QStringLiteral("UND_NOME"), db::FieldType::String, 60);
    m->addCalculatedField(QStringLiteral("UND_SOLICITANTE"), db::FieldType::String, 200);
    m->addCalculatedField(QStringLiteral("MATRICULA"), db::FieldType::String, 30)->displayLabel = QStringLiteral("Matricula Paciente");
    m->addCalculatedField(QStringLiteral("Idade"), db::FieldType::String, 40);
    m->addCalculatedField(QStringLiteral("CIDADE"), db::FieldType::String, 50);
    m->addCalculatedField(QStringLiteral("NumAutorizacao"), db::FieldType::Integer);
    m->addCalculatedField(QStringLiteral("CODCPS"), db::FieldType::Integer);
    // MarcacaoCalcFields gives these four no value; they exist so that readers of the dataset find
    // a field by that name.
    for (const char* vazio : {"EMAIL", "SOLICITADO", "DATAHORAMED1", "DATAHORAMED2"})
        m->addCalculatedField(QLatin1String(vazio), db::FieldType::String, 60);

    db::DataSet* c = DadosAgenda()->MarcaCir;
    c->afterInsert = [this](db::DataSet& ds) { MarcaCirAfterInsert(ds); };
    c->beforeEdit = [](db::DataSet& ds) {
        // The mark "Ï" in ESTADO locks the booking, with the same test as for Marcacao in
        // MarcacaoBeforeEdit.
        if (marCampo(ds, "ESTADO")->asString() == QStringLiteral("Ï"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Atenção\rNão é possivel modificar agendamento\rpois o mesmo se encontra travado!"));
    };
    c->beforePost = [](db::DataSet& ds) {
        // Compares times of day only: with HORA 08:00, an HORA1 of 07:50 or of exactly 08:00 gives
        // "J" and 08:10 gives "K". Without HORA1 the TIPO is left as it was.
        db::Field* chegada = marCampo(ds, "HORA1");
        if (!chegada->isNull())
            marCampo(ds, "TIPO")->setValue(marCampo(ds, "HORA")->asDateTime().time() >= chegada->asDateTime().time() ? QStringLiteral("J")
                                                                                                               : QStringLiteral("K"));
    };
    c->beforeDelete = [](db::DataSet&) {
        // Any answer other than yes aborts, closing the question included.
        if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes)
            db::abort();
    };
    c->addField(QStringLiteral("CONVENIO"))->onValidate = [this](db::Field& f) { MarcaCirCONVENIOValidate(f); };
    c->addField(QStringLiteral("CODIGOAMB"))->onValidate = [this](db::Field& f) { MarcaCirCODIGOAMBValidate(f); };
    c->addField(QStringLiteral("ESPECIALIDADE"))->onValidate = [this](db::Field& f) { MarcaCirESPECIALIDADEValidate(f); };
    c->onCalcFields = [](db::Query& q) { regra::poe(&q, "Ordem", marNumeroDaLinha(q)); };
    c->addCalculatedField(QStringLiteral("Ordem"), db::FieldType::Integer);
    c->addField(QStringLiteral("CODIGOPAC"))->onValidate = [](db::Field& f) {
        // A null or zero code is a booking without registered patient: it passes, and the name and
        // phone already typed stay.
        if (f.isNull() || f.asFloat() == 0) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME, TELEFONE FROM PACIENTE"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
        q.setParam(QStringLiteral("CODIGOPAC"), f.value());
        q.open();
        if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Paciente não Cadastrado!"));
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        marCampo(*ds, "PACIENTE")->setValue(q.fieldByName(QStringLiteral("A_NOME"))->value());
        // The phone is cut to 11 characters here, whereas the appointment's own validation copies
        // it whole.
        marCampo(*ds, "TELEFONE")->setValue(q.fieldByName(QStringLiteral("TELEFONE"))->asString().left(11));
    };
}

// Starts a MarcaCir row with today's date at midnight and the professional selected in
// PesquisaMed. A selection that is not a number becomes 0.
void TRegrasMarcacao::MarcaCirAfterInsert(db::DataSet& ds)
{
    marCampo(ds, "CADASTRADOEM")->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    marCampo(ds, "A_MEDICOS")->setValue(regra::txAberto(DadosProfissionais()->PesquisaMed, "A_MEDICOS").toInt());
    marCampo(ds, "FEITO")->setValue(QStringLiteral("0"));
}

// Calls the stored procedure that includes an appointment for the attendance, and does so only
// when CPS1 stands on an attendance of CODIGOPLA 2. Both paths return an empty string, so the
// result tells a caller nothing of what was done.
QString TRegrasMarcacao::IncluirMarcacaoEmerg(int codigocps, int medico)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!cab->active() || cab->isEmpty() || marCampo(*cab, "CODIGOPLA")->asInteger() != 2) return QString();
    // Goes through a whole number because Qt writes a double with six significant digits: 1234567
    // would become "1.23457e+06" and no longer be a patient code.
    const QString paciente = QString::number(static_cast<qlonglong>(marCampo(*cab, "CODIGOPAC")->asFloat()));
    d.FixaPaciente(paciente);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT RESPOSTA FROM INCLUIR_MARCACAO(:CODIGOCPS, :MEDICOS)"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    q.setParam(QStringLiteral("MEDICOS"), medico);
    // Opening the select is what runs the procedure. Its answer is not read, and the commit below
    // keeps what it wrote.
    q.open();
    q.close();
    SGBD()->TransFatura->commitRetaining();
    return QString();
}

// The restricted user opens slots in his own professional's agenda only,
// the one the module's professional query stands on.
void TRegrasMarcacao::MarcacaoBeforeInsert(db::DataSet&)
{
    if (outroProfissional(regra::txAberto(DadosProfissionais()->PesquisaMed, "A_MEDICOS")))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossível marcar para outro profissional"));
}

// Checks that need the new row open come first, and they cancel it before refusing, so no
// half-filled appointment stays in the grid. The defaults follow.
void TRegrasMarcacao::MarcacaoAfterInsert(db::DataSet& ds)
{
    if (!DadosProfissionais()->PesquisaMed->active() || DadosProfissionais()->PesquisaMed->isEmpty() || regra::txAberto(DadosProfissionais()->PesquisaMed, "A_MEDICOS").toInt() == 0) {
        ds.cancel();
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Favor Selecionar um Profissional antes de abrir um horário"));
    }
    // Here only an explicit "N" refuses, and a master user passes regardless. Deleting is stricter
    // and asks for an explicit "S".
    if (!UsuarioMestre(usuario()) && regra::txAberto(DadosUsuarios()->Acesso, "INCLUIR") == QLatin1String("N")) {
        ds.cancel();
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não Autorizado a Incluir"));
    }
    // Midnight marks the day the slot was opened; MarcacaoAfterEdit replaces it with the full
    // instant when the first patient is booked.
    marCampo(ds, "CADASTRADOEM")->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Status 1 lies outside what marIniciado accepts, so patient and name can still be changed.
    marCampo(ds, "STATUS")->setValue(1);
    marCampo(ds, "CODIGO")->setValue(usuario());
    // With VemPrescricao set, the professional, procedure and insurer are not filled here and have
    // to come from whoever opened the row.
    if (!d.VemPrescricao) {
        marCampo(ds, "A_MEDICOS")->setValue(regra::txAberto(DadosProfissionais()->PesquisaMed, "A_MEDICOS").toInt());
        marCampo(ds, "CODIGOAMB")->setValue(QStringLiteral("00010014"));
        const QString convenio =
            Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("convenio")).trimmed() : QString();
        // The insurer comes from the user's own ini file; a missing file or an empty entry leaves
        // the field unset, not zero.
        if (!convenio.isEmpty()) marCampo(ds, "CONVENIO")->setValue(convenio.toInt());
    }
}

// Refuses the edit of another professional's or of a locked appointment, then notes whether the
// slot was still free, for MarcacaoAfterEdit.
void TRegrasMarcacao::MarcacaoBeforeEdit(db::DataSet& ds)
{
    // The appointment's own professional decides, whatever window shows it.
    if (outroProfissional(marCampo(ds, "A_MEDICOS")->value()))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossível marcar para outro profissional"));
    if (marCampo(ds, "ESTADO")->asString() == QStringLiteral("Ï"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Atenção\rNão é possivel modificar agendamento\rpois o mesmo se encontra travado!"));
    // Has to be taken here, before anything is typed: once a patient is in the row, a first
    // booking and a later change look the same.
    marcandoPrimeiraVez = marCampo(ds, "PACIENTE")->asString().trimmed().isEmpty();
}

// Runs as the row enters edit state: confirms the user, proposes a procedure code and writes the
// stamps of the change.
void TRegrasMarcacao::MarcacaoAfterEdit(db::DataSet& ds)
{
    // When the login is not confirmed the edit is dropped and the row read again, without an
    // exception. Code that called edit must check the state before it writes fields.
    if (!d.LoginDinamico()) {
        ds.cancel();
        ds.refresh();
        return;
    }
    db::Field* codigoAmb = marCampo(ds, "CODIGOAMB");
    db::Field* convenio = marCampo(ds, "CONVENIO");
    // A code already present is kept. Without an insurer there is nothing to derive one from, so
    // the field stays blank.
    if (codigoAmb->asString().trimmed().isEmpty() && !convenio->isNull()) {
        // The insurer's usual consultation code, else the one of its fee table.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT PADRAOCONSULTA, TABCBHPM FROM CONVENIO"), QStringLiteral("WHERE CONVENIO = :CONVENIO")});
        q.setParam(QStringLiteral("CONVENIO"), convenio->value());
        q.open();
        const QString padrao = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("PADRAOCONSULTA"))->asString().trimmed();
        const int cbhpm = q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("TABCBHPM"))->asInteger();
        // PADRAOCONSULTA wins when filled; otherwise a TABCBHPM other than 0 gives 10101012, and 0
        // gives 00010014. An insurer that is not found counts as blank and 0, so it ends at
        // 00010014.
        codigoAmb->setValue(!padrao.isEmpty() ? padrao : cbhpm != 0 ? QStringLiteral("10101012") : QStringLiteral("00010014"));
    }
    // Reset on every edit; MarcacaoBeforePost turns it into "J" or "K" when the entry time is
    // known.
    marCampo(ds, "TIPO")->setValue(QStringLiteral("P"));
    // One reading of the clock serves all the stamps, so those of a single edit are equal.
    const QDateTime agora = QDateTime::currentDateTime();
    if (marcandoPrimeiraVez) marCampo(ds, "CADASTRADOEM")->setValue(agora);
    marCampo(ds, "DATA2")->setValue(agora);
    marCampo(ds, "USER2")->setValue(usuario());
    marCampo(ds, "DATAUSER2")->setValue(agora);
    marCampo(ds, "IP1")->setValue(Arquivos::IPEstacao);
    marCampo(ds, "VERSAO1")->setValue(Arquivos::VersaoSistema);
    // Only a null name counts here, while marcandoPrimeiraVez also takes a blank one: a slot whose
    // name was emptied to blanks renews CADASTRADOEM but keeps its DATAUSER1.
    if (marCampo(ds, "PACIENTE")->isNull()) marCampo(ds, "DATAUSER1")->setValue(agora);
}

// Validates the patient code and copies the patient's name, phone and insurer into the
// appointment. A started attendance is locked first, whatever the new value is.
void TRegrasMarcacao::MarcacaoCODIGOPACValidate(db::Field& f)
{
    auto* ds = static_cast<db::DataSet*>(f.dataSet());
    if (ds->state() == db::State::Edit && marIniciado(marCampo(*ds, "STATUS")->asInteger()))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é possivel modificar o Codigo do Paciente\ro atendimento já esta iniciado."));
    // Clearing the code frees the slot, which is treated as a deletion: an "N" in EXCLUIR refuses
    // it unless the user is a master. The name and phone already in the row are not cleared here.
    if (f.isNull() || f.asFloat() == 0) {
        if (!UsuarioMestre(usuario()) && regra::txAberto(DadosUsuarios()->Acesso, "EXCLUIR") == QLatin1String("N"))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Você não tem Acesso a Excluir Horário"));
        return;
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME, TELEFONE, CONVENIO, OBSERVACAO FROM PACIENTE"),
                         QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
    q.setParam(QStringLiteral("CODIGOPAC"), f.value());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Paciente não Cadastrado!"));
    marCampo(*ds, "PACIENTE")->setValue(q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed());
    marCampo(*ds, "TELEFONE")->setValue(q.fieldByName(QStringLiteral("TELEFONE"))->value());
    marCampo(*ds, "CONVENIO")->setValue(q.fieldByName(QStringLiteral("CONVENIO"))->value());
    const QString obs = q.fieldByName(QStringLiteral("OBSERVACAO"))->asString();
    // Shown after the fields are filled and only as information: the patient stays chosen whatever
    // the note says.
    if (!obs.trimmed().isEmpty()) ui::showMessage(ui::MsgKind::Information, QStringLiteral("Observação Importante!\r") + obs);
}

// Checks in turn that the insurer exists, that it is not blocked and that the professional may
// attend it. Null or zero passes unchecked.
void TRegrasMarcacao::MarcacaoCONVENIOValidate(db::Field& f)
{
    if (f.isNull() || f.asInteger() == 0) return;
    auto* ds = static_cast<db::DataSet*>(f.dataSet());
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME, LIBERADO FROM CONVENIO"), QStringLiteral("WHERE CONVENIO = :CONVENIO")});
    q.setParam(QStringLiteral("CONVENIO"), f.value());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Convênio não Cadastrado"));
    marCampo(*ds, "A_NOME")->setValue(q.fieldByName(QStringLiteral("A_NOME"))->value());
    // "C" and "B" refuse, each with its own text; any other value, blank included, lets the
    // insurer through.
    const QString liberado = q.fieldByName(QStringLiteral("LIBERADO"))->asString().trimmed();
    if (liberado == QLatin1String("C"))
        regra::recusa(ui::MsgKind::Information, QStringLiteral("A Instituição não tem mais nenhum vinculo com o convênio selecionado\rFavor "
                                                           "ir na ficha de paciente e modificar o convênio"));
    if (liberado == QLatin1String("B"))
        regra::recusa(ui::MsgKind::Information, QStringLiteral("O atendimento pelo convênio selecionado está suspenso provisoriamente.\rFavor "
                                                           "ir na ficha de paciente e modificar o convênio"));
    const QVariant medico = marCampo(*ds, "A_MEDICOS")->value();
    // The professional's restriction depends on the kind of attendance, read from CODIGOPLA of
    // CPS1. Without a professional or an attendance open there, the question cannot be put and the
    // insurer is accepted.
    if (medico.isNull() || medico.toInt() == 0 || !DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
    db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
    r.setSql(QStringList{QStringLiteral("SELECT FIRST 1 INDICE FROM MEDICOREST"),
                         QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS AND CONVENIO = :CONVENIO AND TIPO = :TIPO")});
    r.setParam(QStringLiteral("A_MEDICOS"), medico);
    r.setParam(QStringLiteral("CONVENIO"), f.value());
    r.setParam(QStringLiteral("TIPO"), marCampo(*DadosAtendimento()->CPS1, "CODIGOPLA")->asString());
    r.open();
    // MEDICOREST lists what is forbidden: no row means allowed, one row is enough to refuse.
    if (r.isEmpty()) return;
    // The insurer's name was written above, before this refusal was known; it is cleared so the
    // row does not show a name whose code was refused.
    marCampo(*ds, "A_NOME")->clear();
    regra::recusa(ui::MsgKind::Error, QStringLiteral("Profissional nº ") + medico.toString() +
                                      QStringLiteral(" não pode realizar esse tipo de atendimento nesse Convênio"));
}

// A status of 2 or more needs a registered patient. With CODIGOPAC 0, status 1 passes and status 3
// cancels the whole edit, so other changes typed in the row are lost too.
void TRegrasMarcacao::MarcacaoSTATUSChange(db::Field& f)
{
    auto* ds = static_cast<db::DataSet*>(f.dataSet());
    if (marCampo(*ds, "CODIGOPAC")->asFloat() != 0 || f.asInteger() < 2) return;
    ds->cancel();
    regra::recusa(ui::MsgKind::Information, QStringLiteral("Paciente sem número de Prontuário\rantes de atribuir este estado ao\rregistro da "
                                                       "marcação registre o \rpaciente"));
}

// The last checks before an appointment is stored. The order matters to what the user reads:
// missing data comes first, then a slot booked for a patient, which names him, and last the two
// optional bans on equal times.
void TRegrasMarcacao::MarcacaoBeforePost(db::DataSet& ds)
{
    // The installation's parameter keeps the contact letter as typed; the
    // checks of a post run for every user and installation.
    // The entry is an instant: one after midnight for a slot of the evening
    // before is late, though its time of day reads earlier.
    db::Field* hora = marCampo(ds, "HORA");
    db::Field* entrada = marCampo(ds, "ENTROUEM");
    if (!entrada->isNull() && LeParametro(QStringLiteral("QuelvardicoSpd")) != QLatin1String("S")) {
        // Day and time are joined before comparing. A slot of 23:30 with the entry at 00:10 of the
        // next day is earlier than the entry and gives "K"; by time of day alone 23:30 would pass
        // for later and give "J".
        const QDateTime horario(marCampo(ds, "DATA")->asDateTime().date(), hora->asDateTime().time());
        marCampo(ds, "TIPO")->setValue(horario >= entrada->asDateTime() ? QStringLiteral("J") : QStringLiteral("K"));
    }
    if (hora->isNull()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Favor preencher o horário do Atendimento"));
    // Beyond status 1 the patient's registration must pass TudoCertoPaciente. When it does not,
    // the edit is cancelled before the refusal, so the old status remains stored.
    if (marCampo(ds, "STATUS")->asInteger() > 1 && !d.TudoCertoPaciente(marCampo(ds, "CODIGOPAC")->asInteger(), 0, false, QString())) {
        ds.cancel();
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Favor Corrigir Cadastro do Paciente antes de Alterar o seu Status"));
    }
    // A name cannot be blanked while the code stays: the code has to be cleared first, and that is
    // where the right to delete is checked.
    if (marCampo(ds, "PACIENTE")->asString().trimmed().isEmpty() && marCampo(ds, "CODIGOPAC")->asFloat() != 0)
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Não é Permitido apagar o nome de Paciente Marcado\rporque o Registro de Marcação "
                                                     "possue Codigo de Paciente"));
    // Other appointments of the professional at the same date and minute;
    // a changed row is left out by its number, so moving it onto a taken
    // slot is refused as creating one there is.
    const auto ocupado = [&ds, hora] {
        // Seconds are dropped to compare by the minute: 08:30:45 searches from 08:30 up to, but
        // not including, 08:31. Rows without patient count too, unlike in confereHorarioLivre.
        const QTime t = hora->asDateTime().time();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT COUNT(*) FROM MARCACAO"),
                             QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS AND DATA = :DATA"),
                             QStringLiteral("AND HORA >= :DE AND HORA < :ATE AND NUMERO IS DISTINCT FROM :NUMERO")});
        q.setParam(QStringLiteral("A_MEDICOS"), marCampo(ds, "A_MEDICOS")->value());
        q.setParam(QStringLiteral("DATA"), marCampo(ds, "DATA")->asDate());
        q.setParam(QStringLiteral("DE"), QTime(t.hour(), t.minute()));
        q.setParam(QStringLiteral("ATE"), QTime(t.hour(), t.minute()).addSecs(60));
        // A row being inserted passes null, and in SQL every stored number IS DISTINCT FROM null,
        // so no row is left out of the count.
        q.setParam(QStringLiteral("NUMERO"), ds.state() == db::State::Insert ? QVariant() : marCampo(ds, "NUMERO")->value());
        q.open();
        return q.field(0)->asInteger() > 0;
    };
    // Runs whatever the parameters say: the two settings below only decide about equal times
    // beyond that rule.
    confereHorarioLivre(ds);
    const QString duplicado = QStringLiteral("Horário ja existente na Agenda. Impossível duplicidade de horário.\r");
    // The parameter holds for all professionals. The count is made only when it is "S", so other
    // installations do not pay for the query.
    if (LeParametro(QStringLiteral("BloqueiaHorarioIgual")) == QLatin1String("S") && ocupado())
        regra::recusa(ui::MsgKind::Error, duplicado + QStringLiteral("Para Ativar/Desativar este comportamento, vá para cadastro "
                                                                 "deEmpresa->Parametros->\"BloqueiaHorarioIgual\""));
    db::Query prof(SGBD()->Fatura, SGBD()->TransFatura);
    prof.setSql(QStringList{QStringLiteral("SELECT HORARIODUPLO FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS")});
    prof.setParam(QStringLiteral("A_MEDICOS"), marCampo(ds, "A_MEDICOS")->value());
    prof.open();
    // Only an "N" in HORARIODUPLO forbids equal times for this professional; blank or an unknown
    // professional allows them.
    if (!prof.isEmpty() && prof.field(0)->asString().trimmed() == QLatin1String("N") && ocupado())
        regra::recusa(ui::MsgKind::Error, duplicado + QStringLiteral("Para permitir horários iguais deste profissional, desmarque essa "
                                                                 "opção no Cadastro de Profissionais."));
}

// Name to show for a user code: an unknown or nameless user gives the code itself, and null gives
// an empty text, which horarioMarcado then leaves out.
QString TRegrasMarcacao::nomeUsuario(const QVariant& codigo) const
{
    if (codigo.isNull()) return QString();
    const QString nome =
        marLe(QStringLiteral("SELECT COALESCE(NOME, A_NOME) FROM USUARIOS WHERE CODIGO = :CODIGO"), "CODIGO", codigo).toString().trimmed();
    return nome.isEmpty() ? codigo.toString() : nome;
}

// Refuses to book a patient on a slot that holds another one, whether in this same row, changed
// meanwhile by another station, or in a second row of the professional at that time.
void TRegrasMarcacao::confereHorarioLivre(db::DataSet& ds)
{
    const QString paciente = marCampo(ds, "PACIENTE")->asString().trimmed();
    const double codigo = marCampo(ds, "CODIGOPAC")->asFloat();
    // A row with neither name nor code books no one, so opening or emptying a slot is not checked.
    if (paciente.isEmpty() && codigo == 0) return;
    const auto recusa = [](const QString& nome, const QString& quem) {
        regra::recusa(ui::MsgKind::Error, regrasmarcacao::horarioMarcado(nome, quem));
    };
    // The slot as stored now: another station may have booked it since this
    // edit began. The post that follows reads it again under lock in the
    // saving transaction, so of two stations saving at once one waits for
    // or is refused by the other's lock.
    if (ds.state() == db::State::Edit) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT PACIENTE, CODIGOPAC, USER2 FROM MARCACAO WHERE NUMERO = :NUMERO"));
        q.setParam(QStringLiteral("NUMERO"), marCampo(ds, "NUMERO")->value());
        q.open();
        // A row that is no longer there has no patient to protect, and the check goes on to the
        // other rows.
        if (!q.isEmpty()) {
            const QString gravado = q.field(0)->asString().trimmed();
            const double codGravado = q.field(1)->asFloat();
            // oldValue is the patient as this edit read him; together with the stored and the
            // typed one it makes the three versions compared below.
            const QString lido = marCampo(ds, "PACIENTE")->oldValue().toString().trimmed();
            const double codLido = marCampo(ds, "CODIGOPAC")->oldValue().toDouble();
            // Stored now, not empty, and different from what this edit read: someone booked it
            // meanwhile. Read empty, stored 15, saving 22 is refused; saving 15 under the same
            // name passes, since both stations want the same; a slot emptied meanwhile passes too.
            const bool outro = !gravado.isEmpty() && (gravado != lido || codGravado != codLido);
            if (outro && (gravado != paciente || codGravado != codigo)) recusa(gravado, nomeUsuario(q.field(2)->value()));
        }
    }
    // Another row of the professional at the same day and time holding a
    // patient: a booking never shares its slot. This read only words the
    // refusal early; the unique index MARCACAO_HORARIO_MARCADO holds the
    // rule against a station saving at the same moment, and its violation
    // reads the same message (mensagemHorarioMarcado).
    db::Query o(SGBD()->Fatura, SGBD()->TransFatura);
    // Matches the exact HORA, not the minute as the duplicate count does, and skips rows whose
    // name is blank, so several free slots may share a time.
    o.setSql(QStringList{QStringLiteral("SELECT FIRST 1 PACIENTE, USER2 FROM MARCACAO"),
                         QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS AND DATA = :DATA AND HORA = :HORA"),
                         QStringLiteral("AND NUMERO IS DISTINCT FROM :NUMERO AND COALESCE(TRIM(PACIENTE), '') <> ''")});
    o.setParam(QStringLiteral("A_MEDICOS"), marCampo(ds, "A_MEDICOS")->value());
    o.setParam(QStringLiteral("DATA"), marCampo(ds, "DATA")->asDate());
    o.setParam(QStringLiteral("HORA"), marCampo(ds, "HORA")->asDateTime().time());
    // Leaves the row itself out when it is being changed; the null of a new row leaves nothing
    // out.
    o.setParam(QStringLiteral("NUMERO"), ds.state() == db::State::Insert ? QVariant() : marCampo(ds, "NUMERO")->value());
    o.open();
    if (!o.isEmpty()) recusa(o.field(0)->asString().trimmed(), nomeUsuario(o.field(1)->value()));
}

// The refusals go from the professional to the status and then to the user's right, and the
// confirmation comes last, so no one is asked about a deletion that would be refused.
void TRegrasMarcacao::MarcacaoBeforeDelete(db::DataSet& ds)
{
    if (outroProfissional(marCampo(ds, "A_MEDICOS")->value()))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossível excluir a agenda de outro profissional"));
    // Status 4 is a concluded attendance, and not even a master user can delete its appointment
    // here.
    if (marCampo(ds, "STATUS")->asInteger() == 4)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Atenção\rNão é possivel modificar agendamento\ro mesmo encontra-se Concluido!. "
                                                       "Necessitando realmente alterar,\rsolicite ao médico abra novamente o atendimento "
                                                       "do pacinte"));
    // Without an explicit "S" a common user is refused. A master user goes on, and the return
    // means that he is not asked to confirm.
    if (regra::txAberto(DadosUsuarios()->Acesso, "EXCLUIR") != QLatin1String("S")) {
        if (!UsuarioMestre(usuario())) regra::recusa(ui::MsgKind::Error, QStringLiteral("Você não tem Acesso a Excluir Horário"));
        return;
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes)
        db::abort();
}

// Shared check of the procedure code for both booking datasets: the service must exist and suit
// the patient's sex, and then its code and name are copied to the row. Codes in livres pass at
// once, and for them CODIGOPROC and A_NOME1 are not touched.
void TRegrasMarcacao::confereProcedimento(db::Field& f, const QStringList& livres)
{
    const QString codigo = f.asString().trimmed();
    if (codigo.isEmpty() || livres.contains(codigo)) return;
    auto* ds = static_cast<db::DataSet*>(f.dataSet());
    const QVariant convenio = marCampo(*ds, "CONVENIO")->value();
    // Closing and opening reads the insurers afresh and then stands the shared list on the
    // booking's insurer. It stays there afterwards, which matters to other code that reads its
    // current row.
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    if (!convenio.isNull()) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
    db::Query s(SGBD()->Fatura, SGBD()->TransFatura);
    s.setSql(QStringList{QStringLiteral("SELECT FIRST 1 CODIGOSERV, A_NOME, A_SEXO FROM SERVICOS"), QStringLiteral("WHERE A_CODAMB = :A_CODAMB")});
    s.setParam(QStringLiteral("A_CODAMB"), codigo);
    s.open();
    if (s.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento não Cadastrado!"));
    // No patient has no sex: a procedure for one sex only is refused then.
    const QString sexo =
        marLe(QStringLiteral("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"), "CODIGOPAC", marCampo(*ds, "CODIGOPAC")->value())
            .toString()
            .trimmed();
    const QString restrito = s.fieldByName(QStringLiteral("A_SEXO"))->asString().trimmed();
    const QString incompativel = QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\r");
    // With A_SEXO "F", a patient whose sex is "M" or blank is refused and one with "F" passes; a
    // service with A_SEXO blank raises no question.
    if (restrito == QLatin1String("F") && sexo != QLatin1String("F"))
        regra::recusa(ui::MsgKind::Error, incompativel + QStringLiteral("Procedimento indicado apenas p/ o Sexo Feminino"));
    if (restrito == QLatin1String("M") && sexo != QLatin1String("M"))
        regra::recusa(ui::MsgKind::Error, incompativel + QStringLiteral("Procedimento indicado apenas p/ o Sexo Masculino"));
    marCampo(*ds, "CODIGOPROC")->setValue(s.fieldByName(QStringLiteral("CODIGOSERV"))->value());
    // The name of the service is cut to its first 40 characters.
    marCampo(*ds, "A_NOME1")->setValue(s.fieldByName(QStringLiteral("A_NOME"))->asString().left(40));
}

void TRegrasMarcacao::MarcacaoCODIGOAMBValidate(db::Field& f)
{
    confereProcedimento(f, {QStringLiteral("17120000"), QStringLiteral("17120012"), QStringLiteral("17120020"), QStringLiteral("17120039")});
}

// One free code fewer than for Marcacao: 17120000 is looked up in the services here.
void TRegrasMarcacao::MarcaCirCODIGOAMBValidate(db::Field& f)
{
    confereProcedimento(f, {QStringLiteral("17120012"), QStringLiteral("17120020"), QStringLiteral("17120039")});
}

// Checks only that the insurer exists and copies its name; the blocks by LIBERADO and by
// professional belong to the Marcacao validation.
void TRegrasMarcacao::MarcaCirCONVENIOValidate(db::Field& f)
{
    if (f.isNull() || f.asInteger() == 0) return;
    const QVariant nome = marLe(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :CONVENIO"), "CONVENIO", f.value());
    // An invalid variant is how marLe reports that no row was found.
    if (!nome.isValid()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Convênio não Cadatrado"));
    marCampo(*static_cast<db::DataSet*>(f.dataSet()), "A_NOME")->setValue(nome);
}

void TRegrasMarcacao::MarcaCirESPECIALIDADEValidate(db::Field& f)
{
    auto* ds = static_cast<db::DataSet*>(f.dataSet());
    // Without a patient name the specialty is accepted unchecked and NOME keeps its value.
    if (marCampo(*ds, "PACIENTE")->isNull()) return;
    // Trimmed on both sides, so a code stored with padding still matches the one typed.
    const QVariant nome =
        marLe(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE TRIM(CODESP) = :CODESP"), "CODESP", f.asString().trimmed());
    if (!nome.isValid()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Especialidade não Cadastrado"));
    marCampo(*ds, "NOME")->setValue(nome);
}

// Fills the calculated columns of one row. It runs for each row read, so it takes what it can from
// columns of the day's statement and queries the database only for a row being edited or for a
// statement without those columns.
void TRegrasMarcacao::MarcacaoCalcFields(db::Query& q)
{
    // Rows as read carry the patient's, the units' and the attendance's
    // columns from the day's statement; the row being edited may hold
    // another patient or unit than it was read with, and reads them anew.
    auto* ds = dynamic_cast<db::DataSet*>(&q);
    const bool editando = ds && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
    // The presence of PAC_NO_DIA tells that the row comes from the day's statement; the other
    // joined columns read under lidos are expected to come with it.
    const bool lidos = !editando && q.fieldByName(QStringLiteral("PAC_NO_DIA")) != nullptr;
    const auto unidade = [](const QVariant& codigo) {
        return marLe(QStringLiteral("SELECT NOME FROM UNIDADENEGOCIO WHERE CODIGO = :CODIGO"), "CODIGO", codigo).toString();
    };
    if (!regra::nulo(&q, "UNIDADENEGOCIO"))
        regra::poe(&q, "UND_NOME", lidos ? regra::campo(&q, "UND_EXECUCAO")->value() : QVariant(unidade(regra::campo(&q, "UNIDADENEGOCIO")->value())));
    if (!regra::nulo(&q, "UNIDADENEGOCIO_SOLICITANTE"))
        regra::poe(&q, "UND_SOLICITANTE",
                   lidos ? regra::campo(&q, "UND_PEDIU")->value() : QVariant(unidade(regra::campo(&q, "UNIDADENEGOCIO_SOLICITANTE")->value())));
    regra::poe(&q, "Contax", marNumeroDaLinha(q));

    const QVariant paciente = regra::campo(&q, "CODIGOPAC")->value();
    const QDate dia = regra::data(&q, "DATA").date();
    if (regra::num(&q, "CODIGOPAC") > 0) {
        QList<QVariant> v;
        int noDia = 0;
        if (lidos) {
            v << regra::campo(&q, "PAC_MATRICULA")->value() << regra::campo(&q, "PAC_NASC")->value() << regra::campo(&q, "PAC_CIDADE")->value();
            noDia = regra::campo(&q, "PAC_NO_DIA")->asInteger();
        } else {
            QStringList colunas{QStringLiteral("MATRICULA"), QStringLiteral("NASC"), QStringLiteral("CIDADE")};
            // A patient not found leaves v empty, and the size test below then skips registration
            // number, age and city.
            marLe(QStringLiteral("SELECT MATRICULA, NASC, CIDADE FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"), "CODIGOPAC", paciente, &colunas, &v);
            db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
            n.setSql(QStringLiteral("SELECT COUNT(*) FROM MARCACAO WHERE CODIGOPAC = :CODIGOPAC AND CAST(DATA AS DATE) = :DATA"));
            n.setParam(QStringLiteral("CODIGOPAC"), paciente);
            n.setParam(QStringLiteral("DATA"), dia);
            n.open();
            // Counts the stored appointments of the patient that day, this one included once it is
            // stored, so a flag needs more than one.
            noDia = n.field(0)->asInteger();
        }
        if (v.size() == 3) {
            if (!v[0].toString().trimmed().isEmpty()) regra::poe(&q, "MATRICULA", v[0]);
            QString idade;
            if (!v[1].isNull()) {
                const QDate nasc = v[1].toDate();
                // The parameter is read once and kept in the object, not once per row. A change to
                // it shows only after the rules are created again.
                if (!idadeCompletaLida) {
                    xExibirIdadeCompletaMarc = LeParametro(QStringLiteral("ExibirIdadeCompletaMarc"));
                    idadeCompletaLida = true;
                }
                // The age is the one on the day of the appointment, not today's, so old and future
                // agendas show it right for their date.
                idade = xExibirIdadeCompletaMarc == QLatin1String("S") ? core::IdadeExtenso(nasc, dia)
                                                                         : QString::number(core::CalculaIdadeAnos(nasc, dia));
            }
            if (!v[2].isNull()) regra::poe(&q, "CIDADE", v[2]);
            // Two appointments of the patient on the same day are flagged.
            if (noDia > 1) idade = QStringLiteral("ƒ ") + idade;
            // Written even without a birth date: the text is then empty, or only the mark when the
            // patient has two appointments that day.
            regra::poe(&q, "Idade", idade);
        }
    }

    // Only a row without its own link searches for the attendance that points back to it by
    // MARCACAO.
    if (regra::nulo(&q, "CODIGOCPS")) {
        const QVariant numero = regra::campo(&q, "NUMERO")->value();
        const QVariant cps = lidos ? (regra::nulo(&q, "CPS_LIGADO") ? QVariant() : regra::campo(&q, "CPS_LIGADO")->value())
                                   : marLe(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1 WHERE MARCACAO = :MARCACAO"), "MARCACAO", numero);
        if (cps.isValid() && !cps.isNull()) {
            regra::poe(&q, "CODCPS", cps);
            // The link found is stored so the next reading finds it directly.
            try {
                // Written by a separate statement, not through the dataset, which may be in the
                // middle of a fetch or an edit at this moment.
                db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
                u.setSql(QStringLiteral("UPDATE MARCACAO SET CODIGOCPS = :CODIGOCPS WHERE NUMERO = :NUMERO"));
                u.setParam(QStringLiteral("CODIGOCPS"), cps);
                u.setParam(QStringLiteral("NUMERO"), numero);
                u.execSQL();
                // Commits on the shared billing transaction, so whatever else is pending there is
                // committed together with the link.
                SGBD()->TransFatura->commitRetaining();
            } catch (const db::Error&) {
                // Storing the link is only a shortcut: on failure the user is told, CODCPS is
                // already set for display and the reading of the agenda goes on.
                ui::showMessage(ui::MsgKind::Information, QStringLiteral("Erro CPS:") + cps.toString() + QStringLiteral(", marcação: ") +
                                                              QString::number(static_cast<qlonglong>(numero.toDouble())));
            }
        }
    }
}
