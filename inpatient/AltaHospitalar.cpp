/*
 * Loads one attendance into the shared CPS1 row, lets the user fill in or clear its discharge, and
 * stores that together with the bed periods in one transaction. The functions in altahosp do the
 * work on the row, and the window calls them and shows the outcome. Other windows can move the
 * same row, so altaHospCarregado remembers which attendance was loaded here and the actions
 * compare it with the row before they touch it. Clearing only edits the row; the confirmation
 * recognises the cleared discharge, reopens the last period and takes its bed back.
 */
#include "inpatient/AltaHospitalar.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>
#include <utility>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/OcupacaoLeito.h"
#include "data/Parametros.h"
#include "data/RegrasCPS1.h"
#include "data/U_SGBD.h"
#include "data/Sessao.h"
#include "inpatient/AvisoAlta.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/PeriodosLeito.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "inpatient/RegistroInternacao.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_AltaHospitalar.h"

namespace {

// The columns this window edits: what a reopening of the row must not lose.
const char* const kAltaHospColunas[] = {"DATASAIDA", "HORASAIDA",  "MOTIVO",      "TIPOALTATISS", "CIDOBITO",
                                        "NUMEROOBITO", "TIPOSAIDA", "EVOL_ALTA_ENF", "PRAVEL"};

// The dataset is shared with other windows: closing it, editing it or changing its statement here
// is seen by all of them.
db::DataSet* altaHospCps() { return DadosAtendimento()->CPS1; }

// The attendance whose discharge the user agreed to clear although another
// open admission lies in its last bed: it is admitted again without that bed.
qint64 altaHospSemLeito = 0;

bool altaHospTemLinha() { return altaHospCps()->active() && !altaHospCps()->isEmpty(); }

// The attendance this window loaded (0: none). The shared row is this
// window's only while it stands on that attendance: any other window may
// move it, and an empty field loads nothing.
qint64 altaHospCarregado = 0;

// Needs a loaded attendance, an open and non-empty row, and the same CODIGOCPS in it. Row access
// goes through this test because a row alone does not prove that it is the one this window loaded.
bool altaHospDaJanela()
{
    return altaHospCarregado > 0 && altaHospTemLinha() && static_cast<qint64>(regra::num(altaHospCps(), "CODIGOCPS")) == altaHospCarregado;
}

// True when the shared row is the attendance this window loaded; otherwise
// the user is told why the action stops, and nothing is touched.
bool altaHospConfere()
{
    if (altaHospDaJanela()) return true;
    if (altaHospCarregado <= 0)
        ui::information(QStringLiteral("Favor selecionar um atendimento"));
    else
        ui::warning(QStringLiteral("Outra janela mudou o atendimento em uso.\rCarregue novamente o atendimento %1 antes de continuar.")
                        .arg(altaHospCarregado));
    return false;
}

// Insert counts as editing too, so the buttons and the saving treat both states alike.
bool altaHospEditando() { return altaHospCps()->state() == db::State::Edit || altaHospCps()->state() == db::State::Insert; }

// A column missing from the dataset counts as empty, and so does a text of blanks only. A value of
// another type, such as a date, counts as filled as soon as it is not null.
bool altaHospVazio(const char* nome)
{
    db::Field* f = altaHospCps()->findField(QLatin1String(nome));
    if (!f || f->isNull()) return true;
    const QVariant v = f->value();
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().isEmpty();
    return false;
}

// Copies the typed values so that they outlive a close of the row. Columns that the dataset does
// not have are left out, so altaHospRepoe will not ask for them.
QVariantMap altaHospGuarda()
{
    QVariantMap m;
    for (const char* c : kAltaHospColunas)
        if (db::Field* f = altaHospCps()->findField(QLatin1String(c))) m.insert(QLatin1String(c), f->value());
    return m;
}

// Stands the row again on the attendance as stored, in editing, with the
// values the user had typed.
void altaHospRepoe(qint64 codigo, const QVariantMap& valores, const QStringList& exceto = {})
{
    db::DataSet* c = altaHospCps();
    c->close();
    c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    c->open();
    // The attendance may be gone by now; the row then stays empty and the values are dropped.
    if (c->isEmpty()) return;
    // The edit locks can refuse this with db::Abort, which goes on to the caller; the values are
    // written only once the row is in editing.
    c->edit();
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (!exceto.contains(it.key())) c->fieldByName(it.key())->setValue(it.value());
}

// Runs a statement and returns its first row as column name to value. An empty map means no row at
// all, while a null column still has its key, so isEmpty() serves as an existence test.
QVariantMap altaHospLinha(const QStringList& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap m;
    if (q.isEmpty()) return m;
    for (int i = 0; i < q.fieldCount(); ++i) m.insert(q.field(i)->fieldName(), q.field(i)->value());
    return m;
}

// Sets PRAVEL to P unless it already holds E; an empty field also becomes P. A dataset without the
// column is left alone.
void altaHospPraval()
{
    if (altaHospCps()->findField(QStringLiteral("PRAVEL")) && regra::tx(altaHospCps(), "PRAVEL") != QLatin1String("E"))
        regra::poe(altaHospCps(), "PRAVEL", QStringLiteral("P"));
}

// Every open period of the admission ends at the discharge and its bed is
// freed, unless another admission holds it by now.
void altaHospFechaPeriodos(qint64 codigo, const QDate& saida, const QTime& hora)
{
    db::Transaction* tr = SGBD()->TransFatura;
    db::Query abertos(SGBD()->Fatura, tr);
    abertos.setSql(QStringList{QStringLiteral("SELECT INTER4NO, LEITO FROM INTER4"),
                               QStringLiteral("WHERE CODIGOINT = :CODIGOINT AND DATAFIM IS NULL"), QStringLiteral("ORDER BY DATA, HORA")});
    abertos.setParam(QStringLiteral("CODIGOINT"), codigo);
    abertos.open();
    // The open periods are read to the end and the query is closed before the updates begin,
    // because those updates change the very rows that the condition DATAFIM IS NULL selects.
    QList<QPair<QVariant, int>> periodos;
    for (; !abertos.eof(); abertos.next())
        periodos.append({abertos.fieldByName(QStringLiteral("INTER4NO"))->value(), abertos.fieldByName(QStringLiteral("LEITO"))->asInteger()});
    abertos.close();
    for (const auto& [numero, leito] : periodos) {
        // The attendance goes along with the bed so that a bed held by another admission by now is
        // not freed.
        leitos::libera(tr, leito, codigo);
        db::Query fim(SGBD()->Fatura, tr);
        fim.setSql(QStringList{QStringLiteral("UPDATE INTER4 SET DATAFIM = :DATAFIM, HORAFIM = :HORAFIM WHERE INTER4NO = :INTER4NO")});
        fim.setParam(QStringLiteral("DATAFIM"), saida);
        // The time is rebuilt without its milliseconds, so 14:05:09.734 is stored as 14:05:09. An
        // invalid time is stored as null.
        fim.setParam(QStringLiteral("HORAFIM"), hora.isValid() ? QVariant(QTime(hora.hour(), hora.minute(), hora.second())) : QVariant());
        fim.setParam(QStringLiteral("INTER4NO"), numero);
        fim.execSQL();
    }
}

// Runs after the discharge is stored, so leaving early here skips only the survey and never undoes
// the discharge.
void altaHospPesquisa(const QDate& saida)
{
    db::DataSet* c = altaHospCps();
    // Discharges before this day, and attendances whose SOLUCX is already filled, take no part in
    // the survey.
    if (saida < QDate(2021, 9, 3) || !regra::nulo(c, "SOLUCX")) return;
    const int convenio = regra::inteiro(c, "CONVENIO");
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // The insurer's dataset is shared as well and may stand on another insurer, so it is moved
    // only when it differs.
    if (regra::inteiro(conv, "CONVENIO") != convenio) conv->locate(QStringLiteral("CONVENIO"), {convenio});
    const QString grupo = regra::tx(conv, "FROMCONVENIO").trimmed();
    // For insurers outside groups 8, 10 and 13 the patient must have an identity document on
    // record; without one the user is told so and the survey is not started.
    if (grupo != QLatin1String("8") && grupo != QLatin1String("10") && grupo != QLatin1String("13")) {
        Dados()->FixaPaciente(QString::number(regra::inteiro(c, "CODIGOPAC")));
        if (regra::tx(DadosPacientes()->Paciente, "IDENTIDADE").trimmed().isEmpty()) {
            ui::warning(QStringLiteral("Favor completar dados cadastrais do Paciente. Identidade"));
            return;
        }
    }
    // Needs both a filled parameter and an installed function; the hook starts empty, and calling
    // an empty std::function would throw.
    if (!LeParametro(QStringLiteral("SOLUCX")).isEmpty() && altahosp::pesquisaSatisfacao()) altahosp::pesquisaSatisfacao()();
}

}  // namespace

