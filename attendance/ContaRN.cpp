#include "attendance/ContaRN.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>
#include <utility>

#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace {

// Columns of the mother's record the newborn does not take.
const QSet<QString>& contaRnSemCopia()
{
    static const QSet<QString> nomes = {
        QStringLiteral("PAI"),          QStringLiteral("CONJUGE"),   QStringLiteral("SOLUCX"),
        QStringLiteral("FQESCOLAR"),    QStringLiteral("A_CPF"),     QStringLiteral("A_MEDICOS"),
        QStringLiteral("TRABALHO1"),    QStringLiteral("SANGUE"),    QStringLiteral("FATORRH"),
        QStringLiteral("ESCOLARIDADE"), QStringLiteral("IMH"),       QStringLiteral("OBSERVACAO"),
        QStringLiteral("VACINA"),       QStringLiteral("IMPORTADO"), QStringLiteral("DATAEXPEDICAO")};
    return nomes;
}

// Columns set on the newborn's own values right after the copy; copying the
// mother's first would only run their rules on a value about to go.
const QSet<QString>& contaRnProprias()
{
    static const QSet<QString> nomes = {QStringLiteral("A_NOME"), QStringLiteral("MAE"), QStringLiteral("NASC"),
                                        QStringLiteral("SEXO"), QStringLiteral("CIVIL")};
    return nomes;
}

// One row of a table read by a key, as field name -> value.
QHash<QString, QVariant> contaRnLinha(const QString& sql, const char* chave, const QVariant& valor)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QString::fromLatin1(chave), valor);
    q.open();
    QHash<QString, QVariant> linha;
    if (q.isEmpty()) return linha;
    for (int i = 0; i < q.fieldCount(); ++i) linha.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return linha;
}

bool contaRnVazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Puts the mother's value in a field while the rule of the field is held back.
void contaRnSemRegra(db::Field* f, const QVariant& valor)
{
    if (!f) return;
    auto regra = f->onValidate.replace(nullptr);
    try {
        f->setValue(valor);
    } catch (...) {
        (void)f->onValidate.replace(std::move(regra));
        throw;
    }
    (void)f->onValidate.replace(std::move(regra));
}

// Holds back a dataset's after-post handler (its retaining commit) while the
// three rows are stored, so that they are committed together.
class ContaRnAposGravar {
public:
    ContaRnAposGravar(db::DataSet* ds, db::Event<void(db::DataSet&)>::Handler substituto) : m_ds(ds)
    {
        m_anterior = ds->afterPost.replace(std::move(substituto));
    }
    ~ContaRnAposGravar() { (void)m_ds->afterPost.replace(std::move(m_anterior)); }
    ContaRnAposGravar(const ContaRnAposGravar&) = delete;
    ContaRnAposGravar& operator=(const ContaRnAposGravar&) = delete;
    const db::Event<void(db::DataSet&)>::Handler& anterior() const { return m_anterior; }

private:
    db::DataSet* m_ds;
    db::Event<void(db::DataSet&)>::Handler m_anterior;
};

void contaRnReabreAtendimento(db::DataSet* cps1, double codigo)
{
    cps1->close();
    cps1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(static_cast<qlonglong>(codigo)));
    cps1->open();
}

void contaRnReabrePaciente(db::DataSet* paciente, double codigo)
{
    paciente->close();
    paciente->setSqlLine(1, QStringLiteral("WHERE Paciente.CODIGOPAC=0%1").arg(static_cast<qlonglong>(codigo)));
    paciente->open();
}

}  // namespace

