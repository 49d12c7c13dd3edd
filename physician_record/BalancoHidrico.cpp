/*
 * Shows an attendance's vital-signs records in one grid and, in a second editable grid, the
 * medicine volumes entered for the selected record. The two datasets form a master and detail pair
 * over the same transaction: moving in Evolucao decides which rows DrogasBalanco holds. The hooks
 * of DrogasBalanco stamp user, time, station and version on a row, and after a save or deletion
 * they hand over to gravado, which commits and reads both lists again. The constructor leaves the
 * datasets closed, so nothing is listed until abre gives the attendance.
 */
#include "physician_record/BalancoHidrico.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"

namespace {

// The code comes from the open user row; when that dataset is missing, closed or empty, the
// session's user text is converted instead, which gives 0 if it is not a number.
int balancoHidricoUsuario()
{
    db::DataSet* v = DadosUsuarios()->Vendedor;
    return v && v->active() && !v->isEmpty() ? regra::inteiro(v, "CODIGO") : Sessao().UsuarioEmUso.toInt();
}

}  // namespace

TBalancoHidrico::TBalancoHidrico(QWidget* parent) : QWidget(parent)
{
    TSGBD& s = *SGBD();
    Evolucao = new db::Query(s.Fatura, s.TransFatura, this);
    // Newest first, so after opening, the current record is the latest one.
    Evolucao->setSql(QStringList{
        QStringLiteral("SELECT E.EVOLUCAO, E.DATAHORA, E.TEMPERATURA, E.FC, E.FR, E.PAS, E.PAD, E.SO2, E.GLICEMIA, E.DIURESE"),
        QStringLiteral("FROM EVOLUCAOENF E"), QStringLiteral("WHERE E.CODIGOCPS = :CODIGOCPS AND E.CONTEUDO = 'SINAIS VITAIS'"),
        QStringLiteral("ORDER BY E.DATAHORA DESC")});
    Evolucao->keyFields = QStringLiteral("EVOLUCAO");
    xEvolucao = new db::DataSource(Evolucao, this);
    xEvolucao->autoEdit = false;

    DrogasBalanco = new db::DataSet(s.Fatura, s.TransFatura, this);
    DrogasBalanco->setSql(QStringList{QStringLiteral("SELECT INDICE, NUMERO, CODIGOMM, NOME, QUANTIDADE, USER1, USER2, DATAUSER1, "
                                                     "DATAUSER2,  VERSAO1, VERSAO2, IP1, IP2"),
                                      QStringLiteral("FROM MEDICAMENTOBALANCO"), QStringLiteral("WHERE NUMERO = :EVOLUCAO")});
    // The insert writes the first set of stamps (USER1, DATAUSER1, IP1, VERSAO1) and the update
    // writes the second, so a later change keeps the trace of who made the entry.
    DrogasBalanco->setInsertSql(QStringLiteral(
        "INSERT INTO MEDICAMENTOBALANCO (INDICE, NUMERO, CODIGOMM, NOME, QUANTIDADE, USER1, DATAUSER1, IP1, VERSAO1) "
        "VALUES (:INDICE, :NUMERO, :CODIGOMM, :NOME, :QUANTIDADE, :USER1, :DATAUSER1, :IP1, :VERSAO1)"));
    // NUMERO is left out, so editing cannot move an entry to another vital-signs record.
    DrogasBalanco->setModifySql(QStringLiteral(
        "UPDATE MEDICAMENTOBALANCO SET CODIGOMM = :CODIGOMM, NOME = :NOME, QUANTIDADE = :QUANTIDADE, USER2 = :USER2, "
        "DATAUSER2 = :DATAUSER2, IP2 = :IP2, VERSAO2 = :VERSAO2 WHERE INDICE = :OLD_INDICE"));
    DrogasBalanco->setDeleteSql(QStringLiteral("DELETE FROM MEDICAMENTOBALANCO WHERE INDICE = :OLD_INDICE"));
    DrogasBalanco->keyFields = QStringLiteral("INDICE");
    DrogasBalanco->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_MEDICAMENTOBALANCO"), 1,
                                     db::DataSet::GeneratorField::Apply::OnPost};
    // The entries of the record chosen above.
    DrogasBalanco->setMasterSource(xEvolucao);
    // NUMERO ties the new entry to the selected record and is the column the select filters on;
    // with no record selected it is set to null.
    DrogasBalanco->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "NUMERO", Evolucao->active() && !Evolucao->isEmpty() ? regra::campo(Evolucao, "EVOLUCAO")->value() : QVariant());
        regra::poe(&ds, "USER1", balancoHidricoUsuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    };
    DrogasBalanco->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", balancoHidricoUsuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP2", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO2", Arquivos::VersaoSistema);
    };
    DrogasBalanco->afterPost = [this](db::DataSet& ds) { gravado(ds); };
    DrogasBalanco->afterDelete = [this](db::DataSet& ds) { gravado(ds); };

    auto* layout = new QVBoxLayout(this);
    GradeEvolucao = new ui::DBGrid(this);
    GradeEvolucao->setObjectName(QStringLiteral("GradeEvolucao"));
    GradeEvolucao->setDataSource(xEvolucao);
    GradeEvolucao->setColumns({{QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120},
                               {QStringLiteral("TEMPERATURA"), QStringLiteral("Temperatura"), 80},
                               {QStringLiteral("FC"), QStringLiteral("FC"), 50},
                               {QStringLiteral("FR"), QStringLiteral("FR"), 50},
                               {QStringLiteral("PAS"), QStringLiteral("PAS"), 50},
                               {QStringLiteral("PAD"), QStringLiteral("PAD"), 50},
                               {QStringLiteral("SO2"), QStringLiteral("SO2"), 50},
                               {QStringLiteral("GLICEMIA"), QStringLiteral("Glicemia"), 70},
                               {QStringLiteral("DIURESE"), QStringLiteral("Diurese"), 70}});
    GradeEvolucao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GradeEvolucao->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(GradeEvolucao, 1);
    GradeDrogas = new ui::DBGrid(this);
    GradeDrogas->setObjectName(QStringLiteral("GradeDrogasBalanco"));
    GradeDrogas->setDataSource(new db::DataSource(DrogasBalanco, this));
    GradeDrogas->setColumns({{QStringLiteral("CODIGOMM"), QStringLiteral("Codigo"), 70},
                             {QStringLiteral("NOME"), QStringLiteral("Descrição da Droga"), 300},
                             {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade (ml)"), 100},
                             {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70}});
    // The user code is filled in by the insert hook and is not for typing.
    GradeDrogas->setFieldReadOnly(QStringLiteral("USER1"), true);
    GradeDrogas->setEditable(true);
    layout->addWidget(GradeDrogas, 1);
}