namespace altahosp {

// Returns a reference to the one stored function, so code elsewhere can install the destination
// dialog by assigning to it. It stays empty until then, and destino() then does nothing.
std::function<void()>& dialogoDestino()
{
    static std::function<void()> f;
    return f;
}

// The hook for the satisfaction survey, installed in the same way and called only from
// altaHospPesquisa.
std::function<void()>& pesquisaSatisfacao()
{
    static std::function<void()> f;
    return f;
}

// Called in confirma() between the post of the row and the work on periods and beds, still inside
// the transaction. An exception thrown from it is handled like a failure of those steps.
std::function<void()>& entrePassos()
{
    static std::function<void()> f;
    return f;
}

// Makes the given attendance the current one. Returns true also when the row could only be shown
// and not edited; false means that no such attendance exists.
bool carrega(qint64 codigo)
{
    db::DataSet* c = altaHospCps();
    // Both marks are cleared before anything else, so a load that fails leaves the window with no
    // attendance, and an earlier consent about a bed is not carried over to the next one.
    altaHospSemLeito = 0;
    altaHospCarregado = 0;
    // A pending edit or insert is dropped first, since the row is about to be closed.
    if (c->state() != db::State::Browse && c->active()) c->cancel();
    c->close();
    c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    c->open();
    if (c->isEmpty()) {
        ui::warning(QStringLiteral("Atendimento não Encontrado!"));
        return false;
    }
    // Set before the edit, because the state change caused by the edit reaches the window, which
    // asks altaHospDaJanela() whether the row is its own.
    altaHospCarregado = codigo;
    // The edit locks stay in force: a refused edit leaves the row shown only.
    try {
        c->edit();
    } catch (const db::Abort&) {
    }
    // Brings the patient of the attendance into use, which gives the window the name to show.
    Dados()->FixaPaciente(QString::number(regra::inteiro(c, "CODIGOPAC")));
    return true;
}

// Fills in the date and hour of discharge from the given moment, without storing them. The clock
// is a parameter, so the result depends only on the row and that value.
void preenche(const QDateTime& agora)
{
    db::DataSet* c = altaHospCps();
    if (!altaHospConfere()) return;
    if (c->state() == db::State::Browse) c->edit();
    // Compared as text: "3" and "7" are greater than "1" and take the present moment, while "1" or
    // an empty code goes to the outpatient branch.
    if (regra::tx(c, "CODIGOPLA") > QLatin1String("1")) {
        // The date column gets midnight and the hour column the full moment, the same split as in
        // the other branch.
        regra::poe(c, "DATASAIDA", QDateTime(agora.date(), QTime(0, 0)));
        regra::poe(c, "HORASAIDA", agora);
    } else {
        // An outpatient visit ends on its own day, never before it began.
        const QDate inicio = regra::data(c, "A_DATAFAT").date();
        const QDateTime horaInicio = regra::data(c, "A_HORA");
        const QDate dia = inicio.isValid() ? inicio : agora.date();
        // A visit begun at 22:30 and closed the next morning at 08:15 ends on its own day at
        // 22:30, as 08:15 would lie before its start. Closed at 23:10 of any day, it ends at
        // 23:10.
        const QTime hora = horaInicio.isValid() && horaInicio.time() > agora.time() ? horaInicio.time() : agora.time();
        regra::poe(c, "DATASAIDA", QDateTime(dia, QTime(0, 0)));
        regra::poe(c, "HORASAIDA", QDateTime(dia, hora));
    }
}

// Stores either a discharge or its undoing. True means that everything was stored; false means
// that nothing was, and a row that is not in editing gives false without a message.
bool confirma()
{
    db::DataSet* c = altaHospCps();
    if (!altaHospConfere() || !altaHospEditando()) return false;
    const qint64 codigo = static_cast<qint64>(regra::num(c, "CODIGOCPS"));
    const bool semData = altaHospVazio("DATASAIDA");
    // A discharge cleared by "Limpar a Alta" is saved as it is: the row
    // only, periods and beds stay as they are.
    const bool limpa = semData && altaHospVazio("HORASAIDA") &&
                       !altaHospLinha({QStringLiteral("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = :C AND DATASAIDA IS NOT NULL")},
                                      {{QStringLiteral("C"), codigo}})
                            .isEmpty();
    // An undo needs both fields empty and a discharge date in the database. An attendance that
    // never had one therefore falls through to the warning about the missing date.
    if (!limpa) {
        if (semData) {
            ui::warning(QStringLiteral("É necessário preencher a Data de Saida!"));
            return false;
        }
        if (altaHospVazio("HORASAIDA")) {
            ui::warning(QStringLiteral("É necessário preencher a Hora de Saida"));
            return false;
        }
    }
    altaHospPraval();
    // Date, hour and typed values are taken before the post: the steps after it need the first
    // two, and a failure needs the copy to rebuild the row.
    const QDate saida = regra::data(c, "DATASAIDA").date();
    const QTime hora = regra::data(c, "HORASAIDA").time();
    const QVariantMap digitado = altaHospGuarda();
    // Tells the two refusals apart. Before the post, the rule has already dropped the changes and
    // the row is left alone; after it, the row has to be reopened and filled again.
    bool postado = false;
    try {
        // The row, its periods and its beds stand or fall together: only store() at the end keeps
        // them, and an exception before it leaves the block with nothing stored.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        c->post();
        postado = true;
        if (entrePassos()) entrePassos()();
        // A discharge undone takes the last bed back; one another admission
        // holds refuses the undo, unless the user agreed to go without it.
        if (limpa)
            periodos::reabreUltimo(SGBD()->TransFatura, codigo, altaHospSemLeito == codigo);
        else
            altaHospFechaPeriodos(codigo, saida, hora);
        unidade.store();
    } catch (const db::Abort&) {
        // A rule refused the row (it said why and dropped its changes), or a
        // later step refused after the row was posted: nothing is stored and
        // the row comes back as typed.
        if (postado) {
            try {
                altaHospRepoe(codigo, digitado);
            } catch (const db::Abort&) {
                // The row's edit locks refused it (they said why): it is shown as stored.
            }
        }
        return false;
    } catch (...) {
        // Nothing of the discharge is stored: the row shows the attendance
        // as it is, with what the user typed still in it.
        const std::exception_ptr erro = std::current_exception();
        // The first error is already held in erro. A second one while the row is being restored is
        // swallowed here, so that the caller gets the original cause.
        try {
            altaHospRepoe(codigo, digitado);
        } catch (...) {
        }
        std::rethrow_exception(erro);
    }
    // Periods and beds may be on show elsewhere, so they are read again, but only if already open.
    if (DadosInternacao()->Inter4->active()) DadosInternacao()->Inter4->refresh();
    if (DadosInternacao()->Leitos->active()) DadosInternacao()->Leitos->refresh();
    // The survey belongs to a discharge, so an undo does not start it.
    if (!limpa) altaHospPesquisa(saida);
    return true;
}

// Empties the discharge fields in the row and leaves the storing to confirma(). It returns false,
// with the row untouched, when the discharge is too old or the user declines.
bool limpa(const QDate& hoje)
{
    db::DataSet* c = altaHospCps();
    if (!altaHospConfere()) return false;
    const QString texto = LeParametro(QStringLiteral("limitediasalta")).trimmed();
    // Without the parameter the limit is 60 days. A text that is not a number gives 0, which
    // leaves only discharges of today or later.
    const int limite = texto.isEmpty() ? 60 : texto.toInt();
    const QDate saida = altaHospVazio("DATASAIDA") ? QDate() : regra::data(c, "DATASAIDA").date();
    // With a limit of 60, a discharge exactly 60 days old can still be cleared and one of 61 days
    // cannot. A row without a discharge date is refused by the same test.
    if (!saida.isValid() || hoje.addDays(-limite) > saida) {
        ui::error(QStringLiteral("Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de %1 dias!").arg(limite));
        return false;
    }
    const qint64 codigo = static_cast<qint64>(regra::num(c, "CODIGOCPS"));
    const int tipo = regra::inteiro(c, "CODIGOPLA");
    // Only types 3 and 7 have their bed checked, the same two that the search for another occupant
    // accepts.
    if (tipo == 3 || tipo == 7) {
        const QVariantMap ultimo = altaHospLinha({QStringLiteral("SELECT FIRST 1 Inter4.LEITO FROM INTER4 Inter4"),
                                                  QStringLiteral("WHERE Inter4.CODIGOINT = :C"),
                                                  QStringLiteral("ORDER BY Inter4.DATA DESC, Inter4.HORA DESC")},
                                                 {{QStringLiteral("C"), codigo}});
        // The bed of the latest period by date and hour. No period, or a null bed, gives 0, and
        // then there is no bed to ask about.
        const int leito = ultimo.value(QStringLiteral("LEITO")).toInt();
        if (leito != 0) {
            // Looks for another attendance with a period still open in that bed, which means that
            // somebody lies there now.
            const QVariantMap outro = altaHospLinha(
                {QStringLiteral("SELECT FIRST 1 INTER4.DATA, INTER4.HORA, CPS1.CODIGOCPS, CPS1.CODIGOPAC, Paciente.A_NOME"),
                 QStringLiteral("FROM INTER4"), QStringLiteral("inner join cps1 ON (CPS1.CODIGOCPS=INTER4.CODIGOINT)"),
                 QStringLiteral("INNER JOIN Paciente ON (Paciente.CODIGOPAC=CPS1.CODIGOPAC)"),
                 QStringLiteral("WHERE (CPS1.CODIGOPLA=3 OR CPS1.CODIGOPLA=7) AND (CPS1.A_DATAFAT>'01/01/2013') AND INTER4.LEITO = :L"),
                 QStringLiteral("AND CODIGOCPS <> :C AND INTER4.DATAFIM IS NULL"), QStringLiteral("ORDER BY DATA DESC")},
                {{QStringLiteral("L"), leito}, {QStringLiteral("C"), codigo}});
            if (!outro.isEmpty()) {
                const QString pergunta =
                    QStringLiteral("Atenção se trata de um internamento!\rFavor depois de abrir efetuar uma mudanca de leito\r"
                                   "Pois o ultimo leito ocupado atualmente se encontra\rocupado por %1\rCodigo do Atendimento:%2 "
                                   "Prontuário:%3\r\rDeseja retirar a alta do paciente assim mesmo ?")
                        .arg(outro.value(QStringLiteral("A_NOME")).toString().trimmed())
                        .arg(outro.value(QStringLiteral("CODIGOCPS")).toLongLong())
                        .arg(outro.value(QStringLiteral("CODIGOPAC")).toLongLong());
                // Asked before any field is cleared, so answering no leaves the discharge as it
                // was.
                if (ui::showMessage(ui::MsgKind::Warning, pergunta, ui::Buttons::YesNo) != ui::Answer::Yes) return false;
                // The consent is kept as the attendance's code, not as a flag, so it holds for
                // this attendance alone. confirma() passes it on to reabreUltimo, which may then
                // go without the bed.
                altaHospSemLeito = codigo;
            }
        }
    }
    if (c->state() == db::State::Browse) c->edit();
    // DATASAIDA and HORASAIDA must both end up empty, since confirma() takes the row for an undo
    // only then.
    for (const char* campo : {"DATASAIDA", "HORASAIDA", "MOTIVO", "TIPOALTATISS", "TIPOSAIDA"}) regra::campo(c, campo)->clear();
    altaHospPraval();
    return true;
}

// Opens the destination dialog and then repairs the shared row, which the dialog may have closed
// and reopened.
void destino()
{
    if (!dialogoDestino() || !altaHospConfere()) return;
    db::DataSet* c = altaHospCps();
    // State and values are taken before the dialog runs, because afterwards the row may no longer
    // be in editing.
    const bool editava = altaHospEditando();
    const qint64 codigo = static_cast<qint64>(regra::num(c, "CODIGOCPS"));
    const QVariantMap digitado = altaHospGuarda();
    dialogoDestino()();
    // The dialog stores its own row and reopens the attendance: what was
    // typed here comes back, except the destination it has just stored.
    if (editava && !altaHospEditando()) altaHospRepoe(codigo, digitado, {QStringLiteral("TIPOSAIDA")});
}

// Chooses which discharge reasons the list offers, by the insurer of the loaded attendance.
// Without one, or with the insurers closed, only the reasons without a version are offered.
void filtraMotivosTiss(db::Query* motivos)
{
    db::DataSet* c = altaHospCps();
    db::Query* conv = DadosConvenios()->Convenio;
    QString filtro = QStringLiteral("WHERE (VERSAO IS NULL) OR (VERSAO='')");
    QString versao;
    if (conv->active() && altaHospDaJanela()) {
        const int convenio = regra::inteiro(c, "CONVENIO");
        if (regra::inteiro(conv, "CONVENIO") != convenio) conv->locate(QStringLiteral("CONVENIO"), {convenio});
        versao = regra::tx(conv, "VERSAO_SCHEMA").trimmed();
        // Group 10 is tested first, so it gets the SUS reasons and those without a version even
        // when its insurer has a schema version.
        if (regra::inteiro(conv, "FROMCONVENIO") == 10)
            filtro = QStringLiteral("WHERE (VERSAO='SUS') OR ((VERSAO IS NULL) OR (VERSAO=''))");
        else if (!versao.isEmpty())
            filtro = QStringLiteral("WHERE VERSAO = :VERSAO");
    }
    motivos->close();
    motivos->setSqlLine(2, filtro);
    // The parameter exists only in the third form of the filter, so it is set only there, after
    // the line and before the opening.
    if (filtro.contains(QLatin1String(":VERSAO"))) motivos->setParam(QStringLiteral("VERSAO"), versao);
    motivos->open();
    if (filtro.contains(QLatin1String(":VERSAO")) && motivos->isEmpty()) {
        motivos->close();
        motivos->setSqlLine(2, QStringLiteral("WHERE (VERSAO='Todos')"));
        motivos->open();
    }
}

}  // namespace altahosp

