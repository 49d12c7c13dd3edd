#pragma once
// Two reports of the inpatient record: the nutrition therapy prescription
// of one nutrition row `TRelPrescNutri` ("Prescrição Dietética da Terapia
// Nutricional", landscape A4) and the device control sheet
// `TRelControleDispositivo` ("Controle de Dispositivos", portrait A4): the
// invasive devices of the attendance not yet due for a change, with the
// moment each must be changed. They read only.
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

class TRelControleDispositivo : public QObject {
    Q_OBJECT
public:
    explicit TRelControleDispositivo(QObject* parent = nullptr);
    ~TRelControleDispositivo() override;
    report::Report& QuickRep() { return *m_relatorio; }
    // The devices of attendance `cps` whose change is due at `agora` or later.
    report::Document Documento(qint64 cps, const QDateTime& agora = QDateTime::currentDateTime());

    // The attendance's devices with their use date, name, change interval
    // (hours) and nursing note; the sheet lists those due at or after `agora`.
    db::Query* CtrlDisp = nullptr;
    // The change moment of a device used at `uso` with an interval of
    // `troca` hours (a whole number below 1000); invalid otherwise.
    static QDateTime Troca(const QDateTime& uso, const QString& troca);
    QString w_Leito, w_Idade, w_Matricula;
    int listados = 0;

private:
    QMap<QString, QString> m_pac;
    historiaenf::Cabecalho m_cab;
    QDateTime m_agora;
    std::unique_ptr<report::Report> m_relatorio;
};
