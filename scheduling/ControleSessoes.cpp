/*
 * Edits the physiotherapy sessions of one day in a grid and checks each save against the number of
 * sessions its attendance allows. The day comes in through mostraDia and the panel is switched by
 * ativa; both end in reabre, the one place that runs the query. Choosing an attendance fills in
 * the patient, whose own check fills in the name. A save passes through antesDeGravar, which locks
 * and counts, and then depoisDeGravar, which commits and reloads. Dataset, checks and lock share
 * TransSessoes, so the lock and the write belong to the same transaction.
 */
#include "scheduling/ControleSessoes.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "data/U_SGBD.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/MostraProntuario.h"

namespace {

// Null becomes 0, which the callers treat as "no code"; a fractional part would be dropped.
qlonglong controleSessoesCodigo(const QVariant& v) { return v.isNull() ? 0 : static_cast<qlonglong>(v.toDouble()); }

}  // namespace

// The texts are stored as they stand in STATUS. "Já Atendido" is repeated in the count of
// antesDeGravar and "Marcado" in depoisDeInserir, so a changed wording must be changed there too.
const QStringList& TControleSessoes::estados()
{
    static const QStringList e{QStringLiteral("Marcado"), QStringLiteral("Já Atendido"), QStringLiteral("Não compareceu"),
                               QStringLiteral("Cancelado")};
    return e;
}