// ---------------------------------------------------------------- the window

TAltaHospitalar::TAltaHospitalar(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TAltaHospitalar>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("AltaHospitalar"));
    // A new window has loaded nothing, whatever the shared row shows.
    altaHospCarregado = 0;
    // The fields keep their widths; the room left over stays on the right.
    m_ui->layoutCampos->setColumnStretch(4, 1);
    setWindowTitle(QStringLiteral("Alta Hospitalar"));
    m_motivos = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    m_motivos->setSql(QStringList{QStringLiteral("SELECT CODIGO, DESCRICAO "), QStringLiteral("FROM TISS114"),
                                  QStringLiteral("WHERE (VERSAO IS NULL) OR (VERSAO='')"), QStringLiteral("ORDER BY CODIGO"),
                                  QStringLiteral("ASC")});
    // The blank entry takes index 0, so the index of each reason equals its digit: "3 -
    // Transferência" is index 3. The code that writes MOTIVO and the code that shows it both rely
    // on this.
    m_ui->cbMotivo->addItem(QString());
    for (const char* m : {"1 - Alta", "2 - Óbito", "3 - Transferência", "4 - Evasão", "5 - Suspensas", "6 - A pedido", "7 - Internação"})
        m_ui->cbMotivo->addItem(QString::fromUtf8(m));
    registro::ligaControles(this, DadosAtendimento()->xCPS1);
    m_estado = new QLabel(this);
    m_estado->setObjectName(QStringLiteral("Estado"));
    m_ui->layoutBotoes->insertWidget(m_ui->layoutBotoes->indexOf(m_ui->BotaoAuditoria) + 1, m_estado);

    // Connects a button to a member function under ui::guarded, so the plain buttons all get the
    // same error handling.
    const auto liga = [this](QPushButton* b, void (TAltaHospitalar::*f)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, f] { (this->*f)(); }));
    };
    liga(m_ui->SB2, &TAltaHospitalar::SB2Click);
    liga(m_ui->SpeedButton3, &TAltaHospitalar::SpeedButton3Click);
    liga(m_ui->wDa_Alta, &TAltaHospitalar::wDa_AltaClick);
    liga(m_ui->SpeedButton2, &TAltaHospitalar::SpeedButton2Click);
    liga(m_ui->Confirmar, &TAltaHospitalar::ConfirmarClick);
    liga(m_ui->NaoConfirmar, &TAltaHospitalar::NaoConfirmarClick);
    liga(m_ui->Print, &TAltaHospitalar::PrintClick);
    connect(m_ui->BotaoAuditoria, &QPushButton::clicked, this, ui::guarded([] { RegrasCPS1().MostraAltaCPS(); }));
    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] {
                altahosp::destino();
                mostra();
            }));
    // The death CID among those the main procedure allows.
    connect(m_ui->SpeedButton49, &QPushButton::clicked, this, ui::guarded([this] {
                if (!altaHospDaJanela() || !altaHospEditando()) return;
                const QString principal = regra::tx(altaHospCps(), "PRINCIPAL").trimmed();
                QString cid;
                if (escolheCidProcedimento) {
                    cid = escolheCidProcedimento(principal);
                } else if (TConsulta* consulta = Consulta()) {
                    consulta->CodigoAMB = principal;
                    if (consulta->ShowCid10Proc() == TConsulta::Escolheu) cid = consulta->texto(QStringLiteral("CID10Proc")).trimmed();
                }
                // Ownership and editing are tested again after the choice, because the shared row
                // may have moved while the dialog was open. CIDOBITO takes at most the first four
                // characters.
                if (!cid.isEmpty() && altaHospDaJanela() && altaHospEditando()) regra::poe(altaHospCps(), "CIDOBITO", cid.left(4));
            }));
    connect(m_ui->SpeedButton48, &QPushButton::clicked, this, ui::guarded([] {
                TConsultaCID* consulta = ConsultaCID();
                if (!consulta) return;
                // The lookup is told which user is working before it is shown.
                consulta->usuario = Sessao().UsuarioEmUso;
                if (consulta->ShowCid10() != TConsultaCID::Escolheu || consulta->CID10().trimmed().isEmpty()) return;
                if (altaHospDaJanela() && altaHospEditando()) regra::poe(altaHospCps(), "CIDOBITO", consulta->CID10().trimmed().left(4));
            }));
    // Fires on Enter and when the box loses the focus, so leaving the field is enough to load the
    // attendance.
    connect(m_ui->Edit1, &QLineEdit::editingFinished, this, ui::guarded([this] { Edit1Exit(); }));
    // The reason lists write the digit and the TISS code, not the text shown.
    connect(m_ui->cbMotivo, &QComboBox::activated, this, [](int i) {
        ui::runGuarded([i] {
            if (!altaHospDaJanela() || !altaHospEditando()) return;
            // The blank entry stores null rather than "0".
            regra::poe(altaHospCps(), "MOTIVO", i <= 0 ? QVariant() : QVariant(QString::number(i)));
        });
    });
    connect(m_ui->cbTiss, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!altaHospDaJanela() || !altaHospEditando()) return;
            // The blank entry of this list carries no data, so choosing it also stores null.
            const QVariant codigo = m_ui->cbTiss->itemData(i);
            regra::poe(altaHospCps(), "TIPOALTATISS", codigo.isValid() ? codigo : QVariant());
        });
    });
    db::DataSource* fonte = DadosAtendimento()->xCPS1;
    connect(fonte, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    connect(fonte, &db::DataSource::recordChanged, this, [this] { mostra(); });
    // Only these two fields have lists that are not bound to the row, so a change made to them
    // elsewhere must be carried over by hand.
    connect(fonte, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        if (f && (f->fieldName() == QLatin1String("MOTIVO") || f->fieldName() == QLatin1String("TIPOALTATISS"))) mostra();
    });
    ui::runGuarded([this] {
        encheMotivos();
        if (!DadosEmpresa()->Clinicas->active()) DadosEmpresa()->Clinicas->open();
    });
    // Brings buttons and fields to the state without an attendance, as no signal has come yet.
    estadoMudou();
}

