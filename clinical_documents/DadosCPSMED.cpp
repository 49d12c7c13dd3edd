/*
 * Keeps the CPSPARTO rows of one attendance in a data set, with a data source on top for the
 * controls. abre picks the attendance and reads its rows, an insert stamps the same attendance
 * number on the new row, and each post or delete commits and then rereads the rows. The shared
 * instance has to be registered with setDadosCPSMED before DadosCPSMED returns anything but null.
 */
#include "clinical_documents/DadosCPSMED.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace {
// Does not own the module; it turns null by itself when the object is destroyed.
QPointer<TDadosCPSMED> dadosCpsMedInstancia;
}

TDadosCPSMED* DadosCPSMED() { return dadosCpsMedInstancia; }
void setDadosCPSMED(TDadosCPSMED* m) { dadosCpsMedInstancia = m; }

TDadosCPSMED::TDadosCPSMED(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DadosCPSMED"));
    TSGBD* s = SGBD();
    CPSParto = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    CPSParto->setSql(QStringList{QStringLiteral("SELECT * FROM CPSPARTO"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    CPSParto->setInsertSql(
        QStringLiteral("INSERT INTO CPSPARTO (CODIGOCPS, AVALIACAO, CAMPOG, PN, PC, CAMPOA, TA, TEMPERATURA, DUM, IG, DPP, DPPUSG, "
                       "ULTIMA_MENSTRUACAO, TEMPO_GRAVIDEZ, ADMPARTONORMAL, ADMCLINICAOBST, LEITOSOBS, LEITOOBSHORAS, RETORNODOM, INTERNAR, CID) "
                       "VALUES (:CODIGOCPS, :AVALIACAO, :CAMPOG, :PN, :PC, :CAMPOA, :TA, :TEMPERATURA, :DUM, :IG, :DPP, :DPPUSG, "
                       ":ULTIMA_MENSTRUACAO, :TEMPO_GRAVIDEZ, :ADMPARTONORMAL, :ADMCLINICAOBST, :LEITOSOBS, :LEITOOBSHORAS, :RETORNODOM, :INTERNAR, :CID)"));
    // CODIGOCPS is left out, so an edit cannot move a row to another attendance. The SELECT reads
    // all columns, but one that is absent from this list and from the insert's is not saved.
    CPSParto->setModifySql(
        QStringLiteral("UPDATE CPSPARTO SET AVALIACAO = :AVALIACAO, CAMPOG = :CAMPOG, PN = :PN, PC = :PC, CAMPOA = :CAMPOA, TA = :TA, "
                       "TEMPERATURA = :TEMPERATURA, DUM = :DUM, IG = :IG, DPP = :DPP, DPPUSG = :DPPUSG, ULTIMA_MENSTRUACAO = :ULTIMA_MENSTRUACAO, "
                       "TEMPO_GRAVIDEZ = :TEMPO_GRAVIDEZ, ADMPARTONORMAL = :ADMPARTONORMAL, ADMCLINICAOBST = :ADMCLINICAOBST, LEITOSOBS = :LEITOSOBS, "
                       "LEITOOBSHORAS = :LEITOOBSHORAS, RETORNODOM = :RETORNODOM, INTERNAR = :INTERNAR, CID = :CID WHERE INDICE = :OLD_INDICE"));
    CPSParto->setDeleteSql(QStringLiteral("DELETE FROM CPSPARTO WHERE INDICE = :OLD_INDICE"));
    CPSParto->setRefreshSql(QStringLiteral("SELECT * FROM CPSPARTO WHERE INDICE = :INDICE"));
    CPSParto->keyFields = QStringLiteral("INDICE");
    // The server draws the key; the insert learns it back.
    CPSParto->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSPARTO"), 1, db::DataSet::GeneratorField::Apply::OnServer};
    for (const char* c : {"DUM", "ULTIMA_MENSTRUACAO"}) {
        db::Field* f = CPSParto->addField(QString::fromLatin1(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/9900;1;_");
    }
    // Same display format as the pair above; only the last two positions of the year in the mask
    // differ, hence two loops.
    for (const char* c : {"DPP", "DPPUSG"}) {
        db::Field* f = CPSParto->addField(QString::fromLatin1(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/9999;1;_");
    }
    // A new row belongs to the attendance the rows were read for, not to
    // whatever attendance another window made current meanwhile.
    CPSParto->afterInsert = [this](db::DataSet& ds) { regra::poe(&ds, "CODIGOCPS", static_cast<qint64>(m_atendimento)); };
    const auto depois = [](db::DataSet& ds) {
        // The key is taken first because closing loses the current row. After a delete it belongs
        // to the row that is now current, or is null when none is left, and then the locate is
        // skipped.
        const QVariant atual = ds.active() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("INDICE"))->value() : QVariant();
        SGBD()->TransFatura->commitRetaining();
        ds.close();
        ds.open();
        if (!atual.isNull()) ds.locate(QStringLiteral("INDICE"), {atual});
    };
    CPSParto->afterPost = depois;
    CPSParto->afterDelete = depois;
    xCPSParto = new db::DataSource(CPSParto, this);
}

TDadosCPSMED::~TDadosCPSMED()
{
    delete xCPSParto;
    delete CPSParto;
}

void TDadosCPSMED::abre(double codigoCps)
{
    // Has to come before the new number is set: the post rereads the rows through afterPost, still
    // with the old attendance's parameter.
    if (CPSParto->active() && CPSParto->state() != db::State::Browse) CPSParto->post();
    m_atendimento = codigoCps;
    CPSParto->close();
    CPSParto->setParam(QStringLiteral("CODIGOCPS"), static_cast<qint64>(codigoCps));
    CPSParto->open();
}