TControleSessoes::TControleSessoes(QWidget* parent) : QGroupBox(QStringLiteral("CONTROLE DE SESSÕES"), parent)
{
    setObjectName(QStringLiteral("ControleSessoes"));
    db::Database* banco = SGBD() ? SGBD()->Fatura : nullptr;
    // Sessions commit on their own, so a refused save never holds the
    // attendance's lock nor undoes anyone else's work.
    TransSessoes = new db::Transaction(banco, this);
    MarcaSessoes = new db::DataSet(banco, TransSessoes, this);
    MarcaSessoes->setObjectName(QStringLiteral("MarcaSessoes"));
    // A_NOME comes from the joined patient and is absent from the insert and update statements, so
    // writing to that field only affects what is displayed. The left join keeps sessions whose
    // patient is not found.
    MarcaSessoes->setSql(QStringList{
        QStringLiteral("select marcasessoes.INDICE, marcasessoes.DATA, marcasessoes.HORAENTRADA, marcasessoes.HORASAIDA, "
                       "marcasessoes.CODIGOPAC, marcasessoes.OBSERVACAO, marcasessoes.DATASINC, "),
        QStringLiteral("   marcasessoes.DATA2, paciente.a_nome, marcasessoes.codigocps, marcasessoes.status from marcasessoes"),
        QStringLiteral("left join paciente on (paciente.codigopac = marcasessoes.codigopac)"),
        QStringLiteral("WHERE MARCASESSOES.DATA = :DIA"), QStringLiteral("ORDER BY MARCASESSOES.HORAENTRADA, MARCASESSOES.INDICE")});
    MarcaSessoes->setInsertSql(QStringLiteral(
        "INSERT INTO MARCASESSOES (DATA, HORAENTRADA, HORASAIDA, CODIGOPAC, OBSERVACAO, DATASINC, DATA2, CODIGOCPS, STATUS) "
        "VALUES (:DATA, :HORAENTRADA, :HORASAIDA, :CODIGOPAC, :OBSERVACAO, :DATASINC, :DATA2, :CODIGOCPS, :STATUS)"));
    // :OLD_INDICE is the key as it was read, so the statement finds its row by the original value.
    MarcaSessoes->setModifySql(QStringLiteral(
        "UPDATE MARCASESSOES SET DATA = :DATA, HORAENTRADA = :HORAENTRADA, HORASAIDA = :HORASAIDA, CODIGOPAC = :CODIGOPAC, "
        "OBSERVACAO = :OBSERVACAO, DATASINC = :DATASINC, DATA2 = :DATA2, CODIGOCPS = :CODIGOCPS, STATUS = :STATUS WHERE INDICE = :OLD_INDICE"));
    MarcaSessoes->setDeleteSql(QStringLiteral("DELETE FROM MARCASESSOES WHERE INDICE = :OLD_INDICE"));
    // INDICE is left out of the insert because the server draws it from the generator. The row in
    // memory does not know its number at that point; depoisDeGravar fetches it from insertedKey().
    MarcaSessoes->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSFISIO"), 1,
                                    db::DataSet::GeneratorField::Apply::OnServer};
    // Returns the field so that the caller can go on to set required or keep the pointer for a
    // validator.
    const auto rotulo = [this](const char* campo, const char* texto, const char* formato = nullptr, const char* mascara = nullptr) {
        db::Field* f = MarcaSessoes->addField(QLatin1String(campo));
        f->displayLabel = QString::fromUtf8(texto);
        if (formato) f->displayFormat = QLatin1String(formato);
        if (mascara) f->editMask = QLatin1String(mascara);
        return f;
    };
    rotulo("DATA", "Data", "dd/MM/yy", "!99/99/0000;1;_")->required = true;
    rotulo("HORAENTRADA", "Entrada", "hh:mm", "!90:00;1;_")->required = true;
    rotulo("HORASAIDA", "Saída", "hh:mm", "!90:00;1;_");
    db::Field* paciente = rotulo("CODIGOPAC", "Cód");
    rotulo("OBSERVACAO", "Observação");
    db::Field* atendimento = rotulo("CODIGOCPS", "CPS");
    rotulo("STATUS", "Condição");
    rotulo("A_NOME", "Paciente");
    MarcaSessoes->afterInsert = [this](db::DataSet& ds) { depoisDeInserir(ds); };
    MarcaSessoes->beforePost = [this](db::DataSet& ds) { antesDeGravar(ds); };
    MarcaSessoes->afterPost = [this](db::DataSet& ds) { depoisDeGravar(ds); };
    // The deletion is committed at once, like a save, and the day is read again with no particular
    // row to return to.
    MarcaSessoes->afterDelete = [this](db::DataSet&) {
        TransSessoes->commitRetaining();
        reabre(QVariant());
    };
    // These two form a chain: validaAtendimento writes CODIGOPAC, and validaPaciente, the check on
    // that field, writes A_NOME.
    atendimento->onValidate = [this](db::Field& f) { validaAtendimento(f); };
    paciente->onValidate = [this](db::Field& f) { validaPaciente(f); };
    FonteSessoes = new db::DataSource(MarcaSessoes, this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    DBFisioterapia = new ui::DBGrid(this);
    DBFisioterapia->setObjectName(QStringLiteral("DBFisioterapia"));
    DBFisioterapia->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 70},
                                {QStringLiteral("HORAENTRADA"), QStringLiteral("Entrada"), 55},
                                {QStringLiteral("HORASAIDA"), QStringLiteral("Saída"), 55},
                                {QStringLiteral("CODIGOCPS"), QStringLiteral("CPS"), 70},
                                {QStringLiteral("CODIGOPAC"), QStringLiteral("Cód"), 60},
                                {QStringLiteral("A_NOME"), QStringLiteral("Paciente"), 220},
                                {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 220},
                                {QStringLiteral("STATUS"), QStringLiteral("Condição"), 110}});
    DBFisioterapia->setDataSource(FonteSessoes);
    DBFisioterapia->setEditable(true);
    // The patient cannot be typed in; it follows from the attendance. A_NOME still gets a lookup
    // below, which picks an attendance and not a patient.
    DBFisioterapia->setFieldReadOnly(QStringLiteral("CODIGOPAC"), true);
    DBFisioterapia->setFieldReadOnly(QStringLiteral("A_NOME"), true);
    for (const char* campo : {"CODIGOCPS", "A_NOME"}) {
        ui::GridEditor ed;
        ed.lookup = true;
        DBFisioterapia->setFieldEditor(QLatin1String(campo), ed);
    }
    ui::GridEditor estado;
    estado.pickList = estados();
    DBFisioterapia->setFieldEditor(QStringLiteral("STATUS"), estado);
    DBFisioterapia->onLookup = [this](db::Field* f, int tecla, const QString& primeira) {
        if (!f) return;
        const QString c = f->fieldName().toUpper();
        if (c != QLatin1String("CODIGOCPS") && c != QLatin1String("A_NOME")) return;
        // F1 opens the lookup with no starting text; otherwise the text received with the key is
        // passed on as the start of the search.
        DBFisioterapiaEditButtonClick(tecla == Qt::Key_F1 ? QString() : primeira);
    };
    connect(DBFisioterapia, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBFisioterapiaDblClick(); }));
    raiz->addWidget(DBFisioterapia);
    setMinimumHeight(130);
    // Starts hidden and with the dataset closed; ativa(true) is what opens it.
    hide();
}

TControleSessoes::~TControleSessoes()
{
    // The grid lets go of the source before the dataset closes, and a pending edit is cancelled,
    // so destroying the panel never saves a half-typed session.
    DBFisioterapia->setDataSource(nullptr);
    if (MarcaSessoes->state() != db::State::Browse && MarcaSessoes->state() != db::State::Inactive) MarcaSessoes->cancel();
    MarcaSessoes->close();
}

