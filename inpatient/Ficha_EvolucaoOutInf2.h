#pragma once
// The ICU discharge sheet: the latest physician's evolution of an
// attendance with its bed, the admission note, the discharge report's
// diagnosis, conditions and orientation, and the newest rows of the ICU
// records (cultures, antibiotics, continuous drugs, ventilation, devices).
// Made once by the discharge report window and kept for later prints.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Query;
}
namespace report {
class Band;
class Report;
struct Document;
}

// What this sheet and the ICU evolution sheet (nursing/Ficha_EvolucaoOutInf)
// share: the same queries, patient header and ICU records block.
namespace evolucaouci {

// The queries both sheets read (parameter CODIGOCPS; the bed periods also
// DATAHORA): the bed periods newest first, the admission note and the
// newest row of each ICU record of the attendance.
struct Consultas {
    db::Query* inter4 = nullptr;
    db::Query* admissao = nullptr;
    db::Query* culturas = nullptr;
    db::Query* antibiotico = nullptr;
    db::Query* drogas = nullptr;
    db::Query* ventilacao = nullptr;
    db::Query* outrasInf = nullptr;
};
Consultas criaConsultas(QObject* dono);
db::Query* consulta(QObject* dono, const QStringList& sql);
// A date column of the current row in that format; empty when there is none.
QString data(db::Query* q, const char* nome, const char* formato = "dd/MM/yyyy");
// The insurer's name by its code; empty when none.
QString nomeConvenio(const QString& codigo);
// "Ala,Leito" of the attendance's bed period that began by `quando`: the
// newest, or the earliest with `maisAntigo`; empty without a bed.
QString leito(db::Query* inter4, qint64 codigocps, const QDateTime& quando, bool maisAntigo);
// The title the workstation sets (user.ini [Evolucao] Titulo), else `padrao`.
QString titulo(const QString& padrao);
// The patient's page header: record, name, insurer, bed, birth and age.
void cabecalhoPaciente(report::Report& r, double largura, qint64 codigocps, db::Query* evolucao, const QString& convenio, const QString& leito,
                       const QString& idade);
// The ICU records block under `ant` and the responsible physician's line;
// `concentracaoCultura`: the cultures row has a fourth column.
void registros(report::Band& ant, double largura, const Consultas& c, bool concentracaoCultura);

}  // namespace evolucaouci

class TFicha_EvolucaoOutInf2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_EvolucaoOutInf2(QObject* parent = nullptr);
    ~TFicha_EvolucaoOutInf2() override;

    db::Query* Evolucao = nullptr;  // the report's dataset (parameter CODIGOCPS)
    db::Query* Inter4 = nullptr;
    db::Query* admissao = nullptr;
    db::Query* culturas = nullptr;
    db::Query* antibiotico = nullptr;
    db::Query* drogas = nullptr;
    db::Query* ventilacao = nullptr;
    db::Query* outrasInf = nullptr;
    db::Query* Alta = nullptr;

    // The sheet of that attendance; printed with its headings also when the
    // attendance has no physician's evolution. Every query is closed after.
    report::Document Documento(qint64 codigocps);
};