TAltaHospitalar::~TAltaHospitalar() = default;

// Adjusts the whole window to the state of the shared row: bindings, buttons, lists and the
// message of the last save. It runs on each state change of the data source and at the end of
// actions that load or release a row.
void TAltaHospitalar::estadoMudou()
{
    // The fields show the attendance this window loaded, and nothing of a
    // row another window stands on (its admission date and CID beside an
    // empty attendance box would pass for the one to discharge).
    db::DataSource* fonte = altaHospDaJanela() ? DadosAtendimento()->xCPS1 : nullptr;
    // Only controls with the property "campo" are bound to the row. The comparison avoids binding
    // again those that already have the right source.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (!e->property("campo").toString().isEmpty() && e->dataSource() != fonte) e->setDataSource(fonte);
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>())
        if (!e->property("campo").toString().isEmpty() && e->dataSource() != fonte) e->setDataSource(fonte);
    const bool editando = altaHospDaJanela() && altaHospEditando();
    // The message of a save stays while the saved row is only shown, and goes once editing starts
    // again or the row is no longer this window's.
    if (editando || !altaHospDaJanela()) m_estado->clear();
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
    m_ui->cbMotivo->setEnabled(editando);
    m_ui->cbTiss->setEnabled(editando);
    mostra();
}

// Shows what the bound controls cannot: the patient's name and the positions of the two lists. It
// writes nothing into the row.
void TAltaHospitalar::mostra()
{
    const bool linha = altaHospDaJanela();
    m_ui->w_Paciente->setText(linha && DadosPacientes()->Paciente->active() && !DadosPacientes()->Paciente->isEmpty()
                                  ? regra::tx(DadosPacientes()->Paciente, "A_NOME").trimmed()
                                  : QString());
    const int motivo = linha ? regra::tx(altaHospCps(), "MOTIVO").trimmed().toInt() : 0;
    // A text that is no number gives 0, and anything outside 1 to 7 also shows the blank entry;
    // the stored value stays as it is.
    m_ui->cbMotivo->setCurrentIndex(motivo >= 1 && motivo <= 7 ? motivo : 0);
    const QString tiss = linha ? regra::tx(altaHospCps(), "TIPOALTATISS").trimmed() : QString();
    const int pos = m_ui->cbTiss->findData(tiss);
    // A code missing from the filtered list gives -1 and is shown as blank.
    m_ui->cbTiss->setCurrentIndex(pos < 0 ? 0 : pos);
}

