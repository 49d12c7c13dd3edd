#pragma once
// The nutrition therapy prescription of one nutrition row `TRelPrescNutri`
// ("Prescrição Dietética da Terapia Nutricional", landscape A4), read only.
// The device control sheet is inpatient_record's TRelControleDispositivo.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

#include "nursing/RelHistoriaEnfer.h"

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
class Band;
}  // namespace report

namespace relenf {

// "Risco Nutricional", "DESNUTRIDO", "OBESO" for "E", "D", "O"; empty otherwise.
QString EstadoNutricional(const QString& codigo);
// The bed line of the open bed period of an attendance ("ward,bed"); empty without one.
QString LeitoAberto(qint64 cps);

}  // namespace relenf

class TRelPrescNutri : public QObject {
    Q_OBJECT
public:
    explicit TRelPrescNutri(QObject* parent = nullptr);
    ~TRelPrescNutri() override;
    report::Report& QuickRep() { return *m_relatorio; }
    // The prescription of nutrition row `sequencia` (NUTRICAO.SEQUENCIA).
    report::Document Documento(int sequencia);

    QString w_dataref, QRLabel52, x_idade, qrlEstadoNutricional;

private:
    QString v(const char* coluna) const { return m_linha.value(QLatin1String(coluna)); }
    QMap<QString, QString> m_linha;
    historiaenf::Cabecalho m_cab;
    std::unique_ptr<report::Report> m_relatorio;
};