void TControleSessoes::ativa(bool ligado)
{
    setVisible(ligado);
    if (!ligado) {
        // Hiding the panel discards an unfinished edit or insert instead of posting it.
        if (MarcaSessoes->state() == db::State::Edit || MarcaSessoes->state() == db::State::Insert) MarcaSessoes->cancel();
        MarcaSessoes->close();
        return;
    }
    // With no day given yet nothing is opened; the later mostraDia call does it.
    if (dia.isValid()) reabre(QVariant());
}

void TControleSessoes::mostraDia(const QDate& d)
{
    dia = d;
    // The day is remembered even while hidden, so ativa(true) opens the right one. isHidden()
    // looks at the panel's own hide state, so a panel switched on inside a window not yet shown
    // still loads.
    if (isHidden()) return;
    reabre(QVariant());
}

// Closes and opens again so that the new :DIA takes effect and the rows come back in entry-time
// order. A valid indice puts the cursor back on that session; an empty QVariant leaves it where
// the opening put it.
void TControleSessoes::reabre(const QVariant& indice)
{
    MarcaSessoes->close();
    MarcaSessoes->setParam(QStringLiteral("DIA"), dia);
    MarcaSessoes->open();
    if (indice.isValid() && !indice.isNull()) MarcaSessoes->locate(QStringLiteral("INDICE"), {indice});
}

void TControleSessoes::depoisDeInserir(db::DataSet& ds)
{
    const QDateTime agora = QDateTime::currentDateTime();
    // Placeholder for the server's key; depoisDeGravar recognises the 0 and replaces it.
    ds.fieldByName(QStringLiteral("INDICE"))->setValue(0);
    // Uses the day on display, not today, since reabre selects by that day and the session should
    // still be listed after the save. Today serves only when no day was set.
    ds.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime(dia.isValid() ? dia : agora.date(), QTime(0, 0)));
    ds.fieldByName(QStringLiteral("DATASINC"))->setValue(agora);
    ds.fieldByName(QStringLiteral("DATA2"))->setValue(agora);
    // 1899-12-30 is the zero date of Delphi-style date values, so the field carries a plain time.
    // Seconds are dropped: 14:37:52 is stored as 14:37.
    ds.fieldByName(QStringLiteral("HORAENTRADA"))->setValue(QDateTime(QDate(1899, 12, 30), QTime(agora.time().hour(), agora.time().minute())));
    ds.fieldByName(QStringLiteral("STATUS"))->setValue(QStringLiteral("Marcado"));
}