// The entries leave their master before the children go, in any order.
TBalancoHidrico::~TBalancoHidrico() { DrogasBalanco->setMasterSource(nullptr); }

// The detail is closed before its master and opened after it, so the entries are read when a
// current record exists to read them for. The parameter is changed while the query is closed.
void TBalancoHidrico::abre(int codigoCps)
{
    DrogasBalanco->close();
    Evolucao->close();
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    Evolucao->open();
    DrogasBalanco->open();
}

void TBalancoHidrico::gravado(db::DataSet& ds)
{
    // Both keys are taken before anything closes, since closing loses the positions that are
    // restored below.
    const QVariant atual = ds.active() && !ds.isEmpty() ? regra::campo(&ds, "INDICE")->value() : QVariant();
    const QVariant registro = Evolucao->active() && !Evolucao->isEmpty() ? regra::campo(Evolucao, "EVOLUCAO")->value() : QVariant();
    // commitRetaining stores the change and keeps the transaction usable for the datasets that
    // share it.
    ds.transaction()->commitRetaining();
    ds.close();
    Evolucao->close();
    Evolucao->open();
    // The reopened list stands on its newest record; without this step, saving an entry of an
    // older record would jump away from it.
    if (registro.isValid()) Evolucao->locate(QStringLiteral("EVOLUCAO"), {registro});
    // Opened here unless the master's reopening has already done it through the link.
    if (!ds.active()) ds.open();
    if (atual.isValid()) ds.locate(QStringLiteral("INDICE"), {atual});
}