// The reasons depend on the insurer, so the list is built again after a load and after a save.
// Clearing it loses the selection, which mostra() restores at the end.
void TAltaHospitalar::encheMotivos()
{
    altahosp::filtraMotivosTiss(m_motivos);
    m_ui->cbTiss->clear();
    m_ui->cbTiss->addItem(QString());
    if (m_motivos->active())
        for (m_motivos->first(); !m_motivos->eof(); m_motivos->next())
            m_ui->cbTiss->addItem(regra::tx(m_motivos, "CODIGO").trimmed() + QStringLiteral(" - ") + regra::tx(m_motivos, "DESCRICAO"),
                                  regra::tx(m_motivos, "CODIGO").trimmed());
    mostra();
}

// An empty box releases the attendance, an unusable code leaves everything as it is with a
// warning, and any other code is loaded.
void TAltaHospitalar::Edit1Exit()
{
    const QString texto = m_ui->Edit1->text().trimmed();
    if (texto.isEmpty()) {
        // Only what this window loaded is put away; a row another window
        // stands on stays as that window left it.
        if (altaHospDaJanela()) {
            // The edit is cancelled before the close, so the typed values are dropped and not left
            // pending.
            if (altaHospEditando()) altaHospCps()->cancel();
            altaHospCps()->close();
            DadosPacientes()->Paciente->close();
        }
        altaHospCarregado = 0;
        estadoMudou();
        return;
    }
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok || codigo <= 0) {
        ui::warning(QStringLiteral("Atendimento não Encontrado!"));
        return;
    }
    // Leaving the box again with the same code must not load it anew, as that would discard what
    // has been typed in the other fields.
    if (altaHospCarregado == codigo && altaHospDaJanela() && altaHospEditando()) return;
    if (altahosp::carrega(codigo)) encheMotivos();
    // Needed after a failed load or a refused edit too, so that the buttons match the row.
    estadoMudou();
}