void CriarContaRN()
{
    TDados* d = Dados();
    if (!d || !DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    db::DataSet* paciente = DadosPacientes()->Paciente;

    // The patient shown is a newborn already.
    if (regra::tx(cps1, "NOMEREAL").isEmpty() ? regra::tx(cps1, "A_NOME").startsWith(QLatin1String("RN "))
                                              : regra::tx(cps1, "NOMEREAL").startsWith(QLatin1String("RN ")))
        return;
    if (!ui::confirm(QStringLiteral("Deseja criar atendimento do RN?"))) return;
    const int tipo = regra::inteiro(cps1, "CODIGOPLA");
    if (tipo != 3 && tipo != 7) {
        ui::warning(QStringLiteral("Somente é possivel criar para um internamento\rAtendimento não é um internamento"));
        return;
    }
    const std::optional<QString> sexo = ui::inputBox(QStringLiteral("Informe o Sexo do Rescem Nascido"), QStringLiteral("M/F"));
    if (!sexo || (*sexo != QLatin1String("M") && *sexo != QLatin1String("F"))) {
        ui::warning(QStringLiteral("Só permitido sexo M ou F"));
        return;
    }

    const double codigoMae = regra::num(cps1, "CODIGOCPS");
    const QHash<QString, QVariant> cpsMae = contaRnLinha(QStringLiteral("SELECT * FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"),
                                                         "CODIGOCPS", static_cast<qlonglong>(codigoMae));
    if (cpsMae.isEmpty()) return;
    const QHash<QString, QVariant> pacMae = contaRnLinha(
        QStringLiteral("SELECT FIRST 1 * FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"), "CODIGOPAC", cpsMae.value("CODIGOPAC"));
    if (pacMae.isEmpty()) return;
    const QString nomeMae = pacMae.value(QStringLiteral("A_NOME")).toString();

    db::Transaction* tr = SGBD()->TransFatura;
    // The rows are committed together at the end: the usual commit after
    // each post is held back, and each dataset stands on its new row.
    ContaRnAposGravar semCommitPac(paciente, [](db::DataSet&) {});
    ContaRnAposGravar semCommitCps(cps1, [](db::DataSet&) {});
    ContaRnAposGravar semCommitCtl(DadosAtendimento()->CPSControle, [](db::DataSet&) {});

    double codigoPac = 0;
    double codigoNovo = 0;
    QString grupoSus;
    try {
        // The newborn's patient row: the mother's record, less what is the mother's own.
        if (!paciente->active()) paciente->open();
        paciente->append();
        db::Field* matricula = paciente->findField(QStringLiteral("MATRICULA"));
        auto regraMatricula = matricula ? matricula->onValidate.replace(nullptr) : db::Event<void(db::Field&)>::Handler();
        for (int i = 1; i < paciente->fieldCount(); ++i) {
            db::Field* f = paciente->field(i);
            const QString nome = f->fieldName().toUpper();
            if (f->isCalculated() || nome.startsWith(QLatin1String("FR")) || contaRnSemCopia().contains(nome) ||
                contaRnProprias().contains(nome))
                continue;
            const QVariant valor = pacMae.value(nome);
            if (contaRnVazio(valor)) continue;
            try {
                f->setValue(valor);
            } catch (const db::Abort&) {
                ui::error(QStringLiteral("Erro ao copiar o campo:") + f->fieldName() + QStringLiteral("\r") + valor.toString());
            } catch (const db::Error&) {
                ui::error(QStringLiteral("Erro ao copiar o campo:") + f->fieldName() + QStringLiteral("\r") + valor.toString());
            }
        }
        for (const QString& nome : contaRnSemCopia())
            if (db::Field* f = paciente->findField(nome); f && !f->isNull()) f->clear();
        regra::poe(paciente, "CIVIL", QStringLiteral("1"));
        regra::poe(paciente, "MAE", nomeMae);
        regra::poe(paciente, "A_NOME", QStringLiteral("RN DE ") + nomeMae);
        // Born today: the birthday notice of the birth date's rule says nothing to anyone here.
        contaRnSemRegra(regra::campo(paciente, "NASC"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(paciente, "SEXO", *sexo);
        if (matricula) (void)matricula->onValidate.replace(std::move(regraMatricula));
        paciente->post();
        codigoPac = regra::num(paciente, "CODIGOPAC");
        contaRnReabrePaciente(paciente, codigoPac);

        // The newborn's attendance, from the mother's.
        cps1->append();
        regra::poe(cps1, "CONVENIO", cpsMae.value(QStringLiteral("CONVENIO")));
        if (!cpsMae.value(QStringLiteral("A_VALIDADE")).isNull())
            regra::poe(cps1, "A_VALIDADE", cpsMae.value(QStringLiteral("A_VALIDADE")));
        regra::poe(cps1, "A_DATAFAT", cpsMae.value(QStringLiteral("A_DATAFAT")));
        regra::poe(cps1, "A_HORA", cpsMae.value(QStringLiteral("A_HORA")));
        regra::poe(cps1, "CODIGOPLA", cpsMae.value(QStringLiteral("CODIGOPLA")));
        regra::poe(cps1, "CODIGOPAC", codigoPac);
        regra::poe(cps1, "MEDRESP", cpsMae.value(QStringLiteral("MEDRESP")));
        regra::poe(cps1, "ESPECIALIDADE", cpsMae.value(QStringLiteral("ESPECIALIDADE")));
        regra::poe(cps1, "CORONAVIRUS", QStringLiteral("N"));
        // The patient's rule dates a new attendance now; the newborn's starts with the mother's.
        regra::poe(cps1, "A_DATAFAT", cpsMae.value(QStringLiteral("A_DATAFAT")));
        regra::poe(cps1, "A_HORA", cpsMae.value(QStringLiteral("A_HORA")));
        // The newborn stays with the mother: same ward and bed. The bed's
        // occupant stays the mother, so the bed rule is held back.
        contaRnSemRegra(regra::campo(cps1, "A_ALA"), cpsMae.value(QStringLiteral("A_ALA")));
        contaRnSemRegra(regra::campo(cps1, "A_LEITO"), cpsMae.value(QStringLiteral("A_LEITO")));
        for (const char* nome : {"MATRICULA", "A_CID", "PLANO", "A_ULTPAGTO", "SOLCREMEB", "SOLDATA", "UFCREMEBSOL", "SOLESP1"}) {
            const QVariant valor = cpsMae.value(QString::fromLatin1(nome));
            if (!valor.isNull()) contaRnSemRegra(regra::campo(cps1, nome), valor);
        }
        regra::poe(cps1, "TIPOATEND1", QStringLiteral("9"));
        if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
        const QVariant kind = DadosConvenios()->Convenio->lookup(QStringLiteral("CONVENIO"), {cpsMae.value(QStringLiteral("CONVENIO"))},
                                                  QStringLiteral("FROMCONVENIO"));
        if (kind.toString().trimmed() == QLatin1String("10")) {
            grupoSus = QStringLiteral("03");
            regra::poe(cps1, "GRUPOSUS", grupoSus);
            regra::poe(cps1, "PRINCIPAL", QStringLiteral("01060010"));
        }
        cps1->post();
        // The row just stored, never "the last of the table": another
        // workstation may have registered one since.
        codigoNovo = regra::num(cps1, "CODIGOCPS");
        {
            // The attendance's insert statement leaves these two out; written here so that they are stored.
            db::Query q(SGBD()->Fatura, tr);
            q.setSql(QStringLiteral("UPDATE CPS1 SET CORONAVIRUS = :CORONAVIRUS, GRUPOSUS = :GRUPOSUS WHERE CODIGOCPS = :CODIGOCPS"));
            q.setParam(QStringLiteral("CORONAVIRUS"), QStringLiteral("N"));
            q.setParam(QStringLiteral("GRUPOSUS"), grupoSus.isEmpty() ? QVariant() : QVariant(grupoSus));
            q.setParam(QStringLiteral("CODIGOCPS"), static_cast<qlonglong>(codigoNovo));
            q.execSQL();
        }
        contaRnReabreAtendimento(cps1, codigoNovo);

        db::DataSet* controle = DadosAtendimento()->CPSControle;
        controle->close();
        controle->open();
        controle->append();
        regra::poe(controle, "CODIGOCPS", codigoNovo);
        regra::poe(controle, "DETALHE",
                   QStringLiteral("CPS complementar da CPS:") + QString::number(static_cast<qlonglong>(codigoMae)));
        regra::poe(controle, "AVISO", QStringLiteral("S"));
        regra::poe(controle, "STATUS", QStringLiteral("Concluído"));
        controle->post();
        tr->commitRetaining();
    } catch (...) {
        // Nothing half-done: the patient, the attendance and the control row go together.
        for (db::DataSet* ds : {DadosAtendimento()->CPSControle, cps1, paciente})
            if (ds->state() == db::State::Insert || ds->state() == db::State::Edit) ds->cancel();
        tr->rollbackRetaining();
        try {
            contaRnReabreAtendimento(cps1, codigoMae);
            if (paciente->active()) contaRnReabrePaciente(paciente, cpsMae.value(QStringLiteral("CODIGOPAC")).toDouble());
        } catch (...) {
            os::logSwallowed("CriarContaRN");
        }
        throw;
    }
    // What the usual after-post handler of the patient does besides its
    // commit (the newborn's phones go to the contacts) runs now on the stored row.
    if (semCommitPac.anterior()) {
        try {
            semCommitPac.anterior()(*paciente);
        } catch (const db::Error&) {
            os::logSwallowed("CriarContaRN contatos");
        }
    }
    ui::information(QStringLiteral("CPS do RN gerada com sucesso"));
}