void TControleSessoes::validaAtendimento(db::Field& f)
{
    const qlonglong cps = controleSessoesCodigo(f.value());
    // Clearing the attendance does not clear the patient already in the row.
    if (!cps) return;
    db::Query q(MarcaSessoes->database(), TransSessoes);
    q.setSql(QStringLiteral("select codigopac from cps1 where codigocps = :CPS"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    // An attendance that does not exist leaves the patient as it was.
    if (q.isEmpty()) return;
    MarcaSessoes->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(q.field(0)->value());
}

void TControleSessoes::validaPaciente(db::Field& f)
{
    // Runs on a change of patient code; 0 or null passes unchecked. An inactive or unknown patient
    // is refused through db::abort() after the message.
    const qlonglong codigo = controleSessoesCodigo(f.value());
    if (!codigo) return;
    db::Query q(MarcaSessoes->database(), TransSessoes);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, A_NOME, TELEFONE, CONVENIO, OBSERVACAO, VALIDADE, ATIVO, CONVPLANO FROM PACIENTE"),
                         QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY CODIGOPAC")});
    q.setParam(QStringLiteral("CODIGOPAC"), codigo);
    q.open();
    // Only "N" blocks; an empty ATIVO counts as active.
    if (!q.isEmpty() && q.fieldByName(QStringLiteral("ATIVO"))->asString().trimmed() == QLatin1String("N")) {
        ui::error(QStringLiteral("Paciente se encontra desativadoImpossivel Cadastrar"));
        db::abort();
    }
    if (q.isEmpty()) {
        ui::information(QStringLiteral("Paciente não Cadastrado!"));
        db::abort();
    }
    // Puts the name in the row right away, so the grid shows it before the save and the reload
    // that would bring it through the join.
    MarcaSessoes->fieldByName(QStringLiteral("A_NOME"))->setValue(q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed());
    const QString obs = q.fieldByName(QStringLiteral("OBSERVACAO"))->asString().trimmed();
    if (!obs.isEmpty()) ui::information(QStringLiteral("Observação Importante!") + QLatin1Char('\n') + obs);
}

void TControleSessoes::antesDeGravar(db::DataSet& ds)
{
    // Last check before the write. If it passes, the lock is left in place on purpose and is
    // released by the commit in depoisDeGravar; committing here would let another station count
    // before this row is written.
    const qlonglong cps = controleSessoesCodigo(ds.fieldByName(QStringLiteral("CODIGOCPS"))->value());
    // The attendance is locked until this save commits: the count and the
    // write are one step for every station.
    db::Query trava(ds.database(), TransSessoes);
    trava.setSql(QStringLiteral("SELECT DIARIA FROM CPS1 WHERE CODIGOCPS = :CPS WITH LOCK"));
    trava.setParam(QStringLiteral("CPS"), cps);
    trava.open();
    // An attendance that is not found allows 0 sessions, and 0 is never above a count, so the save
    // is refused.
    const int diaria = trava.isEmpty() ? 0 : trava.field(0)->asInteger();
    db::Query conta(ds.database(), TransSessoes);
    // Counts over all days, and only attended sessions: those booked, missed or cancelled do not
    // use up the allowance.
    conta.setSql(QStringLiteral("select count(*) contador from marcasessoes where codigocps = :CPS and status = 'Já Atendido'"));
    conta.setParam(QStringLiteral("CPS"), cps);
    conta.open();
    const int atendidas = conta.field(0)->asInteger();
    // With DIARIA 10, nine attended sessions let the save through (10 > 9) and ten refuse it.
    if (diaria > atendidas) return;
    // Undone before the message opens, so that no other station waits on the lock while the user
    // reads. The retaining form keeps the transaction usable for the open dataset.
    TransSessoes->rollbackRetaining();
    ui::error(QStringLiteral("É necessário gerar outra CPS para esse atendimento de fisioterapia."));
    db::abort();
}

void TControleSessoes::depoisDeGravar(db::DataSet& ds)
{
    QVariant indice = ds.fieldByName(QStringLiteral("INDICE"))->value();
    // After an insert the row still holds the 0 of depoisDeInserir, so the key reported by the
    // server is taken; after an edit INDICE is already right.
    if ((indice.isNull() || indice.toInt() == 0) && !ds.insertedKey().isEmpty()) indice = ds.insertedKey().first();
    // The commit comes before the reload: it makes the session visible to other stations and ends
    // the lock on the attendance.
    TransSessoes->commitRetaining();
    reabre(indice);
}

void TControleSessoes::DBFisioterapiaEditButtonClick(const QString& tecla)
{
    double cps = 0;
    if (escolheAtendimento) {
        cps = escolheAtendimento(tecla);
    } else {
        TConsultaAPac* a = ConsultaAPac();
        a->TeclaInicial = tecla;
        // "0" is set before the lookup opens and tested after it closes: if it is still there,
        // nothing was chosen and the session stays untouched.
        a->Resultado->setText(QStringLiteral("0"));
        a->exec();
        if (a->Resultado->text() == QLatin1String("0")) return;
        cps = a->CodigoCPSno();
    }
    if (cps <= 0 || !MarcaSessoes->active()) return;
    // In browse state an empty day gets a new row, with the defaults of depoisDeInserir, and
    // otherwise the current session is edited. A row already being edited or inserted is simply
    // used.
    if (MarcaSessoes->state() == db::State::Browse) {
        if (MarcaSessoes->isEmpty()) MarcaSessoes->append();
        else MarcaSessoes->edit();
    }
    MarcaSessoes->fieldByName(QStringLiteral("CODIGOCPS"))->setValue(cps);
}

void TControleSessoes::DBFisioterapiaDblClick()
{
    if (!MarcaSessoes->active() || MarcaSessoes->isEmpty()) return;
    const qlonglong paciente = controleSessoesCodigo(MarcaSessoes->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    if (!paciente) return;
    // The member is a plain QDialog pointer; the cast of null gives null, so the first double
    // click creates the dialog and later ones reuse it.
    auto* d = qobject_cast<TMostraProntuario*>(m_prontuario);
    if (!d) {
        d = new TMostraProntuario(this);
        m_prontuario = d;
    }
    // Set before the dialog opens, since the same dialog serves every patient.
    d->Marcacao = QString::number(paciente);
    if (exibeModal) exibeModal(*d);
    else d->exec();
}