void TAltaHospitalar::SB2Click()
{
    TConsultaAPac* consulta = ConsultaAPac();
    // "0" stands for nothing chosen. It is set before the dialog opens, so an earlier choice is
    // not taken for a new one.
    consulta->Resultado->setText(QStringLiteral("0"));
    consulta->exec();
    if (consulta->Resultado->text() == QLatin1String("0")) return;
    m_ui->Edit1->setText(QString::number(static_cast<qint64>(consulta->CodigoCPSno())));
    // setText does not emit editingFinished, so the load has to be called here.
    Edit1Exit();
}

void TAltaHospitalar::SpeedButton3Click()
{
    // The bed map is created at the first use and found again later as a direct child of this
    // window.
    auto* mapa = findChild<TOcupLeito*>(QString(), Qt::FindDirectChildrenOnly);
    if (!mapa) mapa = new TOcupLeito(this);
    mapa->VemdeOnde = QStringLiteral("AltaHospitalar");
    // The map is reused, so the code of an earlier choice must be reset; 0 afterwards means that
    // no bed was picked.
    mapa->Codigocps = 0;
    mapa->exec();
    if (mapa->Codigocps <= 0) return;
    m_ui->Edit1->setText(QString::number(static_cast<qint64>(mapa->Codigocps)));
    Edit1Exit();
}

void TAltaHospitalar::wDa_AltaClick() { altahosp::preenche(QDateTime::currentDateTime()); }

void TAltaHospitalar::SpeedButton2Click() { altahosp::limpa(QDate::currentDate()); }

// Saves only if the box still names the loaded attendance. With an empty box and nothing loaded
// both sides are 0, and confirma() then gives the notice itself.
void TAltaHospitalar::ConfirmarClick()
{
    // The field names what is saved: a code typed and not loaded yet saves nothing.
    if (m_ui->Edit1->text().trimmed().toLongLong() != altaHospCarregado) {
        ui::information(QStringLiteral("Favor selecionar um atendimento"));
        m_ui->Edit1->setFocus();
        return;
    }
    const qint64 codigo = altaHospCarregado;
    if (altahosp::confirma()) {
        // The save is said where the user looks next, without a box to close.
        const bool retirada = altaHospDaJanela() && regra::nulo(altaHospCps(), "DATASAIDA");
        m_estado->setText(QStringLiteral("Alta do atendimento %1 %2 às %3")
                              .arg(codigo)
                              .arg(retirada ? QStringLiteral("retirada") : QStringLiteral("gravada"))
                              .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
        // Built again after the save, with the insurer looked up anew for the stored row.
        encheMotivos();
    }
    // Runs after a failed save as well, because the row may have come back in editing or only as
    // stored.
    estadoMudou();
}

// Drops the typed values and releases the attendance. A row that another window has moved is not
// closed, but this window forgets its code in either case.
void TAltaHospitalar::NaoConfirmarClick()
{
    if (altaHospDaJanela()) {
        if (altaHospEditando()) altaHospCps()->cancel();
        altaHospCps()->close();
        DadosPacientes()->Paciente->close();
    }
    altaHospCarregado = 0;
    m_ui->Edit1->clear();
    estadoMudou();
}

// Prints the discharge notice of the loaded attendance from the row as it stands, without saving
// first.
void TAltaHospitalar::PrintClick()
{
    if (m_ui->Edit1->text().trimmed().isEmpty()) {
        ui::information(QStringLiteral("Favor selecionar um atendimento"));
        m_ui->Edit1->setFocus();
        return;
    }
    if (!altaHospConfere()) return;
    db::DataSet* c = altaHospCps();
    Dados()->FixaPaciente(QString::number(regra::inteiro(c, "CODIGOPAC")));
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    const int convenio = regra::inteiro(c, "CONVENIO");
    // The billing company is read from the insurer's row, so that row must first stand on the
    // insurer of this attendance.
    if (regra::inteiro(conv, "CONVENIO") != convenio) conv->locate(QStringLiteral("CONVENIO"), {convenio});
    const int empresa = regra::inteiro(conv, "EMPRESA");
    // The insurer's billing company heads the paper; company 1 again afterwards, also on a failure.
    struct VoltaEmpresa {
        // Runs on each way out of PrintClick once volta exists, exceptions included. That is why
        // volta is declared before the company is changed.
        ~VoltaEmpresa() { Dados()->MudaEmpresa(1); }
    } volta;
    // An insurer without a company leaves the current one in place.
    if (empresa > 0) Dados()->MudaEmpresa(empresa);
    const qint64 codigo = static_cast<qint64>(regra::num(c, "CODIGOCPS"));
    const QString principal = regra::tx(c, "PRINCIPAL").trimmed();
    // Built and shown while volta is still alive, so the paper takes the insurer's company before
    // company 1 returns.
    registro::mostraImpressao(avisoalta::Documento(codigo, principal), m_ui->CheckBox1->isChecked());
}
